// The pay calculation of one payslip: amounts read from text, gross pay, employment-insurance
// premium, withholding income tax (computer special rule or monthly tax table), deduction total
// and net pay, written back as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/payslip.h"

// The monthly withholding tax table: row 0..165, column 0 lower bound (inclusive), column 1
// upper bound (exclusive), columns 2..9 the tax for 0..7 dependents. Single precision.
constexpr int tax_table_rows = 166;
constexpr int tax_table_columns = 10;
struct tax_table {
    std::array<std::array<float, tax_table_columns>, tax_table_rows> rows{};
};

// The number an amount text stands for: blanks trimmed, full-width forms made half-width, then
// the leading number (sign, digits, one ".", exponent E or D). No leading number gives 0.
[[nodiscard]] double amount_value(std::string_view text);

// The leading number of a text as the calculation reads its own totals back: no trimming and no
// full-width conversion. No leading number gives 0.
[[nodiscard]] double leading_number(std::string_view text);

// The text written for a number: rounded to `digits` significant digits (7 for single-precision
// amounts, 15 for double-precision results), positional from 0.0001 up to below 10^digits, else
// exponent form such as 1.234568E+07 or 1.5E-05. No digit grouping.
[[nodiscard]] std::string number_text(double value, int digits);

// Income tax of one month by the computer special rule: 0 or a positive multiple of 10.
[[nodiscard]] double special_rule_tax(double base, float dependents);

struct table_tax_result {
    double tax = 0;
    bool over_limit = false;  // the base is at or above the table's limit: the user must be told
};
// Income tax looked up in the monthly tax table; 0 with over_limit set at or above the limit,
// 0 for a base that no row covers and for a dependents count with no column (above 7).
[[nodiscard]] table_tax_result table_tax(double base, float dependents, const tax_table& table);

enum class calc_note {
    none,
    over_table_limit,     // the base is at or above the table's limit: warn; the tax is 0
    table_unavailable,    // the tax table could not be loaded: nothing was calculated
    amount_out_of_range,  // an amount lies beyond the single-precision range: nothing calculated
};

struct calculation_result {
    payslip slip;    // the payslip with its new texts; labels, flags and settings unchanged
    float fuyo = 0;  // the dependents count the calculation used
    calc_note note = calc_note::none;
    // With over_table_limit: the payslip as it stands when the warning appears (amounts tidied,
    // gross and premium written; tax, deduction total and net pay not yet). A window that shows
    // this, then the warning, then `slip`, keeps the order in which the user sees the boxes change.
    payslip shown_at_warning;
};

// Calculates one payslip with its own employment-insurance class and income-tax method.
// `table` is null when the tax table could not be loaded; a calculation that would write a tax
// from the table (method not 0, calculate flag of deduction row 1 ticked) then returns the
// payslip unchanged with note table_unavailable. An amount
// beyond the single-precision range likewise leaves the payslip unchanged (amount_out_of_range).
[[nodiscard]] calculation_result calculate_payslip(const payslip& slip, std::int16_t a_b,
                                                   std::int16_t jido_hyo, const tax_table* table);
