// Reading and writing the program's data files in tests: Shift_JIS lines with CR LF ends.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The lines of a data file in UTF-8, without their CR LF; a line that is not Shift_JIS comes
// back as "<not Shift_JIS>". A missing file gives no lines.
[[nodiscard]] std::vector<std::string> file_lines(const std::filesystem::path& file);
// The bytes of a file; empty when it is missing.
[[nodiscard]] std::string file_bytes(const std::filesystem::path& file);
// Writes UTF-8 lines as a data file: Shift_JIS, each line ended by CR LF.
void write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines);
void write_bytes(const std::filesystem::path& file, const std::string& bytes);
