// Where a run finds the files shipped with the program: beside the executable in a portable run,
// in the installed share folder otherwise; where it keeps its data (beside the program, or the
// user's private data folder); and start-up reading the tables from there while the data files
// stay in the data folder.
#include "storage/program_places.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "storage/program_files.h"
#include "storage/settings_file.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

void ship_tax_table(const fs::path& folder) {
    fs::create_directories(folder);
    fs::copy_file(fs::path(SHIPPED_DATA_DIR) / "gensen.csv", folder / "gensen.csv");
}

TEST(program_places, the_shipped_files_are_beside_the_program_or_in_the_share_folder) {
    enum class found { beside_the_program, in_the_share_folder };
    struct layout {
        const char* name;
        bool table_beside, table_in_share, other_files_in_share;
        found expected;
    };
    const layout layouts[] = {
        {"a portable run: the table beside the program", true, false, false,
         found::beside_the_program},
        {"an installed run: the table only in <prefix>/share/payslip", false, true, false,
         found::in_the_share_folder},
        // A portable folder beside an install keeps its own tables.
        {"both: the program's own folder wins", true, true, false, found::beside_the_program},
        // Start-up then names the missing gensen.csv in the program's folder, as it always has.
        {"neither", false, false, false, found::beside_the_program},
        {"a share folder without the table", false, false, true, found::beside_the_program},
    };
    for (const layout& l : layouts) {
        const temp_folder prefix;
        const fs::path bin = prefix / "bin";
        const fs::path share = prefix / "share" / "payslip";
        fs::create_directories(bin);
        fs::create_directories(share);
        if (l.table_beside) ship_tax_table(bin);
        if (l.table_in_share) ship_tax_table(share);
        if (l.other_files_in_share) write_lines(share / "help.dat", {"　ヘルプ"});

        const fs::path expected = l.expected == found::beside_the_program ? bin : share;
        EXPECT_EQ(shipped_files_folder(bin), expected) << l.name;
        EXPECT_EQ(places_of_program(bin, prefix / "home").shipped, expected) << l.name;
    }
}

TEST(program_places, a_writable_folder_read_for_its_tables_keeps_the_data_else_the_users_folder) {
    const fs::path bin = "/opt/payslip/bin";
    const fs::path share = "/opt/payslip/share/payslip";
    const fs::path user = "/home/shop/.local/share/payslip";
    struct run {
        const char* name;
        fs::path shipped;
        bool writable;
        fs::path user_folder;
        fs::path expected_data;
        bool installed;
    };
    const run runs[] = {
        {"portable: writable, tables beside the program", bin, true, user, bin, false},
        {"installed: tables in the share folder", share, false, user, user, true},
        // root may write in /usr/bin: still installed, since the tables are not beside it.
        {"installed in a folder that can be written", share, true, user, user, true},
        {"a read-only copy with its tables (a CD, a shared folder)", bin, false, user, user, true},
        // No home folder known: beside the program, where saving says what went wrong.
        {"installed, no user's folder known", share, false, fs::path(), bin, false},
    };
    for (const run& r : runs) {
        const program_places places = places_by_rule(bin, r.shipped, r.writable, r.user_folder);
        EXPECT_EQ(places.data, r.expected_data) << r.name;
        EXPECT_EQ(places.shipped, r.shipped) << r.name;
        EXPECT_EQ(places.installed, r.installed) << r.name;
    }
}

TEST(program_places, places_of_program_looks_at_the_folders_of_a_build_and_an_install) {
    const temp_folder prefix;
    const fs::path bin = prefix / "bin";
    const fs::path user = prefix / "home" / ".local" / "share" / "payslip";
    fs::create_directories(bin);
    ship_tax_table(prefix / "share" / "payslip");
    const program_places installed = places_of_program(bin, user);
    EXPECT_TRUE(installed.installed);
    EXPECT_EQ(installed.data, user);
    EXPECT_EQ(installed.shipped, prefix / "share" / "payslip");

    ship_tax_table(bin);  // a build's folder, as build/app
    const program_places portable = places_of_program(bin, user);
    EXPECT_FALSE(portable.installed);
    EXPECT_EQ(portable.data, bin);
    EXPECT_EQ(portable.shipped, bin);
}

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// The user's data folder is the user's alone even where the umask would open it to everyone;
// the standard folders above it are made as usual.
TEST(program_places, the_users_data_folder_is_made_private_whatever_the_umask) {
    const temp_folder home;
    const fs::path data = home / ".local/share/payslip";
    const mode_t umask_before = ::umask(022);
    const io_result made = make_data_folder({data, home / "share", true});
    ::umask(umask_before);
    ASSERT_TRUE(made.ok()) << made.detail();
    EXPECT_EQ(mode_of(data), 0700u);
    EXPECT_EQ(mode_of(home / ".local/share"), 0755u);
    EXPECT_TRUE(data_files_in(data).empty());
    ASSERT_TRUE(save_settings(data / "settei.dat", initial_workspace()).ok());
    EXPECT_EQ(data_files_in(data), std::vector<std::string>{"settei.dat"});

    // Made once: a folder the user has since set otherwise is left as it is.
    fs::permissions(data, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    EXPECT_TRUE(make_data_folder({data, home / "share", true}).ok());
    EXPECT_EQ(mode_of(data), 0750u);
}

TEST(program_places, nothing_is_made_for_a_portable_run_and_a_file_in_the_way_is_named) {
    const temp_folder home;
    EXPECT_TRUE(make_data_folder({home / "app", home / "app", false}).ok());
    EXPECT_FALSE(fs::exists(home / "app"));

    write_bytes(home / "blocked", "x");
    const io_result made = make_data_folder({home / "blocked" / "payslip", home / "share", true});
    ASSERT_FALSE(made.ok());
    EXPECT_NE(made.detail().find("payslip"), std::string::npos) << made.detail();
}

// The data files are told from everything else a folder may hold: the shipped tables of a
// portable run, the lock, a file set aside, the program itself.
TEST(program_places, the_data_files_of_a_folder) {
    const temp_folder folder;
    for (const char* name :
         {"jyoho.dat", "settei.dat", "shikyubi.dat", "nencho-2025.dat", "nencho-2026.dat",
          "payslip", "payslip.lock", "gensen.csv", "help.dat", "jyoho.dat.bad1", "settei.dat.new",
          "nencho-.dat", "nencho-20x6.dat", "2026-1.dat"})
        write_bytes(folder / name, "x");
    fs::create_directories(folder / "files");
    fs::create_directories(folder / "manual");
    EXPECT_EQ(data_files_in(folder.path()),
              (std::vector<std::string>{"files", "jyoho.dat", "nencho-2025.dat", "nencho-2026.dat",
                                        "settei.dat", "shikyubi.dat"}));
    EXPECT_TRUE(data_files_in(folder / "missing").empty());
}

// The tables come from the shipped folder and nothing else does: a settings file there is no
// user's data and is never read, and a damaged data file is set aside in the data folder.
TEST(program_places, start_up_reads_the_tables_shipped_and_the_data_files_from_the_data_folder) {
    const temp_folder data;
    const temp_folder shipped;
    ship_tax_table(shipped.path());
    for (const char* name :
         {"gensen-2020.csv", "gensen-2020-over.csv", "gensen-2026.csv", "gensen-2026-over.csv"})
        fs::copy_file(fs::path(SHIPPED_DATA_DIR) / name, shipped / name);
    payslip_workspace not_the_users = initial_workspace();
    not_the_users.jido_hyo2 = 1;
    ASSERT_TRUE(save_settings(shipped / "settei.dat", not_the_users).ok());
    write_bytes(data / "jyoho.dat", "damaged\r\n");
    const std::vector<std::string> shipped_before = shipped.names();

    const start_files files = load_program_files(program_places{data.path(), shipped.path()});
    EXPECT_TRUE(files.table.has_value());
    EXPECT_TRUE(files.reiwa2.table.has_value());
    EXPECT_TRUE(files.reiwa8.table.has_value());
    EXPECT_EQ(files.workspace.jido_hyo2, 0) << "settei.dat was read from the shipped folder";
    EXPECT_FALSE(files.texts_read);
    ASSERT_EQ(files.notes.size(), 1u);
    EXPECT_NE(files.notes[0].find("jyoho.dat.bad1"), std::string::npos) << files.notes[0];
    EXPECT_EQ(data.names(), std::vector<std::string>{"jyoho.dat.bad1"});
    EXPECT_EQ(shipped.names(), shipped_before);
}

}  // namespace
