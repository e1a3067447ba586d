// What a printed payslip page shows: the title, the period line and each payslip's texts exactly
// as the main window's boxes hold them; which page a print command makes, and the PDF file name
// proposed for it.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "model/payslip.h"

// The five pages the program prints or writes as PDF: the three payslips side by side, one of
// them alone at the left edge, or the main window itself.
enum class print_choice { all, left, middle, right, screen };

// The print command of print button `index` (0 全部印刷, 1 左印刷, 2 中印刷, 3 右印刷).
[[nodiscard]] print_choice print_choice_of_button(int index);
// The payslip (0 left, 1 middle, 2 right) a single-payslip choice prints; -1 for all and screen.
[[nodiscard]] int single_payslip(print_choice choice);

struct print_texts {
    std::string title;        // "2009年1": the year and month from the list positions
    std::string period_line;  // "期間 1月1日 ～ 1月31日"
    // Every text of each payslip as its box holds it; the flags and dependents are not printed.
    std::array<payslip, payslip_count> payslips;

    bool operator==(const print_texts&) const = default;
};

// "2009年1": year 2009 + year_index (2009 when no entry is chosen, index -1) and month
// month_index + 1 (at least 1), in half-width digits.
[[nodiscard]] std::string print_title(int year_index, int month_index);

// "期間 " from-month "月" from-day "日 ～ " to-month "月" to-day "日", each period text made
// half-width and stripped of leading and trailing blanks; "～" is U+FF5E.
[[nodiscard]] std::string period_line(const pay_period& period);

// The texts the print layout shows for `ws`: copied, never recalculated.
[[nodiscard]] print_texts print_texts_of(const payslip_workspace& ws);

// The longest file name, in bytes, of the common Linux file systems (ext4, xfs, btrfs).
constexpr std::size_t longest_file_name = 255;

// The title of the page of `choice`, which is the name proposed for its PDF file without ".pdf".
[[nodiscard]] std::string pdf_title(const print_texts& texts, print_choice choice);
// The name proposed for the PDF file of `choice`: "2009年1月分給与.pdf", with the employee's name
// for a single payslip ("2009年1月分給与_山田太郎.pdf") and "_画面" for the window. Characters a
// file name cannot hold on this or another common system (/ \ : * ? " < > | and control
// characters) become "_"; blanks around the name are dropped, and an empty name is left out. A
// name longer than longest_file_name bytes is cut at a whole character to fit, ending in "…"
// before ".pdf".
[[nodiscard]] std::string pdf_file_name(const print_texts& texts, print_choice choice);

// `text` with every character a file name cannot hold replaced by "_", and leading and trailing
// blanks (also the ideographic space) and trailing dots removed.
[[nodiscard]] std::string file_name_part(std::string_view text);
