// Safe saving: a file replaced whole or not at all, a safe copy, a file set aside, a folder made,
// our own temporary files and their leftovers, and the words that tell a shop owner why a disk
// refused. Reading a whole file of a known greatest size.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "model/result.h"

// Why a file operation failed (an errno value), in words a shop owner can act on:
// "ディスクの空きが足りません".
[[nodiscard]] std::string disk_error_text(int error);

// The file's name as messages show it: "jyoho.dat".
[[nodiscard]] std::string file_name(const std::filesystem::path& file);

// True when something of that name is there (a file, a folder, a dangling link).
[[nodiscard]] bool something_is_at(const std::filesystem::path& file);

// The bytes of a whole file of at most `largest` bytes. Only a regular file is read: a folder, a
// named pipe, a device (a link to /dev/zero) or a socket is refused without waiting for it, and
// so is a file larger than `largest` (a sparse file that claims 100 GB), before anything is read.
// Fails when the file is missing ("help.dat が見つかりません"), is refused, or cannot be read,
// naming the file and why.
[[nodiscard]] result<std::string> read_whole_file(const std::filesystem::path& file,
                                                  std::size_t largest);

// What a new file written by replace_file may be: at most `largest` bytes (0: no limit), and no
// more open than `most_open`, less what the umask takes away. A replaced file keeps its own
// permissions.
struct new_file_rules {
    std::size_t largest = 0;
    mode_t most_open = 0666;
};

// The permissions of a copy of `file`'s contents: those of `file` (read and write bits only), or
// 0666 when there is no such regular file, so that the umask alone decides.
[[nodiscard]] mode_t permissions_of(const std::filesystem::path& file);

// Writes a whole file safely: `write` fills a stream; the bytes go to a new temporary file
// beside the old one (see temporary_name), which is flushed to disk and then renamed over it. On
// any failure the old file is left byte for byte as it was, the temporary file is removed, and
// the result says why. A replaced file keeps its permissions; a new one gets those `rules` and
// the user's umask give. Content larger than `rules.largest` is refused. `before_rename`, when
// given, runs once the new copy is safely on disk, just before it takes the old file's place;
// when it fails, the new copy is removed, the old file stays, and its failure is the result.
[[nodiscard]] io_result replace_file(const std::filesystem::path& file,
                                     const std::function<io_result(std::ostream&)>& write,
                                     const std::function<io_result()>& before_rename = {},
                                     const new_file_rules& rules = {});

// Copies a file of at most `largest` bytes over `to` the same safe way: a new copy beside `to`,
// flushed and renamed over it, so that a failed copy leaves an older `to` whole. The copy is
// never more open than its source (the source's permissions, less what the umask takes away).
// Fails when the source cannot be read or the copy cannot be written.
[[nodiscard]] io_result copy_file_safely(const std::filesystem::path& from,
                                         const std::filesystem::path& to, std::size_t largest);

// Copies a file of at most `largest` bytes to a new temporary name beside it (.2010-3.bak.old.
// 4711-k3j9x0qa.tmp for 2010-3.bak), flushed to disk, for a caller that may need the old contents
// back: it renames the copy back, or removes it.
// The copy is never more open than its source. Returns the copy's path; fails, leaving nothing,
// when the source cannot be read or the copy cannot be written.
[[nodiscard]] result<std::filesystem::path> copy_aside(const std::filesystem::path& file,
                                                       std::size_t largest);

// The program's temporary files. Each is created exclusively (it never opens a file that is
// already there) under a hidden name no user would give a file, made from what it stands for,
// the process and a random part: .jyoho.dat.4711-k3j9x0qa.tmp for jyoho.dat. No file list of
// the program shows such names, and only such names are ever cleared as leftovers.
[[nodiscard]] bool is_temporary_name(std::string_view name);

// Removes the temporary files in `folder` that a save stopped half way left behind (a kill, a
// power cut): only names of the program's own pattern, regular files of this user, untouched
// for `quiet` or longer, and either of a process that is no longer running here or untouched for
// an hour. A save still running elsewhere on a shared folder is left alone. Returns how many were
// removed; anything that cannot be removed stays.
int clear_leftovers(const std::filesystem::path& folder,
                    std::chrono::seconds quiet = std::chrono::minutes(2));

// Moves a file that could not be read out of the way, to a new name beside it (jyoho.dat
// becomes jyoho.dat.bad1, or .bad2 if that exists, and so on), so that the next save cannot
// overwrite what it held. Returns the new path; fails when the move fails.
[[nodiscard]] result<std::filesystem::path> set_aside_file(const std::filesystem::path& file);

// Creates a folder (not its parents). Fails with the reason, naming the folder.
[[nodiscard]] io_result create_folder(const std::filesystem::path& folder);
