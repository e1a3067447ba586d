// The main window's payslip-file commands: the menu "ファイル", the payslip folder beside the
// program, and preparing the payslip file dialog for saving or for opening.
#include <QAction>
#include <QComboBox>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <system_error>

#include "model/law.h"
#include "storage/safe_file.h"
#include "ui/files.h"
#include "ui/form1.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/text.h"
#include "ui/year_books_window.h"
#include "ui/year_end_window.h"

namespace {

// The proposed name of a payslip file: the month on screen when both its year and its month are
// chosen (2026-11.dat for 11月分 of 2026, whatever today is), else today's month (2010-3.dat in
// March 2010); no leading zero, no day. A shop that pays the month before is never one month
// off, one click from overwriting another month's file.
QString proposed_name(int year_index, int month_index, const QDate& today) {
    const bool chosen = year_index >= 0 && month_index >= 0;
    const int year = chosen ? first_list_year + year_index : today.year();
    const int month = chosen ? month_index + 1 : today.month();
    return QStringLiteral("%1-%2.dat").arg(year).arg(month);
}

}  // namespace

QMenu* Form1::file_menu() {
    if (!file_menu_) file_menu_ = menuBar()->addMenu(QStringLiteral("ファイル"));
    return file_menu_;
}

// 開く…, 保存…, 年間集計…, (the PDF submenu), a separator, 終了.
void Form1::build_menu() {
    QMenu* menu = file_menu();
    QAction* open = menu->addAction(QStringLiteral("開く…"));
    open->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, this, [this] { files_open_show(); });
    QAction* save = menu->addAction(QStringLiteral("保存…"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, [this] { files_save_show(); });
    QAction* books = menu->addAction(QStringLiteral("年間集計…"));
    connect(books, &QAction::triggered, this, [this] { year_books_show(); });
    build_pdf_menu();
    menu->addSeparator();
    QAction* quit = menu->addAction(QStringLiteral("終了"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, [this] { on_Command2_clicked(); });
}

void Form1::set_clock(std::function<QDateTime()> now) { now_ = std::move(now); }

bool Form1::ensure_payslip_folder() {
    const std::filesystem::path folder = folder_ / "files";
    if (!something_is_at(folder)) {
        warn(this, QStringLiteral("注意"),
             QStringLiteral("データを保存しておくフォルダが見つかりません。自動的に作成します。"));
        const io_result made = create_folder(folder);
        if (!made) {
            warn(this, QStringLiteral("警告"),
                 QStringLiteral("データを保存しておくフォルダを作成できませんでした。\n") +
                     to_qstring(made.detail()));
            return false;
        }
        return true;
    }
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    // A file of that name: it is the user's, so it stays, and nothing is saved in its place.
    warn(this, QStringLiteral("警告"),
         QStringLiteral("データを保存しておくフォルダを作成できません。\n"
                        "データのフォルダ（%1）に「files」という名前のファイルがあります。"
                        "名前を変えるか移してから、もう一度操作して下さい。")
             .arg(to_qstring(folder_.string())));
    return false;
}

files* Form1::prepare_files() {
    if (!files_) {
        files_host host;
        host.workspace = [this] { return read_boxes(); };
        host.show_opened = [this](const payslip_workspace& ws) {
            show_workspace(ws);  // nothing is recalculated: totals are the file's texts
            return filesave();
        };
        host.now = [this] { return now_(); };
        // A payslip file hands all three payslips over, as the print of the whole page does.
        host.may_save = [this](QWidget* dialog) {
            return hand_over_as_it_stands(dialog, {0, 1, 2},
                                          QStringLiteral("このまま保存しますか？"));
        };
        host.workspace_file = folder_ / "jyoho.dat";
        files_ = new files(folder_ / "files", std::move(host), this);
    }
    return files_;
}

// ファイル→保存…: closes the settings dialog and the help window, proposes the month's name.
void Form1::files_save_show() {
    close_form2();
    close_form4();
    if (!ensure_payslip_folder()) return;
    files* dialog = prepare_files();
    dialog->set_name(proposed_name(Combo1->currentIndex(), Combo2->currentIndex(), now_().date()));
    dialog->point_at_payslip_folder();
    dialog->set_file_pattern(QStringLiteral("*.dat;*.bak"));  // the list read afresh
    dialog->set_name_label(QStringLiteral("保存するファイル名"));
    dialog->turn_to_saving();
    show_in_front(dialog);
}

// ファイル→開く…: asks first, and stores the current month in the data files before the dialog
// shows; the name box, its label and the list's pattern stay as the dialog had them.
void Form1::files_open_show() {
    if (!ask_yes_no(this, QStringLiteral("注意"),
                    QStringLiteral("ファイルを開くと最新のデータが、ファイルで読み込んだデータに"
                                   "変わります。大丈夫ですか？"))) {
        warn(this, QStringLiteral("注意"),
             QStringLiteral("最新のデータを保存しておきたいときは、「ファイル→保存」により"
                            "ファイルを保存して下さい。"));
        return;
    }
    if (!ensure_payslip_folder()) return;
    files* dialog = prepare_files();
    dialog->point_at_payslip_folder();
    dialog->turn_to_opening();
    warn_unsaved(filesave());
    show_in_front(dialog);
}

// ファイル→年間集計…: the folder is read afresh each time, with the month on screen as it stands.
void Form1::year_books_show() {
    if (!year_books_) {
        year_books_host host;
        host.payslip_folder = folder_ / "files";
        host.on_screen = [this] { return read_boxes(); };
        host.tables = [this] { return calculation_tables(tables_); };
        host.paid = [this] { return pay_day_.month; };
        host.today = [this] { return now_().date(); };
        year_books_ = new year_books_window(std::move(host), this);
    }
    if (!year_end_from_books)
        year_end_from_books = [this](const employee_year_totals& t) {
            open_year_end({t.shop, t.name, t.year, t.pay, t.bonuses, t.social_insurance,
                           t.tax_withheld});
        };
    year_books_->set_open_year_end(year_end_from_books);
    year_books_->read_again();
    show_in_front(year_books_);
}

void Form1::close_year_books() {
    if (year_books_) year_books_->close();
}
