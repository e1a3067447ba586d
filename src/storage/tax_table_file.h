// gensen.csv: the monthly withholding tax table, 166 rows of 10 numbers.
#pragma once

#include <filesystem>
#include <optional>

#include "model/pay_calc.h"
#include "storage/io_result.h"

// The table read from `reader`'s 1,660 numbers; nullopt (and `error` set) when the file is
// missing, short, or holds a value that is not a number.
[[nodiscard]] std::optional<tax_table> load_tax_table(const std::filesystem::path& file,
                                                      io_result* error);
