// Amount texts and numbers: reading what the user typed, and writing figures back into the boxes.
#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// Blanks, tabs and line feeds may stand anywhere inside a typed number ("100 000" is 100000).
bool is_skipped(char c) { return c == ' ' || c == '\t' || c == '\n'; }

}  // namespace

std::string_view trimmed(std::string_view text, std::string_view blanks) {
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(blanks);
    return text.substr(first, last - first + 1);
}

bool is_all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), is_digit);
}

namespace {

// The half-width form of the character that starts at byte `i` of `text`, and how many bytes it
// takes there; 0 when that character stays as it is.
struct half_width_char {
    char ascii = 0;
    std::size_t bytes = 1;
};

half_width_char half_width_at(std::string_view text, std::size_t i) {
    if (i + 2 >= text.size()) return {};
    const auto b0 = static_cast<unsigned char>(text[i]);
    const auto b1 = static_cast<unsigned char>(text[i + 1]);
    const auto b2 = static_cast<unsigned char>(text[i + 2]);
    const bool three_bytes =
        (b0 & 0xF0u) == 0xE0u && (b1 & 0xC0u) == 0x80u && (b2 & 0xC0u) == 0x80u;
    if (!three_bytes) return {};
    const unsigned code = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
    if (code >= 0xFF01 && code <= 0xFF5E) return {static_cast<char>(code - 0xFF01 + 0x21), 3};
    if (code == 0x3000) return {' ', 3};
    if (code == 0x2212) return {'-', 3};
    return {};
}

// The byte of `text` at which its half-width form's byte `converted` stands.
std::size_t byte_before_half_width(std::string_view text, std::size_t converted) {
    std::size_t i = 0;
    for (std::size_t n = 0; n < converted && i < text.size(); ++n) {
        const half_width_char c = half_width_at(text, i);
        i += c.ascii != 0 ? c.bytes : 1;
    }
    return i;
}

}  // namespace

std::string half_width(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const half_width_char c = half_width_at(text, i);
        if (c.ascii != 0) {
            out += c.ascii;
            i += c.bytes;
        } else {
            out += text[i++];
        }
    }
    return out;
}

namespace {

// The characters of a number, gathered without the blanks that may stand among them.
struct number_parts {
    bool negative = false;
    std::string mantissa;  // digits and at most one "."
    bool exponent_negative = false;
    std::string exponent;  // digits of the exponent, without its sign
    std::size_t end = 0;   // the byte after the last character taken
};

// Whether the digits gathered so far can be the first group of a number written with thousands
// separators: one to three digits, the first not 0 ("0,5" is no grouping).
bool leads_groups(const std::string& digits) {
    return !digits.empty() && digits.size() <= 3 && digits[0] != '0';
}

// The groups ",ddd" that start at the comma text[i], blanks skipped as anywhere in a number. They
// run up to a comma not followed by a digit, or to any other character. False, with nothing
// changed, when a group holds other than three digits or digits follow straight on ("1,00",
// "20,0000", "1,000,00"). Otherwise `digits` gains the groups' digits, `i` moves to the first
// character after them and `end` to the byte after their last digit.
bool comma_groups(std::string_view text, std::size_t& i, std::string& digits, std::size_t& end) {
    std::string all;
    std::size_t next = i, last = end;
    while (next < text.size() && text[next] == ',') {
        std::size_t k = next + 1;
        std::string group;
        std::size_t group_end = k;
        for (;;) {
            while (k < text.size() && is_skipped(text[k])) ++k;
            if (k >= text.size() || !is_digit(text[k])) break;
            group += text[k++];
            group_end = k;
        }
        if (group.empty()) break;  // a comma after the number, not between groups
        if (group.size() != 3) return false;
        all += group;
        last = group_end;
        next = k;
    }
    if (all.empty()) return false;
    digits += all;
    i = next;
    end = last;
    return true;
}

// The parts of the number `text` starts with, skipping blanks anywhere: a sign, then digits with
// at most one "." and an exponent E or D, or digits in groups of three between commas
// ("1,234,567", "1,000.5"), which take no exponent. A comma that does not part well-formed groups
// ends the number. nullopt when no digit comes before anything else.
std::optional<number_parts> leading_parts(std::string_view text) {
    number_parts n;
    bool has_digit = false;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && is_skipped(text[i])) ++i;
    };
    auto take = [&](char c) {
        n.mantissa += c;
        n.end = ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        n.negative = text[i] == '-';
        ++i;
    }
    bool seen_point = false;
    for (;;) {
        skip();
        if (i >= text.size()) break;
        const char c = text[i];
        if (is_digit(c)) {
            take(c);
            has_digit = true;
        } else if (c == '.' && !seen_point) {
            take(c);
            seen_point = true;
        } else if (c == ',' && !seen_point && leads_groups(n.mantissa)) {
            if (!comma_groups(text, i, n.mantissa, n.end)) break;
            skip();
            if (i < text.size() && text[i] == '.') {
                take('.');
                for (skip(); i < text.size() && is_digit(text[i]); skip()) take(text[i]);
            }
            return n;
        } else {
            break;
        }
    }
    if (!has_digit) return std::nullopt;

    if (i < text.size()) {
        const char c = text[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            n.end = ++i;
            skip();
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
                n.exponent_negative = text[i] == '-';
                n.end = ++i;
            }
            for (;; ++i) {
                skip();
                if (i >= text.size() || !is_digit(text[i])) break;
                n.exponent += text[i];
                n.end = i + 1;
            }
        }
    }
    return n;
}

// The size of a number too large or too small for a double: infinity or 0, told apart by the
// decimal exponent of its first significant digit (the exponent text is capped so that it cannot
// overflow).
double beyond_double(const number_parts& n) {
    long long exp10 = 0;
    for (char c : n.exponent) exp10 = std::min(exp10 * 10 + (c - '0'), 1'000'000'000LL);
    if (n.exponent_negative) exp10 = -exp10;
    const std::string& mantissa = n.mantissa;
    const auto point = mantissa.find('.');
    const std::string_view whole =
        std::string_view(mantissa).substr(0, point == std::string::npos ? mantissa.size() : point);
    const auto first_whole = whole.find_first_not_of('0');
    if (first_whole != std::string_view::npos) {
        exp10 += static_cast<long long>(whole.size() - first_whole) - 1;
    } else {
        const std::string_view fraction = std::string_view(mantissa).substr(point + 1);
        exp10 -= static_cast<long long>(fraction.find_first_not_of('0')) + 1;
    }
    return exp10 > 0 ? HUGE_VAL : 0.0;
}

}  // namespace

double leading_number(std::string_view text) {
    const std::optional<number_parts> n = leading_parts(text);
    if (!n) return 0;
    // The gathered characters are converted in one go, so that the value is the double nearest
    // to the decimal number, whatever the locale.
    std::string number = n->mantissa;
    if (!n->exponent.empty()) {
        number += n->exponent_negative ? "e-" : "e";
        number += n->exponent;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) value = beyond_double(*n);
    return n->negative ? -value : value;
}

double amount_value(std::string_view text) { return leading_number(half_width(trimmed(text))); }

sen_amount amount_in_sen(std::string_view text) {
    const std::optional<number_parts> n = leading_parts(half_width(trimmed(text)));
    if (!n) return {};
    // The number is digits × 10^shift sen: the mantissa's digits without its point, moved by the
    // exponent, less the digits after the point, and two places more for sen.
    const std::string& mantissa = n->mantissa;
    const auto point = mantissa.find('.');
    std::string digits;
    for (char c : mantissa)
        if (c != '.') digits += c;
    long long shift = 2;
    if (point != std::string::npos) shift -= static_cast<long long>(mantissa.size() - point - 1);
    long long exponent = 0;
    for (char c : n->exponent) exponent = std::min(exponent * 10 + (c - '0'), 1'000'000LL);
    shift += n->exponent_negative ? -exponent : exponent;

    sen_amount out;
    bool round_up = false;
    if (shift < 0) {
        const auto dropped = static_cast<std::size_t>(std::min<long long>(-shift, 1'000'000));
        const std::string kept =
            dropped >= digits.size() ? "" : digits.substr(0, digits.size() - dropped);
        const std::string gone = digits.substr(kept.size());
        // The first dropped digit decides; a number dropped whole but for its zeros is below
        // half a sen when more than its own length was dropped.
        const bool whole_drop = dropped > digits.size();
        out.rounded = gone.find_first_not_of('0') != std::string::npos;
        round_up = !whole_drop && !gone.empty() && gone[0] >= '5';
        digits = kept;
    } else {
        if (digits.find_first_not_of('0') == std::string::npos) return {};
        if (shift > 20) return {0, false, false};
        digits.append(static_cast<std::size_t>(shift), '0');
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 18) return {0, false, false};
    std::int64_t sen = 0;
    for (char c : digits) sen = sen * 10 + (c - '0');
    if (round_up) ++sen;
    if (sen >= largest_sen_amount) return {0, false, false};
    out.sen = n->negative ? -sen : sen;
    return out;
}

namespace {

using namespace std::string_view_literals;
constexpr std::string_view yen = "円";

// `text` without blanks, tabs, line ends and ideographic spaces at either end.
std::string_view without_blanks(std::string_view text) {
    for (bool trimming = true; trimming;) {
        trimming = false;
        for (std::string_view end_blank : {" "sv, "\t"sv, "\n"sv, "\r"sv, "\u3000"sv}) {
            if (text.starts_with(end_blank)) {
                text.remove_prefix(end_blank.size());
                trimming = true;
            }
            if (text.ends_with(end_blank)) {
                text.remove_suffix(end_blank.size());
                trimming = true;
            }
        }
    }
    return text;
}

// Whether a text holds a digit, half- or full-width, or a numeral written in kanji.
bool holds_numeral(std::string_view text) {
    const std::string half = half_width(text);
    if (std::any_of(half.begin(), half.end(), is_digit)) return true;
    constexpr std::string_view numerals[] = {"〇", "一", "二", "三", "四", "五", "六", "七", "八",
                                             "九", "十", "百", "千", "万", "萬", "億", "兆"};
    return std::any_of(std::begin(numerals), std::end(numerals), [&](std::string_view numeral) {
        return text.find(numeral) != std::string_view::npos;
    });
}

}  // namespace

unread_text unread_part(std::string_view text) {
    const std::string_view typed = trimmed(text);
    if (typed.empty()) return {};
    const std::optional<number_parts> n = leading_parts(half_width(typed));
    std::string_view rest = n ? typed.substr(byte_before_half_width(typed, n->end)) : typed;
    rest = without_blanks(rest);
    if (rest.empty()) return {};
    if (rest.ends_with(yen)) rest = without_blanks(rest.substr(0, rest.size() - yen.size()));
    unread_text unread;
    if (!n)
        unread.whole = !rest.empty();
    else if (!holds_numeral(rest))
        return unread;
    unread.part = std::string(rest);
    return unread;
}

std::string number_text(double value, int digits) {
    if (value == 0) return "0";
    if (!std::isfinite(value)) return std::isnan(value) ? "nan" : (value < 0 ? "-inf" : "inf");
    digits = std::clamp(digits, 1, 17);

    // d.ddddde±x, correctly rounded to `digits` significant digits.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::abs(value),
                                      std::chars_format::scientific, digits - 1);
    const std::string_view scientific(buffer, static_cast<std::size_t>(result.ptr - buffer));
    const auto e = scientific.find('e');
    std::string significant;  // the significant digits without the point
    for (char c : scientific.substr(0, e))
        if (c != '.') significant += c;
    significant.erase(significant.find_last_not_of('0') + 1);  // the first digit is never 0
    int exponent = 0;
    std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                    scientific.data() + scientific.size(), exponent);

    std::string text = value < 0 ? "-" : "";
    // Positional from 0.0001 up to below 10^digits. Smaller values are written in exponent form
    // too, as "1.5E-05", so that a tiny figure never turns into a long row of zeros.
    if (exponent >= -4 && exponent < digits) {
        const auto whole_digits = static_cast<std::size_t>(std::max(exponent + 1, 0));
        if (whole_digits == 0) {
            text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + significant;
        } else if (significant.size() <= whole_digits) {
            text += significant + std::string(whole_digits - significant.size(), '0');
        } else {
            text += significant.substr(0, whole_digits) + "." + significant.substr(whole_digits);
        }
        return text;
    }
    text += significant.substr(0, 1);
    if (significant.size() > 1) text += "." + significant.substr(1);
    text += exponent < 0 ? "E-" : "E+";
    const int size = std::abs(exponent);
    if (size < 10) text += '0';
    text += std::to_string(size);
    return text;
}

std::string grouped_number(std::int64_t n) {
    std::string digits = std::to_string(n);
    const int first_digit = n < 0 ? 1 : 0;
    for (int i = static_cast<int>(digits.size()) - 3; i > first_digit; i -= 3)
        digits.insert(i, ",");
    return digits;
}
