// The tables of the editions from 2020 and their formula rows: read line by line to the end of
// each file and checked, so that a replaced file either works for every base or is refused.
#include "storage/edition_files.h"

#include <array>
#include <charconv>

#include "model/number_text.h"
#include "storage/field_file.h"
#include "storage/safe_file.h"
#include "storage/tax_table_file.h"

namespace {

// The tax columns for 0 to 7 dependents: a table row has 2 + 8 = 10 fields and a formula row has 3
// + 8 = 11.
constexpr int dependents_columns = 8;
constexpr int largest_digits = 12;  // up to 999,999,999,999 yen: room to spare, no overflow

// One line that holds something, its fields trimmed of blanks and tabs.
struct csv_line {
    // Counts blank lines too, so a message names the line as an editor shows it.
    int number = 0;  // 1 for the file's first line
    std::vector<std::string_view> fields;
};

// The lines of a file that hold something, split at commas. A line end is CR LF, LF or a lone CR;
// a last line without one counts too; lines of blanks only are passed over.
std::vector<csv_line> lines_of(std::string_view bytes) {
    std::vector<csv_line> lines;
    // The number is raised before a blank line is skipped, so in "a\n\nb" the two lines kept are
    // numbered 1 and 3.
    int number = 0;
    while (!bytes.empty()) {
        ++number;
        const std::string_view line = take_line(bytes);
        if (trimmed(line, " \t").empty()) continue;
        csv_line l{number, {}};
        // When there is no comma, `comma - start` reaches past the end and substr takes the rest
        // of the line. Empty fields are kept, so "1,2," gives three fields and the count check
        // catches the trailing comma.
        for (std::size_t start = 0;;) {
            const std::size_t comma = line.find(',', start);
            l.fields.push_back(trimmed(line.substr(start, comma - start), " \t"));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        lines.push_back(std::move(l));
    }
    return lines;
}

// A whole number of yen: ASCII digits only. `what` names it in a message ("税額").
result<std::int64_t> yen_of(std::string_view field, int line, const char* what) {
    if (field.empty()) return failure{line_text(line) + what + "がありません"};
    // The sign is tested first so that "-5" gets the negative-number message rather than "not a
    // number"; a lone "-" falls through to the digit check.
    if (field.front() == '-' && field.size() > 1)
        return failure{line_text(line) + what + "が負の数です" + quoted_field(field)};
    if (!is_all_digits(field))
        return failure{line_text(line) + "数値ではありません" + quoted_field(field)};
    // With at most twelve digits the value fits in int64, so from_chars reads the whole field.
    if (field.size() > largest_digits)
        return failure{line_text(line) + "数値が大きすぎます" + quoted_field(field)};
    std::int64_t value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// A rate in percent, "20.42", as thousandths of a percent (20,420).
result<std::int64_t> rate_of(std::string_view field, int line) {
    if (field.empty()) return failure{line_text(line) + "率がありません"};
    if (field.front() == '-' && field.size() > 1)
        return failure{line_text(line) + "率が負の数です" + quoted_field(field)};
    // With no point, substr(0, npos) is the whole field and the fraction stays empty.
    const std::size_t point = field.find('.');
    const std::string_view whole = field.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : field.substr(point + 1);
    // "20" and "20.42"; not "20.", ".42" or "-".
    if (!is_all_digits(whole) || (point != std::string_view::npos && !is_all_digits(fraction)))
        return failure{line_text(line) + "率が数値ではありません" + quoted_field(field)};
    // The fraction is checked before the whole part, so "1000.1234" is refused for its decimals.
    if (fraction.size() > 3)
        return failure{line_text(line) + "率は小数点以下 3 桁までです" + quoted_field(field)};
    // More than three whole digits is at least 1000 %. Three digits still need the check below:
    // "100.5" gives 100,500, which is over 100,000.
    if (whole.size() > 3)
        return failure{line_text(line) + "率が 100 % を超えています" + quoted_field(field)};
    std::int64_t percent = 0;
    std::from_chars(whole.data(), whole.data() + whole.size(), percent);
    std::int64_t thousandths = 0;
    // The fraction is padded on the right to three digits: "20.4" becomes 20 * 1000 + 400 =
    // 20,400, and "20" becomes 20,000.
    std::string three(fraction);
    three.resize(3, '0');
    std::from_chars(three.data(), three.data() + 3, thousandths);
    const std::int64_t rate = percent * 1000 + thousandths;
    if (rate > 100'000)
        return failure{line_text(line) + "率が 100 % を超えています" + quoted_field(field)};
    return rate;
}

// Builds the message for a line with too many or too few values, giving the count found and the
// count expected.
failure wrong_count(const csv_line& l, std::size_t expected) {
    return failure{line_text(l.number) + "値の数が " + std::to_string(l.fields.size()) +
                   " 個です（" + std::to_string(expected) + " 個のはずです）"};
}

// The bounds of a row: the lower bound must be where the row before it ended (0 for the first
// row), and the upper bound above it.
result<void> check_bounds(const csv_line& l, std::int64_t from, std::optional<std::int64_t> to,
                          std::optional<std::int64_t> previous_to) {
    // Only the table file's first row passes no previous bound, so only that row must start at 0.
    const std::int64_t expected_from = previous_to.value_or(0);
    if (from != expected_from)
        return failure{
            line_text(l.number) + "下限 " + grouped_number(from) +
            (previous_to ? " が前の行の上限 " + grouped_number(*previous_to) + " と続いていません"
                         : " が 0 ではありません（最初の行は 0 円からです）")};
    // A formula file's last row has no upper bound, so this test is skipped for it.
    if (to && *to <= from)
        return failure{line_text(l.number) + "上限 " + grouped_number(*to) + " が下限 " +
                       grouped_number(from) + " より大きくありません"};
    return {};
}

// Callers have already checked the field count, so the eight fields from `first` exist. The first
// bad column ends the read.
result<std::array<std::int64_t, dependents_columns>> taxes_of(const csv_line& l,
                                                              std::size_t first) {
    std::array<std::int64_t, dependents_columns> taxes{};
    for (int d = 0; d < dependents_columns; ++d) {
        const result<std::int64_t> tax = yen_of(l.fields[first + d], l.number, "税額");
        if (!tax) return tax.why();
        taxes[d] = *tax;
    }
    return taxes;
}

}  // namespace

edition_file_names edition_files_of(tax_edition edition) {
    // Any edition other than reiwa2 gets the 2026 names.
    if (edition == tax_edition::reiwa2) return {"gensen-2020.csv", "gensen-2020-over.csv"};
    return {"gensen-2026.csv", "gensen-2026-over.csv"};
}

// Rows must join up: a row ending at 88,000 must be followed by one starting at 88,000.
result<std::vector<edition_row>> read_edition_rows(std::string_view bytes) {
    std::vector<edition_row> rows;
    for (const csv_line& l : lines_of(bytes)) {
        if (l.fields.size() != 2 + dependents_columns)
            return wrong_count(l, 2 + dependents_columns);
        const result<std::int64_t> from = yen_of(l.fields[0], l.number, "下限");
        if (!from) return from.why();
        const result<std::int64_t> to = yen_of(l.fields[1], l.number, "上限");
        if (!to) return to.why();
        // The first row passes nullopt, so it must start at 0.
        const result<void> bounds = check_bounds(
            l, *from, *to, rows.empty() ? std::nullopt : std::optional(rows.back().to));
        if (!bounds) return bounds.why();
        const auto taxes = taxes_of(l, 2);
        if (!taxes) return taxes.why();
        rows.push_back({*from, *to, *taxes});
    }
    if (rows.empty()) return failure{"行がありません"};
    return rows;
}

result<std::vector<formula_row>> read_formula_rows(std::string_view bytes) {
    // Kept in a named vector so that the loop can find the last line by comparing each line's
    // address with lines.back().
    const std::vector<csv_line> lines = lines_of(bytes);
    std::vector<formula_row> rows;
    for (const csv_line& l : lines) {
        if (l.fields.size() != 3 + dependents_columns)
            return wrong_count(l, 3 + dependents_columns);
        const bool last = &l == &lines.back();
        formula_row row;
        const result<std::int64_t> from = yen_of(l.fields[0], l.number, "下限");
        if (!from) return from.why();
        row.from = *from;
        if (!l.fields[1].empty()) {
            const result<std::int64_t> to = yen_of(l.fields[1], l.number, "上限");
            if (!to) return to.why();
            row.to = *to;
        }
        // Only the last row is open-ended, so every base above the table falls in some row and a
        // gap before the end is refused.
        if (last && row.to)
            return failure{line_text(l.number) + "最後の行の上限は空にします（" +
                           grouped_number(*row.to) + " 円以上の税額が求められません）"};
        if (!last && !row.to) return failure{line_text(l.number) + "上限がありません"};
        // The first row starts where the table ends, which is checked when the two are joined.
        const result<void> bounds =
            check_bounds(l, row.from, row.to, rows.empty() ? row.from : rows.back().to);
        if (!bounds) return bounds.why();
        const auto taxes = taxes_of(l, 2);
        if (!taxes) return taxes.why();
        row.tax = *taxes;
        // The rate is the field after the eight taxes, at index 10.
        const result<std::int64_t> rate = rate_of(l.fields[2 + dependents_columns], l.number);
        if (!rate) return rate.why();
        row.rate = *rate;
        rows.push_back(row);
    }
    if (rows.empty()) return failure{"行がありません"};
    return rows;
}

namespace {

// The two files read and joined; on failure `failed` is the file the reason is about.
result<edition_table> load_both(const std::filesystem::path& table_file,
                                const std::filesystem::path& over_file,
                                std::filesystem::path& failed) {
    // `failed` is set before each file is touched, so whatever fails next is reported against the
    // right file. Open failures are passed on as they come; read failures are wrapped with the
    // file's name.
    failed = table_file;
    result<field_reader> table_bytes = open_field_file(table_file, largest_table_file);
    if (!table_bytes) return table_bytes.why();
    result<std::vector<edition_row>> rows = read_edition_rows(table_bytes->bytes);
    if (!rows) return failure{about_file(table_file, rows.detail())};

    failed = over_file;
    result<field_reader> over_bytes = open_field_file(over_file, largest_table_file);
    if (!over_bytes) return over_bytes.why();
    result<std::vector<formula_row>> over = read_formula_rows(over_bytes->bytes);
    if (!over) return failure{about_file(over_file, over.detail())};

    // Both reads refuse a file without rows, so back() and front() have a row to give.
    const std::int64_t table_end = rows->back().to;
    if (over->front().from != table_end) {
        return failure{about_file(over_file, "最初の下限 " + grouped_number(over->front().from) +
                                                 " が " + file_name(table_file) + " の最後の上限 " +
                                                 grouped_number(table_end) + " と続いていません")};
    }
    return edition_table{std::move(rows).value(), std::move(over).value()};
}

}  // namespace

result<edition_table> load_edition_table(const std::filesystem::path& table_file,
                                         const std::filesystem::path& over_file) {
    // This form does not use the name of the failing file; the reason itself names it.
    std::filesystem::path failed;
    return load_both(table_file, over_file, failed);
}

loaded_edition load_edition(const std::filesystem::path& folder, tax_edition edition) {
    const edition_file_names names = edition_files_of(edition);
    loaded_edition loaded;
    // Both files are looked for before either is read. The table file is checked first, so if both
    // are missing the table file is the one reported.
    for (const char* name : {names.table, names.over})
        if (!something_is_at(folder / name)) {
            loaded.unusable_file = name;
            loaded.missing = true;
            loaded.detail = std::string(name) + " が見つかりません";
            return loaded;
        }
    std::filesystem::path failed;
    // If the table file is missing, or both files are missing, the table file's name is reported.
    result<edition_table> table = load_both(folder / names.table, folder / names.over, failed);
    if (table) {
        loaded.table = std::move(table).value();
        return loaded;
    }
    // This is the path last set in load_both, which is the file the failure is about.
    loaded.unusable_file = file_name(failed);
    loaded.detail = table.detail();
    return loaded;
}
