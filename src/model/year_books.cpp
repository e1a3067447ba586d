// The year's books: gathering each employee's months from payslip files, counting each month
// once, and the year's sheet with its sums in sen.
#include "model/year_books.h"

#include <algorithm>
#include <cassert>
#include <cstdlib>
#include <tuple>

#include "model/csv_text.h"
#include "model/law.h"
#include "model/number_text.h"
#include "model/year_end.h"

namespace {

// Shown in place of a file name for the month on screen, both in left_out and in a sheet line's
// source column.
constexpr const char* screen_source_text = "画面（未保存）";
// The column caption for rows whose label is empty once blanks are set aside; all such rows share
// one column, since their keys are equal.
constexpr const char* unnamed_row = "（項目名なし）";

// Rows 1 and 2 of the deductions are the income tax and the premium the calculation writes;
// rows 3 to 5 are shown by their labels.
constexpr int tax_row = 0, premium_row = 1, first_labelled_deduction = 2;
// Indices into payslip_row::flags: column 0 is the 課税 box that puts an earnings row into taxable
// pay, column 1 the 控除 box that puts a deduction row into social insurance.
constexpr int taxable_flag = 0, deduct_flag = 1;

// A box counts as ticked only when it holds exactly 1; any other value counts as not ticked.
bool ticked(const payslip_row& row, int column) { return row.flags[column] == 1; }

// Year and month folded into one sortable number: 2026 and 3 give 202603. Used in the month map
// keys, in month_choices keys and for ordering.
int month_number(calendar_month m) { return m.year * 100 + m.month; }

// Whether two candidates show the same figures: the same payslips, their names aside (they may
// differ in blanks), with the same settings.
bool same_figures(const year_books& books, const month_candidate& a, const month_candidate& b) {
    // Panels are compared pairwise in their order, so candidates with a different number of panels
    // never match.
    if (a.panels.size() != b.panels.size()) return false;
    const payslip_workspace& x = books.sources[a.source].workspace;
    const payslip_workspace& y = books.sources[b.source].workspace;
    for (std::size_t i = 0; i < a.panels.size(); ++i) {
        const int p = a.panels[i], q = b.panels[i];
        const payslip& s = x.payslips[p];
        const payslip& t = y.payslips[q];
        // The workspace settings a_b and jido_hyo for each panel are compared along with rows,
        // totals, dependents and total captions. Shop and employee names are left out because both
        // candidates were already matched by name_key.
        if (a_b(x, p) != a_b(y, q) || jido_hyo(x, p) != jido_hyo(y, q) ||
            s.earnings != t.earnings || s.deductions != t.deductions ||
            s.gross_total != t.gross_total || s.deduction_total != t.deduction_total ||
            s.net_pay != t.net_pay || s.dependents_index != t.dependents_index ||
            s.gross_label != t.gross_label || s.deduction_label != t.deduction_label ||
            s.net_pay_label != t.net_pay_label)
            return false;
    }
    return true;
}

// Linear search by the blank-free id; on a first meeting, the trimmed names are kept for display.
// The index returned is valid only until sort_employees renumbers the employees.
int find_or_add_employee(year_books& books, const payslip& slip) {
    const employee_id id{name_key(slip.shop_name), name_key(slip.employee_name)};
    for (std::size_t i = 0; i < books.employees.size(); ++i)
        if (books.employees[i].id == id) return static_cast<int>(i);
    books.employees.push_back({id, std::string(trimmed(slip.shop_name, " \t")),
                               std::string(trimmed(slip.employee_name, " \t"))});
    return static_cast<int>(books.employees.size()) - 1;
}

// The months a source holds, as (employee, wage month) with the panels of that employee.
struct source_month {
    int employee;
    calendar_month wage;
    std::vector<int> panels;
};

// Every panel of one source shares the workspace's period, so all entries get the same wage month.
// Panels naming the same employee are grouped into one entry, in panel order. This also adds
// unseen employees to books, and it expects has_chosen_month to have held.
std::vector<source_month> months_of_source(year_books& books, int s) {
    const payslip_workspace& ws = books.sources[s].workspace;
    std::vector<source_month> out;
    // year_index counts from first_list_year and month_index from 0: year_index 2 with month_index
    // 11 gives first_list_year + 2, month 12.
    const calendar_month wage{first_list_year + ws.period.year_index, ws.period.month_index + 1};
    for (int p = 0; p < payslip_count; ++p) {
        // Panels whose name box is blank or still shows the caption give no month.
        if (!names_an_employee(ws.payslips[p].employee_name)) continue;
        const int who = find_or_add_employee(books, ws.payslips[p]);
        auto same = std::find_if(out.begin(), out.end(),
                                 [who](const source_month& m) { return m.employee == who; });
        if (same == out.end())
            out.push_back({who, wage, {p}});
        else
            same->panels.push_back(p);
    }
    return out;
}

// An index outside the lists means the year or month was not chosen, and without both no wage
// month can be formed.
bool has_chosen_month(const payslip_workspace& ws) {
    return ws.period.year_index >= 0 && ws.period.year_index < year_count &&
           ws.period.month_index >= 0 && ws.period.month_index < month_count;
}

// Orders the employees by shop and name, and renumbers the months to match.
void sort_employees(year_books& books) {
    // order is a permutation of the old indices, sorted by id (shop, then name); new_index maps
    // each old index to its new place.
    std::vector<int> order(books.employees.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return books.employees[a].id < books.employees[b].id; });
    std::vector<int> new_index(order.size());
    std::vector<employee> sorted;
    for (std::size_t i = 0; i < order.size(); ++i) {
        new_index[order[i]] = static_cast<int>(i);
        sorted.push_back(std::move(books.employees[order[i]]));
    }
    books.employees = std::move(sorted);
    // The months must be renumbered before they are sorted, because the sort keys on the new
    // indices. Keys of month_choices built later follow these renumbered indices.
    for (employee_month& m : books.months) m.employee = new_index[m.employee];
    std::sort(books.months.begin(), books.months.end(),
              [](const employee_month& a, const employee_month& b) {
                  return std::tuple(a.employee, month_number(a.paid)) <
                         std::tuple(b.employee, month_number(b.paid));
              });
}

}  // namespace

// The key has blanks removed, so "氏 名" and an all-blank box are treated like the caption and like
// an empty box.
bool names_an_employee(const std::string& employee_name) {
    const std::string key = name_key(employee_name);
    return !key.empty() && key != "氏名";
}

// There are four passes. Saved sources come first, grouped by (employee, wage month). Their
// candidates are then ordered newest first. Screen sources are added after the ordering, so a
// saved file still counts by default. Finally the differ flags are set and the employees sorted. A
// source with no chosen month goes only to left_out.
year_books gather_books(std::vector<payslip_source> sources, paid_in paid) {
    year_books books;
    books.sources = std::move(sources);
    // Keyed by employee indices from before sort_employees, so the map is valid only inside this
    // function.
    std::map<std::pair<int, int>, std::size_t> month_at;  // (employee, wage) -> index in months
    std::vector<int> screens;
    for (int s = 0; s < static_cast<int>(books.sources.size()); ++s) {
        const payslip_source& source = books.sources[s];
        if (!has_chosen_month(source.workspace)) {
            books.left_out.push_back({source.on_screen ? screen_source_text : source.name,
                                      "年か月が選ばれていないため、どの月の明細か分かりません。"});
            continue;
        }
        if (source.on_screen) {
            screens.push_back(s);
            continue;
        }
        for (source_month& m : months_of_source(books, s)) {
            const auto key = std::pair(m.employee, month_number(m.wage));
            // try_emplace records the index the month will get if it is new; `added` tells whether
            // that month must still be pushed.
            auto [at, added] = month_at.try_emplace(key, books.months.size());
            if (added)
                books.months.push_back(
                    {m.employee, m.wage, payment_month_of(m.wage, paid), {}, false});
            // Each saved source adds one candidate per month, carrying all its panels for that
            // employee.
            books.months[at->second].candidates.push_back({s, std::move(m.panels)});
        }
    }
    // The file changed last counts by default; of two changed at once, the later name.
    for (employee_month& m : books.months)
        std::stable_sort(m.candidates.begin(), m.candidates.end(),
                         [&](const month_candidate& a, const month_candidate& b) {
                             const payslip_source& x = books.sources[a.source];
                             const payslip_source& y = books.sources[b.source];
                             // Descending on (changed, name): with equal times, "2026/2026-2.dat"
                             // comes before "2026/2026-1.dat". The stable sort keeps the source
                             // order when both are equal.
                             return std::tie(x.changed, x.name) > std::tie(y.changed, y.name);
                         });
    // Handled only after the sort, so a screen candidate is never moved ahead of a saved file.
    for (int s : screens) {
        for (source_month& m : months_of_source(books, s)) {
            const auto key = std::pair(m.employee, month_number(m.wage));
            const month_candidate screen{s, std::move(m.panels)};
            const auto at = month_at.find(key);
            if (at == month_at.end()) {
                month_at.emplace(key, books.months.size());
                books.months.push_back(
                    {m.employee, m.wage, payment_month_of(m.wage, paid), {screen}, false});
            } else if (employee_month& saved = books.months[at->second];
                       !same_figures(books, saved.candidates.front(), screen)) {
                saved.candidates.push_back(screen);
            }
        }
    }
    // Every month is created with at least one candidate, so begin() + 1 is valid; a month with
    // one candidate gets false.
    for (employee_month& m : books.months)
        m.differ = std::any_of(m.candidates.begin() + 1, m.candidates.end(),
                               [&](const month_candidate& c) {
                                   return !same_figures(books, m.candidates.front(), c);
                               });
    // Run last, since the months hold employee indices from find_or_add_employee that the sort
    // rewrites.
    sort_employees(books);
    return books;
}

std::vector<int> years_of(const year_books& books) {
    std::vector<int> years;
    // Each month contributes its payment year; sorting then erasing adjacent equals leaves each
    // year once.
    for (const employee_month& m : books.months) years.push_back(m.paid.year);
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

std::vector<int> employees_in(const year_books& books, int year) {
    std::vector<int> who;
    for (const employee_month& m : books.months)
        if (m.paid.year == year && (who.empty() || who.back() != m.employee))
            who.push_back(m.employee);
    return who;
}

// Keyed by the wage month, not the month of payment: employee 3 with wage month 2026/1 gives (3,
// 202601).
std::pair<int, int> choice_key(const employee_month& month) {
    return {month.employee, month_number(month.wage)};
}

// A missing choice or an index out of range falls back to 0: a stored choice of 2 for a month with
// two candidates gives 0.
int chosen_candidate(const employee_month& month, const month_choices& choices) {
    const auto at = choices.find(choice_key(month));
    if (at == choices.end() || at->second < 0 ||
        at->second >= static_cast<int>(month.candidates.size()))
        return 0;
    return at->second;
}

// --- the sheet --------------------------------------------------------------------------------

namespace {

// Labels are matched by name_key, so labels differing only in blanks share a column. shown keeps
// the trimmed text as first met, and indices never change once given.
struct labels {
    std::vector<std::string> shown, keys;

    std::size_t index_of(const std::string& label) {
        const std::string key = name_key(label);
        const auto at = std::find(keys.begin(), keys.end(), key);
        if (at != keys.end()) return static_cast<std::size_t>(at - keys.begin());
        keys.push_back(key);
        const std::string_view text = trimmed(label, " \t");
        shown.push_back(key.empty() ? unnamed_row : std::string(text));
        return keys.size() - 1;
    }
};

struct column_labels {
    labels earnings, deductions;
};

// A row counts as met when its amount box holds something.
bool met(const payslip_row& row) { return !trimmed(row.amount, " \t").empty(); }

// Visits one candidate per month of this employee paid in `year`, in books.months order, so by
// month of payment.
template <class Visit>
void each_counted_panel(const year_books& books, int who, int year, const month_choices& choices,
                        Visit visit) {
    for (const employee_month& m : books.months) {
        if (m.employee != who || m.paid.year != year) continue;
        const month_candidate& c = m.candidates[chosen_candidate(m, choices)];
        visit(m, c);
    }
}

// Must run before fill_sheet: fill_sheet sizes its amount vectors from keys.size(), so every label
// add_panel will look up has to be registered already. Deduction labels are taken only from row 3
// onward, matching add_panel, which books rows 1 and 2 elsewhere.
void collect_labels(const year_books& books, int who, int year, const month_choices& choices,
                    column_labels& out) {
    each_counted_panel(books, who, year, choices,
                       [&](const employee_month&, const month_candidate& c) {
                           const payslip_workspace& ws = books.sources[c.source].workspace;
                           for (int p : c.panels) {
                               for (const payslip_row& row : ws.payslips[p].earnings)
                                   if (met(row)) out.earnings.index_of(row.label);
                               for (int r = first_labelled_deduction; r < row_count; ++r)
                                   if (met(ws.payslips[p].deductions[r]))
                                       out.deductions.index_of(ws.payslips[p].deductions[r].label);
                           }
                       });
}

// Reads one amount, noting on the line when it was not read whole.
std::int64_t read_sen(const std::string& amount, sheet_line& line) {
    const sen_amount a = amount_in_sen(amount);
    // The line is flagged when the amount is out of range, rounded below a sen, or has a part left
    // unread; the sen returned still counts.
    if (!a.in_range || a.rounded || !unread_part(amount).part.empty()) line.unread = true;
    return a.sen;
}

// Every met earnings row adds to its label column and to gross, and to taxable when 課税 is ticked.
// Every met deduction row adds to deduction_total. Example: an unticked premium row of 1,500 yen
// adds 150,000 sen to employment_insurance and to employment_insurance_not_deducted, and nothing
// to social_insurance.
void add_panel(const payslip& slip, column_labels& columns, sheet_line& line) {
    for (const payslip_row& row : slip.earnings) {
        if (!met(row)) continue;
        const std::int64_t sen = read_sen(row.amount, line);
        line.earnings[columns.earnings.index_of(row.label)] += sen;
        line.gross += sen;
        if (ticked(row, taxable_flag)) line.taxable += sen;
    }
    for (int r = 0; r < row_count; ++r) {
        const payslip_row& row = slip.deductions[r];
        if (!met(row)) continue;
        const std::int64_t sen = read_sen(row.amount, line);
        line.deduction_total += sen;
        if (r == tax_row) {
            line.income_tax += sen;
            // Income tax never counts as social insurance, even with its 控除 box ticked.
            continue;
        }
        if (ticked(row, deduct_flag)) line.social_insurance += sen;
        if (r == premium_row) {
            line.employment_insurance += sen;
            if (!ticked(row, deduct_flag)) line.employment_insurance_not_deducted += sen;
        } else {
            line.deductions[columns.deductions.index_of(row.label)] += sen;
        }
    }
}

// Sizes match because fill_sheet assigns the same column counts to every line and to the total.
// Dependents and the remark flags are not summed, so the total's dependents stays -1.
void add_to_total(sheet_line& total, const sheet_line& line) {
    for (std::size_t i = 0; i < line.earnings.size(); ++i) total.earnings[i] += line.earnings[i];
    for (std::size_t i = 0; i < line.deductions.size(); ++i)
        total.deductions[i] += line.deductions[i];
    total.gross += line.gross;
    total.taxable += line.taxable;
    total.social_insurance += line.social_insurance;
    total.after_social_insurance += line.after_social_insurance;
    total.income_tax += line.income_tax;
    total.employment_insurance += line.employment_insurance;
    total.employment_insurance_not_deducted += line.employment_insurance_not_deducted;
    total.deduction_total += line.deduction_total;
    total.net_pay += line.net_pay;
}

// columns is taken by value so sheets_of_year can hand the same collected labels to each sheet.
// Only the shown texts are moved into the sheet at the end.
year_sheet fill_sheet(const year_books& books, int who, int year, const month_choices& choices,
                      const pay_tables& tables, paid_in paid, column_labels columns) {
    year_sheet sheet;
    sheet.year = year;
    sheet.shop = books.employees[who].shop;
    sheet.name = books.employees[who].name;
    const std::size_t earnings = columns.earnings.keys.size();
    const std::size_t deductions = columns.deductions.keys.size();
    sheet.total.earnings.assign(earnings, 0);
    sheet.total.deductions.assign(deductions, 0);
    each_counted_panel(
        books, who, year, choices, [&](const employee_month& m, const month_candidate& c) {
            const payslip_source& source = books.sources[c.source];
            const payslip_workspace& ws = source.workspace;
            sheet_line line;
            line.paid = m.paid;
            line.wage = m.wage;
            line.earnings.assign(earnings, 0);
            line.deductions.assign(deductions, 0);
            // Dependents come from the first panel only, even when several panels are added
            // together.
            line.dependents = ws.payslips[c.panels.front()].dependents_index;
            line.unsaved = source.on_screen;
            line.duplicate = m.differ;
            line.source = source.on_screen ? screen_source_text : source.name;
            // Built from the workspace's own indices, the same period that produced m.wage.
            const pay_month month{ws.period.year_index, ws.period.month_index, paid};
            for (int p : c.panels) {
                add_panel(ws.payslips[p], columns, line);
                // One out-of-date panel marks the whole line.
                if (figures_out_of_date(ws.payslips[p], month, a_b(ws, p), jido_hyo(ws, p), tables))
                    line.not_calculated = true;
            }
            // Derived from the rows, not the typed total boxes: taxable 300,000 yen with social
            // insurance 45,000 yen gives 255,000 yen.
            line.after_social_insurance = line.taxable - line.social_insurance;
            line.net_pay = line.gross - line.deduction_total;
            add_to_total(sheet.total, line);
            sheet.lines.push_back(std::move(line));
        });
    sheet.earnings_labels = std::move(columns.earnings.shown);
    sheet.deduction_labels = std::move(columns.deductions.shown);
    return sheet;
}

}  // namespace

year_sheet sheet_of(const year_books& books, int who, int year, const month_choices& choices,
                    const pay_tables& tables, paid_in paid) {
    // The labels come from this employee's year only, so the columns differ from sheets_of_year's.
    assert(who >= 0 && who < static_cast<int>(books.employees.size()));
    column_labels columns;
    collect_labels(books, who, year, choices, columns);
    return fill_sheet(books, who, year, choices, tables, paid, std::move(columns));
}

std::vector<year_sheet> sheets_of_year(const year_books& books, int year,
                                       const month_choices& choices, const pay_tables& tables,
                                       paid_in paid) {
    const std::vector<int> who = employees_in(books, year);
    column_labels columns;
    // All employees' labels are gathered before any sheet is filled, so every sheet has the same
    // columns; a sheet shows 0 in columns it never met.
    for (int w : who) collect_labels(books, w, year, choices, columns);
    std::vector<year_sheet> sheets;
    for (int w : who) sheets.push_back(fill_sheet(books, w, year, choices, tables, paid, columns));
    return sheets;
}

// --- texts ------------------------------------------------------------------------------------

std::string remarks_of(const sheet_line& line) {
    std::string out;
    // Words appear in a fixed order with single blanks between; the result is empty when no flag
    // is set.
    const auto add = [&out](bool on, const char* word) {
        if (!on) return;
        if (!out.empty()) out += ' ';
        out += word;
    };
    add(line.not_calculated, "未計算");
    add(line.unsaved, "未保存");
    add(line.duplicate, "重複");
    add(line.unread, "読取注意");
    return out;
}

std::string sen_text(std::int64_t sen, bool grouped) {
    // Division truncates toward zero and the remainder's sign is dropped: -12,345 sen gives yen
    // -123 and rest 45, so "-123.45".
    const std::int64_t yen = sen / 100;
    const std::int64_t rest = std::llabs(sen % 100);
    std::string text = grouped ? grouped_number(yen) : std::to_string(yen);
    // When yen is 0 its text loses the sign: -50 sen gives "0", then "-0", then "-0.50".
    if (sen < 0 && yen == 0) text = "-" + text;
    // A single-digit remainder is padded: 7 sen gives "0.07".
    if (rest != 0) text += (rest < 10 ? ".0" : ".") + std::to_string(rest);
    return text;
}

std::string month_text(calendar_month month) {
    // A year of 0 marks the total line.
    if (month.year == 0) return "合計";
    return std::to_string(month.year) + "年" + std::to_string(month.month) + "月";
}

std::vector<std::string> sheet_captions(const year_sheet& sheet) {
    // The order here must match the cells sheet_cells pushes, column for column.
    std::vector<std::string> out{"支給月", "給与の月"};
    out.insert(out.end(), sheet.earnings_labels.begin(), sheet.earnings_labels.end());
    out.insert(out.end(), {"支給額合計", "課税支給額"});
    out.insert(out.end(), sheet.deduction_labels.begin(), sheet.deduction_labels.end());
    out.insert(out.end(), {"社会保険料等", "社会保険料等控除後の金額", "扶養人数", "所得税",
                           "雇用保険料", "控除額合計", "差引支給額", "備考", "ファイル"});
    return out;
}

std::vector<std::string> sheet_cells(const year_sheet& sheet, const sheet_line& line,
                                     bool grouped) {
    (void)sheet;
    const auto amount = [grouped](std::int64_t sen) { return sen_text(sen, grouped); };
    // The total line is recognised by a payment year of 0; its wage-month cell is left empty.
    const bool total = line.paid.year == 0;
    std::vector<std::string> out{month_text(line.paid), total ? "" : month_text(line.wage)};
    for (std::int64_t sen : line.earnings) out.push_back(amount(sen));
    out.push_back(amount(line.gross));
    out.push_back(amount(line.taxable));
    for (std::int64_t sen : line.deductions) out.push_back(amount(sen));
    out.push_back(amount(line.social_insurance));
    out.push_back(amount(line.after_social_insurance));
    // A dependents value of -1, on the total line or when none is chosen, shows as empty.
    out.push_back(line.dependents < 0 ? "" : std::to_string(line.dependents));
    out.push_back(amount(line.income_tax));
    out.push_back(amount(line.employment_insurance));
    out.push_back(amount(line.deduction_total));
    out.push_back(amount(line.net_pay));
    out.push_back(remarks_of(line));
    out.push_back(line.source);
    return out;
}

namespace {

void csv_line(std::string& out, const std::vector<std::string>& fields) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) out += ',';
        out += csv_quoted(fields[i]);
    }
    // Each record ends in CR LF, including the last.
    out += "\r\n";
}

}  // namespace

std::string sheet_csv(const std::vector<year_sheet>& sheets, bool name_column) {
    // The byte order mark is written even when there are no sheets.
    std::string out(csv_byte_order_mark);
    if (sheets.empty()) return out;
    // The heading comes from the first sheet, so the sheets are expected to share columns, as
    // sheets_of_year's do.
    std::vector<std::string> heading = sheet_captions(sheets.front());
    if (name_column) heading.insert(heading.begin(), {"店名", "氏名"});
    csv_line(out, heading);
    for (const year_sheet& sheet : sheets) {
        const auto write = [&](const sheet_line& line) {
            std::vector<std::string> cells = sheet_cells(sheet, line, false);
            if (name_column) cells.insert(cells.begin(), {sheet.shop, sheet.name});
            csv_line(out, cells);
        };
        for (const sheet_line& line : sheet.lines) write(line);
        // Each sheet's total follows its own months.
        write(sheet.total);
    }
    return out;
}

std::string sheet_file_name(int year, const std::string& name, const std::string& extension) {
    std::string safe;
    // Blanks are removed by name_key. Bytes of multibyte UTF-8 characters are 0x80 or above, so
    // they pass unchanged: "山田 太郎" gives "山田太郎", and "a/b" gives "a_b".
    for (unsigned char c : name_key(name)) {
        const bool refused = c < 0x20 || c == 0x7F ||
                             std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        safe += refused ? '_' : static_cast<char>(c);
    }
    if (safe.empty()) safe = "全員";
    std::string file = "年間集計_" + std::to_string(year) + "_" + safe + extension;
    return file;
}

employee_year_totals year_totals_of(const year_sheet& sheet) {
    employee_year_totals t;
    t.shop = sheet.shop;
    t.name = sheet.name;
    t.year = sheet.year;
    // Truncates toward zero and records any sen dropped: 12,345,678 sen gives 123,456 yen and sets
    // fraction_dropped.
    const auto yen = [&t](std::int64_t sen) {
        if (sen % 100 != 0) t.fraction_dropped = true;
        return sen / 100;
    };
    t.pay = yen(sheet.total.taxable);
    // Ticked premiums are already in social_insurance and unticked ones are in not_deducted, so
    // adding the two counts each premium once.
    t.social_insurance =
        yen(sheet.total.social_insurance + sheet.total.employment_insurance_not_deducted);
    t.tax_withheld = yen(sheet.total.income_tax);
    // One flagged month is enough to mark the whole year as doubtful.
    for (const sheet_line& line : sheet.lines)
        if (line.not_calculated || line.unsaved || line.duplicate || line.unread)
            t.doubtful_month = true;
    return t;
}
