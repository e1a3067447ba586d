// Safe saving: a file replaced whole or not at all, a safe copy, a file set aside, a folder made,
// and the words that tell a shop owner why a disk refused.
#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>

#include "model/result.h"

// Why a file operation failed (an errno value), in words a shop owner can act on:
// "ディスクの空きが足りません".
[[nodiscard]] std::string disk_error_text(int error);

// The file's name as messages show it: "jyoho.dat".
[[nodiscard]] std::string file_name(const std::filesystem::path& file);

// True when something of that name is there (a file, a folder, a dangling link).
[[nodiscard]] bool something_is_at(const std::filesystem::path& file);

// The bytes of a whole file. Fails when the file is missing ("help.dat が見つかりません") or
// cannot be read, naming the file and why.
[[nodiscard]] result<std::string> read_whole_file(const std::filesystem::path& file);

// Writes a whole file safely: `write` fills a stream; the bytes go to a new file beside the
// old one, which is flushed to disk and then renamed over it. On any failure the old file is
// left byte for byte as it was and the result says why. A replaced file keeps its permissions;
// a new one gets those the user's umask gives. `before_rename`, when given, runs once the new
// copy is safely on disk, just before it takes the old file's place; when it fails, the new copy
// is removed, the old file stays, and its failure is the result.
[[nodiscard]] io_result replace_file(const std::filesystem::path& file,
                                     const std::function<io_result(std::ostream&)>& write,
                                     const std::function<io_result()>& before_rename = {});

// Copies a file over `to` the same safe way: a new copy beside `to`, flushed and renamed over
// it, so that a failed copy leaves an older `to` whole. The copy is never more open than its
// source (the source's permissions, less what the umask takes away). Fails when the source
// cannot be read or the copy cannot be written.
[[nodiscard]] io_result copy_file_safely(const std::filesystem::path& from,
                                         const std::filesystem::path& to);

// Moves a file that could not be read out of the way, to a new name beside it (jyoho.dat
// becomes jyoho.dat.bad1, or .bad2 if that exists, and so on), so that the next save cannot
// overwrite what it held. Returns the new path; fails when the move fails.
[[nodiscard]] result<std::filesystem::path> set_aside_file(const std::filesystem::path& file);

// Creates a folder (not its parents). Fails with the reason, naming the folder.
[[nodiscard]] io_result create_folder(const std::filesystem::path& folder);
