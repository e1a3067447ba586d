// Amount texts and numbers: reading what the user typed, and writing figures back into the boxes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The text with full-width forms made half-width, as a Japanese input method types them:
// U+FF01..U+FF5E (digits, signs, full stop, comma, Latin letters and the other ASCII marks)
// become ASCII, the ideographic space U+3000 a blank, and the minus sign U+2212 "-". Every other
// character stays as it is. "３１" gives "31".
[[nodiscard]] std::string half_width(std::string_view utf8);

// True for an ASCII digit, 0 to 9, whatever the locale.
[[nodiscard]] constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
// True when `text` holds at least one character and nothing but ASCII digits.
[[nodiscard]] bool is_all_digits(std::string_view text);

// `text` without the characters of `blanks` at either end.
[[nodiscard]] std::string_view trimmed(std::string_view text, std::string_view blanks = " ");

// The number an amount text stands for: blanks trimmed, full-width forms made half-width, then
// the leading number: a sign, then digits with one "." and an exponent E or D ("1.5E+07"), or
// digits in groups of three parted by commas, with or without a fraction ("20,000",
// "1,000.5"). Blanks may stand anywhere in it. A comma that does not part such groups ends the
// number ("1,00" reads 1). No leading number gives 0.
[[nodiscard]] double amount_value(std::string_view text);

// An amount text read exactly as amount_value() reads it, in sen (hundredths of a yen), for sums
// that must come out right to the sen: "20,000" is 2,000,000 sen, "1234.5" 123,450 sen,
// "1.5E+07" 1,500,000,000 sen. A fraction below a sen is rounded half away from zero and said
// (`rounded`); a number whose size in sen reaches largest_sen_amount is not read (`in_range`
// false, `sen` 0). No leading number gives 0.
struct sen_amount {
    std::int64_t sen = 0;
    bool rounded = false;  // a fraction below a sen was rounded away
    bool in_range = true;  // false: the amount is too large for exact sums
};
constexpr std::int64_t largest_sen_amount = 100'000'000'000'000'000;  // 10^15 yen in sen
[[nodiscard]] sen_amount amount_in_sen(std::string_view text);

// The leading number of a text as the calculation reads its own totals back: no trimming and no
// full-width conversion. No leading number gives 0.
[[nodiscard]] double leading_number(std::string_view text);

// What amount_value() left unread of a text, when that looks meaningful to the user.
struct unread_text {
    // As typed, without blanks around it or a 円 at its end: ",00" of "1,00", "万" of "2万",
    // "未定" of "未定". Empty when nothing meaningful was left unread.
    std::string part;
    bool whole = false;  // the text holds no number at all: all of it was left unread
};
// The part of an amount text that was not read, when it holds a digit or a kanji numeral (an
// ill-formed grouping, more digits, 万 or 千 after the number), or when the text holds no number
// at all but something other than blanks and 円. Trailing words ("20000円", "12abc") are not
// counted.
[[nodiscard]] unread_text unread_part(std::string_view text);

// A whole number with its thousands marked, as counts and amounts are written in messages:
// 740000 gives "740,000".
[[nodiscard]] std::string grouped_number(std::int64_t n);

// The text written for a number: rounded to `digits` significant digits (7 for single-precision
// amounts, 15 for double-precision results), positional from 0.0001 up to below 10^digits, else
// exponent form such as 1.234568E+07 or 1.5E-05. No digit grouping.
[[nodiscard]] std::string number_text(double value, int digits);
