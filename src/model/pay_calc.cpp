// The pay calculation of one payslip, run by its "計算" button.
#include "model/pay_calc.h"

#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "model/single_precision.h"

namespace {

// A stored file may hold other values than 0 and 1; only 1 counts as ticked.
bool ticked(const payslip_row& row, int column) { return row.flags[column] == 1; }

constexpr int taxable = 0, insurable = 1;  // earnings flag columns
constexpr int calculate = 0, deduct = 1;   // deduction flag columns

// The text a box shows after calculation: the amount written with single-precision digits,
// or nothing when that comes to zero.
std::string tidy(float amount) {
    std::string text = number_text(amount, 7);
    if (leading_number(text) == 0) text.clear();
    return text;
}

// Reads the amounts of five rows as single-precision numbers and tidies their texts. False when
// an amount lies beyond the single-precision range, which the boxes cannot show as typed.
bool read_amounts(std::array<payslip_row, row_count>& rows, std::array<float, row_count>& amounts) {
    for (int r = 0; r < row_count; ++r) {
        amounts[r] = to_single(amount_value(rows[r].amount));
        if (!std::isfinite(amounts[r])) return false;
        rows[r].amount = tidy(amounts[r]);
    }
    return true;
}

}  // namespace

calculation_result calculate_payslip(const payslip& slip, std::int16_t a_b, std::int16_t jido_hyo,
                                     const tax_table* table) {
    calculation_result result;
    result.slip = slip;
    result.fuyo = slip.dependents_index < 0 ? 0.0f : static_cast<float>(slip.dependents_index);
    const float fuyo = result.fuyo;

    const bool tax_by_table = jido_hyo != 0;
    const bool write_tax = ticked(slip.deductions[0], calculate);
    if (tax_by_table && write_tax && table == nullptr) {
        result.note = calc_note::table_unavailable;
        return result;
    }

    payslip out = slip;
    std::array<float, row_count> e{};
    if (!read_amounts(out.earnings, e)) {
        result.note = calc_note::amount_out_of_range;
        return result;
    }

    // Sums of single-precision amounts are kept in double precision throughout.
    double gross = 0;
    for (float amount : e) gross += amount;
    out.gross_total = number_text(gross, 15);

    double insurable_wage = 0;
    for (int r = 0; r < row_count; ++r)
        if (ticked(out.earnings[r], insurable)) insurable_wage += e[r];
    const int per_mille = a_b == 0 ? 4 : 5;
    const double premium = std::trunc(insurable_wage * per_mille / 1000);  // fraction dropped
    if (ticked(out.deductions[1], calculate)) out.deductions[1].amount = number_text(premium, 15);

    // Row 1 is read before the new tax is written: with its deduct flag ticked, last time's tax
    // is what comes off the taxable pay.
    std::array<float, row_count> d{};
    if (!read_amounts(out.deductions, d)) {
        result.note = calc_note::amount_out_of_range;
        return result;
    }

    double taxable_sum = 0;
    for (int r = 0; r < row_count; ++r)
        if (ticked(out.earnings[r], taxable)) taxable_sum += e[r];
    double deductible_sum = 0;
    for (int r = 0; r < row_count; ++r)
        if (ticked(out.deductions[r], deduct)) deductible_sum += d[r];
    const double base = taxable_sum - deductible_sum;

    double tax = 0;
    if (!tax_by_table) {
        tax = special_rule_tax(base, fuyo);
    } else if (table != nullptr) {
        // Looked up even when row 1 keeps a typed figure, so that a base beyond the table is
        // always reported.
        const table_tax_result looked_up = table_tax(base, fuyo, *table);
        tax = looked_up.tax;
        if (looked_up.over_limit) {
            result.note = calc_note::over_table_limit;
            result.shown_at_warning = out;  // what the boxes hold while the warning is up
        }
    }
    if (write_tax) out.deductions[0].amount = number_text(tax, 15);  // a tax of 0 shows "0"

    // The total is read from the texts as they now stand, at full precision.
    double deduction_total = 0;
    for (const payslip_row& row : out.deductions) deduction_total += amount_value(row.amount);
    out.deduction_total = number_text(deduction_total, 15);

    const double net = leading_number(out.gross_total) - leading_number(out.deduction_total);
    out.net_pay = number_text(net, 15);

    result.slip = std::move(out);
    return result;
}
