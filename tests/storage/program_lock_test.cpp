// The lock taken at start on a data folder: every odd thing that can stand where the lock belongs,
// what the user is asked or told, and that nothing of it is touched unless the user agrees; a
// copy that runs; a folder that cannot be written.
#include "storage/program_lock.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cctype>

#include "support/files.h"

namespace {

// What stands at `path`, in enough detail to see that it was left alone: a file's bytes, a
// folder's contents, a link's target, or its kind.
std::string state_of(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) {
        std::string s = "folder:";
        for (const auto& [name, bytes] : folder_contents(path)) s += " " + name + "=" + bytes;
        return s;
    }
    if (st.st_size > 4096) return "large file of " + std::to_string(st.st_size) + " bytes";
    return "file: " + file_bytes(path);
}

// 2021-03-04 05:06 local time, set as when `path` was last written (the link itself, for a link).
void set_written(const std::filesystem::path& path) {
    std::tm tm{};
    tm.tm_year = 121;
    tm.tm_mon = 2;
    tm.tm_mday = 4;
    tm.tm_hour = 5;
    tm.tm_min = 6;
    tm.tm_isdst = -1;
    const std::time_t t = std::mktime(&tm);
    const timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

std::string this_computer() {
    std::array<char, 256> name{};
    ::gethostname(name.data(), name.size() - 1);
    return name.data();
}

// A lock's content as the program writes it: process number, application, computer.
std::string lock_text(long long pid, const std::string& host) {
    return std::to_string(pid) + "\npayslip\n" + host + "\n";
}

// The number of a process that has ended.
long long ended_process() {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// Questions and notices as the start would show them, answered from `answer`.
struct asked_user {
    std::vector<std::string> questions, notices;
    bool answer = false;
    lock_user user() {
        return {[this](const std::string& text) {
                    questions.push_back(text);
                    return answer;
                },
                [this](const std::string& text) { notices.push_back(text); }};
    }
};

// The lock file as it stands names this process.
bool names_this_run(const std::filesystem::path& path) {
    return file_bytes(path) == lock_text(::getpid(), this_computer());
}

// Another process holding the lock file as a running copy does, until it is destroyed.
class holding_process {
public:
    explicit holding_process(const std::filesystem::path& path) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        child_ = ::fork();
        if (child_ == 0) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd >= 0) ::flock(fd, LOCK_EX);
            ::write(ready[1], "x", 1);
            ::pause();
            ::_exit(0);
        }
        char c = 0;
        ::read(ready[0], &c, 1);
        ::close(ready[0]);
        ::close(ready[1]);
    }
    ~holding_process() {
        ::kill(child_, SIGKILL);
        ::waitpid(child_, nullptr, 0);
    }
    holding_process(const holding_process&) = delete;
    holding_process& operator=(const holding_process&) = delete;

private:
    pid_t child_ = -1;
};

const std::string when = "最後に書き込まれたのは 2021年3月4日 5:06";
const std::string running = "給与明細はすでに起動しています";
const std::string take_over = "ロックを引き継いで起動しますか？";
const std::string unreadable = "の中身が読めません";
const std::string not_ours = "は給与明細が作るファイルではありません";

struct lock_case {
    std::string name;                // for the record
    std::string there;               // what stands where the lock belongs
    bool answer;                     // to the question, when one is asked
    bool started;                    // whether the run goes on, holding the lock
    std::vector<std::string> asked;  // what the question says; empty: none is asked
    std::string told;                // how the notice starts; empty: none is shown
};

std::vector<lock_case> lock_cases() {
    std::vector<lock_case> cases = {
        {"no lock", "nothing", false, true, {}, ""},
        {"left by a process that has ended", "ended here", false, true, {}, ""},
        {"its number now another process's", "number reused", false, true, {}, ""},
        {"a copy running here", "held here", false, false, {}, running},
        {"a copy running on another computer",
         "held elsewhere",
         false,
         false,
         {},
         running + "（コンピューター「other-pc」、プロセス番号 4242）"},
        {"a dangling link, taken over", "dangling link", true, true, {not_ours, when}, ""},
        {"a folder", "folder", true, false, {}, "ロックファイルの名前 "},
    };
    for (const bool yes : {false, true}) {
        const std::string answer = yes ? ", taken over" : ", not taken over";
        cases.push_back({"empty" + answer, "empty", yes, yes, {"は空です", when, take_over}, ""});
        cases.push_back(
            {"garbage" + answer, "garbage", yes, yes, {unreadable, when, take_over}, ""});
        cases.push_back(
            {"another computer's" + answer,
             "elsewhere",
             yes,
             yes,
             {"別のコンピューター「other-pc」で起動した給与明細（payslip、プロセス番号 4242）",
              when + " です", "そのコンピューターで、このフォルダの給与明細を使っていない",
              take_over},
             ""});
        cases.push_back({"a 1 GB file" + answer, "large", yes, yes, {not_ours, when}, ""});
        cases.push_back({"a FIFO" + answer, "fifo", yes, yes, {not_ours, when}, ""});
        cases.push_back({"a link to a file" + answer, "link", yes, yes, {not_ours, when}, ""});
    }
    return cases;
}

class odd_lock : public testing::TestWithParam<lock_case> {};

// Puts `there` at `path`; the user's own file precious.txt sits beside it.
void put_lock(const std::string& there, const std::filesystem::path& path) {
    if (there == "ended here") {
        write_bytes(path, lock_text(ended_process(), this_computer()));
    } else if (there == "number reused") {  // a running process of that number, holding nothing
        write_bytes(path, lock_text(::getppid(), this_computer()));
    } else if (there == "held here") {
        write_bytes(path, lock_text(::getppid(), this_computer()));
    } else if (there == "held elsewhere" || there == "elsewhere") {
        write_bytes(path, lock_text(4242, "other-pc"));
    } else if (there == "empty") {
        write_bytes(path, "");
    } else if (there == "garbage") {
        write_bytes(path, "%PDF-1.4\n\xff\xfe\x01 not a lock\r\n");
    } else if (there == "large") {  // sparse: reading it whole would take a gigabyte
        write_bytes(path, "");
        std::filesystem::resize_file(path, 1 << 30);
    } else if (there == "fifo") {  // reading it would wait for ever
        ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    } else if (there == "link") {
        std::filesystem::create_symlink("precious.txt", path);
    } else if (there == "dangling link") {
        std::filesystem::create_symlink("nowhere/at/all", path);
    } else if (there == "folder") {
        std::filesystem::create_directory(path);
        write_bytes(path / "inside.txt", "something of the user's");
    }
    if (there != "nothing") set_written(path);
}

TEST_P(odd_lock, is_taken_over_only_when_plainly_dead_or_the_user_agrees) {
    const lock_case& c = GetParam();
    temp_folder folder;
    const std::filesystem::path path = folder / "payslip.lock";
    write_bytes(folder / "precious.txt", "the user's own file");
    put_lock(c.there, path);
    std::unique_ptr<holding_process> other;
    if (c.there == "held here" || c.there == "held elsewhere")
        other = std::make_unique<holding_process>(path);
    const std::string before = state_of(path);

    asked_user user;
    user.answer = c.answer;
    {
        program_lock lock(path);
        const lock_taken taken = lock.take(user.user());

        EXPECT_EQ(taken.start, c.started);
        EXPECT_EQ(taken.note, "");
        if (c.asked.empty()) {
            EXPECT_TRUE(user.questions.empty());
        } else {
            ASSERT_EQ(user.questions.size(), 1U);
            for (const std::string& part : c.asked)
                EXPECT_NE(user.questions[0].find(part), std::string::npos)
                    << user.questions[0] << "\nlacks: " << part;
            EXPECT_NE(user.questions[0].find(path.string()), std::string::npos);  // which file
        }
        if (c.told.empty()) {
            EXPECT_TRUE(user.notices.empty());
        } else {
            ASSERT_EQ(user.notices.size(), 1U);
            EXPECT_EQ(user.notices[0].rfind(c.told, 0), 0U) << user.notices[0];
        }
        if (c.started) {
            EXPECT_TRUE(lock.held());
            EXPECT_TRUE(names_this_run(path)) << state_of(path);
        } else {
            EXPECT_FALSE(lock.held());
            EXPECT_EQ(state_of(path), before);  // a lock not taken over is left as it was
        }
        if (c.there == "folder") {  // what to do
            EXPECT_NE(user.notices[0].find("別の場所に移すか名前を変えて"), std::string::npos);
        }
    }
    EXPECT_EQ(file_bytes(folder / "precious.txt"), "the user's own file");
    if (c.started) {  // and gone again when the run ends
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
    }
    record_outcome("an odd lock where the lock belongs", c.name,
                   HasFailure() ? "failed"
                   : c.started  ? "held"
                                : "refused");
}

INSTANTIATE_TEST_SUITE_P(locks, odd_lock, testing::ValuesIn(lock_cases()),
                         [](const testing::TestParamInfo<lock_case>& info) {
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// A second copy on the same folder, while the first holds its lock, is refused; once the first
// has ended, the lock is gone and the next copy takes it without a word.
TEST(program_lock, a_second_copy_is_refused_until_the_first_ends) {
    temp_folder folder;
    const std::filesystem::path path = folder / "payslip.lock";
    asked_user user;
    {
        program_lock first(path);
        ASSERT_TRUE(first.take(user.user()).start);
        EXPECT_TRUE(names_this_run(path));
        // A lock is per open file: a second lock object in this process is a second copy.
        program_lock second(path);
        EXPECT_FALSE(second.take(user.user()).start);
        ASSERT_EQ(user.notices.size(), 1U);
        EXPECT_EQ(user.notices[0].rfind(running, 0), 0U) << user.notices[0];
        EXPECT_TRUE(names_this_run(path));  // the refused copy left the first one's lock
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    program_lock next(path);
    EXPECT_TRUE(next.take(user.user()).start);
    EXPECT_TRUE(user.questions.empty());
}

// A lock another copy has put in place of this run's (the user took it over elsewhere) stays
// when this run ends.
TEST(program_lock, the_end_of_a_run_leaves_a_lock_that_is_not_its_own) {
    temp_folder folder;
    const std::filesystem::path path = folder / "payslip.lock";
    asked_user user;
    {
        program_lock lock(path);
        ASSERT_TRUE(lock.take(user.user()).start);
        std::filesystem::remove(path);
        write_bytes(path, lock_text(4242, "other-pc"));
    }
    EXPECT_EQ(file_bytes(path), lock_text(4242, "other-pc"));
}

// A small tmpfs mounted over a temporary folder for one test (root only).
class small_disk {
public:
    small_disk() { mounted_ = ::mount("tmpfs", dir_.path().c_str(), "tmpfs", 0, "size=1m") == 0; }
    ~small_disk() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    small_disk(const small_disk&) = delete;
    small_disk& operator=(const small_disk&) = delete;
    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] std::filesystem::path path() const { return dir_.path(); }
    [[nodiscard]] bool read_only(bool on) const {
        return ::mount("tmpfs", dir_.path().c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0),
                       "size=1m") == 0;
    }

private:
    temp_folder dir_;
    bool mounted_ = false;
};

// No lock can be made, and none left there can be removed: the run goes on, unlocked, and the
// user is to hear at once that nothing typed will be kept; nobody is asked about a lock.
TEST(program_lock, a_folder_that_cannot_be_written_starts_with_a_note) {
    using testing::Test;
    small_disk disk;
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs (run as root)";
    const std::filesystem::path path = disk.path() / "payslip.lock";
    for (const bool leftover : {false, true}) {
        ASSERT_TRUE(disk.read_only(false));
        if (leftover) write_bytes(path, "garbage");
        ASSERT_TRUE(disk.read_only(true));
        const auto before = folder_contents(disk.path());
        asked_user user;
        user.answer = true;
        program_lock lock(path);
        const lock_taken taken = lock.take(user.user());
        EXPECT_TRUE(taken.start);
        EXPECT_FALSE(lock.held());
        EXPECT_EQ(
            taken.note.rfind("このフォルダには書き込めません（" + disk.path().string() + "）", 0),
            0U)
            << taken.note;
        EXPECT_NE(taken.note.find("入力した内容は保存できず、終了すると失われます"),
                  std::string::npos);
        EXPECT_TRUE(user.questions.empty());
        EXPECT_TRUE(user.notices.empty());
        EXPECT_EQ(folder_contents(disk.path()), before);
        record_outcome("the data folder read-only at start",
                       leftover ? "with a lock left in it" : "without a lock",
                       Test::HasFailure() ? "failed" : "refused");
    }
    ASSERT_TRUE(disk.read_only(false));
}

}  // namespace
