// The payslip workspace of a first start, and the copies between row flags and remembered flags.
#include "model/payslip.h"

#include <cassert>

namespace {

// Position r is row r+1, so rows 3 and 4 of each section start with no label.
constexpr std::array<const char*, row_count> earnings_labels{"基本給", "時間外賃金", "", "",
                                                             "通勤手当"};
constexpr std::array<const char*, row_count> deduction_labels{"所得税", "雇用保険料", "健康保険料",
                                                              "", "前払金"};

// Position n names payslip index n's field (0 is a_b1), which a_b() reads or returns by reference;
// jido_hyo_fields below follows the same order.
constexpr std::array<std::int16_t payslip_workspace::*, payslip_count> a_b_fields{
    &payslip_workspace::a_b1, &payslip_workspace::a_b2, &payslip_workspace::a_b3};
constexpr std::array<std::int16_t payslip_workspace::*, payslip_count> jido_hyo_fields{
    &payslip_workspace::jido_hyo1, &payslip_workspace::jido_hyo2, &payslip_workspace::jido_hyo3};

// Any section other than earnings_section gives the deduction rows.
std::array<payslip_row, row_count>& section_rows(payslip& slip, int section) {
    return section == earnings_section ? slip.earnings : slip.deductions;
}

}  // namespace

payslip_workspace initial_workspace() {
    payslip_workspace ws;
    for (payslip& slip : ws.payslips) {
        for (int r = 0; r < row_count; ++r) {
            slip.earnings[r].label = earnings_labels[r];
            slip.deductions[r].label = deduction_labels[r];
        }
    }
    // The memory is filled first and then copied into the rows, since each row's flags start as
    // {0, 0} and would otherwise stay cleared.
    ws.mem = initial_remembered_flags();
    copy_memory_to_row_flags(ws);
    return ws;
}

const char* payslip_name(int index) {
    assert(index >= 0 && index < payslip_count);
    constexpr std::array<const char*, payslip_count> names{"左の明細", "中の明細", "右の明細"};
    return names[index];
}

std::int16_t& a_b(payslip_workspace& ws, int index) {
    assert(index >= 0 && index < payslip_count);
    return ws.*a_b_fields[index];
}

std::int16_t a_b(const payslip_workspace& ws, int index) {
    assert(index >= 0 && index < payslip_count);
    return ws.*a_b_fields[index];
}

std::int16_t& jido_hyo(payslip_workspace& ws, int index) {
    assert(index >= 0 && index < payslip_count);
    return ws.*jido_hyo_fields[index];
}

std::int16_t jido_hyo(const payslip_workspace& ws, int index) {
    assert(index >= 0 && index < payslip_count);
    return ws.*jido_hyo_fields[index];
}

remembered_flags initial_remembered_flags() {
    // Positions 1..5 are column 1 of rows 1..5 and positions 6..10 are column 2. In earnings,
    // column 1 (taxable) is ticked for rows 1–2 and column 2 (insurable) for rows 1, 2 and 5. In
    // deductions, column 1 (calculate) is ticked for rows 1–2 and column 2 (deduct) for rows 2–3.
    constexpr std::array<std::int16_t, flag_count> earnings{1, 1, 0, 0, 0, 1, 1, 0, 0, 1};
    constexpr std::array<std::int16_t, flag_count> deductions{1, 1, 0, 0, 0, 0, 1, 1, 0, 0};
    remembered_flags mem{};
    for (auto& sections : mem) {
        sections[earnings_section] = earnings;
        sections[deductions_section] = deductions;
    }
    return mem;
}

void copy_row_flags_to_memory(payslip_workspace& ws) {
    for (int n = 0; n < payslip_count; ++n)
        for (int k : {earnings_section, deductions_section})
            for (int r = 0; r < row_count; ++r) {
                const payslip_row& row = section_rows(ws.payslips[n], k)[r];
                // Row r's column 1 goes to position r and column 2 to row_count + r: r = 4, column
                // 2 gives position 9 (memN_chkK_10).
                ws.mem[n][k][r] = row.flags[0];
                ws.mem[n][k][row_count + r] = row.flags[1];
            }
}

void copy_memory_to_row_flags(payslip_workspace& ws) {
    for (int n = 0; n < payslip_count; ++n)
        for (int k : {earnings_section, deductions_section})
            for (int r = 0; r < row_count; ++r) {
                payslip_row& row = section_rows(ws.payslips[n], k)[r];
                // Inverse of copy_row_flags_to_memory, with the same positions, so a round trip
                // leaves every flag as it was.
                row.flags[0] = ws.mem[n][k][r];
                row.flags[1] = ws.mem[n][k][row_count + r];
            }
}
