// Amounts and birth dates as typed, and the year's CSV file.
#include "model/year_end_text.h"

#include <array>
#include <charconv>
#include <cstdio>

#include "model/csv_text.h"
#include "model/number_text.h"

namespace {

// Read both ways: read_birth_date adds first_year − 1 to the era's year, and era_date_text turns a
// date back into an era year from first_year.
struct era {
    const char* name;
    char letter;
    int first_year;           // the calendar year of its year 1
    calendar_date first_day;  // the first day shown in it (明治: the first of the solar calendar)
};
// Newest first, which era_date_text relies on: it takes the first era whose first_day the date is
// not before, so 1989/1/7 gives 昭和64 (1989 − 1926 + 1) and 1989/1/8 gives 平成元.
constexpr std::array<era, 5> eras{{
    {"令和", 'R', 2019, {2019, 5, 1}},
    {"平成", 'H', 1989, {1989, 1, 8}},
    {"昭和", 'S', 1926, {1926, 12, 25}},
    {"大正", 'T', 1912, {1912, 7, 30}},
    {"明治", 'M', 1868, {1873, 1, 1}},
}};

bool starts_with(std::string_view text, std::string_view head) {
    return text.substr(0, head.size()) == head;
}

// The digits at the front of `text`, taken off it; nullopt when there are none or too many.
std::optional<int> take_number(std::string_view& text) {
    std::size_t n = 0;
    while (n < text.size() && is_digit(text[n])) ++n;
    // At most four digits, so the value fits an int and a calendar year cannot pass 9999; "19801"
    // gives nullopt.
    if (n == 0 || n > 4) return std::nullopt;
    int value = 0;
    std::from_chars(text.data(), text.data() + n, value);
    text.remove_prefix(n);
    return value;
}

// One of the separators between year, month and day, taken off the front of `text`.
bool take_separator(std::string_view& text, std::initializer_list<std::string_view> separators) {
    for (std::string_view s : separators)
        if (starts_with(text, s)) {
            text.remove_prefix(s.size());
            return true;
        }
    return false;
}

std::string without_blanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t') out += c;
    return out;
}

}  // namespace

std::optional<std::int64_t> read_yen(std::string_view utf8) {
    // Spaces and tabs go anywhere in the text, so "1 234" reads as 1234.
    std::string text = without_blanks(half_width(utf8));
    if (text.empty()) return 0;
    // 円 is three bytes in UTF-8, so the last three bytes are compared and cut off.
    if (text.size() >= 3 && text.compare(text.size() - 3, 3, "円") == 0)
        text.resize(text.size() - 3);
    std::string digits;
    for (char c : text) {
        if (c == ',') continue;
        if (!is_digit(c)) return std::nullopt;
        digits += c;
    }
    if (digits.empty()) return std::nullopt;
    // Leading zeros are skipped before the length check, so "0000000000001" is 1, not refused as
    // too long.
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    // Twelve significant digits keep the value within int64 and at most 999,999,999,999.
    if (digits.size() - first > 12) return std::nullopt;
    std::int64_t value = 0;
    std::from_chars(digits.data() + first, digits.data() + digits.size(), value);
    if (value > largest_declared_amount) return std::nullopt;
    return value;
}

std::optional<calendar_date> read_birth_date(std::string_view utf8) {
    const std::string whole = without_blanks(half_width(utf8));
    std::string_view text = whole;
    if (text.empty()) return calendar_date{};
    // Stays 0 when no era name or letter starts the text, which switches the year checks below to
    // a calendar year.
    int base = 0;  // the year before the era's first year; 0 for a year of the calendar
    for (const era& e : eras) {
        if (starts_with(text, e.name)) {
            text.remove_prefix(std::string_view(e.name).size());
        } else if (!text.empty() && (text[0] == e.letter || text[0] == e.letter + ('a' - 'A'))) {
            text.remove_prefix(1);
        } else {
            continue;
        }
        // "S55.4.1" gives base 1925, so year 1925 + 55 = 1980.
        base = e.first_year - 1;
        break;
    }
    std::optional<int> year;
    // 元 counts only after an era; "元年" alone goes to take_number and fails.
    if (base != 0 && starts_with(text, "元")) {
        text.remove_prefix(std::string_view("元").size());
        year = 1;
    } else {
        year = take_number(text);
    }
    // An era year above 99 and a calendar year below 1000 are refused, so "80/4/1" is not read as
    // the year 80.
    if (!year || (base != 0 && *year > 99) || (base == 0 && *year < 1000)) return std::nullopt;
    // The separators must match: after 年 only 月 is taken, after "/", "-" or "." only those, so
    // "1980年4/1" is refused.
    const bool in_kanji = take_separator(text, {"年"});
    if (!in_kanji && !take_separator(text, {"/", "-", "."})) return std::nullopt;
    const std::optional<int> month = take_number(text);
    if (!month) return std::nullopt;
    if (!take_separator(text, in_kanji ? std::initializer_list<std::string_view>{"月"}
                                       : std::initializer_list<std::string_view>{"/", "-", "."}))
        return std::nullopt;
    const std::optional<int> day = take_number(text);
    if (!day) return std::nullopt;
    // 日 may be left off; anything else after the day is refused.
    if (in_kanji) take_separator(text, {"日"});
    if (!text.empty()) return std::nullopt;
    const calendar_date d{base + *year, *month, *day};
    // An era year beyond its era is not checked: only that the resulting calendar day exists, so
    // 2月30日 is refused.
    if (!is_valid_date(d)) return std::nullopt;
    return d;
}

std::string birth_date_text(calendar_date d) {
    if (is_empty_date(d)) return {};
    char text[16];
    // Four-digit year with slashes, a form read_birth_date accepts.
    std::snprintf(text, sizeof text, "%04d/%02d/%02d", d.year, d.month, d.day);
    return text;
}

std::string era_date_text(calendar_date d) {
    if (is_empty_date(d)) return {};
    for (const era& e : eras) {
        if (d < e.first_day) continue;
        const int n = d.year - e.first_year + 1;
        return std::string(e.name) + (n == 1 ? "元" : std::to_string(n)) + "年" +
               std::to_string(d.month) + "月" + std::to_string(d.day) + "日";
    }
    // Reached for any day before 1873/1/1, the first day of 明治 here.
    return {};
}

std::string tax_year_text(int year) {
    const std::string western = std::to_string(year) + "年";
    if (year < 2019) return western + "分";
    // 2026 gives 2026 − 2018 = 8: "令和8年分（2026年）".
    return "令和" + (year == 2019 ? std::string("元") : std::to_string(year - 2018)) + "年分（" +
           western + "）";
}

std::string outcome_text(const year_end_result& r) {
    if (r.outcome != year_end_outcome::adjusted) return r.note;
    // refund() is the negated ㉗ when it is below 0, so a ㉗ of −115,270 shows as 還付 115,270円.
    if (r.refund() > 0) return "還付 " + grouped_number(r.refund()) + "円";
    if (r.shortfall() > 0) return "徴収 " + grouped_number(r.shortfall()) + "円";
    return "過不足なし";
}

std::string year_end_csv(const std::vector<year_end_csv_row>& rows) {
    std::string csv(csv_byte_order_mark);
    std::string heading = "店名,氏名";
    // Only marks and captions of a default result are used, so the heading's columns follow the
    // same boxes_of order as each row.
    for (const year_end_box& b : boxes_of(year_end_result{}))
        heading += "," + csv_field(std::string(b.mark) + b.caption);
    csv += heading + ",還付額,徴収額,備考\r\n";
    for (const year_end_csv_row& row : rows) {
        const year_end_result& r = row.result;
        std::string line = csv_field(row.shop) + "," + csv_field(row.employee);
        const bool adjusted = r.outcome == year_end_outcome::adjusted;
        const bool pay_only = r.outcome == year_end_outcome::pay_over_limit;
        int i = 0;
        for (const year_end_box& b : boxes_of(r)) {
            line += ",";
            // boxes_of lists ⑦ first, then ⑧, so i < 2 fills just those two for pay over the
            // limit; other outcomes leave every box empty.
            if (adjusted || (pay_only && i < 2)) line += std::to_string(b.amount);
            ++i;
        }
        line += "," + (adjusted ? std::to_string(r.refund()) : std::string()) + "," +
                (adjusted ? std::to_string(r.shortfall()) : std::string());
        // The note, then each remark, all joined by spaces into one quoted 備考 field.
        std::string remarks = adjusted ? std::string() : r.note;
        for (const std::string& remark : r.remarks)
            remarks += (remarks.empty() ? "" : " ") + remark;
        csv += line + "," + csv_field(remarks) + "\r\n";
    }
    return csv;
}
