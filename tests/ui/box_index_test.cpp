// Which box holds which row: the main window runs its middle payslip from the bottom up, the
// print layout its right payslip. Every box belongs to exactly one field.
#include "ui/box_index.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(box_index, main_window_rows_run_upwards_in_the_middle_payslip) {
    // Each row gives the payslip and row index, followed by the expected text box and the flag
    // boxes of both columns.
    struct row {
        int payslip, row, text, column1, column2;
    };
    // Rows 1 and 5 of each payslip, as the window's top to bottom order shows them.
    const row rows[] = {
        {0, 0, 0, 0, 5},   {0, 4, 4, 4, 9},    {1, 0, 9, 19, 14},
        {1, 4, 5, 15, 10}, {2, 0, 10, 20, 25}, {2, 4, 14, 24, 29},
    };
    for (const row& r : rows) {
        // The panel and row are streamed so a failure names the case.
        EXPECT_EQ(form1_index::row(r.payslip, r.row), r.text) << r.payslip << "/" << r.row;
        EXPECT_EQ(form1_index::flag(r.payslip, 0, r.row), r.column1) << r.payslip << "/" << r.row;
        EXPECT_EQ(form1_index::flag(r.payslip, 1, r.row), r.column2) << r.payslip << "/" << r.row;
    }
    // Left r, middle 10 - r and right 9 + r for rows r = 1..5.
    for (int r = 1; r <= 5; ++r) {
        EXPECT_EQ(form1_index::row(0, r - 1), r - 1);
        EXPECT_EQ(form1_index::row(1, r - 1), 10 - r);
        EXPECT_EQ(form1_index::row(2, r - 1), 9 + r);
        EXPECT_EQ(form1_index::flag(1, 0, r - 1), 20 - r);
        EXPECT_EQ(form1_index::flag(1, 1, r - 1), 15 - r);
    }
}

TEST(box_index, every_box_holds_one_field) {
    // insert().second is false on a duplicate, so two fields sharing one box fail the check.
    std::set<int> rows, flags, totals, print_rows, print_totals;
    for (int p = 0; p < payslip_count; ++p) {
        for (int r = 0; r < row_count; ++r) {
            EXPECT_TRUE(rows.insert(form1_index::row(p, r)).second);
            EXPECT_TRUE(print_rows.insert(form3_index::row(p, r)).second);
            for (int c = 0; c < 2; ++c)
                EXPECT_TRUE(flags.insert(form1_index::flag(p, c, r)).second);
        }
        EXPECT_TRUE(totals.insert(form1_index::gross[p]).second);
        EXPECT_TRUE(totals.insert(form1_index::deduction_total[p]).second);
        EXPECT_TRUE(print_totals.insert(form3_index::gross[p]).second);
        EXPECT_TRUE(print_totals.insert(form3_index::deduction_total[p]).second);
    }
    // Count and largest value are checked together. With no index below zero, 15 distinct rows up
    // to 14 fill 0..14 with no gap.
    EXPECT_EQ(rows.size(), 15u);
    EXPECT_EQ(*rows.rbegin(), 14);
    // Two columns of 15 rows give 30 flag boxes, the largest 29.
    EXPECT_EQ(flags.size(), 30u);
    EXPECT_EQ(*flags.rbegin(), 29);
    EXPECT_EQ(print_rows.size(), 15u);
    EXPECT_EQ(*print_rows.rbegin(), 14);
    // Six distinct totals per layout; only the largest, 5, is checked.
    EXPECT_EQ(*totals.rbegin(), 5);
    EXPECT_EQ(*print_totals.rbegin(), 5);
}

TEST(box_index, print_layout_runs_upwards_in_the_right_payslip) {
    struct row {
        int payslip, row, main_window, print_layout;
    };
    // The middle payslip's rows match between layouts only in reverse: row 0 is box 9 on the
    // window and box 5 in print. The right payslip is reversed the other way round.
    const row rows[] = {
        {0, 0, 0, 0}, {0, 4, 4, 4}, {1, 0, 9, 5}, {1, 4, 5, 9}, {2, 0, 10, 14}, {2, 4, 14, 10},
    };
    for (const row& r : rows) {
        EXPECT_EQ(form1_index::row(r.payslip, r.row), r.main_window);
        EXPECT_EQ(form3_index::row(r.payslip, r.row), r.print_layout);
    }
    struct total {
        int payslip, main_gross, main_deductions, print_gross, print_deductions;
    };
    // The middle payslip swaps gross and deductions on the window, 3 and 2. The right payslip
    // swaps them in print, 5 and 4.
    const total totals[] = {{0, 0, 1, 0, 1}, {1, 3, 2, 2, 3}, {2, 4, 5, 5, 4}};
    for (const total& t : totals) {
        EXPECT_EQ(form1_index::gross[t.payslip], t.main_gross);
        EXPECT_EQ(form1_index::deduction_total[t.payslip], t.main_deductions);
        EXPECT_EQ(form3_index::gross[t.payslip], t.print_gross);
        EXPECT_EQ(form3_index::deduction_total[t.payslip], t.print_deductions);
    }
}

}  // namespace
