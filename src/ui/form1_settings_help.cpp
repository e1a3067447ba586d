// The main window's side of the settings dialog, the pay-day dialog and the help window: opening,
// switching and closing them, storing what the dialogs report, and opening the user's manual.
#include <QAction>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "storage/help_file.h"
#include "storage/pay_day_file.h"
#include "ui/form1.h"
#include "ui/form2.h"
#include "ui/form4.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/pay_day_dialog.h"
#include "ui/text.h"

// --- the settings dialog ---

void Form1::on_Command8_clicked(int index)  // 設定 on panel index (0 left, 1 middle, 2 right)
{
    close_form4();
    set_no = std::int16_t(index);
    if (!form2_)
        form2_ = new Form2([this](int payslip, Form2::setting which,
                                  std::int16_t k) { store_setting(payslip, which, k); },
                           this);
    // Open for another payslip, it switches to this one.
    form2_->show_payslip(index, a_b(workspace_, index), jido_hyo(workspace_, index),
                         Text10[index]->text(), Text1[index]->text());
    show_in_front(form2_);
}

// A choice is stored at once: the record, then settei.dat with the remembered flags as they
// stand (the flag boxes are not copied first).
void Form1::store_setting(int payslip, Form2::setting which, std::int16_t k) {
    (which == Form2::setting::a_b ? a_b(workspace_, payslip) : jido_hyo(workspace_, payslip)) = k;
    show_out_of_date(payslip);
    warn_unsaved(save_settings_file());
}

// --- the shop's pay day ---

// 設定 → 給与の支給日…, after the menu ファイル.
void Form1::build_settings_menu() {
    settings_menu_ = menuBar()->addMenu(QStringLiteral("設定"));
    QAction* pay_day_action = settings_menu_->addAction(QStringLiteral("給与の支給日…"));
    connect(pay_day_action, &QAction::triggered, this, [this] { pay_day_show(); });
}

void Form1::pay_day_show() {
    if (!pay_day_dialog_)
        pay_day_dialog_ =
            new pay_day_dialog([this](const pay_day& day) { store_pay_day(day); }, this);
    pay_day_dialog_->show_pay_day(pay_day_);
    show_in_front(pay_day_dialog_);
}

// A choice is stored at once, as a settings choice is: the record, then shikyubi.dat. The figures
// on screen stay as they were calculated until 計算 is pressed again; those the new pay day would
// change are marked out of date.
void Form1::store_pay_day(const pay_day& day) {
    pay_day_ = day;
    show_out_of_date();
    warn_unsaved(save_pay_day(folder_ / pay_day_file_name, day));
}

// --- help and the manual ---

void Form1::on_Command6_clicked()  // ヘルプ: help.dat is read anew on every press
{
    const result<std::optional<std::vector<std::string>>> entries =
        load_help(shipped_folder_ / "help.dat");
    if (!entries) {
        warn(this, QStringLiteral("注意"),
             QStringLiteral("ヘルプ用のファイルを読み込めませんでした。\n") +
                 to_qstring(entries.detail()));
        return;
    }
    if (!entries->has_value()) {
        warn(this, QStringLiteral("注意"), QStringLiteral("ヘルプ用のファイルが見つかりません。"));
        return;
    }
    if (!form4_) form4_ = new Form4(manual_url(shipped_folder_), this);
    form4_->place_at_top(y(), screen());
    show_in_front(form4_);
    form4_->show_entries(**entries);
    close_form2();
    close_form3();
}

void Form1::on_Command10_clicked()  // 取説へ
{
    const QUrl address = manual_url(shipped_folder_);
    if (QDesktopServices::openUrl(address)) return;
    // No browser took the page: the user hears so, and gets the address to copy.
    warn_selectable(this, QStringLiteral("注意"),
                    QStringLiteral("取扱説明書をブラウザで開けませんでした。\n"
                                   "下のアドレスをコピーして、ブラウザのアドレス欄に貼り付けて"
                                   "下さい。\n\n") +
                        address.toString());
}
