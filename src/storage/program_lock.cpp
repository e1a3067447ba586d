// Taking the data folder's lock at start: the common cases (no lock, or one whose process is
// gone) decided alone; what cannot be decided, a lock nobody could read or one made on another
// computer, looked into and put to the user.
#include "storage/program_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <string_view>
#include <thread>

#include "model/number_text.h"
#include "storage/safe_file.h"

namespace {

constexpr std::string_view application = "payslip";

// The program writes a lock of a few dozen bytes; anything much larger is not one, and is never
// read.
constexpr off_t largest_lock = 4096;

// What stands where the lock belongs, seen before anything reads it.
enum class found_kind {
    nothing,
    lock_sized_file,  // a regular file small enough to be a lock
    folder,
    other,  // too large, a FIFO (reading it would wait for ever), a link, a device
};

struct found_lock {
    found_kind kind = found_kind::nothing;
    bool empty = false;
    std::time_t written = 0;  // when it was last written
};

found_lock look_at(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {};
    found_lock found;
    found.written = st.st_mtime;
    if (S_ISDIR(st.st_mode)) {
        found.kind = found_kind::folder;
    } else if (S_ISREG(st.st_mode) && st.st_size <= largest_lock) {
        found.kind = found_kind::lock_sized_file;
        found.empty = st.st_size == 0;
    } else {
        found.kind = found_kind::other;
    }
    return found;
}

// Whether a process holds the lock file now. Unknown where the file system keeps no such locks.
enum class holder { someone, nobody, unknown };

// Everything known of a lock that is there.
struct lock_facts {
    found_lock found;
    holder held = holder::unknown;
    bool readable = false;  // it names a process, an application and a computer
    long long pid = 0;
    std::string application;
    std::string host;
};

std::string this_computer() {
    std::array<char, 256> name{};
    if (::gethostname(name.data(), name.size() - 1) != 0) return {};
    return name.data();
}

// The lock's lines: process number, application, computer (further lines are ignored).
void read_lock_text(const std::string& text, lock_facts& facts) {
    std::array<std::string, 3> lines;
    std::size_t at = 0;
    for (std::string& line : lines) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) return;
        line = text.substr(at, end - at);
        at = end + 1;
    }
    if (lines[0].empty() || lines[0].size() > 10 || !is_all_digits(lines[0])) return;
    facts.pid = std::stoll(lines[0]);
    facts.application = lines[1];
    facts.host = lines[2];
    facts.readable = facts.pid > 0;
}

// Opens without following a link and without waiting on a FIFO, and reads at most a lock's size.
lock_facts facts_of(const std::filesystem::path& path, const found_lock& found) {
    lock_facts facts;
    facts.found = found;
    if (found.kind != found_kind::lock_sized_file) return facts;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return facts;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            facts.held = holder::nobody;
        } else if (errno == EWOULDBLOCK) {
            facts.held = holder::someone;
        }
        std::string text(largest_lock, '\0');
        const ssize_t n = ::read(fd, text.data(), text.size());
        if (n > 0) {
            text.resize(static_cast<std::size_t>(n));
            read_lock_text(text, facts);
        }
    }
    ::close(fd);
    return facts;
}

bool made_here(const lock_facts& facts) {
    return facts.host.empty() || facts.host == this_computer();
}

bool process_runs(long long pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes what stands where the lock belongs, a folder never, unless a running copy holds it by
// then. 0 when it is gone, EWOULDBLOCK when a copy holds it, otherwise why it could not go.
int remove_lock(const std::filesystem::path& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (!S_ISREG(st.st_mode))  // a link, a FIFO ...: the name only goes, nothing it points at
        return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    int result = 0;
    struct stat opened {
    }, now{};
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
        result = EWOULDBLOCK;
    } else if (::fstat(fd, &opened) != 0 || ::lstat(path.c_str(), &now) != 0) {
        result = errno == ENOENT ? 0 : errno;
    } else if (opened.st_dev == now.st_dev && opened.st_ino == now.st_ino) {
        // Still the file looked into: another copy taking over at the same moment would have
        // put a new one in its place, which stays.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) result = errno;
    }
    ::close(fd);
    return result;
}

bool cannot_write(int error) { return error == EROFS || error == EACCES || error == EPERM; }

bool folder_writable(const std::filesystem::path& lock_path) {
    return ::access(lock_path.parent_path().c_str(), W_OK) == 0 || !cannot_write(errno);
}

// --- what the user reads ---

std::string when(std::time_t t) {
    std::tm tm{};
    ::localtime_r(&t, &tm);
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), "%d年%d月%d日 %d:%02d", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min);
    return text.data();
}

std::string running_text(const lock_facts& facts) {
    std::string where;
    if (facts.readable && !made_here(facts))
        where = "（コンピューター「" + facts.host + "」、プロセス番号 " +
                std::to_string(facts.pid) + "）";
    return "給与明細はすでに起動しています" + where +
           "。\n同じフォルダの給与明細を二つ同時には開けません。"
           "起動している方の画面をお使い下さい。";
}

std::string what_is_known(const lock_facts& facts, const std::string& path) {
    const std::string written = when(facts.found.written);
    if (facts.readable)
        return "ロックファイル " + path + " は、別のコンピューター「" + facts.host +
               "」で起動した給与明細（" + facts.application + "、プロセス番号 " +
               std::to_string(facts.pid) + "）のもので、最後に書き込まれたのは " + written +
               " です。";
    const std::string what = facts.found.kind != found_kind::lock_sized_file
                                 ? "は給与明細が作るファイルではありません"
                             : facts.found.empty ? "は空です"
                                                 : "の中身が読めません";
    return "ロックファイル " + path + " " + what + "（最後に書き込まれたのは " + written +
           "）。給与明細が途中で止まったときに残ったものかもしれません。";
}

std::string take_over_question(const lock_facts& facts, const std::string& path) {
    const std::string check = facts.readable
                                  ? "そのコンピューターで、このフォルダの給与明細を"
                                  : "ほかのコンピューターなどで、このフォルダの給与明細を";
    return "同じフォルダの給与明細が起動しているかどうか、確かめられません。\n" +
           what_is_known(facts, path) + "\n\n" + check +
           "使っていないことを確かめて下さい。"
           "二つ同時に使うと、保存したデータを互いに上書きしてしまいます。\n\n"
           "ロックを引き継いで起動しますか？（「いいえ」を選ぶと終了します）";
}

std::string folder_text(const std::string& path) {
    return "ロックファイルの名前 " + path +
           " がフォルダになっているため、"
           "同じフォルダの給与明細が起動しているかどうか確かめられず、起動できません。\n"
           "このフォルダは給与明細が作ったものではないので、消すことはしません。"
           "中身を確かめてから、別の場所に移すか名前を変えて、もう一度起動して下さい。";
}

std::string cannot_remove_text(const std::string& path, int error) {
    return "ロックファイル " + path +
           " を消せなかったため、起動できません: " + disk_error_text(error);
}

std::string not_writable_note(const std::filesystem::path& lock_path) {
    return "このフォルダには書き込めません（" + lock_path.parent_path().string() +
           "）。\n入力した内容は保存できず、終了すると失われます。"
           "同じフォルダで給与明細を二つ同時に起動することも止められません。\n"
           "書き込めるフォルダで使うか、このフォルダに書き込めるようにしてから"
           "起動し直して下さい。";
}

std::string cannot_lock_note(const std::filesystem::path& lock_path, int error) {
    return "ロックファイル " + lock_path.string() +
           " を作れませんでした: " + disk_error_text(error) +
           "。\n同じフォルダで給与明細を二つ同時に起動しても止められません。"
           "ほかに起動していないことを確かめてからお使い下さい。";
}

}  // namespace

// Creates the lock file, only where none is, and locks it before anything can read it.
bool program_lock::try_create() {
    const int fd = ::open(file_.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        create_error_ = errno;
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {  // cannot be: it is new
        ::close(fd);
        create_error_ = EEXIST;
        return false;
    }
    const std::string text = std::to_string(::getpid()) + "\n" + std::string(application) + "\n" +
                             this_computer() + "\n";
    // A lock whose text did not get written is still held, and read by others as held.
    [[maybe_unused]] const ssize_t written = ::write(fd, text.data(), text.size());
    fd_ = fd;
    return true;
}

void program_lock::release() {
    if (fd_ < 0) return;
    struct stat opened {
    }, now{};
    if (::fstat(fd_, &opened) == 0 && ::lstat(file_.c_str(), &now) == 0 &&
        opened.st_dev == now.st_dev && opened.st_ino == now.st_ino)
        ::unlink(file_.c_str());
    ::close(fd_);
    fd_ = -1;
}

lock_taken program_lock::take(const lock_user& user) {
    const std::string path = file_.string();
    bool waited = false;
    // Each round either takes the lock, ends the run, or removes what was in the way; a few
    // rounds are enough unless other copies keep taking it first.
    for (int round = 0; round < 5; ++round) {
        const found_lock before = look_at(file_);
        if (before.kind == found_kind::folder) {
            user.tell(folder_text(path));
            return {};
        }
        if (before.kind == found_kind::nothing) {
            if (try_create()) return {true, {}};
            if (cannot_write(create_error_)) return {true, not_writable_note(file_)};
            if (create_error_ != EEXIST) return {true, cannot_lock_note(file_, create_error_)};
        }
        const found_lock found = look_at(file_);
        if (found.kind == found_kind::nothing || found.kind == found_kind::folder) continue;
        const lock_facts facts = facts_of(file_, found);
        if (facts.held == holder::someone) {
            user.tell(running_text(facts));
            return {};
        }
        if (facts.readable && made_here(facts)) {
            // Nobody holds it: its process is gone (its number may serve another process by
            // now). Where holding cannot be seen, a process of that number counts as the copy.
            if (facts.held == holder::unknown && process_runs(facts.pid)) {
                user.tell(running_text(facts));
                return {};
            }
        } else {
            // A copy starting this very moment has made its lock but not yet written it.
            if (facts.found.empty && !waited) {
                waited = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                continue;
            }
            // In a folder that cannot be written, no copy can overwrite another's files.
            if (!folder_writable(file_)) return {true, not_writable_note(file_)};
            if (!user.ask(take_over_question(facts, path))) return {};
        }
        const int removed = remove_lock(file_);
        if (removed == EWOULDBLOCK) {
            user.tell(running_text(facts));
            return {};
        }
        if (cannot_write(removed)) return {true, not_writable_note(file_)};
        if (removed != 0) {
            user.tell(cannot_remove_text(path, removed));
            return {};
        }
    }
    user.tell(running_text({}));
    return {};
}
