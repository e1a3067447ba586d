// The tax and premium of pay years from 2020, in integers: amounts in sen, products in __int128
// so that no rounding happens anywhere but where the law rounds.
#include "model/edition_tax.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <span>

namespace {

using wide = __int128;

constexpr std::int64_t sen_per_yen = 100;

// The base or wage in whole sen, rounded to the nearest sen. Only for sizes below
// largest_exact_amount, which the callers check.
std::int64_t to_sen(double yen) { return std::llround(yen * sen_per_yen); }

// A band of a table on a whole-yen amount: it covers amounts below the next band's first yen, so
// that an amount with a fraction between two bounds (135,416.5) falls in the lower band. The last
// band has no upper bound.
template <class Band>
const Band& band_for(std::span<const Band> bands, std::int64_t sen) {
    for (const Band& b : bands.first(bands.size() - 1))
        if (sen < b.below * sen_per_yen) return b;
    return bands.back();
}

// Employment-income deduction D on A: A x percent + plus, in yen.
struct deduction_band {
    std::int64_t below;  // the band covers A below this many yen (the next band's first yen)
    std::int64_t percent;
    std::int64_t plus;
};
constexpr std::array<deduction_band, 6> reiwa2_deduction{{
    {135'417, 0, 45'834},
    {150'000, 40, -8'333},
    {300'000, 30, 6'667},
    {550'000, 20, 36'667},
    {708'331, 10, 91'667},
    {0, 0, 162'500},
}};
constexpr std::array<deduction_band, 5> reiwa8_deduction{{
    {158'334, 0, 54'167},
    {300'000, 30, 6'667},
    {550'000, 20, 36'667},
    {708'331, 10, 91'667},
    {0, 0, 162'500},
}};

// Basic deduction K on A, in yen.
struct basic_band {
    std::int64_t below;
    std::int64_t yen;
};
constexpr std::array<basic_band, 5> reiwa2_basic{{
    {2'120'834, 40'000},
    {2'162'500, 40'000},
    {2'204'167, 26'667},
    {2'245'834, 13'334},
    {0, 0},
}};
constexpr std::array<basic_band, 5> reiwa8_basic{{
    {2'120'834, 48'334},
    {2'162'500, 40'000},
    {2'204'167, 26'667},
    {2'245'834, 13'334},
    {0, 0},
}};

struct rule_tables {
    std::span<const deduction_band> deduction;
    std::span<const basic_band> basic;
};
rule_tables rule_of(tax_edition edition) {
    if (edition == tax_edition::reiwa8) return {reiwa8_deduction, reiwa8_basic};
    return {reiwa2_deduction, reiwa2_basic};
}

constexpr std::int64_t per_dependent = 31'667;

// Rates on B, the same in both editions, the 2.1 % reconstruction surtax folded in:
// tax = B x rate - subtrahend, the rate in 1/1000 of a percent.
struct rate_band {
    std::int64_t below;
    std::int64_t rate;  // 5.105 % is 5,105
    std::int64_t subtrahend;
};
constexpr std::array<rate_band, 7> rate_bands{{
    {162'501, 5'105, 0},
    {275'001, 10'210, 8'296},
    {579'167, 20'420, 36'374},
    {750'001, 23'483, 54'113},
    {1'500'001, 33'693, 130'688},
    {3'333'334, 40'840, 237'893},
    {0, 45'945, 408'061},
}};

// Units of an amount in sen times a rate in 1/1000 of a percent: 10^-7 yen.
constexpr wide rate_units_per_yen = wide(sen_per_yen) * 100'000;

// a / b rounded toward minus infinity, for b > 0.
wide floor_div(wide a, wide b) {
    wide q = a / b;
    if (a % b != 0 && a < 0) --q;
    return q;
}

}  // namespace

std::int64_t edition_rule_tax(tax_edition edition, double base, int dependents) {
    assert(edition != tax_edition::heisei21);
    if (!std::isfinite(base) || base >= largest_exact_amount) return 0;
    if (base <= -largest_exact_amount) return 0;  // far below any band: no tax
    const std::int64_t a = to_sen(base);
    const rule_tables rule = rule_of(edition);

    // D, rounded up to whole yen: A x percent in 1/100 sen, plus the constant.
    const deduction_band& db = band_for(rule.deduction, a);
    const wide d_hundredth_sen = wide(a) * db.percent + wide(db.plus) * sen_per_yen * 100;
    const wide d_yen = -floor_div(-d_hundredth_sen, sen_per_yen * 100);  // rounded up

    const std::int64_t k = band_for(rule.basic, a).yen;
    const std::int64_t p = per_dependent * std::max(dependents, 0);

    const wide b = wide(a) - (d_yen + k + p) * sen_per_yen;  // in sen
    if (b <= 0) return 0;
    const rate_band& rb = band_for(std::span<const rate_band>(rate_bands), std::int64_t(b));
    const wide tax = b * rb.rate - wide(rb.subtrahend) * rate_units_per_yen;
    if (tax <= 0) return 0;
    // To tens of yen, a remainder of 5 yen or more going up.
    const wide ten_yen = rate_units_per_yen * 10;
    const wide tens = floor_div(tax + ten_yen / 2, ten_yen);
    return static_cast<std::int64_t>(tens * 10);
}

edition_table_result edition_table_tax(const edition_table& table, double base, int dependents) {
    if (dependents < 0 || dependents > 7) return {};
    if (!std::isfinite(base) || base < 0 || base >= largest_exact_amount) return {};
    const std::int64_t a = to_sen(base);
    if (table.rows.empty()) return {};

    // The rows run without gap: the first row whose upper bound lies above the base covers it.
    const auto row = std::upper_bound(
        table.rows.begin(), table.rows.end(), a,
        [](std::int64_t sen, const edition_row& r) { return sen < r.to * sen_per_yen; });
    if (row != table.rows.end())
        return {a >= row->from * sen_per_yen ? row->tax[dependents] : 0, false};

    for (const formula_row& f : table.over) {
        if (f.to && a >= *f.to * sen_per_yen) continue;
        if (a < f.from * sen_per_yen) return {};  // only a table the loader refuses gets here
        const wide excess = wide(a) - wide(f.from) * sen_per_yen;
        const wide added = floor_div(excess * f.rate, rate_units_per_yen);  // below 1 yen dropped
        return {f.tax[dependents] + static_cast<std::int64_t>(added), true};
    }
    return {};
}

double premium_of(double wage, const premium_rate& rate) {
    if (rate.rounding == premium_rounding::truncate) {
        // Whole per-mille rates, in double precision as the program has always worked them out.
        assert(rate.tenths_per_mille % 10 == 0);
        const int per_mille = rate.tenths_per_mille / 10;
        return std::trunc(wage * per_mille / 1000);
    }
    if (!std::isfinite(wage) || std::fabs(wage) >= largest_exact_amount) return 0;
    const std::int64_t sen = to_sen(std::fabs(wage));
    // sen x tenths of per mille: 10^-6 yen.
    const wide units = wide(sen) * rate.tenths_per_mille;
    constexpr wide per_yen = 1'000'000;
    wide yen = units / per_yen;
    if (units % per_yen > per_yen / 2) ++yen;  // more than 50 sen raised, 50 sen or less dropped
    const auto whole = static_cast<double>(static_cast<std::int64_t>(yen));
    return wage < 0 ? -whole : whole;
}
