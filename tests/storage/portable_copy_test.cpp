// The data files of a portable run copied into the user's data folder: what is copied and what
// is not, the originals untouched, the copies private, a folder without jyoho.dat refused, a
// failed copy taken back, and the note that the copy was offered.
#include "storage/portable_copy.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <map>

#include "storage/program_places.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;

mode_t mode_of(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_mode & 07777;
}

// Every file below `folder`: its path relative to it, its bytes and its mode.
std::map<std::string, std::pair<std::string, mode_t>> contents(const fs::path& folder) {
    std::map<std::string, std::pair<std::string, mode_t>> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        files[name] = {entry.is_regular_file() ? file_bytes(entry.path()) : std::string("<folder>"),
                       mode_of(entry.path())};
    }
    return files;
}

// A portable run's folder as build/app leaves it: the data files, a payslip folder with its
// backups, and what is not data (the tables, help, the lock, a file set aside).
class portable_run : public ::testing::Test {
protected:
    void SetUp() override {
        put("jyoho.dat", "texts\r\n", 0600);
        put("settei.dat", "settings\r\n", 0644);
        put("shikyubi.dat", " 1 \r\n 25 \r\n", 0640);
        put("nencho-2025.dat", "year end\r\n", 0644);
        put("files/2026-1.dat", "january\r\n", 0644);
        put("files/backup/2026-02-01_090000.dat", "backup\r\n", 0600);
        put("gensen.csv", "0,88000\r\n", 0644);
        put("help.dat", "help\r\n", 0644);
        put("payslip.lock", "123\n", 0644);
        put("jyoho.dat.bad1", "damaged\r\n", 0644);
        fs::create_symlink("/etc", old / "files" / "a-link");  // never followed
    }
    void put(const std::string& name, const std::string& bytes, mode_t mode) {
        fs::create_directories((old / name).parent_path());
        write_bytes(old / name, bytes);
        fs::permissions(old / name, static_cast<fs::perms>(mode));
    }

    temp_folder old;
    temp_folder data;
};

TEST_F(portable_run, the_data_files_are_copied_private_and_the_originals_stay) {
    const auto before = contents(old.path());
    const mode_t umask_before = ::umask(022);
    const auto copied = copy_portable_data(old.path(), data.path());
    ::umask(umask_before);
    ASSERT_TRUE(copied.ok()) << copied.why().detail;
    EXPECT_EQ(*copied, (std::vector<std::string>{"files", "jyoho.dat", "nencho-2025.dat",
                                                 "settei.dat", "shikyubi.dat"}));
    EXPECT_EQ(contents(old.path()), before) << "the portable run's files were changed";

    const auto after = contents(data.path());
    const std::pair<const char*, mode_t> expected[] = {
        {"jyoho.dat", 0600},        {"settei.dat", 0600},
        {"shikyubi.dat", 0600},     {"nencho-2025.dat", 0600},
        {"files/2026-1.dat", 0600}, {"files/backup/2026-02-01_090000.dat", 0600}};
    for (const auto& [name, mode] : expected) {
        ASSERT_TRUE(after.contains(name)) << name;
        EXPECT_EQ(after.at(name).first, before.at(name).first) << name;
        EXPECT_EQ(after.at(name).second, mode) << name;
    }
    for (const char* not_data :
         {"gensen.csv", "help.dat", "payslip.lock", "jyoho.dat.bad1", "files/a-link"})
        EXPECT_FALSE(after.contains(not_data)) << not_data;
    EXPECT_EQ(after.size(), std::size(expected) + 2) << "files/ and files/backup/";
}

TEST_F(portable_run, a_folder_without_jyoho_dat_or_the_data_folder_itself_is_refused) {
    fs::remove(old / "jyoho.dat");
    const auto refused = copy_portable_data(old.path(), data.path());
    ASSERT_FALSE(refused.ok());
    EXPECT_NE(refused.why().detail.find("jyoho.dat がありません"), std::string::npos);
    EXPECT_FALSE(holds_portable_data(old.path()));
    EXPECT_TRUE(data.names().empty());

    write_bytes(data / "jyoho.dat", "mine\r\n");
    EXPECT_FALSE(copy_portable_data(data.path(), data.path()).ok());
    EXPECT_EQ(file_bytes(data / "jyoho.dat"), "mine\r\n");
}

TEST_F(portable_run, a_file_already_in_the_data_folder_is_never_replaced) {
    write_bytes(data / "settei.dat", "the user's own\r\n");
    ASSERT_TRUE(copy_portable_data(old.path(), data.path()).ok());
    EXPECT_EQ(file_bytes(data / "settei.dat"), "the user's own\r\n");
    EXPECT_EQ(file_bytes(data / "jyoho.dat"), "texts\r\n");
}

// A copy that fails part way (a full disk, say) leaves the data folder as it was, so that the
// user is never left with half of the shop's data, and names the file that could not be copied.
TEST_F(portable_run, a_failed_copy_is_taken_back_and_names_the_file) {
    write_bytes(data / "kept.txt", "already here");
    const blocked_saves blocked({"settei.dat"});
    const auto before = contents(old.path());
    const auto failed = copy_portable_data(old.path(), data.path());
    ASSERT_FALSE(failed.ok());
    EXPECT_NE(failed.why().detail.find("settei.dat"), std::string::npos) << failed.why().detail;
    EXPECT_EQ(data.names(), (std::vector<std::string>{"kept.txt"}));
    EXPECT_EQ(contents(old.path()), before);
}

TEST(portable_copy, the_offer_is_noted_once_made) {
    const temp_folder data;
    EXPECT_FALSE(copy_was_offered(data.path()));
    ASSERT_TRUE(note_copy_offered(data.path(), "declined").ok());
    EXPECT_TRUE(copy_was_offered(data.path()));
    EXPECT_TRUE(data_files_in(data.path()).empty()) << "the note is no data file";
}

}  // namespace
