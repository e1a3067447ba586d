// The year's books: each employee's months gathered from payslip files (and the month on screen),
// counted once each, and laid out as a year's sheet with its totals, exactly in sen; the sheet as
// CSV text, and the year's totals the year-end adjustment starts from.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "model/pay_calc.h"
#include "model/pay_day.h"
#include "model/payslip.h"

// One payslip file as read, or the month on screen.
struct payslip_source {
    std::string name;          // the file's path below the payslip folder ("2026/2026-1.dat")
    std::int64_t changed = 0;  // when the file was last changed; larger is later
    bool on_screen = false;    // the month on screen, not saved as it stands
    payslip_workspace workspace;
};

// Who an employee is: the shop name and the name, without blanks (name_key).
struct employee_id {
    std::string shop, name;

    auto operator<=>(const employee_id&) const = default;
};

struct employee {
    employee_id id;
    std::string shop, name;  // as first met, for the user to read
};

// One source's payslips of one employee for one month: usually one panel, two or three when a
// file holds the same employee in more than one panel (they are added together).
struct month_candidate {
    int source = 0;           // index into year_books::sources
    std::vector<int> panels;  // 0 left, 1 middle, 2 right
};

// An employee's month, with every source that holds it. One candidate counts.
struct employee_month {
    int employee = 0;     // index into year_books::employees
    calendar_month wage;  // the month the pay is for (the file's year and month)
    calendar_month paid;  // the month it is handed over in, by the shop's pay day
    std::vector<month_candidate> candidates;  // the file changed last first
    // The candidates do not all show the same figures: the user must know which one counts.
    bool differ = false;
};

// A source that was read but gives no month: its year or month is not chosen.
struct source_left_out {
    std::string name;
    std::string reason;
};

struct year_books {
    std::vector<payslip_source> sources;
    std::vector<employee> employees;     // ordered by shop, then name
    std::vector<employee_month> months;  // ordered by employee, then month of payment
    std::vector<source_left_out> left_out;
};

// Whether a payslip's name box names an employee: not empty once blanks are set aside, and not
// the caption "氏名" a new payslip shows.
[[nodiscard]] bool names_an_employee(const std::string& employee_name);

// Gathers the months of `sources` (the saved files, then at most one on screen), their pay
// handed over as `paid` says. For each employee and month the saved files that hold it are the
// candidates, the one changed last first (on a tie, the later name). The month on screen is a
// candidate only where no saved file holds that month for that employee, or where it shows
// other figures than the file that counts (then second, so that the saved file still counts).
[[nodiscard]] year_books gather_books(std::vector<payslip_source> sources, paid_in paid);

// The years in which some month's pay was handed over, oldest first.
[[nodiscard]] std::vector<int> years_of(const year_books& books);
// The employees with a month paid in `year`, as indices into books.employees, in their order.
[[nodiscard]] std::vector<int> employees_in(const year_books& books, int year);

// The candidate the user picked for each month that has more than one: key (employee, wage
// month as year * 100 + month), value the candidate's index. A month not in it counts its first.
using month_choices = std::map<std::pair<int, int>, int>;
[[nodiscard]] int chosen_candidate(const employee_month& month, const month_choices& choices);
[[nodiscard]] std::pair<int, int> choice_key(const employee_month& month);

// --- the sheet --------------------------------------------------------------------------------

// One line of the sheet: a month, or the year's total. Amounts in sen.
struct sheet_line {
    calendar_month paid, wage;             // {0, 0} on the total line
    std::vector<std::int64_t> earnings;    // by year_sheet::earnings_labels
    std::int64_t gross = 0;                // 支給額合計: every earnings row
    std::int64_t taxable = 0;              // 課税支給額: the rows whose 課税 flag is ticked
    std::vector<std::int64_t> deductions;  // by year_sheet::deduction_labels
    std::int64_t social_insurance = 0;     // 社会保険料等: 控除 ticked, but the tax row
    std::int64_t after_social_insurance = 0;  // 社会保険料等控除後の金額
    int dependents = -1;                      // 扶養人数; -1 on the total line or none chosen
    std::int64_t income_tax = 0;              // 所得税: deduction row 1
    std::int64_t employment_insurance = 0;    // 雇用保険料: deduction row 2
    std::int64_t deduction_total = 0;         // 控除額合計: every deduction row
    std::int64_t net_pay = 0;                 // 差引支給額
    // 雇用保険料 of the months whose 控除 flag on that row is not ticked, which 社会保険料等 then
    // leaves out: the year-end adjustment counts it as social insurance all the same.
    std::int64_t employment_insurance_not_deducted = 0;

    bool not_calculated = false;  // the totals shown do not follow from the rows: 未計算
    bool unsaved = false;         // the month on screen, not saved: 未保存
    bool duplicate = false;       // files hold this month with other figures: 重複
    bool unread = false;          // an amount was not read whole, or rounded below a sen
    std::string source;           // the file counted, or "画面（未保存）"
};

struct year_sheet {
    int year = 0;
    std::string shop, name;  // as the user reads them; empty name for a sheet of every employee
    std::vector<std::string> earnings_labels;   // as first met in the year
    std::vector<std::string> deduction_labels;  // rows 3 to 5 as first met in the year
    std::vector<sheet_line> lines;              // by month of payment
    sheet_line total;
};

// The sheet of employee `who` (index into books.employees) for the months paid in `year`, the
// duplicates counted as `choices` say. A month whose totals a calculation would change
// (figures_out_of_date, by `tables` and the shop's `paid`) is marked not calculated. Every line
// shows what its rows add up to, never the total boxes as typed.
[[nodiscard]] year_sheet sheet_of(const year_books& books, int who, int year,
                                  const month_choices& choices, const pay_tables& tables,
                                  paid_in paid);
// The sheets of every employee of `year`, all with the same columns (the labels met in any of
// them, in first-met order), in books.employees' order.
[[nodiscard]] std::vector<year_sheet> sheets_of_year(const year_books& books, int year,
                                                     const month_choices& choices,
                                                     const pay_tables& tables, paid_in paid);

// What the remarks column shows for a line: "未計算 未保存 重複 読取注意", blanks between.
[[nodiscard]] std::string remarks_of(const sheet_line& line);
// An amount in sen as the sheet shows it: "250,000", "1,234.50", "-500"; `grouped` false leaves
// out the commas, as a spreadsheet reads it.
[[nodiscard]] std::string sen_text(std::int64_t sen, bool grouped = true);
// "2026年1月" for a month; "合計" for {0, 0}.
[[nodiscard]] std::string month_text(calendar_month month);

// The column captions of a sheet, in order, as the screen, the CSV and the page show them.
[[nodiscard]] std::vector<std::string> sheet_captions(const year_sheet& sheet);
// The cells of one line under those captions.
[[nodiscard]] std::vector<std::string> sheet_cells(const year_sheet& sheet, const sheet_line& line,
                                                   bool grouped = true);

// The sheets as CSV: UTF-8 with a byte order mark, CR LF after every line, every field quoted
// ("" for a quote inside). With `name_column`, each line starts with the shop and the name, for
// the sheets of every employee in one file.
[[nodiscard]] std::string sheet_csv(const std::vector<year_sheet>& sheets, bool name_column);

// A file name for the year's sheet: "年間集計_2026_山田太郎.csv", "年間集計_2026_全員.csv" for
// an empty name (every employee); characters a file system refuses (/ \ : * ? " < > | and
// control characters) become "_", and blanks are left out.
[[nodiscard]] std::string sheet_file_name(int year, const std::string& name,
                                          const std::string& extension);

// --- the year-end adjustment ------------------------------------------------------------------

// What the year-end adjustment takes from the year's sheet of one employee, in whole yen (a
// fraction of a yen dropped; `fraction_dropped` then says so).
struct employee_year_totals {
    std::string shop, name;
    int year = 0;
    std::int64_t pay = 0;      // 課税支給額 of the year: pay and allowances that are taxed
    std::int64_t bonuses = 0;  // 0: the sheet cannot tell a bonus from other pay
    std::int64_t social_insurance = 0;  // 社会保険料等, with 雇用保険料 always counted once
    std::int64_t tax_withheld = 0;      // 所得税 of the year
    bool fraction_dropped = false;
    bool doubtful_month = false;  // a month not calculated, unsaved, read with doubt or a duplicate
};
[[nodiscard]] employee_year_totals year_totals_of(const year_sheet& sheet);
