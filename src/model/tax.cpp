// Withholding income tax of one month: the computer special rule and the monthly tax table.
#include "model/tax.h"

#include <array>
#include <cmath>

#include "model/single_precision.h"

namespace {

// Each band runs from its lower bound up to the next band's lower bound, so that a base with a
// fraction between two whole-yen bounds (135,416.5, say) still falls in a band. For whole-yen
// bases this is the same as the published inclusive bounds 135,416 / 135,417 and so on.
struct deduction_band {
    double below;  // the band covers bases below this amount
    double rate;
    double plus;
};
constexpr std::array<deduction_band, 5> deduction_bands{{
    {135'417, 0.0, 54'167},
    {150'000, 0.4, 0},
    {300'000, 0.3, 15'000},
    {550'000, 0.2, 45'000},
    {833'334, 0.1, 100'000},
}};
constexpr deduction_band top_deduction_band{0, 0.05, 141'667};

struct rate_band {
    double below;
    double rate;
    double minus;
};
constexpr std::array<rate_band, 5> rate_bands{{
    {162'501, 0.05, 0},
    {275'001, 0.1, 8'125},
    {579'167, 0.2, 35'625},
    {750'001, 0.23, 53'000},
    {1'500'001, 0.33, 128'000},
}};
constexpr rate_band top_rate_band{0, 0.4, 233'000};

constexpr float personal_deduction = 31'667;

}  // namespace

double special_rule_tax(double base, float dependents) {
    if (!std::isfinite(base)) return 0;  // no payslip reaches this; keep the result a tax
    const double m = base;

    // Employment-income deduction, rounded up to whole yen; single precision as the rule has it.
    deduction_band band = top_deduction_band;
    for (const deduction_band& b : deduction_bands) {
        if (m < b.below) {
            band = b;
            break;
        }
    }
    float d = to_single(m * band.rate + band.plus);
    const float whole = std::trunc(d);
    if (d - whole > 0) d = whole + 1;

    const float p = personal_deduction + dependents * personal_deduction;
    const double a = m - (static_cast<double>(d) + static_cast<double>(p));

    rate_band rate = top_rate_band;
    for (const rate_band& b : rate_bands) {
        if (a < b.below) {
            rate = b;
            break;
        }
    }
    double tax = a * rate.rate - rate.minus;
    if (tax < 0) tax = 0;

    // To tens of yen, a remainder of exactly 5 going up: 8,125 gives 8,130.
    tax = tax / 10;
    tax = tax + 0.5;
    tax = std::trunc(tax);
    tax = tax * 10;
    return tax;
}

table_tax_result table_tax(double base, float dependents, const tax_table& table) {
    const float x = to_single(base);
    if (x >= table.rows[tax_table_rows - 1][1]) return {0, true};

    // Columns 2..9 hold 0..7 dependents. A stored file can carry a larger count than the list
    // offers; no column holds its tax, so it gets none.
    const double column = std::nearbyint(static_cast<double>(dependents) + 2);
    if (!(column >= 2 && column < tax_table_columns)) return {0, false};
    const auto c = static_cast<std::size_t>(column);

    // Every row is tested and the last one that covers the base wins, so a table whose rows
    // overlap gives the later row's tax.
    float tax = 0;
    for (const auto& row : table.rows)
        if (row[0] <= x && x < row[1]) tax = row[c];
    return {tax, false};
}
