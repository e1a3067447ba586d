// Safe saving: a new copy beside the file, flushed to disk and renamed over the old one, so that a
// failed save never costs the user what the old file held; and the words for a disk's refusals.
#include "storage/safe_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <system_error>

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

result<std::string> read_whole_file(const std::filesystem::path& file) {
    auto failed = [&](int e) {
        return failure{e == ENOENT
                           ? file_name(file) + " が見つかりません"
                           : file_name(file) + " を読み込めませんでした: " + disk_error_text(e)};
    };
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(errno);
    std::string bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0)
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    std::array<char, 65536> chunk{};
    for (;;) {
        const ssize_t n = ::read(fd, chunk.data(), chunk.size());
        if (n == 0) break;
        if (n < 0) {
            if (errno == EINTR) continue;
            const int e = errno;
            ::close(fd);
            return failed(e);
        }
        bytes.append(chunk.data(), static_cast<std::size_t>(n));
    }
    ::close(fd);
    return bytes;
}

namespace {

// Puts `bytes` in the place of `file`: a new copy beside it, flushed to disk, renamed over it.
// A new copy is created with `mode` (the umask applies, as to any new file), then given the old
// file's mode when `keep_old_mode` and there is an old file. `before_rename` runs once the copy
// is on disk; if it fails, the copy is removed, the old file stays and its failure is returned.
io_result put_in_place(const std::filesystem::path& file, const std::string& bytes, mode_t mode,
                       bool keep_old_mode, const std::function<io_result()>& before_rename) {
    auto failed = [&](const std::string& why) {
        return failure{file_name(file) + " を保存できませんでした: " + why};
    };

    // A left-over new copy is removed first, so that the open really creates the file.
    struct stat old {};
    const bool replacing = keep_old_mode && ::stat(file.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    if (replacing) mode = old.st_mode & 07777;
    std::filesystem::path temp = file;
    temp += ".new";
    ::unlink(temp.c_str());
    const int fd =
        ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, mode);
    if (fd < 0) return failed(disk_error_text(errno));  // nothing was created
    auto abandon = [&](int e, bool open) {
        if (open) ::close(fd);
        ::unlink(temp.c_str());
        return failed(disk_error_text(e));
    };

    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return abandon(errno, true);
        }
        done += static_cast<std::size_t>(n);
    }
    if (replacing && ::fchmod(fd, mode) != 0) {
        // Not being able to keep the permissions is no reason to lose the save.
    }
    if (::fsync(fd) != 0) return abandon(errno, true);
    if (::close(fd) != 0) return abandon(errno, false);
    if (before_rename) {
        const io_result ready = before_rename();
        if (!ready) {
            ::unlink(temp.c_str());
            return ready;
        }
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) return abandon(errno, false);

    // Make the new name itself durable. The file is already in place with its new content, so
    // a failure here is not reported as a failed save: the user's values are on disk.
    const std::filesystem::path folder =
        file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return {};
}

}  // namespace

io_result replace_file(const std::filesystem::path& file,
                       const std::function<io_result(std::ostream&)>& write,
                       const std::function<io_result()>& before_rename) {
    // The whole file is made in memory first: a text that cannot be stored stops the save
    // before anything on disk is touched.
    std::ostringstream buffer;
    const io_result rendered = write(buffer);
    auto failed = [&](const std::string& why) {
        return failure{file_name(file) + " を保存できませんでした: " + why};
    };
    if (!rendered) return failed(rendered.detail());
    if (!buffer) return failed("書き込みに失敗しました");
    // A replaced file keeps its permissions. A new one is created with the mode the user's umask
    // gives, as any program's new file: names and pay are nobody else's business when the umask
    // says so.
    return put_in_place(file, std::move(buffer).str(), 0666, true, before_rename);
}

io_result copy_file_safely(const std::filesystem::path& from, const std::filesystem::path& to) {
    const result<std::string> source = read_whole_file(from);
    if (!source) return source.why();
    struct stat st {};
    const mode_t mode = ::stat(from.c_str(), &st) == 0 ? st.st_mode & 07777 : 0666;
    return put_in_place(to, *source, mode, false, {});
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
