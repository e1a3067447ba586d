// The year-end declarations file of one tax year (nencho-2026.dat): every employee's
// declarations for that year, each found by shop name and employee name. Shift_JIS, one value a
// line, CR LF, written whole or not at all.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "model/result.h"
#include "model/year_end.h"
#include "storage/field_file.h"

// One employee's declarations. The declarations' year is the book's.
struct year_end_entry {
    std::string shop;      // the shop name on the payslip (UTF-8)
    std::string employee;  // the 氏名 on the payslip (UTF-8)
    year_end_declarations declarations;

    bool operator==(const year_end_entry&) const = default;
};

// Every employee's declarations for one tax year, in the order they were first saved.
struct year_end_book {
    int year = 0;
    std::vector<year_end_entry> entries;

    bool operator==(const year_end_book&) const = default;
};

// How many of each the file takes: far more than a shop has.
inline constexpr int largest_year_end_entries = 9'999;
inline constexpr int largest_dependants = 99;

// The largest year-end declarations file that is read or written: 8 MB, room for thousands of
// employees.
inline constexpr std::size_t largest_year_end_file = 8 * 1024 * 1024;

// "nencho-2026.dat": the file of a tax year.
[[nodiscard]] std::string year_end_file_name(int year);

// The entry of the employee (shop and name compared without their blanks); null when none.
[[nodiscard]] const year_end_entry* find_entry(const year_end_book& book, std::string_view shop,
                                               std::string_view employee);
// Puts `entry` in the book in place of the same employee's entry, or after the others.
void put_entry(year_end_book& book, year_end_entry entry);

// Writes the book. Fails, writing nothing, on what the reader would refuse: an employee without
// a name, the same employee twice, an amount below 0 or above largest_declared_amount, a date
// that is neither empty nor a real day, too many entries or dependants; and, naming the field
// and the character, on a text that cannot be stored.
[[nodiscard]] io_result write_year_end_book(std::ostream& out, const year_end_book& book);
// The book that `r` reads, every value checked: the file's mark and form, each number whole and
// in its range, each date empty or a real day, no employee without a name or twice, bytes that
// are Shift_JIS, nothing left over. Fails naming the line.
[[nodiscard]] result<year_end_book> read_year_end_book(field_reader& r);

// Saves the book safely (a new copy renamed over the old file; a new file honours the umask).
// Fails, writing nothing, when the file would be larger than largest_year_end_file.
[[nodiscard]] io_result save_year_end_book(const std::filesystem::path& file,
                                           const year_end_book& book);
// The book in `file`, or nullopt when there is no file yet. Fails, naming the file and line, as
// read_year_end_book does, on a line that holds two values or a line end unlike the others, and
// when the file is of another year than `year`.
[[nodiscard]] result<std::optional<year_end_book>> load_year_end_book(
    const std::filesystem::path& file, int year);

// The book of `year` in `folder` as a window opens it: the file's book, or an empty book of that
// year when there is no file. A file that cannot be read is set aside (nencho-2026.dat.bad1, …)
// so that no save overwrites what it holds, and `note` says which file, why and where it went;
// the book is then empty. `note` is empty when all went well.
struct opened_year_end_book {
    year_end_book book;
    std::string note;
};
[[nodiscard]] opened_year_end_book open_year_end_book(const std::filesystem::path& folder,
                                                      int year);

// Saves one employee's entry into the book of its year in `folder`: the file is read anew (so
// that what another window saved for other employees stays), the entry takes the place of the
// same employee's or goes after the others, and the book is written safely. A file that cannot
// be read is set aside first, with `note` saying so, as open_year_end_book does. Fails, leaving
// the file as it was, when the entry cannot be stored or the file cannot be written.
[[nodiscard]] result<std::string> save_year_end_entry(const std::filesystem::path& folder, int year,
                                                      const year_end_entry& entry);

// Writes `text` (the year's CSV) whole to `file`, safely, as every data file is written.
[[nodiscard]] io_result save_year_end_csv(const std::filesystem::path& file,
                                          const std::string& text);
