// The main window's boxes and its record: gathering the boxes into a workspace, showing a
// workspace in them, the copies between flag boxes and remembered flags, and the item lock.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include "model/number_text.h"
#include "ui/box_index.h"
#include "ui/form1.h"
#include "ui/layout.h"
#include "ui/text.h"

namespace {

// A list entry or a typed text as the user means it: "　１", "１" and "1" are all January.
QString meaning(const QString& text) { return to_qstring(half_width(to_utf8(text))).trimmed(); }

}  // namespace

payslip_workspace Form1::read_boxes() const {
    payslip_workspace ws = workspace_;
    ws.period.year_index = std::int16_t(Combo1->currentIndex());
    ws.period.month_index = std::int16_t(Combo2->currentIndex());
    ws.period.from_month = to_utf8(Text11[0]->text());
    ws.period.from_day = to_utf8(Text11[2]->text());
    ws.period.to_month = to_utf8(Text11[1]->text());
    ws.period.to_day = to_utf8(Text11[3]->text());
    for (int p = 0; p < payslip_count; ++p) ws.payslips[p] = read_payslip(p);
    return ws;
}

payslip Form1::read_payslip(int p) const {
    payslip slip;
    slip.shop_name = to_utf8(Text10[p]->text());
    slip.employee_name = to_utf8(Text1[p]->text());
    for (int r = 0; r < row_count; ++r) {
        const int i = form1_index::row(p, r);
        slip.earnings[r].label = to_utf8(Text2[i]->text());
        slip.earnings[r].amount = to_utf8(Text3[i]->text());
        slip.deductions[r].label = to_utf8(Text6[i]->text());
        slip.deductions[r].amount = to_utf8(Text7[i]->text());
        for (int c = 0; c < 2; ++c) {
            const int f = form1_index::flag(p, c, r);
            slip.earnings[r].flags[c] = Check1[f]->isChecked() ? 1 : 0;
            slip.deductions[r].flags[c] = Check2[f]->isChecked() ? 1 : 0;
        }
    }
    slip.gross_label = to_utf8(Text5[form1_index::gross[p]]->text());
    slip.gross_total = to_utf8(Text4[form1_index::gross[p]]->text());
    slip.deduction_label = to_utf8(Text5[form1_index::deduction_total[p]]->text());
    slip.deduction_total = to_utf8(Text4[form1_index::deduction_total[p]]->text());
    slip.net_pay_label = to_utf8(Text8[p]->text());
    slip.net_pay = to_utf8(Text9[p]->text());
    slip.dependents_index = std::int16_t(Combo3[p]->currentIndex());
    return slip;
}

// With the shop's pay day: the same figures are up to date under one and out of date under the
// other when the month of payment falls in another tax year.
pay_month Form1::chosen_month() const {
    return {Combo1->currentIndex(), Combo2->currentIndex(), pay_day_.month};
}

void Form1::show_workspace(const payslip_workspace& ws) {
    ++holding_marks_;  // every box changes: the figures are looked at once, at the end
    workspace_ = ws;   // the settings, the remembered flags and the lock state
    for (int p = 0; p < payslip_count; ++p)
        Combo3[p]->setCurrentIndex(ws.payslips[p].dependents_index);
    show_texts(ws);
    dis = 1;
    gyaku_chk_set();
    dis = 0;
    lock_set();
    --holding_marks_;
    for (int p = 0; p < payslip_count; ++p) clear_unread(p);
    show_out_of_date();
}

// Shows the texts, the year and the month of `ws`; flags and dependents are not touched.
void Form1::show_texts(const payslip_workspace& ws) {
    Combo1->setCurrentIndex(ws.period.year_index);  // -1 empties the box
    Combo2->setCurrentIndex(ws.period.month_index);
    unchosen_text_ = {};
    Text11[0]->setText(to_qstring(ws.period.from_month));
    Text11[2]->setText(to_qstring(ws.period.from_day));
    Text11[1]->setText(to_qstring(ws.period.to_month));
    Text11[3]->setText(to_qstring(ws.period.to_day));
    for (int p = 0; p < payslip_count; ++p) {
        const payslip& slip = ws.payslips[p];
        Text10[p]->setText(to_qstring(slip.shop_name));
        Text1[p]->setText(to_qstring(slip.employee_name));
        for (int r = 0; r < row_count; ++r) {
            const int i = form1_index::row(p, r);
            Text2[i]->setText(to_qstring(slip.earnings[r].label));
            Text6[i]->setText(to_qstring(slip.deductions[r].label));
        }
        show_results(p, slip);
        // Figures from a file carry no note of the law they were worked out by.
        for (int r = 0; r <= 1; ++r) set_figure_note(Text7[form1_index::row(p, r)], {});
        Text5[form1_index::gross[p]]->setText(to_qstring(slip.gross_label));
        Text5[form1_index::deduction_total[p]]->setText(to_qstring(slip.deduction_label));
        Text8[p]->setText(to_qstring(slip.net_pay_label));
    }
}

// Writes the texts a calculation changes into payslip p's boxes: amounts, totals and net pay.
void Form1::show_results(int p, const payslip& slip) {
    ++holding_marks_;
    for (int r = 0; r < row_count; ++r) {
        const int i = form1_index::row(p, r);
        Text3[i]->setText(to_qstring(slip.earnings[r].amount));
        Text7[i]->setText(to_qstring(slip.deductions[r].amount));
    }
    Text4[form1_index::gross[p]]->setText(to_qstring(slip.gross_total));
    Text4[form1_index::deduction_total[p]]->setText(to_qstring(slip.deduction_total));
    Text9[p]->setText(to_qstring(slip.net_pay));
    --holding_marks_;
    show_out_of_date(p);
}

// Leaving a list after typing into it. What the box shows must be what is stored and printed:
// a typed text that names an entry ("10", "１０" or "　10" in the month list) chooses it; any
// other text gives way to the entry chosen before. Merely passing through a list changes
// nothing, so a year that was never chosen stays unchosen.
void Form1::on_list_edited(QComboBox* list) {
    QLineEdit* edit = list->lineEdit();
    if (!edit->isModified()) return;
    const QString typed = meaning(edit->text());
    int chosen = -1;
    for (int i = 0; i < list->count() && !typed.isEmpty(); ++i)
        if (meaning(list->itemText(i)) == typed) chosen = i;
    if (chosen >= 0) list->setCurrentIndex(chosen);
    list->setEditText(list->currentIndex() >= 0 ? list->itemText(list->currentIndex())
                                                : shown_when_unchosen(list));
    edit->setModified(false);
}

QString Form1::shown_when_unchosen(const QComboBox* list) const {
    if (list == Combo1) return unchosen_text_[0];
    if (list == Combo2) return unchosen_text_[1];
    return {};
}

// --- item flags and the item lock ---

void Form1::chk_set() {
    for (int p = 0; p < payslip_count; ++p)
        for (int k = 0; k < 2; ++k)
            for (int m = 0; m < flag_count; ++m) {
                const auto& boxes = k == earnings_section ? Check1 : Check2;
                workspace_.mem[p][k][m] =
                    boxes[form1_index::flag(p, m / row_count, m % row_count)]->isChecked() ? 1 : 0;
            }
    workspace_.mem_rock = Check4->isChecked() ? 1 : 0;
}

void Form1::gyaku_chk_set() {
    for (int p = 0; p < payslip_count; ++p)
        for (int k = 0; k < 2; ++k)
            for (int m = 0; m < flag_count; ++m) {
                const auto& boxes = k == earnings_section ? Check1 : Check2;
                boxes[form1_index::flag(p, m / row_count, m % row_count)]->setChecked(
                    workspace_.mem[p][k][m] != 0);
            }
    Check4->setChecked(workspace_.mem_rock != 0);
}

void Form1::lock_set() {
    const bool locked = Check4->isChecked();
    const QColor colour = locked ? lock_grey : QApplication::palette().color(QPalette::Base);
    // Locked, Tab goes from one box the user can change to the next (amounts, period, lists,
    // buttons): the grey boxes are reached by a click only, to select and copy their text.
    const auto tab_stop = [locked](QWidget* box, Qt::FocusPolicy unlocked) {
        box->setFocusPolicy(locked ? Qt::ClickFocus : unlocked);
    };
    const auto govern_box = [&](QLineEdit* box) {
        box->setReadOnly(locked);
        set_box_colour(box, colour);
        tab_stop(box, Qt::StrongFocus);
    };
    for (int p = 0; p < payslip_count; ++p) {
        govern_box(Text1[p]);
        govern_box(Text10[p]);
        set_box_colour(Combo3[p], colour);  // the frame around the text part
        set_box_colour(Combo3[p]->lineEdit(), colour);
        Combo3[p]->lineEdit()->setReadOnly(locked);  // eventFilter() keeps the list shut
        tab_stop(Combo3[p], Qt::WheelFocus);
        for (QLineEdit* always_grey : {Text4[form1_index::gross[p]], Text5[form1_index::gross[p]],
                                       Text4[form1_index::deduction_total[p]],
                                       Text5[form1_index::deduction_total[p]], Text8[p], Text9[p]})
            tab_stop(always_grey, Qt::StrongFocus);
        for (int r = 0; r < row_count; ++r) {
            govern_box(Text2[form1_index::row(p, r)]);
            if (form1_index::always_grey_deduction_label(r))
                tab_stop(Text6[form1_index::row(p, r)], Qt::StrongFocus);
            else
                govern_box(Text6[form1_index::row(p, r)]);
            for (int c = 0; c < 2; ++c) {
                Check1[form1_index::flag(p, c, r)]->setEnabled(!locked);
                if (!form1_index::always_disabled_deduction_flag(c, r))
                    Check2[form1_index::flag(p, c, r)]->setEnabled(!locked);
            }
        }
    }
}

// While the lock holds, a dependents list neither opens nor changes by key or wheel.
bool Form1::eventFilter(QObject* watched, QEvent* event) {
    for (QComboBox* list : Combo3) {
        if (watched != list || !list->lineEdit()->isReadOnly()) continue;
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::Wheel:
                return true;
            case QEvent::KeyPress: {
                const int key = static_cast<QKeyEvent*>(event)->key();
                return key != Qt::Key_Tab && key != Qt::Key_Backtab;
            }
            default:
                return false;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}
