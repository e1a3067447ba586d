// The year-end tables: UTF-8 CSV files with a heading line, every row checked before any is used.
#include "storage/year_end_tables_file.h"

#include <charconv>
#include <optional>
#include <string>

#include "model/number_text.h"
#include "storage/field_file.h"

namespace {

// At most 12 digits keeps every value below 10^12, so from_chars cannot overflow and the tax
// products in check_continuous (value times a rate of at most 100) stay well inside 64 bits.
constexpr std::size_t largest_digits = 12;

// same_heading compares each heading column by column, with blanks trimmed from the file's line,
// so spaces after commas in a saved file still match.
const char* const salary_heading = "pay_from_inclusive,pay_to_exclusive,after_deduction_amount";
const char* const basic_heading =
    "tax_year,total_income_over,total_income_upto_inclusive,basic_deduction,note";
const char* const spouse_heading =
    "tax_year,kind,spouse_total_income_over,spouse_total_income_upto_inclusive,"
    "own_income_upto_9000000,own_income_upto_9500000,own_income_upto_10000000";
const char* const specified_heading =
    "tax_year,relative_total_income_over,relative_total_income_upto_inclusive,deduction";
const char* const rates_heading = "taxable_over,taxable_upto_inclusive,rate_pct,subtract_yen";

// The kind strings are compared byte for byte with the second field of each spouse row; a row
// whose kind differs in any character is refused as unknown.
const char* const spouse_general_kind = "配偶者控除(一般の控除対象配偶者)";
const char* const spouse_elderly_kind = "配偶者控除(老人控除対象配偶者 70歳以上)";
const char* const spouse_special_kind = "配偶者特別控除";

// The line is kept only so that a later check can name it in its message.
struct csv_row {
    int line = 0;  // 1 for the file's first line
    std::vector<std::string> fields;
};

failure at(int line, const std::string& why) { return failure{line_text(line) + why}; }

// A field without the blanks and tabs around it.
std::string_view trimmed_field(std::string_view s) { return trimmed(s, " \t"); }

// The fields of one line, split at commas outside double quotes ("" in quotes is one quote).
result<std::vector<std::string>> fields_of(std::string_view line, int number) {
    // Worked trace: `a, "b""c" ,d` gives "a", `b"c` and "d". An empty line gives one empty field,
    // and a trailing comma gives a last empty field.
    std::vector<std::string> fields;
    std::size_t i = 0;
    for (;;) {
        std::string field;
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        if (i < line.size() && line[i] == '"') {
            for (++i;; ++i) {
                if (i >= line.size()) return at(number, "「\"」が閉じていません");
                // A quote not followed by another quote closes the field; a doubled quote skips
                // its first half on the next line and keeps the second.
                if (line[i] == '"' && (i + 1 >= line.size() || line[i + 1] != '"')) break;
                if (line[i] == '"') ++i;
                field += line[i];
            }
            // The increment steps past the closing quote; anything up to the next comma must then
            // be blanks only.
            const std::size_t comma = line.find(',', ++i);
            if (!trimmed_field(line.substr(i, comma - i)).empty())
                return at(number, "「\"」で閉じたあとに文字があります");
            i = comma;
        } else {
            // When no comma follows, comma minus i is still huge, and substr clamps it to the rest
            // of the line.
            const std::size_t comma = line.find(',', i);
            field = trimmed_field(line.substr(i, comma - i));
            i = comma;
        }
        fields.push_back(std::move(field));
        // A field that ran to the end of the line (comma was npos) ends the row.
        if (i == std::string_view::npos) return fields;
        ++i;
    }
}

// Whether a heading line names the columns of `heading`, blanks around them set aside.
bool same_heading(std::string_view line, std::string_view heading) {
    // Columns are taken in step from both texts and must match one by one; the answer is true only
    // when both run out at the same column. For example, "a,b,c" against "a,b" fails at the second
    // column.
    for (;;) {
        const std::size_t comma = line.find(',');
        const std::size_t expected_comma = heading.find(',');
        if (trimmed_field(line.substr(0, comma)) != heading.substr(0, expected_comma)) return false;
        if (comma == std::string_view::npos || expected_comma == std::string_view::npos)
            return comma == expected_comma;
        line.remove_prefix(comma + 1);
        heading.remove_prefix(expected_comma + 1);
    }
}

// The rows under the heading line, which must be `heading`. Lines of blanks are passed over, and
// the byte order mark a spreadsheet may put in front of a file it saves.
result<std::vector<csv_row>> rows_of(std::string_view bytes, std::string_view heading) {
    // A UTF-8 byte order mark is dropped so that it is not taken as part of the first heading
    // column.
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
    std::vector<csv_row> rows;
    bool heading_seen = false;
    // Every line, blank ones included, counts toward the number, so messages name the line as an
    // editor shows it.
    for (int number = 1; !bytes.empty(); ++number) {
        const std::string_view line = take_line(bytes);
        if (trimmed_field(line).empty()) continue;
        // The first line that is not blank must be the heading; blank lines before it are allowed.
        if (!heading_seen) {
            if (!same_heading(line, heading))
                return at(number,
                          "見出しの行が違います（「" + std::string(heading) + "」のはずです）");
            heading_seen = true;
            continue;
        }
        result<std::vector<std::string>> fields = fields_of(line, number);
        if (!fields) return fields.why();
        rows.push_back({number, std::move(fields).value()});
    }
    // No line is named here, since a file with only a heading or nothing at all has no row to
    // point at. Callers rely on a non-empty result when they use back().
    if (rows.empty()) return failure{"表の行がありません"};
    return rows;
}

result<void> count_is(const csv_row& row, std::size_t expected) {
    if (row.fields.size() == expected) return {};
    return at(row.line, "値の数が " + std::to_string(row.fields.size()) + " 個です（" +
                            std::to_string(expected) + " 個のはずです）");
}

// Whole yen in ASCII digits; `what` names the value in a message ("下限").
result<std::int64_t> yen_of(const csv_row& row, std::size_t index, const char* what) {
    const std::string& field = row.fields[index];
    const std::string shown = quoted_text(field);
    if (field.empty()) return at(row.line, std::string(what) + "がありません");
    // "-5" gets the negative message, while a lone "-" falls through and is reported as not a
    // number.
    if (field.front() == '-' && field.size() > 1)
        return at(row.line, std::string(what) + "が負の数です" + shown);
    for (char c : field)
        if (c < '0' || c > '9')
            return at(row.line, std::string(what) + "が数値ではありません" + shown);
    if (field.size() > largest_digits)
        return at(row.line, std::string(what) + "が大きすぎます" + shown);
    std::int64_t value = 0;
    // The result of from_chars can be ignored because the field is already known to be at most 12
    // ASCII digits.
    std::from_chars(field.data(), field.data() + field.size(), value);
    return value;
}

// An upper end that may be left empty (no upper end).
result<std::optional<std::int64_t>> open_yen_of(const csv_row& row, std::size_t index,
                                                const char* what) {
    // An empty field means the band has no upper end; any other text must pass the same checks as
    // a required amount.
    if (row.fields[index].empty()) return std::optional<std::int64_t>();
    result<std::int64_t> v = yen_of(row, index, what);
    if (!v) return v.why();
    return std::optional<std::int64_t>(*v);
}

// The band a row starts must begin where the one before it ended (at `start` for the first),
// and end above where it begins.
// `previous_to` is null for the first row.
result<void> check_band(int line, std::int64_t from, std::optional<std::int64_t> to,
                        const std::int64_t* previous_to, std::int64_t start) {
    // Worked example: after a row ending at 1,900,000, a row from 1,900,000 to 1,901,000 passes. A
    // row from 1,900,001 fails at the continuity check, and a row from 1,900,000 to 1,900,000
    // fails because its upper end is not above its lower end.
    if (!previous_to && from != start)
        return at(line, "下限 " + grouped_number(from) + " が " + grouped_number(start) +
                            " ではありません（最初の行は " + grouped_number(start) + " からです）");
    if (previous_to && from != *previous_to)
        return at(line, "下限 " + grouped_number(from) + " が前の行の上限 " +
                            grouped_number(*previous_to) + " と続いていません");
    if (to && *to <= from)
        return at(line, "上限 " + grouped_number(*to) + " が下限 " + grouped_number(from) +
                            " より大きくありません");
    return {};
}

// The year a row is for (its first field).
result<int> year_of(const csv_row& row) {
    // The year goes through yen_of, so it follows the same digit rules as an amount before its
    // range is checked.
    const result<std::int64_t> y = yen_of(row, 0, "年");
    if (!y) return y.why();
    if (*y < 1 || *y > 9999)
        return at(row.line, "年が正しくありません" + quoted_text(row.fields[0]));
    return static_cast<int>(*y);
}

// A band of income with its amount, as read from a row.
struct band_row {
    // source points into the row vector it was read from, so a band_row is only valid while that
    // vector lives; spouse code reads the kind through it.
    const csv_row* source = nullptr;
    int line = 0;
    std::int64_t over = 0;
    std::optional<std::int64_t> upto;
    std::vector<std::int64_t> amounts;
};

// Every row of a file of bands by year, read whole (a damaged row of another year fails too);
// answers the rows of `year`. `first` is the index of the lower end; the amounts follow the upper
// end, `amounts` of them; an empty upper end is read as none.
result<std::vector<band_row>> bands_of_year(const std::vector<csv_row>& rows, int year,
                                            std::size_t fields, std::size_t first,
                                            std::size_t amounts) {
    // Every row is checked, including rows of other years, so a damaged row anywhere refuses the
    // whole file. Since count_is has then passed on every row, later code may index any field. For
    // the spouse file (7 fields, first 2, 3 amounts), the lower end is field 2, the upper end is
    // field 3 and the amounts are fields 4 to 6.
    std::vector<band_row> chosen;
    for (const csv_row& row : rows) {
        if (const result<void> n = count_is(row, fields); !n) return n.why();
        const result<int> y = year_of(row);
        if (!y) return y.why();
        band_row band{&row, row.line, 0, std::nullopt, {}};
        const result<std::int64_t> over = yen_of(row, first, "下限");
        if (!over) return over.why();
        band.over = *over;
        result<std::optional<std::int64_t>> upto = open_yen_of(row, first + 1, "上限");
        if (!upto) return upto.why();
        band.upto = *upto;
        for (std::size_t i = first + 2; i < first + 2 + amounts; ++i) {
            const result<std::int64_t> amount = yen_of(row, i, "金額");
            if (!amount) return amount.why();
            band.amounts.push_back(*amount);
        }
        if (*y == year) chosen.push_back(std::move(band));
    }
    if (chosen.empty()) return failure{std::to_string(year) + "年の行がありません"};
    return chosen;
}

// Bands without gap from `start`, each with an upper end except the last when `open_last`.
result<void> check_chain(const std::vector<band_row>& bands, std::int64_t start, bool open_last) {
    // Each band's upper end becomes the lower end the next band must start at; only a band without
    // an upper end ends the chain.
    const std::int64_t* previous = nullptr;
    for (const band_row& b : bands) {
        const bool last = &b == &bands.back();
        // A missing upper end is allowed only on the last band, and only when open_last is set.
        if (!b.upto && !(last && open_last)) return at(b.line, "上限がありません");
        if (b.upto && last && open_last)
            return at(b.line, "最後の行の上限は空にします（" + grouped_number(*b.upto) +
                                  " を超える所得の控除額が求められません）");
        if (const result<void> r = check_band(b.line, b.over, b.upto, previous, start); !r)
            return r.why();
        previous = &*b.upto;
    }
    return {};
}

}  // namespace

// The name counts years from 2018, so 2026 gives "kyuyo-shotoku-table-r8.csv" and 2025 gives
// "-r7".
std::string salary_table_file_of(int year) {
    return "kyuyo-shotoku-table-r" + std::to_string(year - 2018) + ".csv";
}

result<std::vector<salary_row>> read_salary_table(std::string_view bytes, const year_end_law& law) {
    result<std::vector<csv_row>> rows = rows_of(bytes, salary_heading);
    if (!rows) return rows.why();
    std::vector<salary_row> table;
    // Every row needs all three values, with no open upper end, and must continue the previous row
    // from law.table_from on.
    for (const csv_row& row : *rows) {
        if (const result<void> n = count_is(row, 3); !n) return n.why();
        const result<std::int64_t> from = yen_of(row, 0, "下限");
        if (!from) return from.why();
        const result<std::int64_t> to = yen_of(row, 1, "上限");
        if (!to) return to.why();
        const result<std::int64_t> amount = yen_of(row, 2, "金額");
        if (!amount) return amount.why();
        // The pointer into table is used only before the push_back below, which may move the
        // vector.
        const std::int64_t* previous = table.empty() ? nullptr : &table.back().to;
        if (const result<void> b = check_band(row.line, *from, *to, previous, law.table_from); !b)
            return b.why();
        // Amounts may repeat but never fall: rows with 100 then 100 pass, and 100 then 99 fails.
        if (!table.empty() && *amount < table.back().amount)
            return at(row.line, "金額 " + grouped_number(*amount) + " が前の行の " +
                                    grouped_number(table.back().amount) +
                                    " より小さくなっています");
        table.push_back({*from, *to, *amount});
    }
    // table cannot be empty here, because rows_of refuses a file without rows and each row is
    // either pushed or fails.
    if (table.back().to != salary_table_to)
        return at(rows->back().line, "最後の行の上限 " + grouped_number(table.back().to) + " が " +
                                         grouped_number(salary_table_to) + " ではありません（" +
                                         grouped_number(salary_table_to) +
                                         " 円からは算式で求めます）");
    return table;
}

namespace {

std::vector<income_band> income_bands(const std::vector<band_row>& bands) {
    std::vector<income_band> out;
    // Each band here has exactly one amount, the count bands_of_year was asked for.
    for (const band_row& b : bands) out.push_back({b.over, b.upto, b.amounts.at(0)});
    return out;
}

spouse_band spouse_band_of(const band_row& b) {
    // Callers pass only bands with an upper end: spouse_row checks for one, and the special chain
    // is checked with open_last false.
    return {b.over, *b.upto, {b.amounts.at(0), b.amounts.at(1), b.amounts.at(2)}};
}

// The one 配偶者控除 row of `kind`: from 0 to the law's income limit.
result<spouse_band> spouse_row(const std::vector<band_row>& bands, const char* kind,
                               const year_end_law& law) {
    // Exactly one row of the kind is allowed among the year's bands; a second one fails at its own
    // line.
    const band_row* found = nullptr;
    for (const band_row& b : bands) {
        if (b.source->fields[1] != kind) continue;
        if (found) return at(b.line, std::string(kind) + "の行が二つあります");
        found = &b;
    }
    if (!found) return failure{std::to_string(law.year) + "年の" + kind + "の行がありません"};
    if (!found->upto) return at(found->line, "上限がありません");
    if (const result<void> r = check_band(found->line, found->over, found->upto, nullptr, 0); !r)
        return r.why();
    if (*found->upto != law.income_limit)
        return at(found->line, "上限 " + grouped_number(*found->upto) + " が" +
                                   std::to_string(law.year) + "年の所得の限度 " +
                                   grouped_number(law.income_limit) + " と違います");
    return spouse_band_of(*found);
}

}  // namespace

result<std::vector<income_band>> read_basic_deduction(std::string_view bytes, int year) {
    result<std::vector<csv_row>> rows = rows_of(bytes, basic_heading);
    if (!rows) return rows.why();
    // Five fields are year, lower end, upper end, deduction and note. The note is counted but
    // never read.
    result<std::vector<band_row>> bands = bands_of_year(*rows, year, 5, 1, 1);
    if (!bands) return bands.why();
    if (const result<void> c = check_chain(*bands, 0, true); !c) return c.why();
    return income_bands(*bands);
}

result<spouse_table> read_spouse_deduction(std::string_view bytes, const year_end_law& law) {
    result<std::vector<csv_row>> rows = rows_of(bytes, spouse_heading);
    if (!rows) return rows.why();
    // The three amounts are for the employee's own income up to 9,000,000, 9,500,000 and
    // 10,000,000, in the heading's order.
    result<std::vector<band_row>> bands = bands_of_year(*rows, law.year, 7, 2, 3);
    if (!bands) return bands.why();
    // This runs after bands_of_year succeeded, so every row is known to have 7 fields. Kinds are
    // checked on rows of all years.
    for (const csv_row& row : *rows) {
        const std::string& kind = row.fields[1];
        if (kind != spouse_general_kind && kind != spouse_elderly_kind &&
            kind != spouse_special_kind)
            return at(row.line, "控除の種類「" + shortened(kind) + "」がわかりません");
    }
    spouse_table table;
    result<spouse_band> general = spouse_row(*bands, spouse_general_kind, law);
    if (!general) return general.why();
    result<spouse_band> elderly = spouse_row(*bands, spouse_elderly_kind, law);
    if (!elderly) return elderly.why();
    std::vector<band_row> special;
    // 特別控除 bands keep file order, and the chain check that follows needs that order to run upward.
    for (const band_row& b : *bands)
        if (b.source->fields[1] == spouse_special_kind) special.push_back(b);
    if (special.empty())
        return failure{std::to_string(law.year) + "年の" + spouse_special_kind +
                       "の行がありません"};
    // The special bands continue from the income limit where the 配偶者控除 rows end, and each must
    // have an upper end.
    if (const result<void> c = check_chain(special, law.income_limit, false); !c) return c.why();
    table.general = *general;
    table.elderly = *elderly;
    for (const band_row& b : special) table.special.push_back(spouse_band_of(b));
    return table;
}

result<std::vector<income_band>> read_specified_relative(std::string_view bytes,
                                                         const year_end_law& law) {
    result<std::vector<csv_row>> rows = rows_of(bytes, specified_heading);
    if (!rows) return rows.why();
    result<std::vector<band_row>> bands = bands_of_year(*rows, law.year, 4, 1, 1);
    if (!bands) return bands.why();
    // Four fields are year, lower end, upper end and deduction; the bands run from the income
    // limit with no open last band.
    if (const result<void> c = check_chain(*bands, law.income_limit, false); !c) return c.why();
    return income_bands(*bands);
}

namespace {

result<rate_band> rate_band_of(const csv_row& row) {
    if (const result<void> n = count_is(row, 4); !n) return n.why();
    rate_band band;
    // All four values are required and read as whole non-negative numbers, so the rate is a whole
    // percent.
    const char* what[] = {"下限", "上限", "率", "控除額"};
    std::int64_t* value[] = {&band.over, &band.upto, &band.rate_percent, &band.subtract};
    for (std::size_t i = 0; i < 4; ++i) {
        const result<std::int64_t> v = yen_of(row, i, what[i]);
        if (!v) return v.why();
        *value[i] = *v;
    }
    if (band.rate_percent > 100)
        return at(row.line,
                  "率 " + std::to_string(band.rate_percent) + " % が 100 % を超えています");
    return band;
}

// The tax at the start of a band must be the tax at the end of the one before it (0 for the
// first), so that no taxable amount gets a tax off the published table. In hundredths of a yen.
result<void> check_continuous(const csv_row& row, const rate_band& band,
                              const rate_band* previous) {
    // Tax is taxable × rate% − subtract, kept in hundredths of a yen to stay whole. Example: a
    // band up to 1,950,000 at 5% with subtract 0 gives 9,750,000. The next band from 1,950,000 at
    // 10% with subtract 97,500 gives 19,500,000 − 9,750,000 = 9,750,000, so it passes. The first
    // band starts at 0, so its subtract must be 0.
    const std::int64_t here = band.over * band.rate_percent - band.subtract * 100;
    const std::int64_t before =
        previous ? previous->upto * previous->rate_percent - previous->subtract * 100 : 0;
    if (here == before) return {};
    return at(row.line, "下限 " + grouped_number(band.over) +
                            " での税額が前の行と続いていません（率か控除額が違います）");
}

}  // namespace

result<std::vector<rate_band>> read_year_end_rates(std::string_view bytes) {
    result<std::vector<csv_row>> rows = rows_of(bytes, rates_heading);
    if (!rows) return rows.why();
    std::vector<rate_band> bands;
    for (const csv_row& row : *rows) {
        result<rate_band> band = rate_band_of(row);
        if (!band) return band.why();
        // previous is read only before push_back, which may move the vector.
        const rate_band* previous = bands.empty() ? nullptr : &bands.back();
        if (const result<void> b = check_band(row.line, band->over, band->upto,
                                              previous ? &previous->upto : nullptr, 0);
            !b)
            return b.why();
        if (const result<void> c = check_continuous(row, *band, previous); !c) return c.why();
        bands.push_back(*band);
    }
    // The last band has a required upper end, which must reach at least largest_adjusted_income so
    // that every taxable amount falls in some band.
    if (bands.back().upto < largest_adjusted_income)
        return at(rows->back().line, "最後の行の上限 " + grouped_number(bands.back().upto) +
                                         " が " + grouped_number(largest_adjusted_income) +
                                         " に届いていません");
    return bands;
}

namespace {

// A file's bytes, read by `read`; the failure names the file.
template <class T, class Read>
result<T> load_one(const std::filesystem::path& file, Read read) {
    // Only a reader's failure is wrapped with the file's name here; a failure to open the file is
    // returned as open_field_file gave it.
    result<field_reader> bytes = open_field_file(file, largest_year_end_table_file);
    if (!bytes) return bytes.why();
    result<T> value = read(std::string_view(bytes->bytes));
    if (!value) return failure{about_file(file, value.detail())};
    return value;
}

}  // namespace

result<year_end_tables> load_year_end_tables(const std::filesystem::path& folder, int year) {
    // An uncarried year fails before any file is opened.
    const std::optional<year_end_law> law = year_end_law_of(year);
    if (!law) return failure{year_not_carried_text(year)};
    year_end_tables t;
    t.year = year;
    // The five files load in a fixed order and the first failure is returned. t is filled only
    // after all five succeed, so a partial set of tables is never returned.
    auto salary = load_one<std::vector<salary_row>>(
        folder / salary_table_file_of(year), [&](auto b) { return read_salary_table(b, *law); });
    if (!salary) return salary.why();
    auto basic = load_one<std::vector<income_band>>(
        folder / basic_deduction_file, [&](auto b) { return read_basic_deduction(b, year); });
    if (!basic) return basic.why();
    auto spouse = load_one<spouse_table>(folder / spouse_deduction_file,
                                         [&](auto b) { return read_spouse_deduction(b, *law); });
    if (!spouse) return spouse.why();
    auto relative = load_one<std::vector<income_band>>(
        folder / specified_relative_file, [&](auto b) { return read_specified_relative(b, *law); });
    if (!relative) return relative.why();
    auto rates = load_one<std::vector<rate_band>>(folder / year_end_rates_file,
                                                  [](auto b) { return read_year_end_rates(b); });
    if (!rates) return rates.why();
    t.salary = std::move(salary).value();
    t.basic = std::move(basic).value();
    t.spouse = std::move(spouse).value();
    t.specified_relative = std::move(relative).value();
    t.rates = std::move(rates).value();
    return t;
}
