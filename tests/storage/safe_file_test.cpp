// Safe saving: a save that fails in any way leaves the old file byte for byte and no half-written
// file behind; a user's file is never taken for a temporary one; what a stopped save left behind
// is cleared only when it is plainly a dead save's; a file that cannot be read can be moved out of
// the way.
#include "storage/safe_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <ctime>
#include <functional>

#include "storage/field_file.h"
#include "support/files.h"

namespace {

const std::string old_bytes = " 1 \r\n山田\r\n";

io_result write_lines(std::ostream& out, int lines) {
    field_writer w{out};
    for (int i = 0; i < lines; ++i) write_text(w, "明細の一行 " + std::to_string(i));
    return w.status;
}

TEST(replace_file, puts_the_new_bytes_in_place_and_leaves_nothing_beside_them) {
    temp_folder folder;
    const auto file = folder / "jyoho.dat";
    write_bytes(file, old_bytes);
    // Files of the user's own with names a save might have chosen: none is touched.
    const std::vector<std::string> users = {"jyoho.dat.new", "jyoho.dat.bak.old", ".jyoho.dat.tmp",
                                            ".jyoho.dat.new"};
    for (const std::string& name : users) write_bytes(folder / name, "the user's " + name);

    const io_result r = replace_file(file, [](std::ostream& out) {
        field_writer w{out};
        write_integer(w, -1);
        write_text(w, "店名");
        return w.status;
    });
    EXPECT_TRUE(r.ok()) << r.detail();
    EXPECT_EQ(file_bytes(file), "-1 \r\n\x93\x58\x96\xbc\r\n");
    for (const std::string& name : users)
        EXPECT_EQ(file_bytes(folder / name), "the user's " + name) << name;
    EXPECT_EQ(folder.names().size(), users.size() + 1);
}

// Each way to fail: what is on disk before, what to break, and the reason the user reads.
struct failed_write {
    const char* name;
    std::function<void(const temp_folder&)> arrange;
    std::function<io_result(const std::filesystem::path&)> save;
    const char* reason;  // after "jyoho.dat を保存できませんでした: "
};

io_result save_lines(const std::filesystem::path& file, int lines) {
    return replace_file(file, [lines](std::ostream& out) { return write_lines(out, lines); });
}

// A disk that fills up: writes beyond `limit` bytes fail with EFBIG instead of killing us.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    sighandler_t old_handler_{};
};

TEST(replace_file, a_failed_save_leaves_the_old_file_byte_for_byte) {
    const failed_write cases[] = {
        {"the new file cannot be made", [](const temp_folder&) {},
         [](const auto& file) {
             const blocked_saves blocked({"jyoho.dat"});
             return save_lines(file, 3);
         },
         "書き込む権限がありません"},
        {"more than the file may hold", [](const temp_folder&) {},
         [](const auto& file) {
             return replace_file(file, [](std::ostream& out) { return write_lines(out, 50); }, {},
                                 {100});
         },
         "ファイルが大きすぎます（740 バイト。100 バイトまでです）"},
        {"disk full after 100 bytes", [](const temp_folder&) {},
         [](const auto& file) {
             file_size_limit limit(100);
             return save_lines(file, 50);
         },
         "ファイルが大きすぎます（ディスクの空きか書き込みの上限が足りません）"},
        {"a text that cannot be stored", [](const temp_folder&) {},
         [](const auto& file) {
             return replace_file(file, [](std::ostream& out) {
                 field_writer w{out};
                 write_text(w, "ok");
                 w.what = "左の明細の氏名";
                 write_text(w, "😀");
                 return w.status;
             });
         },
         "「😀」は保存できない文字です（左の明細の氏名: 「😀」）"},
    };
    for (const failed_write& c : cases) {
        temp_folder folder;
        const auto file = folder / "jyoho.dat";
        write_bytes(file, old_bytes);
        c.arrange(folder);

        const io_result r = c.save(file);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.detail(), std::string("jyoho.dat を保存できませんでした: ") + c.reason)
            << c.name;
        EXPECT_EQ(file_bytes(file), old_bytes) << c.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"jyoho.dat"}) << c.name;
    }
}

TEST(replace_file, a_save_that_cannot_take_the_old_files_place_removes_the_new_file) {
    temp_folder folder;
    // A non-empty folder of the file's own name: the new file is written, the rename fails.
    std::filesystem::create_directories(folder / "settei.dat" / "inside");
    const io_result r = save_lines(folder / "settei.dat", 2);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.detail().starts_with("settei.dat を保存できませんでした: ")) << r.detail();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settei.dat" / "inside"));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"settei.dat"});
}

TEST(replace_file, a_folder_that_does_not_exist_is_an_error_not_a_new_folder) {
    temp_folder folder;
    const io_result r = save_lines(folder / "gone" / "jyoho.dat", 2);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.detail(), "jyoho.dat を保存できませんでした: フォルダが見つかりません");
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

// Names and pay are private: a new data file gets the mode the user's umask gives, as any new
// file would; a file that is replaced keeps the mode it had.
TEST(replace_file, a_new_file_follows_the_umask_and_a_replaced_one_keeps_its_mode) {
    struct row {
        const char* name;
        mode_t umask;
        int old_mode;     // -1: no file yet
        bool users_copy;  // a world-writable settei.dat.new of the user's beside it
        mode_t expected;
    };
    const row rows[] = {
        {"new file, umask 077", 077, -1, false, 0600},
        {"new file, umask 022", 022, -1, false, 0644},
        {"new file beside a user's settei.dat.new, umask 077", 077, -1, true, 0600},
        {"existing 0640 file, umask 022", 022, 0640, false, 0640},
        {"existing 0600 file, umask 000", 000, 0600, true, 0600},
    };
    for (const row& r : rows) {
        temp_folder folder;
        const auto file = folder / "settei.dat";
        if (r.old_mode >= 0) {
            write_bytes(file, old_bytes);
            ::chmod(file.c_str(), mode_t(r.old_mode));
        }
        if (r.users_copy) {
            write_bytes(folder / "settei.dat.new", "the user's");
            ::chmod((folder / "settei.dat.new").c_str(), 0666);
        }
        const mode_t saved_umask = ::umask(r.umask);
        const io_result saved = save_lines(file, 2);
        ::umask(saved_umask);
        ASSERT_TRUE(saved.ok()) << r.name << ": " << saved.detail();
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << r.name;
        EXPECT_EQ(st.st_mode & 07777, r.expected) << r.name;
        if (r.users_copy) {
            EXPECT_EQ(file_bytes(folder / "settei.dat.new"), "the user's");
        }
    }
}

// A copy of private data is never more open than what it copies, whatever the umask: the backup
// beside a payslip file, and a new file that is given the permissions of the file it stands for.
TEST(copy_file_safely, a_copy_is_no_more_open_than_its_source) {
    struct row {
        const char* name;
        mode_t umask;
        mode_t source;
        int old_copy;  // -1: none yet
        mode_t expected;
    };
    const row rows[] = {
        {"0600 source, umask 022", 022, 0600, -1, 0600},
        {"0600 source over a 0644 copy, umask 022", 022, 0600, 0644, 0600},
        {"0640 source, umask 077", 077, 0640, -1, 0600},
        {"0644 source, umask 022", 022, 0644, -1, 0644},
    };
    for (const row& r : rows) {
        temp_folder folder;
        write_bytes(folder / "2010-3.dat", old_bytes);
        ::chmod((folder / "2010-3.dat").c_str(), r.source);
        if (r.old_copy >= 0) {
            write_bytes(folder / "2010-3.bak", "older");
            ::chmod((folder / "2010-3.bak").c_str(), mode_t(r.old_copy));
        }
        const mode_t saved_umask = ::umask(r.umask);
        const io_result copied =
            copy_file_safely(folder / "2010-3.dat", folder / "2010-3.bak", 1024);
        const io_result made =
            replace_file(folder / "new.dat", [](std::ostream& out) { return write_lines(out, 1); },
                         {}, {0, permissions_of(folder / "2010-3.dat")});
        ::umask(saved_umask);
        ASSERT_TRUE(copied.ok()) << r.name << ": " << copied.detail();
        ASSERT_TRUE(made.ok()) << r.name << ": " << made.detail();
        struct stat st {};
        ASSERT_EQ(::stat((folder / "2010-3.bak").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, r.expected) << r.name;
        EXPECT_EQ(file_bytes(folder / "2010-3.bak"), old_bytes) << r.name;
        ASSERT_EQ(::stat((folder / "new.dat").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, r.expected) << r.name << " (a new file)";
    }
}

TEST(temporary_files, only_names_of_the_programs_own_pattern_are_temporary) {
    const char* ours[] = {".jyoho.dat.4711-k3j9x0qa.tmp", ".2010-3.bak.old.1-00000000.tmp",
                          ".給与 3月.dat.2147483647-zzzzzzzz.tmp", ".a.1-abcdefgh.tmp"};
    for (const char* name : ours) EXPECT_TRUE(is_temporary_name(name)) << name;
    const char* users[] = {"jyoho.dat.new",
                           "2010-3.bak.old",
                           "jyoho.dat.4711-k3j9x0qa.tmp",   // not hidden
                           ".jyoho.dat.4711-K3J9X0QA.tmp",  // capitals
                           ".jyoho.dat.4711-k3j9x0q.tmp",   // seven letters
                           ".jyoho.dat.-k3j9x0qa.tmp",      // no process
                           ".jyoho.dat.0-k3j9x0qa.tmp",
                           ".jyoho.dat.99999999999-k3j9x0qa.tmp",
                           "..4711-k3j9x0qa.tmp",  // no name
                           ".jyoho.dat.4711-k3j9x0qa.tmp.bak",
                           ".tmp",
                           ""};
    for (const char* name : users) EXPECT_FALSE(is_temporary_name(name)) << name;
}

// A temporary file of a long name keeps only the name's start, so a save under the longest name
// the folder takes still works; and what a save makes is of the program's own pattern.
TEST(temporary_files, a_long_name_saves_and_a_failed_save_leaves_no_temporary_file) {
    temp_folder folder;
    const std::string long_name =
        std::string(80, 'a') + std::string("給与明細") + std::string(150, 'b');
    ASSERT_EQ(long_name.size(), 242u);
    EXPECT_TRUE(save_lines(folder / long_name, 2).ok());
    EXPECT_EQ(folder.names(), std::vector<std::string>{long_name});

    // Stopped before the rename: the temporary file is the program's own, and hidden.
    std::string seen;
    const io_result stopped = replace_file(
        folder / "jyoho.dat", [](std::ostream& out) { return write_lines(out, 2); },
        [&]() -> io_result {
            for (const std::string& name : folder.names())
                if (name != long_name) seen = name;
            return failure{"stopped"};
        });
    EXPECT_FALSE(stopped.ok());
    EXPECT_TRUE(is_temporary_name(seen)) << seen;
    EXPECT_TRUE(seen.starts_with(".jyoho.dat.")) << seen;
    EXPECT_EQ(folder.names(), std::vector<std::string>{long_name});
}

namespace {

// The number of a process that has ended: one this test started and waited for.
pid_t ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    return child;
}

// A file whose last change was `seconds` ago.
void aged(const std::filesystem::path& file, long seconds) {
    const timespec when[2] = {{std::time(nullptr) - seconds, 0}, {std::time(nullptr) - seconds, 0}};
    ::utimensat(AT_FDCWD, file.c_str(), when, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

TEST(clear_leftovers, clears_only_a_dead_saves_temporary_files) {
    const std::string dead = std::to_string(ended_process());
    const std::string living = std::to_string(::getppid());  // the test's parent runs on
    const std::string self = std::to_string(::getpid());
    struct row {
        std::string name;
        long age;  // seconds since its last change
        bool cleared;
    };
    const row rows[] = {
        {".jyoho.dat." + dead + "-aaaaaaaa.tmp", 300, true},
        {".2010-3.bak.old." + dead + "-bbbbbbbb.tmp", 600, true},
        {".jyoho.dat." + dead + "-cccccccc.tmp", 30, false},  // may be a save still running
        {".jyoho.dat." + living + "-dddddddd.tmp", 600, false},
        {".jyoho.dat." + living + "-eeeeeeee.tmp", 7200, true},  // a number taken again
        {".jyoho.dat." + self + "-ffffffff.tmp", 300, true},     // this process saves in a moment
        {"jyoho.dat.new", 7200, false},
        {"2010-3.bak.old", 7200, false},
        {"jyoho.dat." + dead + "-gggggggg.tmp", 7200, false},
        {".jyoho.dat.tmp", 7200, false},
    };
    temp_folder folder;
    for (const row& r : rows) {
        write_bytes(folder / r.name, "x");
        aged(folder / r.name, r.age);
    }
    // A folder and a link of the pattern are no files of a save.
    const std::string folder_name = ".x." + dead + "-hhhhhhhh.tmp";
    const std::string link_name = ".y." + dead + "-iiiiiiii.tmp";
    std::filesystem::create_directory(folder / folder_name);
    std::filesystem::create_symlink("jyoho.dat.new", folder / link_name);
    aged(folder / folder_name, 7200);
    aged(folder / link_name, 7200);

    EXPECT_EQ(clear_leftovers(folder.path()), 4);
    for (const row& r : rows)
        EXPECT_EQ(std::filesystem::exists(folder / r.name), !r.cleared) << r.name;
    EXPECT_TRUE(std::filesystem::is_directory(folder / folder_name));
    EXPECT_TRUE(std::filesystem::is_symlink(folder / link_name));
    EXPECT_EQ(clear_leftovers(folder / "missing"), 0);
}

TEST(set_aside_file, moves_an_unreadable_file_to_the_first_free_name) {
    temp_folder folder;
    const auto file = folder / "jyoho.dat";
    write_bytes(file, "broken");
    write_bytes(folder / "jyoho.dat.bad1", "an earlier one");

    const result<std::filesystem::path> moved = set_aside_file(file);
    ASSERT_TRUE(moved) << moved.detail();
    EXPECT_EQ(*moved, folder / "jyoho.dat.bad2");
    EXPECT_EQ(file_bytes(*moved), "broken");
    EXPECT_EQ(file_bytes(folder / "jyoho.dat.bad1"), "an earlier one");
    EXPECT_FALSE(std::filesystem::exists(file));

    const result<std::filesystem::path> again = set_aside_file(file);  // nothing left to move
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.detail(),
              "jyoho.dat を jyoho.dat.bad3 に移せませんでした: ファイルが見つかりません");
}

}  // namespace
