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

// Reads the amounts of five rows as single-precision numbers and tidies their texts; a text that
// holds no number at all stays as typed, so that the user sees what was not read. Notes what each
// reading left unread. False when an amount lies beyond the single-precision range, which the
// boxes cannot show as typed.
bool read_amounts(std::array<payslip_row, row_count>& rows, std::array<float, row_count>& amounts,
                  std::array<unread_text, row_count>& unread) {
    for (int r = 0; r < row_count; ++r) {
        amounts[r] = to_single(amount_value(rows[r].amount));
        if (!std::isfinite(amounts[r])) return false;
        unread[r] = unread_part(rows[r].amount);
        if (!unread[r].whole) rows[r].amount = tidy(amounts[r]);
    }
    return true;
}

// The edition and the method that gave the tax: "令和8年分 月額表 甲欄".
std::string tax_method_text(const pay_law& law, bool by_table, const edition_table* table,
                            bool by_formula, bool over_limit) {
    if (law.tax == tax_edition::heisei21) {
        if (!by_table) return "平成21年分 電算機特例";
        return over_limit ? "月額表 gensen.csv (上限以上のため 0)" : "月額表 gensen.csv";
    }
    const std::string edition = edition_name(law.tax);
    if (!by_table) return edition + " 電算機特例";
    if (by_formula && table != nullptr && !table->rows.empty())
        return edition + " 月額表 甲欄 (" + grouped_number(table->rows.back().to) + "円以上の算式)";
    return edition + " 月額表 甲欄";
}

// Which law gave the tax, as the tooltip of the 所得税 box shows it: the edition and method, the
// month of payment, and whether the newest edition stood in for a later year's.
std::string tax_law_text(const pay_law& law, bool by_table, const edition_table* table,
                         bool by_formula, bool over_limit) {
    std::string text = tax_method_text(law, by_table, table, by_formula, over_limit);
    if (const std::string paid = paid_text(law); !paid.empty()) text += " (" + paid + ")";
    if (law.after_newest_edition)
        text +=
            " (" + std::to_string(law.paid.year) + "年は最新の" + edition_name(law.tax) + "で計算)";
    return text;
}

// Which rate gave the premium, as the tooltip of the 雇用保険料 box shows it.
std::string premium_law_text(const pay_law& law) {
    std::string text = premium_text(law.premium);
    if (law.year != 0) text += " (" + pay_month_text(law) + "、" + paid_text(law) + ")";
    return text;
}

const edition_table* table_of(tax_edition edition, const pay_tables& tables) {
    switch (edition) {
        case tax_edition::reiwa2:
            return tables.reiwa2;
        case tax_edition::reiwa8:
            return tables.reiwa8;
        case tax_edition::heisei21:
            break;
    }
    return nullptr;
}

// Sums of single-precision amounts are kept in double precision throughout.
double sum_of(const std::array<float, row_count>& amounts) {
    double sum = 0;
    for (float amount : amounts) sum += amount;
    return sum;
}

// The sum of the amounts whose flag in `column` is ticked.
double ticked_sum(const std::array<payslip_row, row_count>& rows,
                  const std::array<float, row_count>& amounts, int column) {
    double sum = 0;
    for (int r = 0; r < row_count; ++r)
        if (ticked(rows[r], column)) sum += amounts[r];
    return sum;
}

// The tax a calculation found, and how.
struct tax_lookup {
    double tax = 0;
    bool by_formula = false;  // a formula row above an edition's table gave it
    bool over_limit = false;  // the base lies at or above gensen.csv's limit: the tax is 0
};

// The tax by the program's first rules: the 2009 special rule, or gensen.csv (null when it could
// not be loaded, which gives no tax).
tax_lookup first_rules_tax(double base, float fuyo, bool by_table, const tax_table* gensen) {
    if (!by_table) return {special_rule_tax(base, fuyo)};
    if (gensen == nullptr) return {};
    // Looked up even when row 1 keeps a typed figure, so that a base beyond the table is always
    // reported.
    const table_tax_result looked_up = table_tax(base, fuyo, *gensen);
    return {looked_up.tax, false, looked_up.over_limit};
}

// The tax by an edition from 2020: its special rule, or its table (null when it could not be
// loaded, which gives no tax).
tax_lookup edition_tax(tax_edition edition, double base, float fuyo, bool by_table,
                       const edition_table* table) {
    // The dependents count is a whole list position; a stored count beyond the list keeps its
    // size for the special rule and finds no column in the table.
    const int dependents = static_cast<int>(fuyo);
    if (!by_table) return {static_cast<double>(edition_rule_tax(edition, base, dependents))};
    if (table == nullptr) return {};
    const edition_table_result looked_up = edition_table_tax(*table, base, dependents);
    return {static_cast<double>(looked_up.tax), looked_up.by_formula};
}

// The deduction total, read from the texts as they now stand at full precision, and the net pay
// from the two totals' texts.
void write_totals(payslip& out) {
    double deduction_total = 0;
    for (const payslip_row& row : out.deductions) deduction_total += amount_value(row.amount);
    out.deduction_total = number_text(deduction_total, 15);
    const double net = leading_number(out.gross_total) - leading_number(out.deduction_total);
    out.net_pay = number_text(net, 15);
}

}  // namespace

calculation_result calculate_payslip(const payslip& slip, pay_month month, std::int16_t a_b,
                                     std::int16_t jido_hyo, const pay_tables& tables) {
    calculation_result result;
    result.slip = slip;
    result.fuyo = slip.dependents_index < 0 ? 0.0f : static_cast<float>(slip.dependents_index);
    result.law = law_for(month.year_index, month.month_index, a_b, month.paid);
    const pay_law& law = result.law;
    const bool first_rules = law.tax == tax_edition::heisei21;
    const edition_table* table = table_of(law.tax, tables);
    const auto refused = [&result](calc_note why) {
        result.note = why;
        return result;  // the payslip unchanged
    };

    const bool tax_by_table = jido_hyo != 0;
    const bool write_tax = ticked(slip.deductions[0], calculate);
    const bool table_loaded = first_rules ? tables.gensen != nullptr : table != nullptr;
    if (tax_by_table && write_tax && !table_loaded) return refused(calc_note::table_unavailable);

    payslip out = slip;
    std::array<float, row_count> e{};
    std::array<unread_text, row_count> unread_earnings;
    if (!read_amounts(out.earnings, e, unread_earnings))
        return refused(calc_note::amount_out_of_range);
    out.gross_total = number_text(sum_of(e), 15);

    const double insurable_wage = ticked_sum(out.earnings, e, insurable);
    if (!first_rules && std::fabs(insurable_wage) >= largest_exact_amount)
        return refused(calc_note::amount_out_of_range);
    const bool write_premium = ticked(out.deductions[1], calculate);
    if (write_premium)
        out.deductions[1].amount = number_text(premium_of(insurable_wage, law.premium), 15);

    // Row 1 is read before the new tax is written: with its deduct flag ticked, last time's tax
    // is what comes off the taxable pay.
    std::array<float, row_count> d{};
    std::array<unread_text, row_count> unread_deductions;
    if (!read_amounts(out.deductions, d, unread_deductions))
        return refused(calc_note::amount_out_of_range);
    const double base =
        ticked_sum(out.earnings, e, taxable) - ticked_sum(out.deductions, d, deduct);
    if (!first_rules && base >= largest_exact_amount)
        return refused(calc_note::amount_out_of_range);

    const tax_lookup tax = first_rules
                               ? first_rules_tax(base, result.fuyo, tax_by_table, tables.gensen)
                               : edition_tax(law.tax, base, result.fuyo, tax_by_table, table);
    if (tax.over_limit) {
        result.note = calc_note::over_table_limit;
        result.shown_at_warning = out;  // what the boxes hold while the warning is up
    }
    if (write_tax) {
        out.deductions[0].amount = number_text(tax.tax, 15);  // a tax of 0 shows "0"
        result.tax_law = tax_law_text(law, tax_by_table, table, tax.by_formula, tax.over_limit);
    }
    if (write_premium) result.premium_law = premium_law_text(law);

    write_totals(out);
    result.slip = std::move(out);
    // The rows the calculation writes show its figure, not what was typed there.
    if (write_tax) unread_deductions[0] = {};
    if (write_premium) unread_deductions[1] = {};
    result.unread[0] = unread_earnings;
    result.unread[1] = unread_deductions;
    return result;
}

calculation_result calculate_payslip(const payslip& slip, std::int16_t a_b, std::int16_t jido_hyo,
                                     const tax_table* table) {
    return calculate_payslip(slip, pay_month{}, a_b, jido_hyo, pay_tables{table});
}

namespace {

// An empty box and "0" show the same figure: nothing to pay.
bool same_figure(const std::string& shown, const std::string& calculated) {
    const auto nothing = [](const std::string& text) { return text.empty() || text == "0"; };
    return shown == calculated || (nothing(shown) && nothing(calculated));
}

}  // namespace

bool figures_out_of_date(const payslip& slip, pay_month month, std::int16_t a_b,
                         std::int16_t jido_hyo, const pay_tables& tables) {
    const calculation_result result = calculate_payslip(slip, month, a_b, jido_hyo, tables);
    if (result.note == calc_note::table_unavailable ||
        result.note == calc_note::amount_out_of_range)
        return true;
    const payslip& now = result.slip;
    for (int r : {0, 1})
        if (ticked(slip.deductions[r], calculate) &&
            !same_figure(slip.deductions[r].amount, now.deductions[r].amount))
            return true;
    return !same_figure(slip.gross_total, now.gross_total) ||
           !same_figure(slip.deduction_total, now.deduction_total) ||
           !same_figure(slip.net_pay, now.net_pay);
}

calculation_snapshot snapshot_of(const payslip& slip, pay_month month, std::int16_t a_b,
                                 std::int16_t jido_hyo) {
    calculation_snapshot snapshot{slip, month, a_b, jido_hyo};
    payslip& kept = snapshot.slip;
    kept.shop_name.clear();
    kept.employee_name.clear();
    for (auto* rows : {&kept.earnings, &kept.deductions})
        for (payslip_row& row : *rows) row.label.clear();
    kept.gross_label.clear();
    kept.deduction_label.clear();
    kept.net_pay_label.clear();
    return snapshot;
}
