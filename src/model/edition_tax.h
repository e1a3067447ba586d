// The tax and premium of pay years from 2020, in whole yen and sen as the law computes them:
// the computer special rule of the 令和2年分 and 令和8年分 editions, their monthly tables with
// the formula rows above the tables, and the employee's premium with its 50-sen rounding.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "model/law.h"

// Amounts from this size on (10^15 yen) are beyond the exact arithmetic in sen; a calculation
// for a year from 2020 refuses them as too large.
constexpr double largest_exact_amount = 1e15;

// One row of a monthly table: from `from` (inclusive) to `to` (exclusive) yen, the tax for 0 to 7
// dependents.
struct edition_row {
    std::int64_t from = 0, to = 0;
    std::array<std::int64_t, 8> tax{};

    bool operator==(const edition_row&) const = default;
};

// One formula row above the table: tax = tax[dependents] + (base - from) x rate, the fraction
// below 1 yen dropped. The last row has no upper bound.
struct formula_row {
    std::int64_t from = 0;
    std::optional<std::int64_t> to;
    std::array<std::int64_t, 8> tax{};
    std::int64_t rate = 0;  // in 1/1000 of a percent: 20.42 % is 20,420

    bool operator==(const formula_row&) const = default;
};

// A monthly table of one edition with its formula rows. The loader guarantees that the rows run
// without gap from 0 yen, that the formula rows continue where the table ends and that the
// last one is open-ended, and that no tax is negative.
struct edition_table {
    std::vector<edition_row> rows;
    std::vector<formula_row> over;

    bool operator==(const edition_table&) const = default;
};

// Income tax of one month by the computer special rule of `edition` (reiwa2 or reiwa8): whole
// yen, 0 or a positive multiple of 10. The base is taken to the sen; a base with a fraction
// between two whole-yen bounds falls in the lower band. Bases from largest_exact_amount on are
// for the caller to refuse; they give 0 here.
[[nodiscard]] std::int64_t edition_rule_tax(tax_edition edition, double base, int dependents);

struct edition_table_result {
    std::int64_t tax = 0;
    bool by_formula = false;  // the base lies above the table: a formula row gave the tax
};
// Income tax looked up in an edition's table, or worked out by its formula rows above it. A base
// below 0 and a dependents count without a column (above 7) give 0.
[[nodiscard]] edition_table_result edition_table_tax(const edition_table& table, double base,
                                                     int dependents);

// The employee's premium on `wage` at `rate`, in whole yen, rounded as `rate` says: a truncated
// rate drops the fraction; the 50-sen rule drops 50 sen or less and raises more than 50 sen. A
// negative wage gives the same figure with its sign. Wages from largest_exact_amount on are for
// the caller to refuse.
[[nodiscard]] double premium_of(double wage, const premium_rate& rate);
