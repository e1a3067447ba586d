// Where a run finds the files shipped with the program: beside the executable in a portable run,
// in the installed share folder otherwise; and start-up reading the tables from there while the
// data files stay in the data folder.
#include "storage/program_places.h"

#include <gtest/gtest.h>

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
        const program_places places = places_of_program(bin);
        EXPECT_EQ(places.shipped, expected) << l.name;
        EXPECT_EQ(places.data, bin) << l.name << ": the data stay beside the program";
    }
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
