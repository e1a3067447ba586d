// The years 2020 to 2027 on the real main window: choosing a year and a month and calculating
// gives the tax and premium of the law in force, the 所得税 and 雇用保険料 boxes say in their
// tooltips which law it was, a year after the newest edition is told once per start, and a
// missing or unusable table is told for the years that need it.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/looks.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/form1.h"

namespace {

// settei.dat as a first start writes it, with the middle payslip's class and method set.
void write_settings(const program_folder& folder, int a_b2, int jido_hyo2) {
    std::vector<std::string> lines = default_settings_lines();
    lines[1] = " " + std::to_string(a_b2) + " ";
    lines[4] = " " + std::to_string(jido_hyo2) + " ";
    write_lines(folder.file("settei.dat"), lines);
}

// The middle payslip: its top earnings row, and its 所得税 and 雇用保険料 boxes (the middle
// panel's rows run from the bottom up).
constexpr int middle = 1;
constexpr int middle_amount = 9, middle_tax = 9, middle_premium = 8;

// Types the year as a user does ("2026" into the year box, then on to the next control) and
// chooses the month from its list. The window is made active first, as the user's click into it
// does after a message box: only then does leaving the box take what was typed.
void choose(Form1& w, const char* year, int month) {
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.Combo1->lineEdit()->setFocus();
    w.Combo1->lineEdit()->selectAll();
    QTest::keyClicks(w.Combo1->lineEdit(), year);
    w.Combo2->setFocus();  // leaving the year box chooses the entry it names
    w.Combo2->setCurrentIndex(month - 1);
    QCOMPARE(w.Combo1->currentText(), w.Combo1->itemText(w.Combo1->currentIndex()));
}

void calculate_middle(Form1& w, const char* amount) {
    w.Text3[middle_amount]->setFocus();
    w.Text3[middle_amount]->selectAll();
    QTest::keyClicks(w.Text3[middle_amount], amount);
    QTest::mouseClick(w.Command1[middle], Qt::LeftButton);
}

QString newest_note(int year) {
    return QStringLiteral(
               "%1年の給与は、このプログラムが持ついちばん新しい定めで計算します。\n"
               "所得税: 令和8年分（2026年1月から）の電算機特例と税額表\n"
               "雇用保険料: 2026年4月からの料率\n"
               "その後に法令が改められていないか、確かめてください。")
        .arg(year);
}

}  // namespace

class YearsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    void the_year_list_runs_to_2027_in_its_place();
    void december_2026_by_the_law_in_force_data();
    void december_2026_by_the_law_in_force();
    void the_first_rules_say_so_and_a_typed_figure_loses_its_note();
    void a_long_figure_keeps_its_whole_text_and_its_note();
    void the_newest_edition_is_told_once_per_start();
    void a_missing_table_is_told_for_the_years_that_need_it();
    void an_unusable_table_file_is_told_at_start();
    void a_stored_2027_comes_back();
};

void YearsTest::the_year_list_runs_to_2027_in_its_place() {
    program_folder folder(program_folder::with_every_table);
    message_box_answerer boxes;
    const auto w = start(folder);
    QCOMPARE(w->Combo1->count(), 19);
    QCOMPARE(w->Combo1->itemText(10), QStringLiteral("２０１９"));
    QCOMPARE(w->Combo1->itemText(11), QStringLiteral("２０２０"));
    QCOMPARE(w->Combo1->itemText(17), QStringLiteral("２０２６"));
    QCOMPARE(w->Combo1->itemText(18), QStringLiteral("２０２７"));
    // The box keeps its place and size; a longer list changes nothing on screen.
    QCOMPARE(w->Combo1->geometry(), place(240, 120, 855, 300));
    QCOMPARE(w->client->size(), QSize(px(10635), px(7890)));
    QCOMPARE(w->Combo1->maxVisibleItems(), 19);  // opened, it shows 2027 without scrolling
    // Typing a year chooses its entry: position = year - 2009.
    choose(*w, "2026", 12);
    QCOMPARE(w->Combo1->currentIndex(), 17);
    QCOMPARE(w->read_boxes().period.year_index, 17);
    QCOMPARE(w->read_boxes().period.month_index, 11);
    QVERIFY(boxes.seen().empty());
}

void YearsTest::december_2026_by_the_law_in_force_data() {
    QTest::addColumn<int>("a_b");
    QTest::addColumn<int>("jido_hyo");
    QTest::addColumn<QString>("premium");
    QTest::addColumn<QString>("tax");
    QTest::addColumn<QString>("net");
    QTest::addColumn<QString>("premium_tip");
    QTest::addColumn<QString>("tax_tip");
    // 300,000 taxable and insurable, no dependents. Premium of fiscal 2026; the base is what is
    // left after it: 298,500 (general) or 298,200 (construction).
    QTest::newRow("一般の事業・特例")
        << 0 << 0 << "1500"
        << "7860"
        << "290640"
        << "雇用保険 5/1000 (2026年4月〜) (2026年12月分、2026年12月支給)"
        << "令和8年分 電算機特例 (2026年12月支給)";
    QTest::newRow("一般の事業・税額表")
        << 0 << 1 << "1500"
        << "7820"
        << "290680"
        << "雇用保険 5/1000 (2026年4月〜) (2026年12月分、2026年12月支給)"
        << "令和8年分 月額表 甲欄 (2026年12月支給)";
    QTest::newRow("建設・特例") << 1 << 0 << "1800"
                                << "7850"
                                << "290350"
                                << "雇用保険 6/1000 (2026年4月〜) (2026年12月分、2026年12月支給)"
                                << "令和8年分 電算機特例 (2026年12月支給)";
    QTest::newRow("建設・税額表") << 1 << 1 << "1800"
                                  << "7820"
                                  << "290380"
                                  << "雇用保険 6/1000 (2026年4月〜) (2026年12月分、2026年12月支給)"
                                  << "令和8年分 月額表 甲欄 (2026年12月支給)";
}

void YearsTest::december_2026_by_the_law_in_force() {
    QFETCH(int, a_b);
    QFETCH(int, jido_hyo);
    QFETCH(QString, premium);
    QFETCH(QString, tax);
    QFETCH(QString, net);
    QFETCH(QString, premium_tip);
    QFETCH(QString, tax_tip);
    program_folder folder(program_folder::with_every_table);
    write_settings(folder, a_b, jido_hyo);
    message_box_answerer boxes;
    const auto w = start(folder);
    choose(*w, "2026", 12);
    calculate_middle(*w, "300000");

    QCOMPARE(w->Text7[middle_premium]->text(), premium);
    QCOMPARE(w->Text7[middle_tax]->text(), tax);
    QCOMPARE(w->Text9[middle]->text(), net);
    QCOMPARE(w->Text7[middle_premium]->toolTip(), premium_tip);
    QCOMPARE(w->Text7[middle_tax]->toolTip(), tax_tip);
    // The other payslips were not calculated and carry no note.
    QCOMPARE(w->Text7[0]->toolTip(), QString());
    QCOMPARE(w->Text7[10]->toolTip(), QString());
    QVERIFY(boxes.seen().empty());
}

void YearsTest::the_first_rules_say_so_and_a_typed_figure_loses_its_note() {
    program_folder folder(program_folder::with_every_table);
    message_box_answerer boxes;
    auto w = start(folder);
    choose(*w, "2015", 6);
    calculate_middle(*w, "300000");
    // 2015: the 2009 rule and 4 per 1000 truncated, as before.
    QCOMPARE(w->Text7[middle_premium]->text(), QStringLiteral("1200"));
    QCOMPARE(w->Text7[middle_tax]->text(), QStringLiteral("8120"));
    QCOMPARE(w->Text7[middle_tax]->toolTip(),
             QStringLiteral("平成21年分 電算機特例 (2015年6月支給)"));
    QCOMPARE(w->Text7[middle_premium]->toolTip(),
             QStringLiteral("雇用保険 4/1000 (2009〜2019年の計算、1円未満切り捨て) "
                            "(2015年6月分、2015年6月支給)"));

    // Another year recalculated: the note follows the figure.
    choose(*w, "2025", 4);
    QTest::mouseClick(w->Command1[middle], Qt::LeftButton);
    QCOMPARE(w->Text7[middle_premium]->text(), QStringLiteral("1650"));
    QCOMPARE(w->Text7[middle_premium]->toolTip(),
             QStringLiteral("雇用保険 5.5/1000 (2025年4月〜) (2025年4月分、2025年4月支給)"));
    QCOMPARE(w->Text7[middle_tax]->toolTip(),
             QStringLiteral("令和2年分 電算機特例 (2025年4月支給)"));

    // A figure typed over the tax is the user's own: no law is claimed for it.
    w->Text7[middle_tax]->setFocus();
    QTest::keyClicks(w->Text7[middle_tax], "0");
    QCOMPARE(w->Text7[middle_tax]->toolTip(), QString());
    QCOMPARE(w->Text7[middle_premium]->toolTip(),
             QStringLiteral("雇用保険 5.5/1000 (2025年4月〜) (2025年4月分、2025年4月支給)"));

    // Figures read back from jyoho.dat at the next start carry no note either.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    w.reset();
    w = start(folder);
    QCOMPARE(w->Text7[middle_premium]->text(), QStringLiteral("1650"));
    QCOMPARE(w->Text7[middle_premium]->toolTip(), QString());
    QVERIFY(boxes.seen().empty());
}

void YearsTest::a_long_figure_keeps_its_whole_text_and_its_note() {
    program_folder folder(program_folder::with_every_table);
    message_box_answerer boxes;
    const auto w = start(folder);
    choose(*w, "2026", 12);
    calculate_middle(*w, "2000000000");
    // The tax runs to nine digits, more than the box shows in its own font: the tooltip gives
    // the whole figure, then the law.
    const QString tax = w->Text7[middle_tax]->text();
    QVERIFY2(tax.size() >= 9, qPrintable(tax));
    QCOMPARE(w->Text7[middle_tax]->toolTip(),
             tax + QStringLiteral("\n令和8年分 電算機特例 (2026年12月支給)"));
    QVERIFY(boxes.seen().empty());
}

void YearsTest::the_newest_edition_is_told_once_per_start() {
    program_folder folder(program_folder::with_every_table);
    QString premium_while_shown;
    std::unique_ptr<Form1> w;
    message_box_answerer watcher({QMessageBox::Ok, QMessageBox::Ok}, [&] {
        premium_while_shown = w ? w->Text7[middle_premium]->text() : QString();
    });
    w = start(folder);

    choose(*w, "2026", 12);
    calculate_middle(*w, "300000");
    QVERIFY2(watcher.seen().empty(), "2026 has its own edition: nothing to tell");

    choose(*w, "2027", 5);
    QTest::mouseClick(w->Command1[middle], Qt::LeftButton);
    QCOMPARE(watcher.seen().size(), std::size_t(1));
    const seen_box& note = watcher.seen()[0];
    QCOMPARE(note.title, QStringLiteral("注意"));
    QCOMPARE(note.icon, QMessageBox::Warning);
    QCOMPARE(note.text, newest_note(2027));
    QCOMPARE(premium_while_shown, QStringLiteral("1500"));  // the figures are there to read
    QCOMPARE(w->Text7[middle_tax]->text(), QStringLiteral("7860"));
    QCOMPARE(
        w->Text7[middle_tax]->toolTip(),
        QStringLiteral("令和8年分 電算機特例 (2027年5月支給) (2027年は最新の令和8年分で計算)"));

    // Once per start: neither the same payslip again nor another one tells it again.
    QTest::mouseClick(w->Command1[middle], Qt::LeftButton);
    w->Text3[0]->setText(QStringLiteral("200000"));
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    QCOMPARE(w->Text7[1]->text(), QStringLiteral("1000"));
    QCOMPARE(watcher.seen().size(), std::size_t(1));

    // The next start tells it again.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    w.reset();
    w = start(folder);
    QCOMPARE(w->Combo1->currentIndex(), 18);
    QTest::mouseClick(w->Command1[middle], Qt::LeftButton);
    QTRY_COMPARE(watcher.seen().size(), std::size_t(2));
    QCOMPARE(watcher.seen()[1].text, newest_note(2027));
}

void YearsTest::a_missing_table_is_told_for_the_years_that_need_it() {
    program_folder folder;  // gensen.csv only
    write_settings(folder, 0, 1);
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    QVERIFY2(boxes.seen().empty(), "a missing edition file is not told at start");

    choose(*w, "2026", 12);
    calculate_middle(*w, "300,000");
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("警告"));
    QCOMPARE(boxes.seen()[0].text,
             QStringLiteral("税額表ファイル（gensen-2026.csv）が読み込めなかったため、"
                            "税額表による所得税は求められません。"));
    // Nothing changes, not even the tidying of the amount.
    QCOMPARE(w->Text3[middle_amount]->text(), QStringLiteral("300,000"));
    QCOMPARE(w->Text7[middle_tax]->text(), QString());
    QCOMPARE(w->Text9[middle]->text(), QString());

    // Years that do not need it calculate as before.
    choose(*w, "2019", 12);
    QTest::mouseClick(w->Command1[middle], Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(w->Text3[middle_amount]->text(), QStringLiteral("300000"));
}

void YearsTest::an_unusable_table_file_is_told_at_start() {
    program_folder folder(program_folder::with_every_table);
    std::vector<std::string> over = split_lines(file_bytes(folder.file("gensen-2020-over.csv")));
    over.pop_back();  // the last row, the only one without an upper bound
    write_bytes(folder.file("gensen-2020-over.csv"), join_lines(over));
    write_settings(folder, 0, 1);
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::Ok});
    const auto w = start(folder);
    QTRY_COMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].text,
             QStringLiteral("税額表ファイル（gensen-2020-over.csv）を読み込めませんでした。\n"
                            "gensen-2020-over.csv の 7 行目: 最後の行の上限は空にします"
                            "（3,500,000 円以上の税額が求められません）\n"
                            "2020年〜2025年の税額表による所得税の計算はできません。"));

    choose(*w, "2026", 1);
    calculate_middle(*w, "300000");
    QCOMPARE(boxes.seen().size(), std::size_t(1));  // 2026 has its own table
    choose(*w, "2021", 1);
    QTest::mouseClick(w->Command1[middle], Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QCOMPARE(boxes.seen()[1].text,
             QStringLiteral("税額表ファイル（gensen-2020-over.csv）が読み込めなかったため、"
                            "税額表による所得税は求められません。"));
}

void YearsTest::a_stored_2027_comes_back() {
    program_folder folder(program_folder::with_every_table);
    message_box_answerer boxes;
    {
        const auto w = start(folder);
        choose(*w, "2027", 12);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
    }
    QCOMPARE(file_lines(folder.file("jyoho.dat")).at(0), std::string(" 18 "));
    QCOMPARE(file_lines(folder.file("jyoho.dat")).at(1), std::string(" 11 "));
    const auto w = start(folder);
    QCOMPARE(w->Combo1->currentIndex(), 18);
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("２０２７"));
    QVERIFY(boxes.seen().empty());
}

QTEST_MAIN(YearsTest)
#include "years_test.moc"
