// gensen.csv: the monthly withholding tax table, 166 rows of 10 numbers.
#pragma once

#include <cstddef>
#include <filesystem>

#include "model/result.h"
#include "model/tax.h"
#include "storage/field_file.h"

// The largest tax table file that is read, gensen.csv and the tables and formula files of the
// editions alike: 1 MB, eighty times the largest shipped.
inline constexpr std::size_t largest_table_file = 1024 * 1024;

// The table of the first 1,660 numbers that `r` reads. Fails, naming the line, when the reader
// ends early or a value is not a number.
[[nodiscard]] result<tax_table> read_tax_table(field_reader& r);
// The table of the file's first 1,660 numbers. Fails, naming the file, when it is missing,
// short, or holds a value that is not a number.
[[nodiscard]] result<tax_table> load_tax_table(const std::filesystem::path& file);
