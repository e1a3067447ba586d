// The shop's pay day on the real main window: the menu 設定 → 給与の支給日… opens the dialog, each
// choice is in shikyubi.dat at once, a damaged file is set aside at start, and a payslip's 計算
// takes the tax of the month the pay is handed over in (December paid in January: the next
// year's edition) while the premium stays the pay month's.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/box_index.h"
#include "ui/form1.h"
#include "ui/layout.h"
#include "ui/pay_day_dialog.h"

namespace {

constexpr int middle = 1;
const int middle_amount = form1_index::row(middle, 0);
const int middle_tax = form1_index::row(middle, 0);
const int middle_premium = form1_index::row(middle, 1);

QAction* pay_day_action(Form1& w) {
    QMenu* menu = w.settings_menu();
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == QStringLiteral("給与の支給日…")) return action;
    return nullptr;
}

// 設定 → 給与の支給日…, as the user chooses it; the dialog it shows.
pay_day_dialog* open_pay_day(Form1& w) {
    QAction* action = pay_day_action(w);
    if (action == nullptr) return nullptr;
    action->trigger();
    return shown_window<pay_day_dialog>(w);
}

// Clicks an option button on its round indicator, as a user aims at it.
void click_option(QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// Moves the day list up `steps` entries with the keyboard, as a user may.
void day_up(pay_day_dialog& d, int steps) {
    d.Combo1->setFocus();
    for (int i = 0; i < steps; ++i) QTest::keyClick(d.Combo1, Qt::Key_Up);
}

void write_pay_day(const program_folder& folder, const char* month, const char* day) {
    write_lines(folder.file("shikyubi.dat"), {month, day});
}

// settei.dat as a first start writes it, with the middle payslip's method set and its first
// earnings row not insurable, so that the taxable base is the amount typed.
void write_settings(const program_folder& folder, int jido_hyo2) {
    std::vector<std::string> lines = default_settings_lines();
    lines[4] = " " + std::to_string(jido_hyo2) + " ";
    lines[26 + 5] = " 0 ";  // the middle payslip's 報酬 of earnings row 1
    write_lines(folder.file("settei.dat"), lines);
}

// December of `year` in the lists, 300,000 yen in the middle payslip's first row, and 計算.
void calculate_december(Form1& w, int year, const char* amount = "300000") {
    w.Combo1->setCurrentIndex(year - 2009);
    w.Combo2->setCurrentIndex(11);
    w.Text3[middle_amount]->setText(QString::fromLatin1(amount));
    QTest::mouseClick(w.Command1[middle], Qt::LeftButton);
}

}  // namespace

class PayDayTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    void opened_from_the_menu_each_choice_is_written_at_once();
    void december_by_the_month_of_payment_data();
    void december_by_the_month_of_payment();
    void a_choice_reaches_the_next_calculation();
    void the_newest_edition_note_names_the_month_of_payment();
    void a_failed_write_warns_and_keeps_the_choice();
    void a_damaged_file_is_set_aside_at_start();
    void closing_the_main_window_closes_it();
    void a_calculated_month_is_not_out_of_date_after_a_restart();
    void every_caption_shows_whole();
};

void PayDayTest::opened_from_the_menu_each_choice_is_written_at_once() {
    program_folder folder;
    message_box_answerer boxes;
    auto w = start(folder);
    // The menu bar: ファイル, then 設定.
    const QList<QAction*> menus = w->menuBar()->actions();
    QCOMPARE(menus.size(), qsizetype(2));
    QCOMPARE(menus[0]->text(), QStringLiteral("ファイル"));
    QCOMPARE(menus[1]->text(), QStringLiteral("設定"));
    QVERIFY(pay_day_action(*w) != nullptr);

    pay_day_dialog* d = open_pay_day(*w);
    QVERIFY(d != nullptr);
    QVERIFY(d->isWindow());
    QCOMPARE(d->windowTitle(), QStringLiteral("給与の支給日"));
    QCOMPARE(QApplication::activeModalWidget(), d);  // the main window waits while it shows
    // No file yet: 当月, the day 末日; opening it writes nothing.
    QVERIFY(d->Option1[0]->isChecked() && !d->Option1[1]->isChecked());
    QCOMPARE(d->Combo1->currentText(), QStringLiteral("末日"));
    QCOMPARE(d->Combo1->count(), 29);
    QCOMPARE(folder.names(), std::vector<std::string>{"gensen.csv"});

    click_option(d->Option1[1]);
    QCOMPARE(file_lines(folder.file("shikyubi.dat")), (std::vector<std::string>{" 1 ", " 0 "}));
    day_up(*d, 4);  // 末日 → 28日 → … → 25日
    QCOMPARE(d->Combo1->currentText(), QStringLiteral("25日"));
    QCOMPARE(file_lines(folder.file("shikyubi.dat")), (std::vector<std::string>{" 1 ", " 25 "}));
    QCOMPARE(w->shop_pay_day(), (pay_day{paid_in::next_month, 25}));
    QVERIFY(shown_window<pay_day_dialog>(*w) == d);  // a choice does not close it
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv", "shikyubi.dat"}));

    QTest::mouseClick(d->Command1, Qt::LeftButton);  // 閉じる: nothing more to store
    QCOMPARE(shown_window<pay_day_dialog>(*w), nullptr);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);

    // The setting is the shop's: a restart shows it, without any 確定.
    w.reset();
    w = start(folder);
    QCOMPARE(w->shop_pay_day(), (pay_day{paid_in::next_month, 25}));
    d = open_pay_day(*w);
    QVERIFY(d != nullptr);
    QVERIFY(d->Option1[1]->isChecked());
    QCOMPARE(d->Combo1->currentText(), QStringLiteral("25日"));
    // Back to 当月 and the first day.
    click_option(d->Option1[0]);
    day_up(*d, 30);  // past the top stays on 1日
    QCOMPARE(d->Combo1->currentText(), QStringLiteral("1日"));
    QCOMPARE(file_lines(folder.file("shikyubi.dat")), (std::vector<std::string>{" 0 ", " 1 "}));
    QVERIFY(boxes.seen().empty());
}

void PayDayTest::december_by_the_month_of_payment_data() {
    QTest::addColumn<QString>("paid");  // shikyubi.dat's first line
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("jido_hyo");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("tax_tip");
    // A taxable base of 300,000 yen, no dependents: the published examples.
    QTest::newRow("2025年12月分・当月・特例") << " 0 " << 2025 << 0 << "8380"
                                              << "令和2年分 電算機特例 (2025年12月支給)";
    QTest::newRow("2025年12月分・当月・税額表") << " 0 " << 2025 << 1 << "8420"
                                                << "令和2年分 月額表 甲欄 (2025年12月支給)";
    QTest::newRow("2025年12月分・翌月・特例") << " 1 " << 2025 << 0 << "7910"
                                              << "令和8年分 電算機特例 (2026年1月支給)";
    QTest::newRow("2025年12月分・翌月・税額表") << " 1 " << 2025 << 1 << "7930"
                                                << "令和8年分 月額表 甲欄 (2026年1月支給)";
    QTest::newRow("2019年12月分・当月・特例") << " 0 " << 2019 << 0 << "8210"
                                              << "平成21年分 電算機特例 (2019年12月支給)";
    QTest::newRow("2019年12月分・翌月・特例") << " 1 " << 2019 << 0 << "8380"
                                              << "令和2年分 電算機特例 (2020年1月支給)";
}

void PayDayTest::december_by_the_month_of_payment() {
    QFETCH(QString, paid);
    QFETCH(int, year);
    QFETCH(int, jido_hyo);
    QFETCH(QString, tax);
    QFETCH(QString, tax_tip);
    program_folder folder(program_folder::with_every_table);
    write_settings(folder, jido_hyo);
    write_pay_day(folder, qPrintable(paid), " 25 ");
    message_box_answerer boxes;
    const auto w = start(folder);
    calculate_december(*w, year);
    QCOMPARE(w->Text7[middle_tax]->text(), tax);
    QCOMPARE(w->Text7[middle_tax]->toolTip(), tax_tip);
    QCOMPARE(w->Text7[middle_premium]->text(), QString());  // not insurable: no premium
    QVERIFY(boxes.seen().empty());
}

void PayDayTest::a_choice_reaches_the_next_calculation() {
    program_folder folder(program_folder::with_every_table);
    message_box_answerer boxes;
    const auto w = start(folder);
    // 300,000 insurable: fiscal 2025's 5.5/1000 = 1,650 either way; the base 298,350.
    calculate_december(*w, 2025);
    QCOMPARE(w->Text7[middle_premium]->text(), QStringLiteral("1650"));
    QCOMPARE(w->Text7[middle_tax]->toolTip(),
             QStringLiteral("令和2年分 電算機特例 (2025年12月支給)"));
    const QString tax_paid_in_december = w->Text7[middle_tax]->text();

    pay_day_dialog* d = open_pay_day(*w);
    QVERIFY(d != nullptr);
    click_option(d->Option1[1]);
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    // The figures on screen stay as calculated until 計算 is pressed again.
    QCOMPARE(w->Text7[middle_tax]->text(), tax_paid_in_december);

    QTest::mouseClick(w->Command1[middle], Qt::LeftButton);
    QCOMPARE(w->Text7[middle_premium]->text(), QStringLiteral("1650"));
    // 令和8年分: D 96,172, K 48,334, B 153,844 at 5.105 % = 7,853.73 -> 7,850.
    QCOMPARE(w->Text7[middle_tax]->text(), QStringLiteral("7850"));
    QVERIFY(w->Text7[middle_tax]->text() != tax_paid_in_december);
    QCOMPARE(w->Text7[middle_tax]->toolTip(),
             QStringLiteral("令和8年分 電算機特例 (2026年1月支給)"));
    QCOMPARE(w->Text7[middle_premium]->toolTip(),
             QStringLiteral("雇用保険 5.5/1000 (2025年4月〜) (2025年12月分、2026年1月支給)"));
    QVERIFY(boxes.seen().empty());
}

void PayDayTest::the_newest_edition_note_names_the_month_of_payment() {
    program_folder folder(program_folder::with_every_table);
    write_pay_day(folder, " 1 ", " 0 ");
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    // December 2026 paid in January 2027: the newest edition stands in, and the user is told.
    calculate_december(*w, 2026);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].text,
             QStringLiteral("2027年1月に支給する給与（2026年12月分）は、このプログラムが持つ"
                            "いちばん新しい定めで計算します。\n"
                            "所得税: 令和8年分（2026年1月から）の電算機特例と税額表\n"
                            "雇用保険料: 2026年4月からの料率\n"
                            "その後に法令が改められていないか、確かめてください。"));
    QCOMPARE(
        w->Text7[middle_tax]->toolTip(),
        QStringLiteral("令和8年分 電算機特例 (2027年1月支給) (2027年は最新の令和8年分で計算)"));
    // December 2027 paid in January 2028, beyond the year list: the newest edition again, told
    // once per start only.
    calculate_december(*w, 2027);
    QCOMPARE(
        w->Text7[middle_tax]->toolTip(),
        QStringLiteral("令和8年分 電算機特例 (2028年1月支給) (2028年は最新の令和8年分で計算)"));
    QCOMPARE(w->Text7[middle_premium]->toolTip(),
             QStringLiteral("雇用保険 5/1000 (2026年4月〜) (2027年12月分、2028年1月支給)"));
    QCOMPARE(boxes.seen().size(), std::size_t(1));
}

void PayDayTest::a_failed_write_warns_and_keeps_the_choice() {
    program_folder folder(program_folder::with_every_table);
    write_pay_day(folder, " 0 ", " 25 ");
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    blocked_saves blocked({"shikyubi.dat"});

    pay_day_dialog* d = open_pay_day(*w);
    QVERIFY(d != nullptr);
    click_option(d->Option1[1]);
    QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("警告"));
    QVERIFY2(boxes.seen()[0].text.startsWith(QStringLiteral("データを保存できませんでした。\n")),
             qPrintable(boxes.seen()[0].text));
    QVERIFY2(boxes.seen()[0].text.contains(QStringLiteral("shikyubi.dat")),
             qPrintable(boxes.seen()[0].text));
    QCOMPARE(file_lines(folder.file("shikyubi.dat")), (std::vector<std::string>{" 0 ", " 25 "}));
    // The choice stands for this run, as the dialog shows it.
    QVERIFY(d->Option1[1]->isChecked());
    QCOMPARE(w->shop_pay_day().month, paid_in::next_month);
    QTest::mouseClick(d->Command1, Qt::LeftButton);
    calculate_december(*w, 2025);
    QCOMPARE(w->Text7[middle_tax]->toolTip(),
             QStringLiteral("令和8年分 電算機特例 (2026年1月支給)"));

    // Once the folder can be written again, the next choice stores the whole setting.
    blocked.lift();
    d = open_pay_day(*w);
    QVERIFY(d != nullptr);
    click_option(d->Option1[1]);
    QCOMPARE(file_lines(folder.file("shikyubi.dat")), (std::vector<std::string>{" 1 ", " 25 "}));
    QCOMPARE(boxes.seen().size(), std::size_t(1));
}

void PayDayTest::a_damaged_file_is_set_aside_at_start() {
    program_folder folder(program_folder::with_every_table);
    const std::string damaged = " 1 \r\n\r\n";  // the day lost: not 末日
    write_bytes(folder.file("shikyubi.dat"), damaged);
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].text,
             QStringLiteral("shikyubi.dat を読み込めませんでした。\n"
                            "shikyubi.dat の 2 行目: 支給日がありません\n"
                            "元のファイルは shikyubi.dat.bad1 という名前で残し、給与の支給日を"
                            "当月とする設定から始めます。\n"
                            "翌月に支給しているときは、メニューの「設定」→「給与の支給日…」で"
                            "選び直してください。"));
    QCOMPARE(file_bytes(folder.file("shikyubi.dat.bad1")), damaged);
    QVERIFY(!std::filesystem::exists(folder.file("shikyubi.dat")));
    QCOMPARE(w->shop_pay_day(), pay_day{});
    calculate_december(*w, 2025);
    QCOMPARE(w->Text7[middle_tax]->toolTip(),
             QStringLiteral("令和2年分 電算機特例 (2025年12月支給)"));
}

void PayDayTest::closing_the_main_window_closes_it() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    pay_day_dialog* d = open_pay_day(*w);
    QVERIFY(d != nullptr);
    QVERIFY(w->close());
    QVERIFY(!d->isVisible());
    QVERIFY(boxes.seen().empty());
}

void PayDayTest::every_caption_shows_whole() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    pay_day_dialog* d = open_pay_day(*w);
    QVERIFY(d != nullptr);
    QCOMPARE(d->size(), QSize(380, 267));  // 5700 x 4005 twips, as the settings dialog
    const QFontMetrics button_font(d->Command1->font());
    QVERIFY(button_font.horizontalAdvance(d->Command1->text()) + 8 <= d->Command1->width());
    for (QWidget* caption :
         std::vector<QWidget*>{d->Label1[0], d->Label1[1], d->Option1[0], d->Option1[1]})
        QVERIFY2(caption->sizeHint().width() <= caption->width(),
                 qPrintable(QStringLiteral("%1: %2 px of %3")
                                .arg(caption->objectName())
                                .arg(caption->sizeHint().width())
                                .arg(caption->width())));
    // The explanation wraps within its place; the longest day fits the list.
    QVERIFY2(d->Label2->heightForWidth(d->Label2->width()) <= d->Label2->height(),
             qPrintable(QString::number(d->Label2->heightForWidth(d->Label2->width()))));
    QVERIFY(d->Combo1->sizeHint().width() <= d->Combo1->width());
    for (QWidget* child : d->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        QVERIFY2(d->rect().contains(child->geometry()), qPrintable(child->objectName()));
    QVERIFY(boxes.seen().empty());
}

// December 2025 paid in January 2026 is calculated by 令和8年分; read back at the next start,
// its figures are not taken for out of date by the rule of the month on screen.
void PayDayTest::a_calculated_month_is_not_out_of_date_after_a_restart() {
    program_folder folder(program_folder::with_every_table);
    write_pay_day(folder, " 1 ", " 25 ");
    {
        const auto w = start(folder);
        calculate_december(*w, 2025);
        QVERIFY(figure_warning(w->Text9[middle]).isEmpty());
        w->close();
    }
    const auto w = start(folder);
    QVERIFY(!w->Text7[middle_tax]->text().isEmpty());
    QVERIFY2(figure_warning(w->Text9[middle]).isEmpty(),
             qPrintable(figure_warning(w->Text9[middle])));
}

QTEST_MAIN(PayDayTest)
#include "pay_day_test.moc"
