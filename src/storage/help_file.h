// help.dat: the help window's entries, one text value each, in the program's folder. The
// program only reads it; every press of ヘルプ reads it anew.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/result.h"
#include "storage/field_file.h"

// The largest help.dat that is read: 1 MB, a hundred times the one shipped.
inline constexpr std::size_t largest_help_file = 1024 * 1024;

// Every entry of `r`, read as texts until the end, in file order (UTF-8). Fails, naming the
// line, when an entry is not Shift_JIS or a quoted entry does not close on its own line.
[[nodiscard]] result<std::vector<std::string>> read_help(field_reader& r);

// The entries of `file`, or nullopt when there is no such file. Any other failure names the
// file and why it could not be read.
[[nodiscard]] result<std::optional<std::vector<std::string>>> load_help(
    const std::filesystem::path& file);
