// Which box of a window's control arrays holds which field of which payslip. The main window
// and the print layout index their row arrays differently: in the main window the middle
// payslip's rows run from the bottom up, in the print layout the right payslip's.
#pragma once

#include <array>

#include "model/payslip.h"

using panel_rows = std::array<std::array<int, row_count>, payslip_count>;  // [payslip][row]
using panel_boxes = std::array<int, payslip_count>;                        // [payslip]

// The main window (Form1).
struct form1_index {
    // Text2, Text3, Text6, Text7: the row's label and amount, earnings and deductions.
    static constexpr panel_rows rows{{{0, 1, 2, 3, 4}, {9, 8, 7, 6, 5}, {10, 11, 12, 13, 14}}};
    // Check1, Check2: the row's flag box in column 1 (課税, 計算) and column 2 (報酬, 控除).
    static constexpr std::array<panel_rows, 2> flags{{
        {{{0, 1, 2, 3, 4}, {19, 18, 17, 16, 15}, {20, 21, 22, 23, 24}}},
        {{{5, 6, 7, 8, 9}, {14, 13, 12, 11, 10}, {25, 26, 27, 28, 29}}},
    }};
    // Text4, Text5: the gross total and the deduction total with their labels.
    static constexpr panel_boxes gross{0, 3, 4};
    static constexpr panel_boxes deduction_total{1, 2, 5};

    static constexpr int row(int p, int r) { return rows[p][r]; }
    static constexpr int flag(int p, int column, int r) { return flags[column][p][r]; }

    // Deduction flag boxes no one can change: 計算 of rows 3 to 5, 控除 of rows 1 and 2.
    static constexpr bool always_disabled_deduction_flag(int column, int r) {
        return column == 0 ? r >= 2 : r <= 1;
    }
    // Deduction labels of rows 1 and 2 ("所得税", "雇用保険料"), which only the program writes.
    static constexpr bool always_grey_deduction_label(int r) { return r <= 1; }
};

// The print layout (Form3).
struct form3_index {
    static constexpr panel_rows rows{{{0, 1, 2, 3, 4}, {5, 6, 7, 8, 9}, {14, 13, 12, 11, 10}}};
    static constexpr panel_boxes gross{0, 2, 5};
    static constexpr panel_boxes deduction_total{1, 3, 4};

    static constexpr int row(int p, int r) { return rows[p][r]; }
};
