// Amount texts and numbers: reading what the user typed, and writing figures back into the boxes.
#include "model/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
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

std::string half_width(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if (i + 2 < text.size()) {
            const auto b1 = static_cast<unsigned char>(text[i + 1]);
            const auto b2 = static_cast<unsigned char>(text[i + 2]);
            const unsigned code = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
            const bool three_bytes =
                (b0 & 0xF0u) == 0xE0u && (b1 & 0xC0u) == 0x80u && (b2 & 0xC0u) == 0x80u;
            if (three_bytes) {
                char ascii = 0;
                if (code >= 0xFF01 && code <= 0xFF5E)
                    ascii = static_cast<char>(code - 0xFF01 + 0x21);
                else if (code == 0x3000)
                    ascii = ' ';
                else if (code == 0x2212)
                    ascii = '-';
                if (ascii != 0) {
                    out += ascii;
                    i += 2;
                    continue;
                }
            }
        }
        out += text[i];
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
};

// The parts of the number `text` starts with (sign, digits, one ".", exponent E or D), skipping
// blanks anywhere; nullopt when no digit comes before anything else.
std::optional<number_parts> leading_parts(std::string_view text) {
    number_parts n;
    bool has_digit = false;
    std::size_t i = 0;
    auto skip = [&] {
        while (i < text.size() && is_skipped(text[i])) ++i;
    };
    skip();
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        n.negative = text[i] == '-';
        ++i;
    }
    bool seen_point = false;
    for (;; ++i) {
        skip();
        if (i >= text.size()) break;
        const char c = text[i];
        if (is_digit(c)) {
            n.mantissa += c;
            has_digit = true;
        } else if (c == '.' && !seen_point) {
            n.mantissa += c;
            seen_point = true;
        } else {
            break;
        }
    }
    if (!has_digit) return std::nullopt;

    if (i < text.size()) {
        const char c = text[i];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
            ++i;
            skip();
            if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
                n.exponent_negative = text[i] == '-';
                ++i;
            }
            for (;; ++i) {
                skip();
                if (i >= text.size() || !is_digit(text[i])) break;
                n.exponent += text[i];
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
