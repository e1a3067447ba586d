// A save killed half way (SIGKILL, at many varied moments) never costs the user a file: each
// data file, the payslip file, its backup and the copies kept before an open are whole on disk,
// in the version before or after, and the next start reads the data files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <thread>

#include "storage/program_files.h"
#include "support/files.h"
#include "support/program_folder.h"
#include "support/versions.h"

namespace {

TEST(killed_save, every_file_stays_whole_and_the_next_start_reads_it) {
    program_folder folder;
    ASSERT_TRUE(save_version(folder.path(), 0));
    ASSERT_TRUE(save_version(folder.path(), 1));  // now the payslip file has its backup too
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> moment(0, 20000);  // microseconds after the start
    int kills = 0, mixed = 0;
    // A new copy is written before the oldest are thinned away, so a kill in between leaves one
    // copy over 20; the next whole open takes the folder back to 20.
    int copies_before = 20;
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
            if (copy.ends_with(".new")) continue;
            ++copies;
            const std::string bytes = file_bytes(entry.path());
            const bool whole = bytes == version_bytes(copy, 0) || bytes == version_bytes(copy, 1);
            EXPECT_TRUE(whole) << "files/backup/" << copy << " after kill " << round;
            if (!whole) ++mixed;
        }
        EXPECT_LE(copies, std::max(copies_before, 20) + 1) << "after kill " << round;
        copies_before = copies;
        const start_files next = load_program_files(folder.path());
        EXPECT_TRUE(next.notes.empty()) << "kill " << round << ": " << next.notes.front();
        EXPECT_TRUE(next.texts_read);
    }
    record_outcome("the process killed while saving",
                   "jyoho.dat, settei.dat, a payslip file and its backup",
                   mixed == 0 ? "held" : "failed", kills);
}

}  // namespace
