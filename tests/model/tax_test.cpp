// Withholding income tax: the computer special rule, and lookups in the monthly tax table.
#include <gtest/gtest.h>

#include "model/pay_calc.h"
#include "shipped_table.h"

namespace {

// One row for special_rule_tax: the base and the dependents count as the function takes them, the
// expected tax compared exactly by EXPECT_EQ (so the result must come out in whole yen) and a note
// streamed only on failure.
struct special_rule_case {
    double base;
    float dependents;
    double tax;
    const char* what;  // the deduction D and the amount A after deductions behind the tax
};

// The notes show A as the base less D and less 31,667 for the employee and for each dependent:
// 100,000 − 54,167 − 31,667 = 14,166, which gives 710. With one dependent A is −17,501 and the tax
// is 0, so a negative A must give no tax rather than a negative one.
TEST(special_rule_tax, published_cases) {
    const special_rule_case cases[] = {
        {0, 0, 0, "D 54,167, P 31,667, A -85,834"},
        {100'000, 0, 710, "D 54,167, A 14,166"},
        {100'000, 1, 0, "P 63,334, A -17,501"},
        {135'416, 0, 2'480, "top of deduction band 1, A 49,582"},
        {149'999, 0, 2'920, "D 60,000, A 58,332"},
        {200'000, 0, 4'670, "D 75,000, A 93,333"},
        {200'000, 2, 1'500, "P 95,001, A 29,999"},
        {300'000, 0, 8'210, "D 105,000, A 163,333"},
        {500'000, 3, 14'710, "D 145,000, P 126,668, A 228,332"},
        {1'000'000, 0, 128'300, "D 191,667, A 776,666"},
        {2'000'000, 7, 369'000, "D 241,667, P 253,336, A 1,504,997"},
        {-10'000, 0, 0, "a negative base"},
    };
    // EXPECT rather than ASSERT, so every failing row is reported, each with its base and note.
    for (const special_rule_case& c : cases)
        EXPECT_EQ(special_rule_tax(c.base, c.dependents), c.tax) << c.base << ": " << c.what;
}

// The rows also pin the rounding of the tax to 10 yen: 8,125 goes up to 8,130 and 8,124.85 down to
// 8,120, so a half rounds up.
TEST(special_rule_tax, adjacent_bands_join_at_whole_yen) {
    // Each pair straddles a band bound; a wrong rate, constant or bound in either band shows as
    // a different tax on one side.
    const special_rule_case cases[] = {
        {135'417, 0, 2'480, "deduction band 2 starts: D 54,167, A 49,583"},
        {150'000, 0, 2'920, "deduction band 3 starts: D 60,000, A 58,333"},
        {298'810, 0, 8'130, "A 162,500: tax 8,125 goes up to 8,130"},
        {298'812, 0, 8'130, "A 162,501: rate band 2 starts"},
        {298'807, 0, 8'120, "A 162,497: tax 8,124.85 goes down"},
        {439'584, 0, 19'380, "A 275,000"},
        {439'585, 0, 19'380, "A 275,001: rate band 3 starts"},
        {789'815, 0, 80'210, "A 579,166, deduction band 5"},
        {789'816, 0, 80'210, "A 579,167: rate band 4 starts"},
        {971'931, 0, 119'500, "A 750,000, deduction band 6"},
        {971'932, 0, 119'500, "A 750,001: rate band 5 starts"},
        {1'761'405, 0, 367'000, "A 1,500,000"},
        {1'761'406, 0, 367'000, "A 1,500,001: rate band 6 starts"},
    };
    for (const special_rule_case& c : cases)
        EXPECT_EQ(special_rule_tax(c.base, c.dependents), c.tax) << c.base << ": " << c.what;
}

// The last row shows the deduction is rounded up before A is taken: 178,990 gives 80,224.97 and so
// 80,220, while 178,989.6 would give 80,230.
TEST(special_rule_tax, middle_of_bands_and_rounding_up_the_deduction) {
    // Away from the joins, where a neighbour's formula would give another tax.
    const special_rule_case cases[] = {
        {140'000, 0, 2'620, "deduction band 2: D 56,000, A 52,333"},
        {590'886, 0, 44'400, "rate band 3: A 400,130, tax 44,401"},
        {866'668, 0, 96'500, "rate band 4: A 650,000"},
        {789'896, 0, 80'220,
         "D 178,989.6 rounded up to 178,990: A 579,239, tax 80,224.97 (80,230 unrounded)"},
    };
    for (const special_rule_case& c : cases)
        EXPECT_EQ(special_rule_tax(c.base, c.dependents), c.tax) << c.base << ": " << c.what;
}

// A base of 135,416.5 lies between the whole-yen bounds 135,416 and 135,417 and must still land in
// band 1, so the bands must join without a gap for fractions too.
TEST(special_rule_tax, bases_with_a_fraction_between_whole_yen_bounds_fall_in_a_band) {
    const special_rule_case cases[] = {
        {135'416.5, 0, 2'480, "deduction band 1: D 54,167, A 49,582.5"},
        {149'999.5, 0, 2'920, "deduction band 2: D 59,999.8 rounded up to 60,000"},
        {298'811.5, 0, 8'130, "A 162,500.5 at 5 %: 8,125.025"},
    };
    for (const special_rule_case& c : cases)
        EXPECT_EQ(special_rule_tax(c.base, c.dependents), c.tax) << c.base << ": " << c.what;
}

// Eight dependents: 9 × 31,667 = 285,003, so A = 2,000,000 − 241,667 − 285,003 = 1,473,330.
TEST(special_rule_tax, dependents_beyond_the_list_still_reduce_the_tax) {
    // A stored file may carry a count above 7; each dependent takes 31,667 off.
    EXPECT_EQ(special_rule_tax(2'000'000, 8), 358'200);  // P 285,003, A 1,473,330 in rate band 5
}

// A small table: row i covers [1000 i, 1000 (i + 1)); the tax for d dependents is 100 i + d.
tax_table stepped_table() {
    // Every row is overwritten, so no default value survives. Column 0 is the lower bound, column
    // 1 the upper bound and columns 2 to 9 the tax for 0 to 7 dependents.
    tax_table table;
    for (int i = 0; i < tax_table_rows; ++i) {
        auto& row = table.rows[i];
        row[0] = 1000.0f * i;
        row[1] = 1000.0f * (i + 1);
        // A tax of 100 i + d tells both row and column apart: a base of 12,345 lies in row 12, so
        // d dependents read 1,200 + d.
        for (int d = 0; d < 8; ++d) row[2 + d] = 100.0f * i + d;
    }
    return table;  // the limit is 166,000
}

TEST(table_tax, looks_up_the_row_that_covers_the_base) {
    tax_table table = stepped_table();
    // Row 120 now overlaps row 5 (5,000 to 6,000), so a base of 5,500 is covered twice; its row
    // below expects 9,000, the later row.
    table.rows[120] = {5000, 6000, 9000, 9001, 9002, 9003, 9004, 9005, 9006, 9007};

    struct row {
        double base;
        float dependents;
        double tax;
        bool over_limit;
        const char* what;
    };
    // The 99,999.999 and 99,999.99 rows show the base is compared in single precision: the first
    // rounds to 100,000 and lands in row 100, the second stays in row 99. A base below row 0, or a
    // dependents count with no column, gives tax 0 without over_limit, while over_limit follows
    // the base alone, even with 8 dependents.
    const row rows[] = {
        {0, 0, 0, false, "row 0"},
        {4'999.5, 0, 400, false, "inside row 4"},
        {4'000, 0, 400, false, "a lower bound belongs to its row"},
        {7'000, 0, 700, false, "an upper bound belongs to the next row"},
        {99'999.999, 0, 10'000, false, "single-precision rounding reaches 100,000"},
        {99'999.99, 0, 9'900, false, "single precision keeps this below 100,000"},
        {5'500, 0, 9'000, false, "two rows cover the base: the later one wins"},
        {165'999, 0, 16'500, false, "one yen below the limit is looked up"},
        {166'000, 0, 0, true, "the limit itself is beyond the table"},
        {1e300, 0, 0, true, "far beyond the single-precision range"},
        {-1, 0, 0, false, "below row 0: no row, no warning"},
        {-1e300, 0, 0, false, "far below"},
        {30'000, 8, 0, false, "no column for 8 dependents"},
        {200'000, 8, 0, true, "beyond the limit with 8 dependents: still warned"},
    };
    for (const row& r : rows) {
        const table_tax_result result = table_tax(r.base, r.dependents, table);
        EXPECT_EQ(result.tax, r.tax) << r.base << ": " << r.what;
        EXPECT_EQ(result.over_limit, r.over_limit) << r.base << ": " << r.what;
    }
}

TEST(table_tax, each_dependents_count_reads_its_own_column) {
    const tax_table table = stepped_table();
    for (int d = 0; d < 8; ++d)
        EXPECT_EQ(table_tax(12'345, static_cast<float>(d), table).tax, 1200 + d) << d;
}

TEST(table_tax, a_gap_between_rows_gives_no_tax) {
    tax_table table = stepped_table();
    // 10,500 is now in no row: row 10 ends there and row 11 starts at 11,000. The expected result
    // is tax 0 and no over_limit, so a gap is not taken for the end of the table.
    table.rows[10][1] = 10'500;  // row 10 now stops halfway, and row 11 starts at 11,000
    EXPECT_EQ(table_tax(10'499, 0, table).tax, 1000);
    EXPECT_EQ(table_tax(10'500, 0, table).tax, 0);
    EXPECT_FALSE(table_tax(10'500, 0, table).over_limit);
}

TEST(table_tax, shipped_table) {
    const auto rows = shipped_rows();
    // These ASSERTs stop the test before rows[63] or rows[i][2 + d] is indexed when the file is
    // missing or a line is short; shipped_rows returns no rows when the file cannot be read.
    ASSERT_EQ(rows.size(), std::size_t(tax_table_rows));
    for (const auto& row : rows) ASSERT_EQ(row.size(), std::size_t(tax_table_columns));
    const tax_table table = shipped_table();

    // The line "199000,201000,4770,3140,1530,0,..." of gensen.csv.
    EXPECT_EQ(table_tax(200'000, 0, table).tax, 4'770);
    EXPECT_EQ(table_tax(200'000, 2, table).tax, 1'530);
    EXPECT_EQ(table_tax(200'000, 3, table).tax, 0);
    // 201,000 is the upper bound of the line above, so it belongs to the next line, rows[63].
    EXPECT_EQ(table_tax(201'000, 0, table).tax, rows[63][2]) << "the next line's row";
    EXPECT_EQ(table_tax(87'999, 0, table).tax, 0) << "below 88,000 there is no tax";
    EXPECT_EQ(table_tax(88'000, 0, table).tax, 130);
    EXPECT_EQ(table_tax(499'999, 0, table).tax, 29'400) << "the last line";
    EXPECT_TRUE(table_tax(500'000, 0, table).over_limit) << "the table ends at 500,000";

    // Every line is found at its lower bound, for every dependents count.
    for (int i = 0; i < tax_table_rows; ++i)
        for (int d = 0; d < 8; ++d)
            EXPECT_EQ(table_tax(rows[i][0], static_cast<float>(d), table).tax, rows[i][2 + d])
                << "line " << i + 1 << ", " << d << " dependents";
}

}  // namespace
