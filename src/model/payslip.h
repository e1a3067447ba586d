// The payslip workspace: the pay period, three payslips side by side, their settings and the
// remembered states of their flag boxes. Plain data; texts are UTF-8, exactly as typed.
#pragma once

#include <array>
#include <cstdint>
#include <string>

constexpr int payslip_count = 3;  // 1 left, 2 middle, 3 right (index 0, 1, 2 in arrays)
constexpr int row_count = 5;      // rows 1 to 5, top to bottom (index 0 to 4)
constexpr int flag_count = 10;    // remembered flags per section: M = 1..5 column 1, 6..10 column 2
constexpr int year_count = 19;    // the year list: 2009 to 2027 (position = year - 2009)
constexpr int month_count = 12;
constexpr int dependents_count = 8;  // the dependents list: "０" to "７"

enum section : int { earnings_section = 0, deductions_section = 1 };

struct payslip_row {
    std::string label;
    std::string amount;                   // as typed; empty means no amount
    std::array<std::int16_t, 2> flags{};  // column 1 then column 2: 0 cleared, 1 ticked

    bool operator==(const payslip_row&) const = default;
};

struct pay_period {
    std::int16_t year_index = -1;   // 0..18 for 2009..2027, -1 when no entry is chosen
    std::int16_t month_index = -1;  // 0..11 for months 1..12, -1 when no entry is chosen
    std::string from_month = "１";
    std::string from_day = "１";
    std::string to_month = "１";
    std::string to_day = "３１";

    bool operator==(const pay_period&) const = default;
};

struct payslip {
    std::string shop_name = "店名・事業名など";
    std::string employee_name = "氏名";
    std::array<payslip_row, row_count> earnings;
    std::string gross_label = "支給額合計";
    std::string gross_total;
    std::array<payslip_row, row_count> deductions;
    std::string deduction_label = "控除額合計";
    std::string deduction_total;
    std::string net_pay_label = "差引支給額";
    std::string net_pay;
    std::int16_t dependents_index = 0;  // 0..7, -1 when no entry is chosen

    bool operator==(const payslip&) const = default;
};

// memN_chkK_M is mem[N - 1][K - 1][M - 1]; iterating N, then K, then M gives the order in
// which the flags are stored (mem1_chk1_1 .. mem1_chk1_10, mem1_chk2_1 .. mem3_chk2_10).
using remembered_flags =
    std::array<std::array<std::array<std::int16_t, flag_count>, 2>, payslip_count>;

struct payslip_workspace {
    pay_period period;
    std::array<payslip, payslip_count> payslips;
    // Employment-insurance class: 0 general business, else agriculture, forestry, sake brewing
    // and construction (the rates by pay month: law_for in model/law.h).
    std::int16_t a_b1 = 0, a_b2 = 0, a_b3 = 0;
    // Income-tax method: 0 the computer special rule, else the monthly tax table.
    std::int16_t jido_hyo1 = 0, jido_hyo2 = 0, jido_hyo3 = 0;
    remembered_flags mem{};
    std::int16_t mem_rock = 0;  // item lock: 0 unlocked, 1 locked

    bool operator==(const payslip_workspace&) const = default;
};

// How messages name payslip index 0..2: "左の明細", "中の明細", "右の明細".
[[nodiscard]] const char* payslip_name(int index);

// The workspace of a first start: the initial texts, rows, flags and settings.
[[nodiscard]] payslip_workspace initial_workspace();

// The settings of payslip index 0..2 (a_b1/jido_hyo1 for index 0, and so on).
[[nodiscard]] std::int16_t& a_b(payslip_workspace& ws, int index);
[[nodiscard]] std::int16_t a_b(const payslip_workspace& ws, int index);
[[nodiscard]] std::int16_t& jido_hyo(payslip_workspace& ws, int index);
[[nodiscard]] std::int16_t jido_hyo(const payslip_workspace& ws, int index);

// The remembered flags of a first start, for every payslip (earnings 1 1 0 0 0 1 1 0 0 1,
// deductions 1 1 0 0 0 0 1 1 0 0).
[[nodiscard]] remembered_flags initial_remembered_flags();

// Copies between the rows' flags and the remembered flags (M = 1..5 column 1, 6..10 column 2).
void copy_row_flags_to_memory(payslip_workspace& ws);
void copy_memory_to_row_flags(payslip_workspace& ws);
