// The main window and the year-end adjustment: opening the window of an employee and year, the
// difference put on a payslip at the user's request, and the windows closed with the main one.
#include <QCheckBox>
#include <QLineEdit>
#include <cstdio>

#include "model/number_text.h"
#include "model/year_end.h"
#include "ui/box_index.h"
#include "ui/form1.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/text.h"
#include "ui/year_end_window.h"

namespace {

// The difference goes in as 年末調整還付 when negative and as 年末調整徴収 otherwise. A payslip that already
// has either label is refused, so pressing twice cannot enter the difference twice.
constexpr const char* refund_label = "年末調整還付";
constexpr const char* collect_label = "年末調整徴収";
// The deduction rows the difference may go into: below 所得税 and 雇用保険料, which the
// calculation writes.
constexpr int first_free_row = 2;

bool is_blank(const QString& text) { return name_key(to_utf8(text)).empty(); }

}  // namespace

// A visible window for the same year and employee is brought to the front and returned instead of
// opening a second one. Hidden children are passed over, so a closed window does not block a new
// one.
year_end_window* Form1::open_year_end(const year_end_source& source) {
    for (year_end_window* open : findChildren<year_end_window*>(Qt::FindDirectChildrenOnly))
        if (open->isVisible() && open->year() == source.year &&
            same_employee(open->shop(), open->employee(), source.shop, source.employee)) {
            show_in_front(open);
            return open;
        }
    // The window is a direct child of this one, which is how close_year_end_windows and
    // save_year_end_windows find it later.
    auto* window = new year_end_window(
        source, program_places{folder_, shipped_folder_},
        [this](const std::string& shop, const std::string& employee, std::int64_t difference) {
            return put_year_end_difference(shop, employee, difference);
        },
        this);
    show_in_front(window);
    return window;
}

result<std::string> Form1::put_year_end_difference(const std::string& shop,
                                                   const std::string& employee,
                                                   std::int64_t difference) {
    const std::string who = "「" + employee + "」（" + shop + "）";
    // Exactly one payslip on screen must match the shop and employee. With none, or with two or
    // more, the failure returns before any box is touched.
    std::vector<int> holding;
    for (int p = 0; p < payslip_count; ++p)
        if (same_employee(to_utf8(Text10[p]->text()), to_utf8(Text1[p]->text()), shop, employee))
            holding.push_back(p);
    if (holding.empty())
        return failure{"画面の明細に" + who +
                       "の明細がありません。\n店名と氏名がこの人の明細を画面に出してから、もう一度"
                       "押してください。明細には何も書いていません。"};
    if (holding.size() > 1)
        return failure{who +
                       "の明細が画面に2つ以上あります。\nどの明細に入れるか決められない"
                       "ので、何も書いていません。"};
    const int p = holding.front();
    const std::string panel = payslip_name(p);
    // All the checks run before anything is written, so every failure leaves the payslip exactly
    // as it was.
    for (int r = 0; r < row_count; ++r) {
        const QString label = Text6[form1_index::row(p, r)]->text().trimmed();
        if (label == to_qstring(refund_label) || label == to_qstring(collect_label))
            return failure{panel + "にはもう「" + to_utf8(label) + "」の行があります。\n" +
                           "二重に入らないよう、何も書いていません。直すときは、その行を消してか"
                           "ら、もう一度押してください。"};
    }
    // Rows are searched from first_free_row upward, and the first one whose label and amount are
    // both blank is taken. For example, if rows 2 and 4 are blank, row is 2 and the message says
    // 3行目.
    int row = -1;
    for (int r = first_free_row; r < row_count && row < 0; ++r) {
        const int i = form1_index::row(p, r);
        if (is_blank(Text6[i]->text()) && is_blank(Text7[i]->text())) row = r;
    }
    if (row < 0)
        return failure{panel + "の控除の欄に空いている行（項目名も金額もない行）がありません。\n" +
                       "何も書いていません。行をひとつ空けてから、もう一度押してください。"};

    const int i = form1_index::row(p, row);
    const char* label = difference < 0 ? refund_label : collect_label;
    // Neither recalculated nor in the tax base: the year's tax is settled by the adjustment.
    Check2[form1_index::flag(p, 0, row)]->setChecked(false);
    Check2[form1_index::flag(p, 1, row)]->setChecked(false);
    Text6[i]->setText(to_qstring(label));
    // The amount keeps its sign, so a refund of 1500 is stored as "-1500".
    Text7[i]->setText(to_qstring(std::to_string(difference)));
    chk_set();
    // The change is saved at once, but the totals stay as they were until 計算 is pressed, which the
    // returned message asks for.
    warn_unsaved(save_settings_file());
    return panel + "の控除の" + std::to_string(row + 1) + "行目に「" + label + "」" +
           (difference < 0 ? "-" : "") + grouped_number(difference < 0 ? -difference : difference) +
           "円を入れました。\n「計算」を押して、合計と差引支給額を出し直してください。";
}

// Stops at the first window that refuses to close and returns false, leaving the later windows
// open.
bool Form1::close_year_end_windows() {
    for (year_end_window* window : findChildren<year_end_window*>(Qt::FindDirectChildrenOnly))
        if (window->isVisible() && !window->close()) return false;
    return true;
}

// Every visible window is tried, even after one fails. Failures go only to standard error because
// nobody may be there to answer.
void Form1::save_year_end_windows() {
    for (year_end_window* window : findChildren<year_end_window*>(Qt::FindDirectChildrenOnly))
        if (window->isVisible() && !window->save_quietly())
            std::fprintf(stderr, "年末調整の申告（%s）を保存できませんでした。\n",
                         to_utf8(window->windowTitle()).c_str());
}
