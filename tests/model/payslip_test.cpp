// The workspace of a first start, the settings accessors and the remembered-flag copies.
#include "model/payslip.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected row of the first-start table: the label, then the values expected in flags[0] and
// flags[1], written as ints so they compare directly with the stored flags.
struct initial_row {
    const char* label;
    int column1;
    int column2;
};

TEST(initial_workspace, every_payslip_starts_with_the_initial_rows_and_flags) {
    // The loop below indexes these arrays by r up to row_count, so they hold one entry per row, in
    // screen order.
    const initial_row earnings[] = {
        {"基本給", 1, 1}, {"時間外賃金", 1, 1}, {"", 0, 0}, {"", 0, 0}, {"通勤手当", 0, 1}};
    const initial_row deductions[] = {
        {"所得税", 1, 0}, {"雇用保険料", 1, 1}, {"健康保険料", 0, 1}, {"", 0, 0}, {"前払金", 0, 0}};
    const payslip_workspace ws = initial_workspace();
    for (int n = 0; n < payslip_count; ++n) {
        const payslip& slip = ws.payslips[n];
        for (int r = 0; r < row_count; ++r) {
            // SCOPED_TRACE adds the payslip and row, both counted from 1, to any failure reported
            // during this iteration.
            SCOPED_TRACE("payslip " + std::to_string(n + 1) + ", row " + std::to_string(r + 1));
            EXPECT_EQ(slip.earnings[r].label, earnings[r].label);
            EXPECT_EQ(slip.earnings[r].flags[0], earnings[r].column1) << "taxable";
            EXPECT_EQ(slip.earnings[r].flags[1], earnings[r].column2) << "insurable";
            EXPECT_EQ(slip.deductions[r].label, deductions[r].label);
            EXPECT_EQ(slip.deductions[r].flags[0], deductions[r].column1) << "calculate";
            EXPECT_EQ(slip.deductions[r].flags[1], deductions[r].column2) << "deduct";
            EXPECT_EQ(slip.earnings[r].amount, "");
            EXPECT_EQ(slip.deductions[r].amount, "");
        }
        EXPECT_EQ(slip.dependents_index, 0);
        EXPECT_EQ(slip.gross_total, "");
        EXPECT_EQ(slip.net_pay, "");
    }
    // A period index of -1 means no list position has been chosen yet.
    EXPECT_EQ(ws.period.year_index, -1);
    EXPECT_EQ(ws.period.month_index, -1);
    EXPECT_EQ(ws.mem_rock, 0);
    for (int n = 0; n < payslip_count; ++n) {
        // The indexed accessors are checked rather than the named fields, so that each index from
        // 0 to payslip_count - 1 is exercised.
        EXPECT_EQ(a_b(ws, n), 0) << "payslip " << n + 1;
        EXPECT_EQ(jido_hyo(ws, n), 0) << "payslip " << n + 1;
    }
}

TEST(initial_workspace, remembered_flags_mirror_the_rows) {
    // A first start without a settings file: the boxes and the remembered flags agree, so that
    // confirming at once stores exactly what the window shows.
    payslip_workspace ws = initial_workspace();
    EXPECT_EQ(ws.mem, initial_remembered_flags());
    // The copy is taken before clearing, so the round trip must rebuild the same values from the
    // row flags alone.
    const remembered_flags before = ws.mem;
    ws.mem = {};
    copy_row_flags_to_memory(ws);
    EXPECT_EQ(ws.mem, before);
}

// A distinct value in every remembered flag, so that any crossed index shows.
remembered_flags numbered_flags() {
    // For example, payslip 2, group k = 1 and flag m = 7 give 1000*2 + 100*2 + 8 = 2208, which is
    // the entry named mem2_chk2_8 in the test below.
    remembered_flags mem{};
    for (int n = 0; n < payslip_count; ++n)
        for (int k = 0; k < 2; ++k)
            for (int m = 0; m < flag_count; ++m)
                mem[n][k][m] = static_cast<std::int16_t>(1000 * (n + 1) + 100 * (k + 1) + m + 1);
    return mem;
}

TEST(remembered_flags, each_variable_belongs_to_one_row_and_column) {
    payslip_workspace ws = initial_workspace();
    ws.mem = numbered_flags();
    copy_memory_to_row_flags(ws);

    struct place {
        const char* name;
        int payslip, section, row, column;
        int value;  // the numbered flag memN_chkK_M is N*1000 + K*100 + M
    };
    // Within each group, flags 1 to 5 run down the rows of column 0 and flags 6 to 10 run down
    // column 1. Group chk1 is earnings and chk2 is deductions. For example, flag 8 is (8-1) % 5 =
    // row 2 and (8-1) / 5 = column 1.
    const place places[] = {
        {"mem1_chk1_1", 0, earnings_section, 0, 0, 1101},
        {"mem1_chk1_5", 0, earnings_section, 4, 0, 1105},
        {"mem1_chk1_6", 0, earnings_section, 0, 1, 1106},
        {"mem3_chk1_10", 2, earnings_section, 4, 1, 3110},
        {"mem2_chk2_8", 1, deductions_section, 2, 1, 2208},
        {"mem2_chk2_1", 1, deductions_section, 0, 0, 2201},
        {"mem3_chk2_5", 2, deductions_section, 4, 0, 3205},
    };
    for (const place& p : places) {
        const payslip& slip = ws.payslips[p.payslip];
        // Picks the section's row array with the section constant, then the row within it.
        const payslip_row& row =
            (p.section == earnings_section ? slip.earnings : slip.deductions)[p.row];
        EXPECT_EQ(row.flags[p.column], p.value) << p.name;
    }

    // And back again, every value in its own place.
    ws.mem = {};
    copy_row_flags_to_memory(ws);
    // Comparing the whole structure also shows that the reverse copy leaves no slot crossed or
    // untouched.
    EXPECT_EQ(ws.mem, numbered_flags());
}

TEST(settings, each_index_reaches_its_own_payslips_variables) {
    payslip_workspace ws = initial_workspace();
    for (int i = 0; i < payslip_count; ++i) {
        // Values differ by index, so an accessor that reaches another payslip's variable shows up
        // as a wrong number in the named fields below.
        a_b(ws, i) = static_cast<std::int16_t>(10 + i);
        jido_hyo(ws, i) = static_cast<std::int16_t>(20 + i);
    }
    EXPECT_EQ(ws.a_b1, 10);
    EXPECT_EQ(ws.a_b2, 11);
    EXPECT_EQ(ws.a_b3, 12);
    EXPECT_EQ(ws.jido_hyo1, 20);
    EXPECT_EQ(ws.jido_hyo2, 21);
    EXPECT_EQ(ws.jido_hyo3, 22);
    // Through a const reference the read-only accessors are used, and they must see the same
    // variables.
    const payslip_workspace& read_only = ws;
    EXPECT_EQ(a_b(read_only, 2), 12);
    EXPECT_EQ(jido_hyo(read_only, 1), 21);
}

}  // namespace
