// gensen-2020.csv and gensen-2026.csv, the monthly tables of the 令和2年分 and 令和8年分
// editions up to 740,000 yen, and their formula files gensen-2020-over.csv and
// gensen-2026-over.csv above it. Read at start-up; a user may replace any of them with a newer
// edition of the same layout, which is checked row by row.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/edition_tax.h"
#include "model/law.h"
#include "model/result.h"

struct edition_file_names {
    const char* table;  // "gensen-2026.csv"
    const char* over;   // "gensen-2026-over.csv"
};
// The two files of an edition from 2020 (reiwa2 or reiwa8).
[[nodiscard]] edition_file_names edition_files_of(tax_edition edition);

// The rows of a table file, read to its end: each line a lower bound, an upper bound and the tax
// for 0 to 7 dependents, whole yen in ASCII digits, comma separated. Fails, naming the line, on
// anything else: a missing or extra value, a sign, a letter, a row that does not start where the
// one before it ends, a first row that does not start at 0, a file without rows.
[[nodiscard]] result<std::vector<edition_row>> read_edition_rows(std::string_view bytes);
// The rows of a formula file: a lower bound, an upper bound (empty on the last row only), the
// base tax for 0 to 7 dependents and the rate in percent (up to three decimals, at most 100).
// Fails, naming the line, as read_edition_rows does, and when the last row has an upper bound.
[[nodiscard]] result<std::vector<formula_row>> read_formula_rows(std::string_view bytes);

// An edition's table and its formula rows from the two files; the formula rows must start where
// the table ends. Fails naming the file, and the line where there is one.
[[nodiscard]] result<edition_table> load_edition_table(const std::filesystem::path& table_file,
                                                       const std::filesystem::path& over_file);

// What start-up found for one edition.
struct loaded_edition {
    std::optional<edition_table> table;  // nullopt when a file is missing or cannot be used
    std::string unusable_file;           // then the name of the first such file
    bool missing = false;                // that file is not there at all
    std::string detail;                  // why it cannot be used, naming the file
};
// Both files of `edition` in `folder`.
[[nodiscard]] loaded_edition load_edition(const std::filesystem::path& folder, tax_edition edition);
