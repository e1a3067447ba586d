// The year-end tables shipped in the folder year-end/ beside the program: 別表第五 of each year
// (kyuyo-shotoku-table-r7.csv, -r8.csv), the basic, spouse and specified-relative deductions by
// year, and the 速算表 (year-end-tax-rates.csv). UTF-8 CSV files with a heading line, read to
// the end and checked row by row, so that a replaced file either gives right figures for every
// income or is refused naming the file, the line and why.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string_view>
#include <vector>

#include "model/result.h"
#include "model/year_end.h"

// The largest year-end table file that is read: 1 MB, thirty times the largest shipped.
inline constexpr std::size_t largest_year_end_table_file = 1024 * 1024;

// The folder of the tables, beside the program.
inline constexpr const char* year_end_table_folder = "year-end";
inline constexpr const char* basic_deduction_file = "basic-deduction.csv";
inline constexpr const char* spouse_deduction_file = "spouse-deduction.csv";
inline constexpr const char* specified_relative_file = "specified-relative-deduction.csv";
inline constexpr const char* year_end_rates_file = "year-end-tax-rates.csv";
// 別表第五 of a year carried: "kyuyo-shotoku-table-r8.csv" for 2026.
[[nodiscard]] std::string salary_table_file_of(int year);

// Each reader takes a file's bytes and fails, naming the line, on: a heading other than the
// shipped one, a value too many or too few, an amount that is not whole yen in ASCII digits (at
// most 12), a band or row that does not start where the one before it ended or whose upper end
// is not above its lower end, and what each says below. Blank lines and blanks around values are
// passed over; CR LF, LF or a lone CR ends a line; a value may be in double quotes.

// 別表第五: rows from law.table_from to salary_table_to, amounts never falling.
[[nodiscard]] result<std::vector<salary_row>> read_salary_table(std::string_view bytes,
                                                                const year_end_law& law);
// The basic deduction's bands of `year`: from 0, the last one (and only it) open. Fails when the
// file has no row of that year.
[[nodiscard]] result<std::vector<income_band>> read_basic_deduction(std::string_view bytes,
                                                                    int year);
// The spouse table of law.year: one 配偶者控除 row of each kind (一般, 老人) from 0 to the law's
// income limit, and 配偶者特別控除 bands from that limit on. A kind the program does not know
// fails.
[[nodiscard]] result<spouse_table> read_spouse_deduction(std::string_view bytes,
                                                         const year_end_law& law);
// The 特定親族特別控除 bands of law.year, from the law's income limit on.
[[nodiscard]] result<std::vector<income_band>> read_specified_relative(std::string_view bytes,
                                                                       const year_end_law& law);
// The 速算表: from 0 to at least largest_adjusted_income, whole percent at most 100, and each
// band giving at its start the tax the band before gives at its end.
[[nodiscard]] result<std::vector<rate_band>> read_year_end_rates(std::string_view bytes);

// The tables of `year` from `folder` (the program's year-end/ folder). Fails, naming the file,
// when the year is not carried, a file is missing or cannot be read, or a reader above fails.
[[nodiscard]] result<year_end_tables> load_year_end_tables(const std::filesystem::path& folder,
                                                           int year);
