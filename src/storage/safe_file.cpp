// Safe saving: a new copy beside the file, flushed to disk and renamed over the old one, so that a
// failed save never costs the user what the old file held; our temporary files and their
// leftovers; reading a whole file of a known size; and the words for a disk's refusals.
#include "storage/safe_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <optional>
#include <sstream>
#include <system_error>

#include "model/number_text.h"

std::string disk_error_text(int error) {
    switch (error) {
        case ENOSPC:
            return "ディスクの空きが足りません";
        case EDQUOT:
            return "ディスクの使用量の上限を超えました";
        case EFBIG:
            return "ファイルが大きすぎます（ディスクの空きか書き込みの上限が足りません）";
        case EACCES:
        case EPERM:
            return "書き込む権限がありません";
        case EROFS:
            return "読み取り専用の場所です";
        case ENOENT:
        case ENOTDIR:
            return "フォルダが見つかりません";
        case EISDIR:
            return "同じ名前のフォルダがあります";
        case EIO:
            return "ディスクの読み書きでエラーが起きました";
        case ENAMETOOLONG:
            return "ファイル名が長すぎます";
        case EMFILE:
        case ENFILE:
            return "開いているファイルが多すぎます";
        case ENOTEMPTY:
        case EEXIST:
            return "同じ名前のフォルダがあります";
        case ELOOP:
            return "シンボリックリンクをたどれません";
        default:
            return std::strerror(error);
    }
}

std::string file_name(const std::filesystem::path& file) {
    const std::u8string name = file.filename().u8string();
    return std::string(name.begin(), name.end());
}

namespace {

// What stands at a name that is not a regular file, as a shop owner would say it.
std::string not_a_file_text(mode_t mode) {
    if (S_ISDIR(mode)) return "ファイルではなくフォルダです";
    if (S_ISFIFO(mode)) return "ファイルではなく名前付きパイプです";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "ファイルではなく装置（デバイス）です";
    if (S_ISSOCK(mode)) return "ファイルではなくソケットです";
    return "普通のファイルではありません";
}

std::string too_large_text(std::int64_t size, std::size_t largest) {
    return "ファイルが大きすぎます（" + grouped_number(size) + " バイト。" +
           grouped_number(static_cast<std::int64_t>(largest)) + " バイトまでです）";
}

}  // namespace

result<std::string> read_whole_file(const std::filesystem::path& file, std::size_t largest) {
    const auto failed = [&](const std::string& why) {
        return failure{file_name(file) + " を読み込めませんでした: " + why};
    };
    const auto failed_with = [&](int e) {
        if (e == ENOENT) return failure{file_name(file) + " が見つかりません"};
        if (e == ENXIO) return failed(not_a_file_text(S_IFSOCK));  // a socket cannot be opened
        return failed(disk_error_text(e));
    };
    const auto unfit = [&](const struct stat& st) -> std::optional<failure> {
        if (!S_ISREG(st.st_mode)) return failed(not_a_file_text(st.st_mode));
        if (st.st_size < 0 || static_cast<std::uint64_t>(st.st_size) > largest)
            return failed(too_large_text(st.st_size, largest));
        return std::nullopt;
    };
    // Looked at before it is opened, so that a named pipe or a device is never opened at all;
    // looked at again once open, in case the name was swapped in between.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return failed_with(errno);
    if (auto refused = unfit(st)) return *refused;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return failed_with(errno);
    const auto give_up = [&](failure why) {
        ::close(fd);
        return why;
    };
    if (::fstat(fd, &st) != 0) return give_up(failed_with(errno));
    if (auto refused = unfit(st)) return give_up(*refused);
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return give_up(failed_with(errno));

    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            return give_up(failed_with(errno));
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
        if (bytes.size() > largest)  // grown while read
            return give_up(
                failed(too_large_text(static_cast<std::int64_t>(bytes.size()), largest)));
    }
    ::close(fd);
    return bytes;
}

mode_t permissions_of(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return st.st_mode & 0666;
    return 0666;
}

// --- temporary files ------------------------------------------------------------------------

namespace {

constexpr std::string_view temporary_suffix = ".tmp";
constexpr std::size_t random_letters = 8;
constexpr std::string_view letters = "0123456789abcdefghijklmnopqrstuvwxyz";
// A long file name keeps only its start in the temporary name, which must stay within the
// 255 bytes a name may have.
constexpr std::size_t longest_stem = 100;

std::string random_part() {
    std::array<unsigned char, random_letters> raw{};
    if (::getrandom(raw.data(), raw.size(), GRND_NONBLOCK) != ssize_t(raw.size())) {
        // No random source yet (early at boot): the clock, the process and a count.
        static std::uint64_t count = 0;
        std::uint64_t mix = static_cast<std::uint64_t>(std::time(nullptr)) << 20 ^
                            static_cast<std::uint64_t>(::getpid()) ^ ++count << 40;
        for (unsigned char& b : raw) {
            mix = mix * 6364136223846793005u + 1442695040888963407u;
            b = static_cast<unsigned char>(mix >> 33);
        }
    }
    std::string s;
    for (const unsigned char b : raw) s += letters[b % letters.size()];
    return s;
}

// The start of `name`, at most longest_stem bytes, never cut inside a character.
std::string stem_of(const std::string& name) {
    if (name.size() <= longest_stem) return name;
    std::size_t cut = longest_stem;
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
    return name.substr(0, cut);
}

// ".jyoho.dat.4711-k3j9x0qa.tmp" for jyoho.dat, from this process.
std::string temporary_name(const std::string& name) {
    return "." + stem_of(name) + "." + std::to_string(::getpid()) + "-" + random_part() +
           std::string(temporary_suffix);
}

// The process that made a temporary file, read from its name; nullopt for any other name.
std::optional<pid_t> temporary_owner(std::string_view name) {
    if (name.size() < 5 + random_letters + temporary_suffix.size() || name.front() != '.' ||
        !name.ends_with(temporary_suffix))
        return std::nullopt;
    name.remove_suffix(temporary_suffix.size());
    const std::string_view random = name.substr(name.size() - random_letters);
    if (random.find_first_not_of(letters) != std::string_view::npos) return std::nullopt;
    name.remove_suffix(random_letters);
    if (!name.ends_with('-')) return std::nullopt;
    name.remove_suffix(1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < 2) return std::nullopt;  // a stem of one at least
    const std::string_view pid = name.substr(dot + 1);
    if (pid.empty() || pid.size() > 10 || !is_all_digits(pid)) return std::nullopt;
    const long long owner = std::stoll(std::string(pid));
    if (owner <= 0 || owner > 0x7fffffffLL) return std::nullopt;
    return static_cast<pid_t>(owner);
}

// A temporary file beside `file`, named from `stem`, holding `bytes`, flushed to disk and closed;
// created with `mode` (the umask applies), then given `exact_mode` when that is set. On failure
// nothing is left and `error` holds the errno value.
struct temporary {
    std::filesystem::path path;
    int error = 0;
};

temporary write_temporary(const std::filesystem::path& file, const std::string& stem,
                          const std::string& bytes, mode_t mode, std::optional<mode_t> exact_mode) {
    int fd = -1;
    std::filesystem::path temp;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = file.parent_path() / temporary_name(stem);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd < 0 && errno != EEXIST) return {{}, errno};  // nothing was created
    }
    if (fd < 0) return {{}, EEXIST};
    const auto abandon = [&](int e, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        return temporary{{}, e};
    };
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno, true);
        }
        done += static_cast<std::size_t>(n);
    }
    if (exact_mode && ::fchmod(fd, *exact_mode) != 0) {
        // Not being able to keep the permissions is no reason to lose the save.
    }
    if (::fsync(fd) != 0) return abandon(errno, true);
    if (::close(fd) != 0) return abandon(errno, false);
    return {temp, 0};
}

std::filesystem::path folder_of(const std::filesystem::path& file) {
    return file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
}

// Puts `bytes` in the place of `file`: a temporary copy beside it, flushed to disk, renamed over
// it. The copy is created with `mode` (the umask applies, as to any new file), then given the
// old file's mode when `keep_old_mode` and there is an old file. `before_rename` runs once the
// copy is on disk; if it fails, the copy is removed, the old file stays and its failure is
// returned.
io_result put_in_place(const std::filesystem::path& file, const std::string& bytes, mode_t mode,
                       bool keep_old_mode, const std::function<io_result()>& before_rename) {
    auto failed = [&](const std::string& why) {
        return failure{file_name(file) + " を保存できませんでした: " + why};
    };
    clear_leftovers(folder_of(file));

    struct stat old {};
    const bool replacing = keep_old_mode && ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing) mode = old.st_mode & 07777;
    const temporary temp = write_temporary(file, file_name(file), bytes, mode,
                                           replacing ? std::optional<mode_t>(mode) : std::nullopt);
    if (temp.error != 0) return failed(disk_error_text(temp.error));
    if (before_rename) {
        const io_result ready = before_rename();
        if (!ready) {
            ::unlink(temp.path.c_str());
            return ready;
        }
    }
    if (::rename(temp.path.c_str(), file.c_str()) != 0) {
        const int e = errno;
        ::unlink(temp.path.c_str());
        return failed(disk_error_text(e));
    }

    // Make the new name itself durable. The file is already in place with its new content, so
    // a failure here is not reported as a failed save: the user's values are on disk.
    const int dir = ::open(folder_of(file).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

bool is_temporary_name(std::string_view name) { return temporary_owner(name).has_value(); }

int clear_leftovers(const std::filesystem::path& folder, std::chrono::seconds quiet) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return 0;
    const std::time_t now = std::time(nullptr);
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::optional<pid_t> owner = temporary_owner(entry->d_name);
        if (!owner) continue;
        struct stat st {};
        if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
            continue;
        const std::time_t untouched = now - st.st_mtime;
        if (untouched < quiet.count()) continue;
        // A process of that number running here may be the save itself (or an unrelated one
        // that took the number): its file stays until it is an hour old. This process's own
        // saves never take that long.
        const bool owner_gone = *owner == ::getpid() || (::kill(*owner, 0) != 0 && errno == ESRCH);
        if (!owner_gone && untouched < 3600) continue;
        if (::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

io_result replace_file(const std::filesystem::path& file,
                       const std::function<io_result(std::ostream&)>& write,
                       const std::function<io_result()>& before_rename,
                       const new_file_rules& rules) {
    // The whole file is made in memory first: a text that cannot be stored stops the save
    // before anything on disk is touched.
    std::ostringstream buffer;
    const io_result rendered = write(buffer);
    auto failed = [&](const std::string& why) {
        return failure{file_name(file) + " を保存できませんでした: " + why};
    };
    if (!rendered) return failed(rendered.detail());
    if (!buffer) return failed("書き込みに失敗しました");
    std::string bytes = std::move(buffer).str();
    // What the reader would refuse is never written.
    if (rules.largest != 0 && bytes.size() > rules.largest)
        return failed(too_large_text(static_cast<std::int64_t>(bytes.size()), rules.largest));
    // A replaced file keeps its permissions. A new one is created with the mode the user's umask
    // gives, as any program's new file, or stricter when the rules say so: names and pay are
    // nobody else's business when the umask says so.
    return put_in_place(file, bytes, rules.most_open, true, before_rename);
}

io_result copy_file_safely(const std::filesystem::path& from, const std::filesystem::path& to,
                           std::size_t largest) {
    const result<std::string> source = read_whole_file(from, largest);
    if (!source) return source.why();
    return put_in_place(to, *source, permissions_of(from), false, {});
}

result<std::filesystem::path> copy_aside(const std::filesystem::path& file, std::size_t largest) {
    const result<std::string> source = read_whole_file(file, largest);
    if (!source) return source.why();
    const temporary copy = write_temporary(file, file_name(file) + ".old", *source,
                                           permissions_of(file), std::nullopt);
    if (copy.error != 0)
        return failure{file_name(file) +
                       " の控えを作れませんでした: " + disk_error_text(copy.error)};
    return copy.path;
}

result<std::filesystem::path> set_aside_file(const std::filesystem::path& file) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path target = file;
        target += ".bad" + std::to_string(n);
        struct stat st {};
        if (::lstat(target.c_str(), &st) == 0) continue;  // taken: keep what an earlier one holds
        if (::rename(file.c_str(), target.c_str()) == 0) return target;
        const int e = errno;
        return failure{
            file_name(file) + " を " + file_name(target) + " に移せませんでした: " +
            (e == ENOENT ? std::string("ファイルが見つかりません") : disk_error_text(e))};
    }
    return failure{file_name(file) + " を移せませんでした: 移し先の名前が残っていません"};
}

io_result create_folder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) return {};
    const int e = errno;
    return failure{
        file_name(folder) + " を作れませんでした: " +
        (e == EEXIST ? std::string("同じ名前のファイルがあります") : disk_error_text(e))};
}

bool something_is_at(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::symlink_status(file, ec).type() !=
           std::filesystem::file_type::not_found;
}
