// Reading typed amounts and writing figures back into the boxes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "model/pay_calc.h"

namespace {

// Each row pairs a value and a count of significant digits with the exact text number_text must
// return. The rows cover positional form, the switch to exponent form (a signed exponent of at
// least two digits), rounding that carries past the digit count, and single-precision values read
// back in double. Worked case: 12345678 at 7 digits rounds to 1.234568 x 10^7, which needs eight
// places before the point, so it is written 1.234568E+07.
TEST(number_text, writes_numbers_as_the_boxes_show_them) {
    // One case: the number, how many significant digits to keep, the text the box should show, and
    // a label naming the case.
    struct row {
        double value;
        // Only 7 and 15 are exercised: 7 for single-precision amounts as a box shows them, 15 for
        // totals worked out in double.
        int digits;
        const char* expected;
        // Streamed after a failing EXPECT_EQ so the message names the row; the loop goes on to the
        // next row either way.
        const char* what;
    };
    // 9999999 fits in seven positional digits and stays as typed, but 9999999.5 rounds to
    // 10000000, eight digits, so it switches to 1E+07. Zeros after the first digit are dropped in
    // both forms, so 10000000 gives 1E+07, not 1.000000E+07. Below 0.0001 exponent form is used
    // even when few digits are kept: 1.5e-5 gives 1.5E-05.
    const row rows[] = {
        {250000, 15, "250000", "whole yen"},
        {1000.5, 15, "1000.5", "a fraction"},
        {0.5, 15, "0.5", "no integer part: a single 0"},
        {-5000, 15, "-5000", "negative"},
        {0, 15, "0", "zero"},
        {-0.0, 7, "0", "negative zero"},
        {12345678, 7, "1.234568E+07", "more digits than kept: exponent form"},
        {10000000, 7, "1E+07", "zero digits after the first are dropped"},
        {-12345678, 7, "-1.234568E+07", "negative in exponent form"},
        {9999999, 7, "9999999", "largest positional value at 7 digits"},
        {9999999.5, 7, "1E+07", "rounding carries into exponent form"},
        {1234.5678, 7, "1234.568", "rounded to 7 significant digits"},
        {double(0.3f), 7, "0.3", "a single-precision 0.3 at 7 digits"},
        {double(0.3f), 15, "0.300000011920929", "the same value at 15 digits"},
        {double(0.1f) + double(0.2f), 15, "0.300000004470348", "15 digits of a double"},
        {123456789012345, 15, "123456789012345", "15 digits positional"},
        {1234567890123456, 15, "1.23456789012346E+15", "16 digits: exponent form"},
        {1e15, 15, "1E+15", "10^15 at 15 digits"},
        {999999999999999.4, 15, "999999999999999", "just below 10^15"},
        {-0.25, 15, "-0.25", "negative fraction"},
        {0.0001, 15, "0.0001", "smallest positional size"},
        {0.00012345678, 7, "0.0001234568", "small, positional"},
        {1.5e-5, 7, "1.5E-05", "below 0.0001: exponent form"},
        {-2e-7, 15, "-2E-07", "negative, below 0.0001"},
        {1e-100, 15, "1E-100", "three exponent digits"},
        {1.5e300, 15, "1.5E+300", "huge"},
        {3.4028234663852886e38, 7, "3.402823E+38", "largest single-precision value"},
    };
    // The C string expected converts to std::string for the comparison, so the check is by content
    // and not by pointer.
    for (const row& r : rows) EXPECT_EQ(number_text(r.value, r.digits), r.expected) << r.what;
}

// amount_value reads full-width digits, signs, point and exponent letter as their ASCII forms,
// skips blanks of several kinds, reads comma groups, and takes E, e, d or D as the exponent
// letter. Whatever cannot start a number reads as 0.
TEST(amount_value, reads_amounts_as_the_user_types_them) {
    struct row {
        const char* text;
        // Compared exactly, so each value must be the very double amount_value returns: 0.1 means
        // the nearest double to one tenth, not an approximation within a tolerance.
        double expected;
        const char* what;
    };
    // An exponent that has no digits is dropped, not treated as an error: 1e and 1e+ both read 1.
    // A point cannot continue an exponent, so 1.5e3.2 stops after e3 and gives 1500. A second
    // point ends the number in the same way, so 1.2.3 gives 1.2. 1e-400 lies below even the
    // subnormal range and reads 0.
    const row rows[] = {
        {"250000", 250000, "plain digits"},
        {"１２３４５", 12345, "full-width digits"},
        {"－５０００", -5000, "full-width minus"},
        {"−５０００", -5000, "minus sign U+2212"},
        {"＋１．５", 1.5, "full-width plus and full stop"},
        {"１Ｅ３", 1000, "full-width exponent letter"},
        {"　１２３　", 123, "ideographic spaces"},
        {"1,000", 1000, "thousands separators between groups of three"},
        {"１，０００", 1000, "full-width commas too"},
        {"100 000", 100000, "blanks inside are skipped"},
        {"  250000  ", 250000, "leading and trailing blanks"},
        {"\t12\t", 12, "tabs"},
        {"\n5", 5, "line feed"},
        {"- 5", -5, "blank between sign and digits"},
        {"1E3", 1000, "exponent E"},
        {"1d3", 1000, "exponent d"},
        {"1D-3", 0.001, "exponent D with sign"},
        {"-2.5e-1", -0.25, "negative with negative exponent"},
        {"1e", 1, "exponent without digits"},
        {"1e+", 1, "exponent sign without digits"},
        {"1.5e3.2", 1500, "a point in the exponent ends it"},
        {".5", 0.5, "no integer digits"},
        {"5.", 5, "no fraction digits"},
        {"1.2.3", 1.2, "a second point ends the number"},
        {"12abc", 12, "letters end the number"},
        {"0.1", 0.1, "nearest double to the decimal"},
        {"", 0, "empty"},
        {"abc", 0, "no number"},
        {".", 0, "a lone point"},
        {"+", 0, "a lone sign"},
        {"-", 0, "a lone minus"},
        {"E3", 0, "exponent without a number"},
        {"1e-400", 0, "below the double range"},
        {"1.5E+07", 15000000, "the form the boxes write"},
    };
    // Each row is checked on its own; a mismatch reports the row's label and the loop continues.
    for (const row& r : rows) EXPECT_EQ(amount_value(r.text), r.expected) << r.what;
}

// What the box holds, what the calculation reads, and what the box is marked with afterwards: the
// part left unread when it looks meaningful, or the whole text when it holds no number.
TEST(amount_value, thousands_separators_and_what_is_left_unread) {
    // One box: the text typed, the amount read from it, the part unread_part reports, and whether
    // that part is the whole text.
    struct row {
        const char* text;
        double value;
        const char* unread;  // empty: the box is not marked
        // Set only when no number could be read at all. An empty, blank-only or 円-only box gives
        // false with an empty part, so the box is not marked.
        bool whole;
        const char* what;
    };
    // A comma counts as grouping only when one to three digits come before it and exactly three
    // follow each comma. 20,0000 has four digits after the comma, so the number stops at 20 and
    // ,0000 is reported. In 1,000,00 the last group is short, so the number falls back to the
    // first 1 and the rest from the first comma on is reported. 1,000E3 gives 1000 with E3
    // reported, because a grouped number takes no exponent.
    const row rows[] = {
        // Well-formed groups read whole.
        {"20,000", 20000, "", false, "one separator"},
        {"１，２３４，５６７", 1234567, "", false, "full-width digits and commas"},
        {"1,000.5", 1000.5, "", false, "with a fraction"},
        {"-1,234", -1234, "", false, "negative"},
        {"－２０，０００", -20000, "", false, "full-width minus"},
        {"12,345,678", 12345678, "", false, "three groups"},
        {"1,000,", 1000, "", false, "a comma after the groups ends the number"},
        {"1, 000", 1000, "", false, "blanks are skipped here as anywhere in a number"},
        {"20,000円", 20000, "", false, "a trailing 円"},
        {" ２０，０００ 円　", 20000, "", false, "blanks around a trailing 円"},
        {"20,000.", 20000, "", false, "a point without a fraction"},
        // Ill-formed groups read as before: the comma ends the number; the rest is marked.
        {"1,00", 1, ",00", false, "a group of two"},
        {"20,0000", 20, ",0000", false, "a group of four"},
        {"1,000,00", 1, ",000,00", false, "a short last group"},
        {"1234,567", 1234, ",567", false, "four digits before the first comma"},
        {"0,5", 0, ",5", false, "a decimal comma is no grouping"},
        {"１，００円", 1, "，００", false, "marked as typed, full-width, without the 円"},
        {"1,000E3", 1000, "E3", false, "a grouped number takes no exponent"},
        // Digits or numerals after the number.
        {"2万", 2, "万", false, "万 after the number"},
        {"3千円", 3, "千", false, "千 before a trailing 円"},
        {"1.2.3", 1.2, ".3", false, "a second point"},
        {"100 000", 100000, "", false, "a blank inside: read whole, as before"},
        {"15000 20000", 1500020000, "", false, "two numbers with a blank read as one, as before"},
        {"15000/20000", 15000, "/20000", false, "a second number"},
        {"5000（二ヶ月分）", 5000, "（二ヶ月分）", false, "a kanji numeral after the number"},
        // Words after the number are not marked.
        {"12abc", 12, "", false, "letters"},
        {"20000円", 20000, "", false, "円"},
        {"1e", 1, "", false, "an exponent letter without digits is taken"},
        // No number at all: the whole text is marked.
        {"未定", 0, "未定", true, "a word"},
        {" 未定 ", 0, "未定", true, "blanks around it"},
        {"¥20,000", 0, "¥20,000", true, "a currency sign in front"},
        {"約5000", 0, "約5000", true, "a word in front"},
        {"-", 0, "-", true, "a lone minus"},
        {"", 0, "", false, "empty"},
        {"　 ", 0, "", false, "blanks only"},
        {"円", 0, "", false, "円 alone"},
    };
    // Both functions are given the same text independently; the rows expect them to agree on where
    // the number ends.
    for (const row& r : rows) {
        // Attaches the row's label to all three expectations below without repeating it in each
        // message.
        SCOPED_TRACE(r.what);
        EXPECT_EQ(amount_value(r.text), r.value) << r.text;
        // The marking checks a trimmed part: for " 未定 " the part is 未定 without the blanks, and for
        // 3千円 the trailing 円 is left out.
        const unread_text unread = unread_part(r.text);
        EXPECT_EQ(unread.part, r.unread) << r.text;
        EXPECT_EQ(unread.whole, r.whole) << r.text;
    }
}

// Values past the largest double read as a signed infinity, not an error. Values below the
// smallest subnormal read as 0. Values in between survive as subnormals.
TEST(amount_value, numbers_beyond_the_double_range_are_infinite) {
    EXPECT_EQ(amount_value("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(amount_value("-1e400"), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(amount_value("0.00001e-320"), 0);
    // 100000e-320 equals 1e-315, which is below the smallest normal double but above the smallest
    // subnormal, so it is kept and compares equal to the literal 1e-315.
    EXPECT_EQ(amount_value("100000e-320"), 1e-315) << "tiny but representable";
}

// leading_number reads text the program wrote itself: exponent form, blanks and comma groups are
// read, but full-width digits are not converted and give 0.
TEST(leading_number, reads_the_programs_own_totals_without_converting) {
    // 1.234568E+07 is 12,345,680: the two digits the box dropped when writing 12345678 are gone
    // for good.
    EXPECT_EQ(leading_number("1.234568E+07"), 12345680);
    EXPECT_EQ(leading_number("-5000"), -5000);
    EXPECT_EQ(leading_number(" 12"), 12) << "blanks are still skipped";
    EXPECT_EQ(leading_number("１２"), 0) << "full-width digits are not converted";
    EXPECT_EQ(leading_number("20,000"), 20000) << "a total written with separators";
}

}  // namespace
