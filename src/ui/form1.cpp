// The main window's commands: start-up, confirm and shut-down, the flag boxes, the item lock and
// the calculate buttons, and which secondary windows each command closes.
#include "ui/form1.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QTimer>
#include <utility>

#include "model/pay_calc.h"
#include "storage/program_files.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "ui/box_index.h"
#include "ui/files.h"
#include "ui/form3.h"
#include "ui/form4.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/pay_day_dialog.h"
#include "ui/text.h"

namespace {

// One result for writes made one after another: ok only if all were, with every detail.
io_result both(const io_result& first, const io_result& second) {
    if (first && second) return {};
    std::string detail = first.detail();
    if (!second) detail += (detail.empty() ? "" : "\n") + second.detail();
    return failure{detail};
}

QString save_failed_text(const io_result& result) {
    return QStringLiteral("データを保存できませんでした。\n") + to_qstring(result.detail());
}

}  // namespace

// --- start-up, confirm and shut-down ---

void Form1::start_up() {
    dis = 0;
    start_files loaded = load_program_files(program_places{folder_, shipped_folder_});
    tables_ = std::move(static_cast<program_tables&>(loaded));
    pay_day_ = loaded.day;
    for (const std::string& note : loaded.notes) start_notes_ << to_qstring(note);
    find_rescued_months();
    show_workspace(loaded.workspace);
    if (!loaded.texts_read) {
        // A first start shows a year and a month, with no entry of either list chosen.
        unchosen_text_ = {QStringLiteral("２００９"), QStringLiteral("　１")};
        Combo1->setEditText(unchosen_text_[0]);
        Combo2->setEditText(unchosen_text_[1]);
    }
}

Form1::~Form1() {
    // The base class closes the window, and a list whose text part has the focus then finishes
    // its editing: by then this window's own part is gone.
    for (QComboBox* list : {Combo1, Combo2, Combo3[0], Combo3[1], Combo3[2]})
        if (list) list->lineEdit()->disconnect(this);
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (shown_before_) return;
    shown_before_ = true;
    // Once the window manager has framed the window, it is centred again, frame and all.
    when_framed(this, [this] { centre_on_screen(); });
    // After the first paint, so that the user sees the window the notes are about.
    if (!start_notes_.isEmpty()) QTimer::singleShot(0, this, [this] { show_start_notes(); });
}

void Form1::tell_at_start(const QString& note) { start_notes_.prepend(note); }

void Form1::show_start_notes() {
    const QStringList notes = std::exchange(start_notes_, {});
    for (const QString& note : notes) warn(this, QStringLiteral("注意"), note);
    forget_told_rescued_months();
}

io_result Form1::filesave() {
    const io_result texts = save_workspace(folder_ / "jyoho.dat", read_boxes());
    chk_set();
    return both(texts, save_settings_file());
}

io_result Form1::save_settings_file() const {
    return save_settings(folder_ / "settei.dat", read_boxes());
}

void Form1::warn_unsaved(const io_result& saved) {
    if (!saved) warn(this, QStringLiteral("警告"), save_failed_text(saved));
}

void Form1::close_form2() {
    if (form2_) form2_->close();
}

void Form1::close_form3() {
    if (form3_) form3_->close();
}

void Form1::close_form4() {
    if (form4_) form4_->close();
}

void Form1::close_files() {
    if (files_) files_->close();
}

void Form1::close_pay_day_dialog() {
    if (pay_day_dialog_) pay_day_dialog_->close();
}

void Form1::on_Command5_clicked()  // 確定
{
    close_form2();
    close_form4();
    warn_unsaved(filesave());
}

void Form1::on_Command2_clicked()  // 終了: the same as the window's close box
{
    close();
}

bool Form1::may_close_unsaved(const io_result& saved) {
    return ask_yes_no(this, QStringLiteral("注意"),
                      save_failed_text(saved) +
                          QStringLiteral("\nこのまま終了すると、今回の変更は保存されません。"
                                         "終了しますか？"));
}

void Form1::closeEvent(QCloseEvent* event) {
    // The year-end windows first: the user may choose to stay and save their declarations.
    if (!session_ending_ && !close_year_end_windows()) {
        event->ignore();
        return;
    }
    if (!session_ending_) {  // when the session ends, everything is saved already
        const io_result saved = filesave();
        const bool settled = settled_at_logout_ && *settled_at_logout_ == read_boxes();
        if (!saved && !settled && !may_close_unsaved(saved)) {
            event->ignore();
            return;
        }
    }
    event->accept();
    close_form2();
    close_form3();
    close_form4();
    close_files();
    close_pay_day_dialog();
    close_year_books();
}

// --- item flags and the item lock ---

void Form1::on_Check1_clicked(int) {
    if (dis == 1) return;
    chk_set();
    warn_unsaved(save_settings_file());
}

void Form1::on_Check2_clicked(int index) {
    on_Check1_clicked(index);  // every flag box is handled alike, whichever was clicked
}

void Form1::on_Check4_clicked() {
    if (dis == 1) return;
    lock_set();
    chk_set();
    warn_unsaved(save_settings_file());
}

// --- calculation ---

void Form1::on_Command1_clicked(int index)  // 計算 on panel index (0 left, 1 middle, 2 right)
{
    close_form2();
    const payslip_workspace ws = read_boxes();
    const calculation_result result = calculate_payslip(
        ws.payslips[index], pay_month{ws.period.year_index, ws.period.month_index, pay_day_.month},
        a_b(workspace_, index), jido_hyo(workspace_, index), calculation_tables(tables_));
    switch (result.note) {
        case calc_note::table_unavailable:
            warn(this, QStringLiteral("警告"),
                 QStringLiteral("税額表ファイル（%1）が読み込めなかったため、"
                                "税額表による所得税は求められません。")
                     .arg(to_qstring(unusable_table_file(tables_, result.law.tax))));
            return;
        case calc_note::amount_out_of_range:
            warn(this, QStringLiteral("警告"),
                 QStringLiteral("金額が大きすぎるため計算できません。"));
            return;
        case calc_note::over_table_limit:
            // The amounts are tidied and the gross and premium written before the tax is
            // looked up; the warning comes then, and the tax, total and net pay after it.
            show_results(index, result.shown_at_warning);
            warn(this, QStringLiteral("警告"),
                 QStringLiteral("課税所得額が５０万円を超えています。"
                                "税額表からは所得税は求められません。"));
            break;
        case calc_note::none:
            break;
    }
    fuyo = result.fuyo;
    // Pressed, 計算 leaves the payslip up to date, even where another press would change its
    // figures again (a tax that lowers its own base, an amount rounded to seven digits).
    calculated_[index] = snapshot_of(
        result.slip, pay_month{ws.period.year_index, ws.period.month_index, pay_day_.month},
        a_b(workspace_, index), jido_hyo(workspace_, index));
    show_results(index, result.slip);
    show_unread(index, ws.payslips[index], result);
    set_figure_note(Text7[form1_index::row(index, 0)], to_qstring(result.tax_law));
    set_figure_note(Text7[form1_index::row(index, 1)], to_qstring(result.premium_law));
    if (result.law.after_newest_edition && !(result.tax_law.empty() && result.premium_law.empty()))
        tell_newest_edition(result.law);
}

// Once per run, after the figures of pay handed over in a year later than the newest edition are
// on screen. Pay handed over the month after names both months.
void Form1::tell_newest_edition(const pay_law& law) {
    if (told_newest_edition_) return;
    told_newest_edition_ = true;
    const QString pay = law.paid == calendar_month{law.year, law.month}
                            ? QStringLiteral("%1年の給与").arg(law.year)
                            : QStringLiteral("%1年%2月に支給する給与（%3年%4月分）")
                                  .arg(law.paid.year)
                                  .arg(law.paid.month)
                                  .arg(law.year)
                                  .arg(law.month);
    warn(this, QStringLiteral("注意"),
         QStringLiteral("%1は、このプログラムが持ついちばん新しい定めで計算します。\n"
                        "所得税: %2（%3年1月から）の電算機特例と税額表\n"
                        "雇用保険料: %4年%5月からの料率\n"
                        "その後に法令が改められていないか、確かめてください。")
             .arg(pay)
             .arg(to_qstring(edition_name(law.tax)))
             .arg(edition_first_year(law.tax))
             .arg(law.premium.from_year)
             .arg(law.premium.from_month));
}
