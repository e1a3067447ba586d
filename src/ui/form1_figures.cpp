// The main window's watch over its figures: the totals of a payslip whose figures a calculation
// would now change are marked, an amount the calculation did not read whole is marked, and a
// payslip handed over out of date is handed over only when the user says so.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStringList>

#include "ui/box_index.h"
#include "ui/form1.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

const QColor out_of_date_yellow(255, 236, 120);  // totals a calculation would change
const QColor unread_pink(255, 190, 190);         // an amount not read whole

const QString out_of_date_tip = QStringLiteral("計算し直していません");

QColor box_white() { return QApplication::palette().color(QPalette::Base); }

// The tooltip of an amount box whose reading left `unread` aside; `read` is what the box shows
// after the calculation.
QString unread_tip(const unread_text& unread, const QString& typed, const QString& read) {
    const QString part = to_qstring(unread.part);
    if (unread.whole)
        return QStringLiteral("「%1」は読み取っていません。0 として計算しました。").arg(part);
    return QStringLiteral("「%1」は読み取っていません。\n「%2」を %3 として計算しました。")
        .arg(part, typed.trimmed(), read.isEmpty() ? QStringLiteral("0") : read);
}

// "左の明細", "左の明細と右の明細", "左の明細、中の明細と右の明細".
QString names_of(const QStringList& names) {
    if (names.size() <= 1) return names.value(0);
    return QStringList(names.mid(0, names.size() - 1)).join(u'、') + u'と' + names.back();
}

}  // namespace

// Every change that can alter what a calculation writes: the amounts, the figures themselves,
// the flag boxes, the dependents, the year and the month. The settings are looked at where the
// dialog's choice is stored (store_setting), a whole workspace where it is shown.
void Form1::watch_figures() {
    for (int p = 0; p < payslip_count; ++p) {
        const auto look = [this, p] { show_out_of_date(p); };
        for (int r = 0; r < row_count; ++r) {
            const int i = form1_index::row(p, r);
            for (QLineEdit* amount : {Text3[i], Text7[i]})
                connect(amount, &QLineEdit::textChanged, this, [this, p, amount] {
                    // A mark stays until the text changes.
                    set_figure_warning(amount, {}, unread_pink, box_white());
                    show_out_of_date(p);
                });
            for (int c = 0; c < 2; ++c) {
                const int f = form1_index::flag(p, c, r);
                connect(Check1[f], &QCheckBox::toggled, this, look);
                connect(Check2[f], &QCheckBox::toggled, this, look);
            }
        }
        for (QLineEdit* figure :
             {Text4[form1_index::gross[p]], Text4[form1_index::deduction_total[p]], Text9[p]})
            connect(figure, &QLineEdit::textChanged, this, look);
        connect(Combo3[p], &QComboBox::currentIndexChanged, this, look);
    }
    for (QComboBox* list : {Combo1, Combo2})
        connect(list, &QComboBox::currentIndexChanged, this, [this] { show_out_of_date(); });
}

bool Form1::out_of_date(int p) const {
    const payslip slip = read_payslip(p);
    const pay_month month = chosen_month();
    const std::int16_t k = a_b(workspace_, p), method = jido_hyo(workspace_, p);
    if (calculated_[p] && *calculated_[p] == snapshot_of(slip, month, k, method)) return false;
    return figures_out_of_date(slip, month, k, method, calculation_tables(tables_));
}

void Form1::show_out_of_date(int p) {
    if (holding_marks_ > 0) return;
    const QString tip = out_of_date(p) ? out_of_date_tip : QString();
    for (QLineEdit* figure :
         {Text4[form1_index::gross[p]], Text4[form1_index::deduction_total[p]], Text9[p]})
        set_figure_warning(figure, tip, out_of_date_yellow, lock_grey);
}

void Form1::show_out_of_date() {
    for (int p = 0; p < payslip_count; ++p) show_out_of_date(p);
}

// After 計算: each amount box whose reading left something meaningful aside says so. `typed` is
// the payslip as it stood before the calculation tidied its boxes.
void Form1::show_unread(int p, const payslip& typed, const calculation_result& result) {
    for (int k : {earnings_section, deductions_section}) {
        const auto& boxes = k == earnings_section ? Text3 : Text7;
        const auto& before = k == earnings_section ? typed.earnings : typed.deductions;
        const auto& after = k == earnings_section ? result.slip.earnings : result.slip.deductions;
        for (int r = 0; r < row_count; ++r) {
            const unread_text& unread = result.unread[k][r];
            const QString tip =
                unread.part.empty()
                    ? QString()
                    : unread_tip(unread, to_qstring(before[r].amount), to_qstring(after[r].amount));
            set_figure_warning(boxes[form1_index::row(p, r)], tip, unread_pink, box_white());
        }
    }
}

void Form1::clear_unread(int p) {
    for (int r = 0; r < row_count; ++r)
        for (QLineEdit* box : {Text3[form1_index::row(p, r)], Text7[form1_index::row(p, r)]})
            set_figure_warning(box, {}, unread_pink, box_white());
}

bool Form1::hand_over_as_it_stands(QWidget* parent, const std::vector<int>& payslips,
                                   const QString& question) {
    QStringList stale;
    for (int p : payslips)
        if (out_of_date(p)) stale << to_qstring(payslip_name(p));
    if (stale.isEmpty()) return true;
    return ask_yes_no(
        parent, QStringLiteral("注意"),
        QStringLiteral("%1は計算し直していません。\n"
                       "合計や差引支給額が、いまの金額や設定と合っていません。\n"
                       "%2\n（「いいえ」で止めて、「計算」を押してからやり直せます。）")
            .arg(names_of(stale), question));
}
