// shikyubi.dat: the shop's pay day, two integer lines (当月 or 翌月, and the day).
#pragma once

#include <filesystem>
#include <optional>
#include <ostream>

#include "model/pay_day.h"
#include "model/result.h"
#include "storage/field_file.h"

// The file's name in the data folder.
inline constexpr const char* pay_day_file_name = "shikyubi.dat";
// The largest shikyubi.dat that is read: two short lines take a few bytes.
inline constexpr std::size_t largest_pay_day_file = 4 * 1024;

// Writes the two values: 0 当月 or 1 翌月; the day 1..28, or 0 for 末日.
[[nodiscard]] io_result write_pay_day(std::ostream& out, const pay_day& day);
// The two values `r` reads. Fails, naming the line, on a missing or empty value, one that is not
// a whole number, or one outside its range (0 or 1; 0 to 28).
[[nodiscard]] result<pay_day> read_pay_day(field_reader& r);

[[nodiscard]] io_result save_pay_day(const std::filesystem::path& file, const pay_day& day);
// The file's setting, or nullopt when there is no file (当月 applies). Fails, naming the file, as
// the reader does, and also when anything but empty lines follows the second value.
[[nodiscard]] result<std::optional<pay_day>> load_pay_day(const std::filesystem::path& file);
