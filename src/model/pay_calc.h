// The pay calculation of one payslip: amounts read from text, gross pay, employment-insurance
// premium, withholding income tax (computer special rule or monthly tax table), deduction total
// and net pay, written back as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "model/edition_tax.h"
#include "model/law.h"
#include "model/number_text.h"
#include "model/payslip.h"
#include "model/tax.h"

enum class calc_note {
    none,
    over_table_limit,     // the base is at or above the table's limit: warn; the tax is 0
    table_unavailable,    // the tax table could not be loaded: nothing was calculated
    amount_out_of_range,  // an amount lies beyond the single-precision range, or for a year
                          // from 2020 beyond the exact arithmetic: nothing calculated
};

struct calculation_result {
    payslip slip;    // the payslip with its new texts; labels, flags and settings unchanged
    float fuyo = 0;  // the dependents count the calculation used
    calc_note note = calc_note::none;
    // With over_table_limit: the payslip as it stands when the warning appears (amounts tidied,
    // gross and premium written; tax, deduction total and net pay not yet). A window that shows
    // this, then the warning, then `slip`, keeps the order in which the user sees the boxes change.
    payslip shown_at_warning;

    // The law the calculation went by (with table_unavailable: the law whose table is missing).
    pay_law law;
    // Which law gave the figure the calculation wrote into deduction row 1 (所得税) and row 2
    // (雇用保険料), as the user reads it, with the month of payment (and for the premium the pay
    // month) when a year is chosen: "令和8年分 電算機特例 (2026年1月支給)", "雇用保険 5.5/1000
    // (2025年4月〜) (2025年12月分、2026年1月支給)"; empty when that row was not written.
    std::string tax_law;
    std::string premium_law;

    // What the reading of each amount left unread ([0] earnings, [1] deductions, by row), for the
    // rows that keep what was typed: not the tax or premium row where the calculation wrote its
    // figure. All empty when nothing was calculated.
    std::array<std::array<unread_text, row_count>, 2> unread;
};

// The chosen year and month (list positions, -1 when none is chosen), and when the shop hands
// over that month's pay.
struct pay_month {
    int year_index = -1;
    int month_index = -1;
    paid_in paid = paid_in::same_month;

    bool operator==(const pay_month&) const = default;
};

// The monthly tables, each null when its files could not be loaded.
struct pay_tables {
    const tax_table* gensen = nullptr;      // gensen.csv: 2009–2019 and no year chosen
    const edition_table* reiwa2 = nullptr;  // gensen-2020.csv and its formula rows: 2020–2025
    const edition_table* reiwa8 = nullptr;  // gensen-2026.csv and its formula rows: 2026 on
};

// Calculates one payslip for the pay month `month` with its own employment-insurance class and
// income-tax method, by the law law_for() gives: the tax by the edition of the year of payment,
// the premium by the pay month. No year chosen and 2009–2019 (paid up to December 2019) are
// calculated exactly as the program always has (the overload below). From 2020 the tax and premium
// follow the edition and rate in force, in whole yen and sen; an amount from largest_exact_amount
// on then changes nothing (amount_out_of_range), and a calculation that needs the edition's table
// when it could not be loaded changes nothing (table_unavailable, with `law` naming the edition).
[[nodiscard]] calculation_result calculate_payslip(const payslip& slip, pay_month month,
                                                   std::int16_t a_b, std::int16_t jido_hyo,
                                                   const pay_tables& tables);

// Calculates one payslip with its own employment-insurance class and income-tax method, by the
// program's first rules (the 2009 special rule, gensen.csv, 4 or 5 per 1000 truncated).
// `table` is null when the tax table could not be loaded; a calculation that would write a tax
// from the table (method not 0, calculate flag of deduction row 1 ticked) then returns the
// payslip unchanged with note table_unavailable. An amount
// beyond the single-precision range likewise leaves the payslip unchanged (amount_out_of_range).
[[nodiscard]] calculation_result calculate_payslip(const payslip& slip, std::int16_t a_b,
                                                   std::int16_t jido_hyo, const tax_table* table);

// Whether a calculation run now would change the figures `slip` shows: the premium and the tax
// where their calculate flags have the calculation write them, the gross, the deduction total or
// the net pay. An empty box and "0" agree, so that a payslip never calculated, with nothing typed,
// is not out of date. True as well when the calculation would be refused (an amount beyond range,
// a tax table that could not be loaded): then the figures cannot follow from the amounts. Changes
// nothing and tells nothing.
[[nodiscard]] bool figures_out_of_date(const payslip& slip, pay_month month, std::int16_t a_b,
                                       std::int16_t jido_hyo, const pay_tables& tables);

// What a calculation of one payslip reads and writes: the payslip without its names and labels,
// the pay month and the payslip's settings. Two equal snapshots calculate alike.
struct calculation_snapshot {
    payslip slip;
    pay_month month;
    std::int16_t a_b = 0;
    std::int16_t jido_hyo = 0;

    bool operator==(const calculation_snapshot&) const = default;
};
[[nodiscard]] calculation_snapshot snapshot_of(const payslip& slip, pay_month month,
                                               std::int16_t a_b, std::int16_t jido_hyo);
