// A save killed half way (SIGKILL, at many varied moments) never costs the user a file: each
// data file, the payslip file, its backup and the copies kept before an open are whole on disk,
// in the version before or after, and the next start reads the data files. What a killed save
// leaves behind is only ever a hidden temporary file of the program's own, cleared once its
// process is gone; a user's files with names like the temporary ones are never touched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "storage/payslip_file.h"
#include "storage/program_files.h"
#include "storage/safe_file.h"
#include "support/files.h"
#include "support/program_folder.h"
#include "support/versions.h"

namespace {

// The folders the writer saves in.
const char* const written_folders[] = {"", "files", "files/backup"};

// The program's temporary files in the folders the writer saves in.
std::vector<std::filesystem::path> leftovers_in(const program_folder& folder) {
    std::vector<std::filesystem::path> found;
    for (const char* sub : written_folders)
        for (const auto& entry : std::filesystem::directory_iterator(folder.file(sub)))
            if (is_temporary_name(entry.path().filename().string())) found.push_back(entry.path());
    return found;
}

TEST(killed_save, every_file_stays_whole_and_the_next_start_reads_it) {
    program_folder folder;
    ASSERT_TRUE(save_version(folder.path(), 0));
    ASSERT_TRUE(save_version(folder.path(), 1));  // now the payslip file has its backup too
    // The user's own files, named as temporary files once were.
    std::map<std::string, std::string> users;
    for (const char* name : {"jyoho.dat.new", "settei.dat.new", "files/2010-3.dat.new",
                             "files/2010-3.bak.new", "files/2010-3.bak.old",
                             "files/backup/2026-12-13_100000.dat.new", "files/.2010-3.dat.tmp"}) {
        users[name] = std::string("the user's ") + name;
        write_bytes(folder.file(name), users[name]);
    }
    int left_something = 0;  // kills that left a temporary file more
    std::size_t leftovers_before = 0;
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> moment(0, 20000);  // microseconds after the start
    int kills = 0, mixed = 0;
    // The copies before an open: a completed keep_open_backup leaves at most 20; a kill between
    // writing a copy and thinning leaves one whole copy over, never fewer than before.
    int copies_before = 2, rounds_over = 0;
    for (int round = 0; round < 150; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::execl(WRITER_LOOP, WRITER_LOOP, folder.path().c_str(), nullptr);
            ::_exit(127);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + moment(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself, status " << status;
        ++kills;

        for (const std::string& name :
             {std::string("jyoho.dat"), std::string("settei.dat"), kept_payslip, kept_backup}) {
            const std::string bytes = file_bytes(folder.file(name));
            const bool whole = bytes == version_bytes(name, 0) || bytes == version_bytes(name, 1);
            EXPECT_TRUE(whole) << name << " after kill " << round << ": " << bytes.size()
                               << " bytes, neither version";
            if (!whole) ++mixed;
        }
        // The copies kept before an open: each whole, or a new copy that never took a name.
        int copies = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("files/backup"))) {
            const std::string copy = entry.path().filename().string();
            if (is_temporary_name(copy) || users.contains("files/backup/" + copy)) continue;
            ++copies;
            const std::string bytes = file_bytes(entry.path());
            const bool whole = bytes == version_bytes(copy, 0) || bytes == version_bytes(copy, 1);
            EXPECT_TRUE(whole) << "files/backup/" << copy << " after kill " << round;
            if (!whole) ++mixed;
        }
        EXPECT_GE(copies, std::min(copies_before, kept_open_backups)) << "after kill " << round;
        EXPECT_LE(copies, std::max(copies_before, kept_open_backups) + 1) << "after kill " << round;
        rounds_over += copies > kept_open_backups;
        copies_before = copies;
        const start_files next = load_program_files(folder.path());
        EXPECT_TRUE(next.notes.empty()) << "kill " << round << ": " << next.notes.front();
        EXPECT_TRUE(next.texts_read);
        // Anything left behind is hidden and of the program's own pattern; the user's files
        // stay as they were.
        const std::size_t leftovers = leftovers_in(folder).size();
        left_something += leftovers > leftovers_before;
        leftovers_before = leftovers;
        for (const auto& [name, bytes] : users) {
            const bool kept = file_bytes(folder.file(name)) == bytes;
            EXPECT_TRUE(kept) << name << " after kill " << round;
            if (!kept) ++mixed;
        }
    }
    // Leftovers are cleared once their process is gone (here at once; at a start, two minutes
    // after they were last written); nothing else goes.
    std::cout << left_something << " of " << kills << " kills left temporary files\n";
    for (const std::filesystem::path& leftover : leftovers_in(folder))
        EXPECT_TRUE(file_name(leftover).starts_with('.')) << leftover;
    for (const char* sub : written_folders)
        clear_leftovers(folder.file(sub), std::chrono::seconds(0));
    EXPECT_TRUE(leftovers_in(folder).empty());
    for (const auto& [name, bytes] : users) EXPECT_EQ(file_bytes(folder.file(name)), bytes) << name;
    EXPECT_EQ(file_bytes(folder.file(kept_payslip)).empty(), false);
    // The next completed copy thins the folder back to 20, the new copy among them, even after
    // two kills in a row left two copies over (made here, older than the rest, whatever the
    // writer reached above).
    std::cout << rounds_over << " of " << kills << " kills left more than " << kept_open_backups
              << " copies before an open\n";
    const auto count_copies = [&] {
        int n = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.file("files/backup")))
            n += !is_temporary_name(entry.path().filename().string()) &&
                 !users.contains("files/backup/" + entry.path().filename().string());
        return n;
    };
    for (int n = 0; count_copies() < kept_open_backups + 2; ++n) {
        const std::string name = "2026-12-12_0900" + std::to_string(10 + n) + ".dat";
        write_bytes(folder.file("files/backup/" + name), version_bytes(name, 0));
    }
    const result<std::filesystem::path> next_copy =
        keep_open_backup(folder.file("files/backup"), version(0), {2026, 12, 13, 10, 0, 0});
    ASSERT_TRUE(next_copy.ok()) << next_copy.detail();
    EXPECT_EQ(count_copies(), kept_open_backups);
    EXPECT_TRUE(std::filesystem::exists(*next_copy));
    record_outcome("the process killed while saving",
                   "jyoho.dat, settei.dat, a payslip file and its backup",
                   mixed == 0 ? "held" : "failed", kills);
    record_outcome("the leftovers of killed saves", "cleared once their process is gone",
                   leftovers_in(folder).empty() ? "held" : "failed", left_something);
}

}  // namespace
