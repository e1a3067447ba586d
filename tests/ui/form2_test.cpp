// The settings dialog over a temporary program folder: which payslip it shows, what an option
// click stores and where, and its own 閉じる. Which commands of the main window close it is in
// close_sets_test.
#include "ui/form2.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>
#include <string>
#include <vector>

#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/form1.h"

namespace {

// settei.dat lines 1 to 6: a_b1, a_b2, a_b3, jido_hyo1, jido_hyo2, jido_hyo3.
int class_line(int payslip) { return payslip; }       // 0-based
int method_line(int payslip) { return 3 + payslip; }  // 0-based

// Clicks an option button on its round indicator, as a user aims at it.
void click_option(QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

QRadioButton* option_of(Form2& f, const QString& group, int k) {
    return group == QLatin1String("Option3") ? f.Option3[k] : f.Option2[k];
}

// The dialog as the user sees it: the index of the chosen button in each group.
std::pair<int, int> chosen(const Form2& f) {
    auto index = [](const std::array<QRadioButton*, 2>& group) {
        return group[0]->isChecked() && !group[1]->isChecked()   ? 0
               : !group[0]->isChecked() && group[1]->isChecked() ? 1
                                                                 : -1;
    };
    return {index(f.Option3), index(f.Option2)};
}

}  // namespace

class Form2Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opens_for_the_payslip_pressed_data();
    void opens_for_the_payslip_pressed();
    void switches_to_another_payslip();
    void a_click_changes_its_one_line_data();
    void a_click_changes_its_one_line();
    void the_choice_reaches_that_payslips_calculation();
    void a_failed_write_warns_and_keeps_the_choice();
    void its_own_button_closes_it();
    void every_caption_shows_whole();
};

void Form2Test::initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

void Form2Test::opens_for_the_payslip_pressed_data() {
    QTest::addColumn<int>("payslip");
    QTest::addColumn<QString>("stored_class");
    QTest::addColumn<QString>("stored_method");
    QTest::addColumn<int>("shown_class");
    QTest::addColumn<int>("shown_method");
    QTest::newRow("左: 一般の事業・特例") << 0 << " 0 "
                                          << " 0 " << 0 << 0;
    QTest::newRow("中: 農林・酒造・建設・特例") << 1 << " 1 "
                                                << " 0 " << 1 << 0;
    QTest::newRow("右: 一般の事業・税額表") << 2 << " 0 "
                                            << " 1 " << 0 << 1;
    QTest::newRow("中: 2は1として表示") << 1 << " 2 "
                                        << " 2 " << 1 << 1;
    QTest::newRow("左: -1は1として表示") << 0 << "-1 "
                                         << " 7 " << 1 << 1;
}

void Form2Test::opens_for_the_payslip_pressed() {
    QFETCH(int, payslip);
    QFETCH(QString, stored_class);
    QFETCH(QString, stored_method);
    QFETCH(int, shown_class);
    QFETCH(int, shown_method);
    program_folder folder;
    std::vector<std::string> settings = default_settings_lines();
    // The other payslips hold the other choice, so that showing the wrong payslip shows.
    for (int p = 0; p < 3; ++p) {
        settings[class_line(p)] = shown_class == 0 ? " 1 " : " 0 ";
        settings[method_line(p)] = shown_method == 0 ? " 1 " : " 0 ";
    }
    settings[class_line(payslip)] = stored_class.toStdString();
    settings[method_line(payslip)] = stored_method.toStdString();
    write_lines(folder.file("settei.dat"), settings);
    const std::string stored = file_bytes(folder.file("settei.dat"));
    message_box_answerer boxes;
    const auto w = start(folder);
    for (int p = 0; p < 3; ++p) {
        w->Text10[p]->setText(QStringLiteral("店%1の名前").arg(p));
        w->Text1[p]->setText(QStringLiteral("氏名%1").arg(p));
    }

    QTest::mouseClick(w->Command8[payslip], Qt::LeftButton);
    Form2* f = shown_window<Form2>(*w);
    QVERIFY(f != nullptr);
    QVERIFY(f->isWindow());
    QCOMPARE(f->windowTitle(), QStringLiteral("設定"));
    QCOMPARE(f->payslip(), payslip);
    QCOMPARE(chosen(*f), std::make_pair(shown_class, shown_method));
    QCOMPARE(f->Text1->text(), QStringLiteral("店%1の名前").arg(payslip));
    QCOMPARE(f->Text2->text(), QStringLiteral("氏名%1").arg(payslip));
    QVERIFY(f->Text1->isReadOnly() && f->Text2->isReadOnly());
    // Modeless: the main window stays usable.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(w->Text3[0]->isEnabled());
    // Showing the settings is no choice: nothing is written, a stored 2 stays 2.
    QCOMPARE(file_bytes(folder.file("settei.dat")), stored);
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv", "settei.dat"}));
    QVERIFY(boxes.seen().empty());
}

void Form2Test::switches_to_another_payslip() {
    program_folder folder;
    std::vector<std::string> settings = default_settings_lines();
    settings[class_line(1)] = " 1 ";
    settings[method_line(1)] = " 1 ";
    write_lines(folder.file("settei.dat"), settings);
    message_box_answerer boxes;
    const auto w = start(folder);
    w->Text1[0]->setText(QStringLiteral("山田"));
    w->Text1[1]->setText(QStringLiteral("佐藤"));

    QTest::mouseClick(w->Command8[0], Qt::LeftButton);
    Form2* f = shown_window<Form2>(*w);
    QVERIFY(f != nullptr);
    QCOMPARE(chosen(*f), std::make_pair(0, 0));
    // A name edited while the dialog is open reaches it when it is opened again.
    w->Text1[0]->setText(QStringLiteral("山田　太郎"));
    QCOMPARE(f->Text2->text(), QStringLiteral("山田"));

    QTest::mouseClick(w->Command8[1], Qt::LeftButton);
    QCOMPARE(shown_window<Form2>(*w), f);  // the same dialog, now for the middle payslip
    QCOMPARE(w->findChildren<Form2*>().size(), qsizetype(1));
    QCOMPARE(f->payslip(), 1);
    QCOMPARE(chosen(*f), std::make_pair(1, 1));
    QCOMPARE(f->Text2->text(), QStringLiteral("佐藤"));

    // A choice now changes the middle payslip only.
    click_option(f->Option2[0]);
    settings[method_line(1)] = " 0 ";
    QCOMPARE(file_lines(folder.file("settei.dat")), settings);

    QTest::mouseClick(w->Command8[0], Qt::LeftButton);
    QCOMPARE(f->Text2->text(), QStringLiteral("山田　太郎"));
    QCOMPARE(chosen(*f), std::make_pair(0, 0));
    QVERIFY(boxes.seen().empty());
}

void Form2Test::a_click_changes_its_one_line_data() {
    QTest::addColumn<int>("payslip");
    QTest::addColumn<QString>("group");
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("stored");  // the line's value before the click
    QTest::addColumn<int>("line");        // 1-based line of settei.dat
    QTest::newRow("右の税額表による。") << 2 << "Option2" << 1 << " 0 " << 6;
    QTest::newRow("左の農林・酒造・建設") << 0 << "Option3" << 1 << " 0 " << 1;
    QTest::newRow("中の一般の事業") << 1 << "Option3" << 0 << " 1 " << 2;
    QTest::newRow("中の特例による。") << 1 << "Option2" << 0 << " 1 " << 5;
    QTest::newRow("2から一般の事業") << 2 << "Option3" << 0 << " 2 " << 3;
    QTest::newRow("2と表示中の税額表による。をもう一度") << 0 << "Option2" << 1 << " 2 " << 4;
}

void Form2Test::a_click_changes_its_one_line() {
    QFETCH(int, payslip);
    QFETCH(QString, group);
    QFETCH(int, k);
    QFETCH(QString, stored);
    QFETCH(int, line);
    program_folder folder;
    // Every line distinct from its neighbours where it can be: settings 0 and 1 mixed, flags
    // off the first-start pattern, locked, dependents 3, 5, -1.
    std::vector<std::string> settings = default_settings_lines();
    const std::vector<std::string> mixed{" 1 ", " 0 ", " 1 ", " 1 ", " 0 ", " 0 "};
    std::copy(mixed.begin(), mixed.end(), settings.begin());
    settings[20] = " 1 ";
    settings[45] = " 1 ";
    settings[66] = " 1 ";
    settings[67] = " 3 ";
    settings[68] = " 5 ";
    settings[69] = "-1 ";
    settings[line - 1] = stored.toStdString();
    write_lines(folder.file("settei.dat"), settings);
    message_box_answerer boxes;
    auto w = start(folder);

    QTest::mouseClick(w->Command8[payslip], Qt::LeftButton);
    Form2* f = shown_window<Form2>(*w);
    QVERIFY(f != nullptr);
    click_option(option_of(*f, group, k));

    std::vector<std::string> expected = settings;
    expected[line - 1] = k == 0 ? " 0 " : " 1 ";
    QCOMPARE(file_lines(folder.file("settei.dat")), expected);
    QVERIFY(option_of(*f, group, k)->isChecked());
    QVERIFY(shown_window<Form2>(*w) == f);  // a choice does not close the dialog
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv", "settei.dat"}));
    QVERIFY(boxes.seen().empty());

    // The choice is on disk the moment it is made: a restart shows it, never closed by 閉じる.
    w.reset();
    w = start(folder);
    QTest::mouseClick(w->Command8[payslip], Qt::LeftButton);
    f = shown_window<Form2>(*w);
    QVERIFY(f != nullptr);
    QVERIFY(option_of(*f, group, k)->isChecked());
}

void Form2Test::the_choice_reaches_that_payslips_calculation() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    // Base pay 100,000 on the left and middle payslips; row 2 of deductions is the premium.
    w->Text3[0]->setText(QStringLiteral("100000"));
    w->Text3[9]->setText(QStringLiteral("100000"));
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    QCOMPARE(w->Text7[8]->text(), QStringLiteral("400"));  // 4 per 1000

    QTest::mouseClick(w->Command8[1], Qt::LeftButton);
    click_option(shown_window<Form2>(*w)->Option3[1]);  // 農林・酒造・建設
    QTest::mouseClick(w->Command1[1], Qt::LeftButton);
    QCOMPARE(w->Text7[8]->text(), QStringLiteral("500"));  // 5 per 1000
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    QCOMPARE(w->Text7[1]->text(), QStringLiteral("400"));  // the left payslip is untouched
    QVERIFY(boxes.seen().empty());
}

void Form2Test::a_failed_write_warns_and_keeps_the_choice() {
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    QTest::mouseClick(w->Command5, Qt::LeftButton);  // a settei.dat to keep
    const std::string old_settings = file_bytes(folder.file("settei.dat"));
    blocked_saves blocked({"settei.dat"});

    QTest::mouseClick(w->Command8[0], Qt::LeftButton);
    Form2* f = shown_window<Form2>(*w);
    QVERIFY(f != nullptr);
    click_option(f->Option2[1]);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    const seen_box& warning = boxes.seen()[0];
    QCOMPARE(warning.title, QStringLiteral("警告"));
    QCOMPARE(warning.icon, QMessageBox::Warning);
    QVERIFY2(warning.text.startsWith(QStringLiteral("データを保存できませんでした。\n")),
             qPrintable(warning.text));
    QVERIFY2(warning.text.contains(QStringLiteral("settei.dat")), qPrintable(warning.text));
    QCOMPARE(file_bytes(folder.file("settei.dat")), old_settings);
    QVERIFY(f->Option2[1]->isChecked());

    // The choice stands: once the folder can be written again, the next write stores it.
    blocked.lift();
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QCOMPARE(file_lines(folder.file("settei.dat"))[method_line(0)], std::string(" 1 "));
    QCOMPARE(boxes.seen().size(), std::size_t(1));
}

void Form2Test::its_own_button_closes_it() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    QTest::mouseClick(w->Command8[0], Qt::LeftButton);
    Form2* f = shown_window<Form2>(*w);
    QVERIFY(f != nullptr);
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QCOMPARE(shown_window<Form2>(*w), nullptr);
    // 設定 shows it again, for the payslip pressed.
    QTest::mouseClick(w->Command8[2], Qt::LeftButton);
    QCOMPARE(shown_window<Form2>(*w), f);
    QCOMPARE(f->payslip(), 2);
    QVERIFY(boxes.seen().empty());
}

void Form2Test::every_caption_shows_whole() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    QTest::mouseClick(w->Command8[0], Qt::LeftButton);
    Form2* f = shown_window<Form2>(*w);
    QVERIFY(f != nullptr);
    QCOMPARE(f->size(), QSize(380, 267));  // 5700 x 4005 twips, inside the frame
    std::vector<QWidget*> captions{f->Label1[0], f->Label1[1], f->Label4, f->Label6};
    for (QRadioButton* option : {f->Option3[0], f->Option3[1], f->Option2[0], f->Option2[1]})
        captions.push_back(option);
    for (QWidget* caption : captions)
        QVERIFY2(caption->sizeHint().width() <= caption->width(),
                 qPrintable(QStringLiteral("%1: %2 px of %3")
                                .arg(caption->objectName())
                                .arg(caption->sizeHint().width())
                                .arg(caption->width())));
    for (QGroupBox* frame : {f->Frame2, f->Frame3}) {
        const int needed = QFontMetrics(frame->font()).horizontalAdvance(frame->title()) + 12;
        QVERIFY2(needed <= frame->width(), qPrintable(frame->title()));
    }
    QVERIFY(boxes.seen().empty());
}

QTEST_MAIN(Form2Test)
#include "form2_test.moc"
