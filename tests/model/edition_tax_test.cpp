// The tax and premium of pay years from 2020: the computer special rule of each edition, the
// monthly tables and their formula rows, and the premium's 50-sen rounding, all in whole yen.
#include "model/edition_tax.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <tuple>

#include "shipped_editions.h"

namespace {

constexpr auto reiwa2 = tax_edition::reiwa2;
constexpr auto reiwa8 = tax_edition::reiwa8;

struct rule_case {
    tax_edition edition;
    double base;
    int dependents;
    std::int64_t tax;
    const char* what;  // the deduction D, basic deduction K and B behind the tax
};

TEST(edition_rule_tax, published_examples) {
    const rule_case cases[] = {
        {reiwa8, 175'000, 2, 210, "NTA example: D 59,167, K 48,334, P 63,334, B 4,165"},
        {reiwa8, 775'200, 3, 59'470, "NTA example: D 162,500, B 469,365 at 20.42 %"},
        {reiwa2, 300'000, 0, 8'380, "D 96,667, K 40,000, B 163,333 at 10.21 %"},
        {reiwa8, 300'000, 0, 7'910, "K 48,334: B 154,999 at 5.105 %"},
    };
    for (const rule_case& c : cases)
        EXPECT_EQ(edition_rule_tax(c.edition, c.base, c.dependents), c.tax) << c.what;
}

TEST(edition_rule_tax, bands_join_at_whole_yen_and_fractions_fall_in_the_lower_band) {
    const rule_case cases[] = {
        // Employment-income deduction bands of the 令和2年分 rule (no dependents).
        {reiwa2, 135'416, 0, 2'530, "D 45,834, K 40,000, B 49,582: 2,531.16"},
        {reiwa2, 135'417, 0, 2'530, "D 135,417 x 40 % - 8,333 = 45,833.8, rounded up"},
        {reiwa2, 135'416.5, 0, 2'530, "between the bounds: band 1 (no band at all: 4,870)"},
        {reiwa2, 149'999, 0, 2'980, "D 51,666.6 rounded up to 51,667, B 58,332"},
        {reiwa2, 149'999.5, 0, 2'980, "between the bounds: D 51,666.8 rounded up"},
        {reiwa2, 150'000, 0, 2'980, "D 45,000 + 6,667 = 51,667, B 58,333"},
        // The 令和8年分 rule has no 40 % band: 54,167 up to 158,333.
        {reiwa8, 158'333, 0, 2'850, "D 54,167, K 48,334, B 55,832"},
        {reiwa8, 158'333.5, 0, 2'850, "between the bounds: band 1"},
        {reiwa8, 158'334, 0, 2'850, "D 47,500.2 + 6,667 rounded up to 54,168"},
        {reiwa8, 140'000, 0, 1'910, "D 54,167 (the 令和2年分 would take 47,667)"},
        // Rate bands on B.
        {reiwa2, 298'810, 0, 8'300, "B 162,500 at 5.105 %: 8,295.63"},
        {reiwa2, 1'000'000, 0, 138'010, "B 797,500 at 33.693 % - 130,688"},
        {reiwa8, 4'000'000, 0, 1'355'080, "B 3,837,500 at 45.945 % - 408,061"},
        // Basic deduction bands: above 2,120,833 yen the basic deduction shrinks.
        {reiwa8, 2'120'833, 0, 542'150, "K 48,334"},
        {reiwa8, 2'120'833.5, 0, 542'150, "between the bounds: still K 48,334 (else 545,550)"},
        {reiwa8, 2'120'834, 0, 545'550, "K 40,000: 8,334 more of B at 40.84 %"},
        {reiwa2, 2'120'834, 0, 545'550, "K 40,000 in both editions"},
        {reiwa2, 2'162'499.5, 0, 562'570, "K 40,000 up to 2,162,499"},
        {reiwa2, 2'162'500, 0, 568'020, "K 26,667"},
        {reiwa8, 2'245'834, 0, 612'940, "K 0"},
        // Nothing to tax.
        {reiwa8, 0, 0, 0, "a base of 0"},
        {reiwa8, -10'000, 0, 0, "a negative base"},
        {reiwa8, 100'000, 0, 0, "B -2,501"},
        {reiwa8, 175'000, 7, 0, "seven dependents: B -154,170"},
        {reiwa8, 2'000'000, 9, 376'410, "a stored count beyond the list still counts"},
    };
    for (const rule_case& c : cases)
        EXPECT_EQ(edition_rule_tax(c.edition, c.base, c.dependents), c.tax)
            << edition_name(c.edition) << " " << c.base << ": " << c.what;
}

TEST(edition_rule_tax, rounds_the_deduction_up_and_the_tax_to_ten_yen_with_five_up) {
    const rule_case cases[] = {
        // D with a fraction is rounded up: 51,810.4 gives 51,811 and a tax of 2,990; dropping
        // the fraction (or rounding it) would leave 1 yen more of B and a tax of 3,000.
        {reiwa2, 150'478, 0, 2'990, "D 51,810.4 up to 51,811, B 58,667: 2,994.95"},
        {reiwa8, 301'197, 1, 6'340, "D 96,906.4 up to 96,907, B 124,289: 6,344.95"},
        // The tax to tens of yen: exactly 5 yen goes up, anything less goes down.
        {reiwa8, 221'430, 0, 5'110, "D 73,096, B 100,000: 5,105 exactly"},
        {reiwa8, 221'429.99, 0, 5'100, "B 99,999.99: 5,104.9995"},
        {reiwa8, 221'429, 0, 5'100, "B 99,999: 5,104.95"},
    };
    for (const rule_case& c : cases)
        EXPECT_EQ(edition_rule_tax(c.edition, c.base, c.dependents), c.tax) << c.what;
}

TEST(edition_table_tax, table_edges_and_formula_rows) {
    const edition_table r2 = shipped_edition(reiwa2);
    const edition_table r8 = shipped_edition(reiwa8);
    struct row {
        const edition_table* table;
        double base;
        int dependents;
        std::int64_t tax;
        bool by_formula;
        const char* what;
    };
    const row rows[] = {
        {&r8, 0, 0, 0, false, "the first row starts at 0"},
        {&r8, 104'999, 0, 0, false, "below 105,000 no tax in 2026"},
        {&r8, 104'999.99, 0, 0, false, "a fraction below the bound stays in the lower row"},
        {&r8, 105'000, 0, 170, false, "a lower bound belongs to its row"},
        {&r2, 88'000, 0, 130, false, "2020: tax from 88,000"},
        {&r2, 87'999.5, 0, 0, false, "2020: just below"},
        {&r8, 175'000, 2, 250, false, "the published table value (the rule gives 210)"},
        {&r8, 739'999, 3, 51'980, false, "the last row of the table"},
        {&r8, 740'000, 3, 52'290, true, "the first formula row at its lower bound"},
        {&r8, 775'200, 3, 59'477, true, "52,290 + 35,200 x 20.42 % = 59,477.84"},
        {&r2, 775'200, 3, 61'167, true, "53,980 + 7,187.84"},
        {&r8, 789'999, 0, 81'890 - 1, true, "71,680 + 49,999 x 20.42 % = 81,889.79"},
        {&r8, 790'000, 0, 81'890, true, "the next formula row"},
        {&r8, 3'500'000, 0, 1'125'270, true, "the open-ended last row at its bound"},
        {&r8, 4'000'000, 7, 1'080'000 + 229'725, true, "500,000 x 45.945 %"},
        {&r8, 1e12, 0, 459'449'517'195, true, "1,125,270 + 459,448,391,925: still exact"},
        {&r8, -1, 0, 0, false, "below 0: no row"},
        {&r8, 200'000, 8, 0, false, "no column for 8 dependents"},
    };
    for (const row& r : rows) {
        const edition_table_result got = edition_table_tax(*r.table, r.base, r.dependents);
        EXPECT_EQ(got.tax, r.tax) << r.base << ": " << r.what;
        EXPECT_EQ(got.by_formula, r.by_formula) << r.base << ": " << r.what;
    }
}

TEST(edition_table_tax, every_row_at_its_bounds_for_every_dependents_count) {
    for (tax_edition edition : {reiwa2, reiwa8}) {
        const edition_table table = shipped_edition(edition);
        for (const edition_row& row : table.rows)
            for (int d = 0; d < 8; ++d) {
                EXPECT_EQ(edition_table_tax(table, double(row.from), d).tax, row.tax[d])
                    << edition_name(edition) << " " << row.from << ", " << d << " dependents";
                EXPECT_EQ(edition_table_tax(table, row.to - 0.01, d).tax, row.tax[d])
                    << edition_name(edition) << " " << row.to << " - 1 sen";
            }
        for (const formula_row& row : table.over)
            for (int d = 0; d < 8; ++d)
                EXPECT_EQ(edition_table_tax(table, double(row.from), d).tax, row.tax[d])
                    << edition_name(edition) << " formula row from " << row.from;
    }
}

// Where the rule and the table differ by more than 10 yen at the midpoint of a table row: the
// table's no-tax band reaches a little further than the rule's. The table values stand.
struct wide_difference {
    tax_edition edition;
    std::int64_t row_from;
    int dependents;
    std::int64_t table, rule;
};
constexpr wide_difference known_differences[] = {
    {reiwa2, 117'000, 1, 0, 30},  {reiwa2, 157'000, 2, 0, 30}, {reiwa2, 203'000, 3, 0, 60},
    {reiwa2, 248'000, 4, 0, 70},  {reiwa2, 293'000, 5, 0, 60}, {reiwa8, 135'000, 1, 0, 90},
    {reiwa8, 169'000, 2, 0, 30},  {reiwa8, 215'000, 3, 0, 60}, {reiwa8, 260'000, 4, 0, 70},
    {reiwa8, 305'000, 5, 0, 100}, {reiwa8, 344'000, 6, 0, 70}, {reiwa8, 383'000, 7, 0, 50},
};

TEST(edition_tax, rule_and_table_agree_within_ten_yen_at_every_row_midpoint) {
    using key = std::tuple<tax_edition, std::int64_t, int>;
    std::map<key, std::pair<std::int64_t, std::int64_t>> wide;
    for (tax_edition edition : {reiwa2, reiwa8}) {
        const edition_table table = shipped_edition(edition);
        for (const edition_row& row : table.rows)
            for (int d = 0; d < 8; ++d) {
                const double middle = (row.from + row.to) / 2.0;
                const std::int64_t by_table = edition_table_tax(table, middle, d).tax;
                const std::int64_t by_rule = edition_rule_tax(edition, middle, d);
                if (std::llabs(by_table - by_rule) > 10)
                    wide[{edition, row.from, d}] = {by_table, by_rule};
            }
    }
    std::map<key, std::pair<std::int64_t, std::int64_t>> expected;
    for (const wide_difference& k : known_differences)
        expected[{k.edition, k.row_from, k.dependents}] = {k.table, k.rule};
    EXPECT_EQ(wide, expected);
}

// Above the tables the formula rows add the same rate for every dependents count, while the
// rule lets dependents keep part of the pay in a lower band: the two part by up to tens of
// thousands of yen. The largest difference (table minus rule) at each formula row's midpoint
// (500,000 yen into the open-ended last row), over 0 to 7 dependents.
TEST(edition_tax, formula_rows_against_the_rule) {
    struct row {
        tax_edition edition;
        std::int64_t from;
        std::int64_t largest;  // table - rule, the largest in size
    };
    const row rows[] = {
        {reiwa2, 740'000, 0},        {reiwa2, 780'000, 2'610},    {reiwa2, 950'000, 29'728},
        {reiwa2, 1'700'000, 45'754}, {reiwa2, 2'170'000, 45'738}, {reiwa2, 2'210'000, 45'738},
        {reiwa2, 2'250'000, 45'740}, {reiwa2, 3'500'000, 56'845}, {reiwa8, 740'000, 0},
        {reiwa8, 790'000, 2'610},    {reiwa8, 960'000, 29'498},   {reiwa8, 1'710'000, 44'514},
        {reiwa8, 2'130'000, 45'398}, {reiwa8, 2'170'000, 45'398}, {reiwa8, 2'210'000, 45'398},
        {reiwa8, 2'250'000, 45'390}, {reiwa8, 3'500'000, 56'495},
    };
    for (const row& r : rows) {
        const edition_table table = shipped_edition(r.edition);
        const formula_row* f = nullptr;
        for (const formula_row& candidate : table.over)
            if (candidate.from == r.from) f = &candidate;
        ASSERT_NE(f, nullptr) << r.from;
        const double middle = f->to ? (f->from + *f->to) / 2.0 : f->from + 500'000.0;
        std::int64_t largest = 0;
        for (int d = 0; d < 8; ++d) {
            const std::int64_t difference =
                edition_table_tax(table, middle, d).tax - edition_rule_tax(r.edition, middle, d);
            if (std::llabs(difference) > std::llabs(largest)) largest = difference;
        }
        // Within ten yen counts as agreeing.
        EXPECT_EQ(std::llabs(largest) <= 10 ? 0 : largest, r.largest)
            << edition_name(r.edition) << " from " << r.from;
    }
}

TEST(premium_of, the_fifty_sen_rule_and_truncation) {
    const premium_rate five_and_half{55, premium_rounding::fifty_sen, 2025, 4};
    const premium_rate six{60, premium_rounding::fifty_sen, 2023, 4};
    const premium_rate old_four{40, premium_rounding::truncate, 0, 0};
    struct row {
        double wage;
        premium_rate rate;
        double premium;
        const char* what;
    };
    const row rows[] = {
        {183'000, five_and_half, 1'006, "1,006.5: exactly 50 sen is dropped"},
        {183'100, five_and_half, 1'007, "1,007.05: 5 sen is dropped"},
        {200'100, five_and_half, 1'101, "1,100.55: more than 50 sen is raised"},
        {183'001, five_and_half, 1'007, "1,006.5055: just past 50 sen"},
        {250'000, six, 1'500, "whole yen"},
        {0.1f + 0.2f, six, 0, "a wage with a float's fraction: 0.0018 yen"},
        {1'234.56f, five_and_half, 7, "taken to the sen: 6.79 yen"},
        {-183'000, five_and_half, -1'006, "a negative wage keeps its sign"},
        {123'456, old_four, 493, "the first rules: 493.824 truncated"},
        {200'100, old_four, 800, "800.4 truncated"},
    };
    for (const row& r : rows) EXPECT_EQ(premium_of(r.wage, r.rate), r.premium) << r.what;
}

}  // namespace
