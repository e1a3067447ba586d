// Withholding income tax of one month: the computer special rule and the monthly tax table.
#pragma once

#include <array>

// The monthly withholding tax table: row 0..165, column 0 lower bound (inclusive), column 1
// upper bound (exclusive), columns 2..9 the tax for 0..7 dependents. Single precision.
constexpr int tax_table_rows = 166;
constexpr int tax_table_columns = 10;
struct tax_table {
    std::array<std::array<float, tax_table_columns>, tax_table_rows> rows{};
};

// Income tax of one month by the computer special rule: 0 or a positive multiple of 10.
[[nodiscard]] double special_rule_tax(double base, float dependents);

struct table_tax_result {
    double tax = 0;
    bool over_limit = false;  // the base is at or above the table's limit: the user must be told
};
// Income tax looked up in the monthly tax table; 0 with over_limit set at or above the limit,
// 0 for a base that no row covers and for a dependents count with no column (above 7).
[[nodiscard]] table_tax_result table_tax(double base, float dependents, const tax_table& table);
