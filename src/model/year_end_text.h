// The year-end adjustment as text: amounts and birth dates as a shop owner types them, and the
// year's CSV file of every employee's boxes ⑦ to ㉗.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/year_end.h"

// The whole yen an amount box holds: digits, full- or half-width, with or without thousands
// commas and blanks, and a 円 at the end. An empty box is 0. nullopt for anything else (a sign,
// a fraction, a letter) and for more than largest_declared_amount.
[[nodiscard]] std::optional<std::int64_t> read_yen(std::string_view utf8);

// A birth date as typed: "1980/4/1", "1980-04-01", "1980.4.1", "1980年4月1日", or by the era,
// "昭和55年4月1日", "S55.4.1", "令和元年5月1日" (明治 M, 大正 T, 昭和 S, 平成 H, 令和 R; 元 is
// year 1), full- or half-width. An empty box is the empty date {0, 0, 0}. nullopt when it is
// none of these or not a real day.
[[nodiscard]] std::optional<calendar_date> read_birth_date(std::string_view utf8);
// "1980/04/01", as read_birth_date reads it back; the empty date gives "".
[[nodiscard]] std::string birth_date_text(calendar_date d);
// "昭和55年4月1日", how the printed sheet and the tooltip give a date; "" for the empty date and
// for a day before 明治.
[[nodiscard]] std::string era_date_text(calendar_date d);
// "令和8年分（2026年）": how the windows and the sheet name a tax year.
[[nodiscard]] std::string tax_year_text(int year);

// What the adjustment comes to, in words: "還付 115,270円", "徴収 2,300円", "過不足なし"; for
// an employee not adjusted, the result's note.
[[nodiscard]] std::string outcome_text(const year_end_result& r);

// One employee's line of the year's CSV file.
struct year_end_csv_row {
    std::string shop;
    std::string employee;
    year_end_result result;
};
// The year's CSV file: UTF-8 with a byte-order mark, lines ended by CR LF, a heading line (店名,
// 氏名, the boxes ⑦ to ㉗ by their captions, 還付額, 徴収額, 備考), then one line per row in the
// given order. Amounts are plain digits (㉗ with a minus sign for a refund); the boxes of an
// employee not adjusted are left empty beyond what the result holds (⑦ and ⑧ when the pay is
// over the limit) and 備考 says why. A field holding a comma, a double quote or a line break is
// put in double quotes, its quotes doubled.
[[nodiscard]] std::string year_end_csv(const std::vector<year_end_csv_row>& rows);
