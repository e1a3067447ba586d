// The pay calculation of one payslip: amounts read from text, gross pay, employment-insurance
// premium, withholding income tax (computer special rule or monthly tax table), deduction total
// and net pay, written back as text.
#pragma once

#include <cstdint>

#include "model/number_text.h"
#include "model/payslip.h"
#include "model/tax.h"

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
