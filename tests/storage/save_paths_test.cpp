// Every way the program saves a file, done and failing at each step of writing its temporary
// file: a user's own files whose names a save might once have chosen (x.dat.new, x.bak.old) are
// never touched, and a failed save leaves no temporary file behind. Runs under the preload
// library fault_shim, which makes the chosen step fail.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>

#include "storage/payslip_file.h"
#include "storage/rescued_month.h"
#include "storage/safe_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "storage/year_end_file.h"
#include "support/files.h"

namespace {

struct save_path {
    const char* name;
    std::string file;  // the file saved, whose temporary files a fault aims at
    std::function<bool(const temp_folder&)> save;
    bool renamed = true;  // the temporary file takes the file's name in the end
};

const local_time at{2026, 12, 13, 15, 45, 1};

const save_path paths[] = {
    {"jyoho.dat", "jyoho.dat",
     [](const temp_folder& f) { return save_workspace(f / "jyoho.dat", varied_workspace()).ok(); }},
    {"settei.dat", "settei.dat",
     [](const temp_folder& f) { return save_settings(f / "settei.dat", varied_workspace()).ok(); }},
    {"a new payslip file", "2010-4.dat",
     [](const temp_folder& f) {
         return save_payslip_file(f / "2010-4.dat", varied_workspace(), false).ok();
     }},
    {"a payslip file over an old one, its backup replaced", "2010-3.dat",
     [](const temp_folder& f) {
         return save_payslip_file(f / "2010-3.dat", varied_workspace(), true).ok();
     }},
    {"the backup of a payslip file", "2010-3.bak",
     [](const temp_folder& f) {
         return save_payslip_file(f / "2010-3.dat", varied_workspace(), true).ok();
     }},
    {"the copy aside of the old backup", "2010-3.bak.old",
     [](const temp_folder& f) {
         return save_payslip_file(f / "2010-3.dat", varied_workspace(), true).ok();
     },
     false},  // it is removed once the save is done
    {"a copy before an open", "2026-12-13_154501.dat",
     [](const temp_folder& f) { return keep_open_backup(f.path(), varied_workspace(), at).ok(); }},
    {"a month kept at the session's end", "2026-12-13_154501.dat",
     [](const temp_folder& f) { return rescue_month({f.path()}, varied_workspace(), at).ok(); }},
    {"texts kept at the session's end", "2026-12-13_154501_元の文字.txt",
     [](const temp_folder& f) {
         return keep_replaced_texts({f.path()}, {{"欄", "😀", "〓"}}, at).ok();
     }},
    {"the year-end declarations", "nencho-2026.dat",
     [](const temp_folder& f) {
         return save_year_end_book(f / "nencho-2026.dat", year_end_book{2026, {}}).ok();
     }},
};

// The user's own files beside what is saved: every name a save once chose, and lookalikes.
std::map<std::string, std::string> users_files() {
    std::map<std::string, std::string> files;
    for (const char* name : {"jyoho.dat", "settei.dat", "2010-3.dat", "2010-3.bak", "2010-4.dat",
                             "2026-12-13_154501.dat", "nencho-2026.dat"}) {
        for (const char* ending : {".new", ".old", ".bak.old", ".tmp"})
            files[std::string(name) + ending] = std::string("the user's ") + name + ending;
        files["." + std::string(name) + ".new"] = "hidden, the user's";
    }
    return files;
}

TEST(save_paths, a_users_files_survive_every_save_done_or_failed) {
    ASSERT_NE(
        std::string(std::getenv("LD_PRELOAD") ? std::getenv("LD_PRELOAD") : "").find("fault_shim"),
        std::string::npos)
        << "run with LD_PRELOAD naming libfault_shim.so";
    const char* faults[] = {"", "open", "write", "short_write", "fsync", "close", "rename"};
    int cases = 0, failed = 0;
    for (const save_path& p : paths) {
        for (const char* fault : faults) {
            const std::string what = std::string(p.name) + (*fault ? ", " : "") + fault;
            temp_folder folder;
            write_bytes(folder / "2010-3.dat", "old content");
            write_bytes(folder / "2010-3.bak", "older backup");
            const std::map<std::string, std::string> users = users_files();
            for (const auto& [name, bytes] : users) write_bytes(folder / name, bytes);
            if (*fault)
                ::setenv("PAYSLIP_FAULT",
                         (std::string(fault) + ":" + temporary_pattern(p.file) + ":EIO").c_str(),
                         1);
            const bool saved = p.save(folder);
            ::unsetenv("PAYSLIP_FAULT");
            ++cases;

            EXPECT_EQ(saved, *fault == '\0' || (!p.renamed && std::string(fault) == "rename"))
                << what;
            bool kept = true;
            for (const auto& [name, bytes] : users) {
                const bool same = file_bytes(folder / name) == bytes;
                EXPECT_TRUE(same) << what << ": " << name;
                kept = kept && same;
            }
            for (const std::string& name : folder.names())
                EXPECT_FALSE(is_temporary_name(name)) << what << ": " << name << " left behind";
            if (!saved) {
                EXPECT_EQ(file_bytes(folder / "2010-3.dat"), "old content") << what;
                EXPECT_EQ(file_bytes(folder / "2010-3.bak"), "older backup") << what;
            }
            failed += !kept;
            record_outcome("a user's files named like a save's temporary files", what,
                           !kept   ? "failed"
                           : saved ? "held"
                                   : "refused");
        }
    }
    std::cout << cases << " saves, " << failed << " touched a user's file\n";
}

}  // namespace
