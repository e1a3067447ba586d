// The main window's watch over its figures: totals marked out of date after each kind of change,
// after start-up and after opening a file, cleared by 計算; and amount boxes marked after 計算
// where the reading left something meaningful aside.
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include "storage/payslip_file.h"
#include "support/file_dialog.h"
#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/box_index.h"
#include "ui/form2.h"

namespace {

const QColor grey(192, 192, 192);  // the total boxes as they always are
const QString out_of_date_tip = QStringLiteral("計算し直していません");

bool marked_out_of_date(const QLineEdit* figure) {
    return figure->palette().color(QPalette::Base) != grey &&
           figure->toolTip().contains(out_of_date_tip);
}

// Which payslips show their totals out of date, as "左中右" or part of it; "?" when only some
// of a payslip's three figure boxes are marked.
QString marked_payslips(const Form1& w) {
    const QString names = QStringLiteral("左中右");
    QString marked;
    for (int p = 0; p < 3; ++p) {
        const int count = int(marked_out_of_date(w.Text4[form1_index::gross[p]])) +
                          int(marked_out_of_date(w.Text4[form1_index::deduction_total[p]])) +
                          int(marked_out_of_date(w.Text9[p]));
        if (count == 3) marked += names[p];
        if (count == 1 || count == 2) return QStringLiteral("?");
    }
    return marked;
}

void click(QWidget* control) { QTest::mouseClick(control, Qt::LeftButton); }

void click_option(QRadioButton* option) {
    QTest::mouseClick(option, Qt::LeftButton, {}, QPoint(6, option->height() / 2));
}

// Types over a box's text as the user does: select all, then type.
void type_over(QLineEdit* box, const QString& text) {
    box->setFocus();
    box->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        type_text(box, text);
}

using change = std::function<void(Form1&)>;

// A left payslip of 300,000 as 計算 leaves it, in the boxes of a workspace: premium 1,200, base
// 298,800, tax 8,120 by the special rule.
payslip calculated_left() {
    payslip slip = initial_workspace().payslips[0];
    slip.earnings[0].amount = "300000";
    slip.deductions[0].amount = "8120";
    slip.deductions[1].amount = "1200";
    slip.gross_total = "300000";
    slip.deduction_total = "9320";
    slip.net_pay = "290680";
    return slip;
}

}  // namespace

Q_DECLARE_METATYPE(change)

class FiguresTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    void totals_go_out_of_date_after_each_kind_of_change_data();
    void totals_go_out_of_date_after_each_kind_of_change();
    void a_calculated_payslip_stays_up_to_date_until_it_changes();
    void a_restored_or_opened_workspace_is_marked_where_its_totals_disagree();
    void amounts_are_read_and_marked_after_calculate_data();
    void amounts_are_read_and_marked_after_calculate();
};

void FiguresTest::totals_go_out_of_date_after_each_kind_of_change_data() {
    QTest::addColumn<change>("make");
    QTest::addColumn<QString>("marked");
    const int left = 0;
    QTest::newRow("金額") << change([](Form1& w) { type_over(w.Text7[4], "15000"); }) << "左";
    QTest::newRow("同じ額を別の書き方で")
        << change([](Form1& w) { type_over(w.Text3[0], "３００，０００円"); }) << "";
    QTest::newRow("課税") << change([left](Form1& w) {
        click(w.Check1[form1_index::flag(left, 0, 0)]);
    }) << "左";
    QTest::newRow("報酬") << change([left](Form1& w) {
        click(w.Check1[form1_index::flag(left, 1, 0)]);
    }) << "左";
    QTest::newRow("雇用保険料の計算をしない")
        << change([left](Form1& w) { click(w.Check2[form1_index::flag(left, 0, 1)]); }) << "";
    QTest::newRow("扶養人数") << change([](Form1& w) {
        QTest::keyClick(w.Combo3[0], Qt::Key_Down);
    }) << "左";
    QTest::newRow("雇用保険の設定") << change([](Form1& w) {
        click(w.Command8[0]);
        click_option(shown_window<Form2>(w)->Option3[1]);
    }) << "左";
    QTest::newRow("所得税の設定") << change([](Form1& w) {
        click(w.Command8[0]);
        click_option(shown_window<Form2>(w)->Option2[1]);
    }) << "左";
    QTest::newRow("年") << change([](Form1& w) { w.Combo1->setCurrentIndex(2026 - 2009); }) << "左";
    QTest::newRow("月（同じ定めのうち）")
        << change([](Form1& w) { w.Combo2->setCurrentIndex(5); }) << "";
    QTest::newRow("項目名と氏名") << change([](Form1& w) {
        type_over(w.Text2[0], "給与");
        type_over(w.Text1[0], "山田太郎");
    }) << "";
    QTest::newRow("中の明細の金額")
        << change([](Form1& w) { type_over(w.Text3[9], "250000"); }) << "中";
}

// Each change starts from the left payslip calculated and the two others blank: a blank payslip,
// never calculated, is not out of date.
void FiguresTest::totals_go_out_of_date_after_each_kind_of_change() {
    QFETCH(change, make);
    QFETCH(QString, marked);
    program_folder folder;
    message_box_answerer none;
    const auto w = start(folder);
    QCOMPARE(marked_payslips(*w), QString());
    type_over(w->Text3[0], "300000");
    QCOMPARE(marked_payslips(*w), QStringLiteral("左"));  // typed, not yet calculated
    click(w->Command1[0]);
    QCOMPARE(w->Text9[0]->text(), QStringLiteral("290680"));
    QCOMPARE(marked_payslips(*w), QString());
    QCOMPARE(w->Text4[0]->palette().color(QPalette::Base), grey);
    QVERIFY(!w->Text9[0]->toolTip().contains(out_of_date_tip));

    make(*w);
    QCOMPARE(marked_payslips(*w), marked);
    for (int p = 0; p < 3; ++p) click(w->Command1[p]);
    QCOMPARE(marked_payslips(*w), QString());
    QVERIFY(none.seen().empty());
}

// 計算 clears the mark even where a second press would change the figures again: 12,345,678 is
// shown with seven digits, which the next calculation reads as 12,345,680.
void FiguresTest::a_calculated_payslip_stays_up_to_date_until_it_changes() {
    program_folder folder;
    message_box_answerer none;
    const auto w = start(folder);
    type_over(w->Text3[0], "12345678");
    click(w->Command1[0]);
    QCOMPARE(w->Text3[0]->text(), QStringLiteral("1.234568E+07"));
    QCOMPARE(w->Text4[0]->text(), QStringLiteral("12345678"));
    QCOMPARE(marked_payslips(*w), QString());

    type_over(w->Text7[4], "1000");
    QCOMPARE(marked_payslips(*w), QStringLiteral("左"));
    type_over(w->Text7[4], "");  // back as it was calculated
    QCOMPARE(marked_payslips(*w), QString());
    QVERIFY(none.seen().empty());
}

void FiguresTest::a_restored_or_opened_workspace_is_marked_where_its_totals_disagree() {
    program_folder folder;
    payslip_workspace ws = initial_workspace();
    ws.payslips[0] = calculated_left();
    ws.payslips[1] = calculated_left();
    ws.payslips[1].deductions[4].amount = "20000";  // 前払金 typed after the calculation
    const result<std::string> jyoho = written_bytes("jyoho.dat", ws);
    QVERIFY(jyoho);
    write_bytes(folder.file("jyoho.dat"), *jyoho);

    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start(folder);
    QCOMPARE(marked_payslips(*w), QStringLiteral("中"));
    QVERIFY(boxes.seen().empty());  // marked, not told

    // A payslip file whose left payslip disagrees and whose middle one agrees.
    payslip_workspace saved = ws;
    saved.payslips[0].earnings[1].amount = "5000";
    saved.payslips[1] = calculated_left();
    std::filesystem::create_directory(folder.file("files"));
    QVERIFY(save_payslip_file(folder.file("files") / "2026-11.dat", saved, false));
    open_file(*w, QStringLiteral("2026-11.dat"));
    QCOMPARE(boxes.seen().size(), std::size_t(3));  // asked, confirmed, opened
    QCOMPARE(w->Text3[1]->text(), QStringLiteral("5000"));
    QCOMPARE(marked_payslips(*w), QStringLiteral("左"));
}

void FiguresTest::amounts_are_read_and_marked_after_calculate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // in the box after 計算
    QTest::addColumn<QString>("gross");
    QTest::addColumn<QString>("tip");  // the mark's tooltip; empty: not marked
    QTest::newRow("20,000") << "20,000"
                            << "20000"
                            << "20000"
                            << "";
    QTest::newRow("全角の桁区切り") << "１，２３４，５６７"
                                    << "1234567"
                                    << "1234567"
                                    << "";
    QTest::newRow("小数") << "1,000.5"
                          << "1000.5"
                          << "1000.5"
                          << "";
    QTest::newRow("円") << "20000円"
                        << "20000"
                        << "20000"
                        << "";
    QTest::newRow("3桁でない区切り")
        << "1,00"
        << "1"
        << "1"
        << "「,00」は読み取っていません。\n「1,00」を 1 として計算しました。";
    QTest::newRow("4桁の組")
        << "20,0000"
        << "20"
        << "20"
        << "「,0000」は読み取っていません。\n「20,0000」を 20 として計算しました。";
    QTest::newRow("万") << "2万"
                        << "2"
                        << "2"
                        << "「万」は読み取っていません。\n「2万」を 2 として計算しました。";
    QTest::newRow("数のない文字") << "未定"
                                  << "未定"
                                  << "0"
                                  << "「未定」は読み取っていません。0 として計算しました。";
    QTest::newRow("空") << ""
                        << ""
                        << "0"
                        << "";
}

// Typed into the left payslip's base pay, then 計算; the mark stays until the text changes.
void FiguresTest::amounts_are_read_and_marked_after_calculate() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, gross);
    QFETCH(QString, tip);
    program_folder folder;
    message_box_answerer none;
    const auto w = start(folder);
    QLineEdit* amount = w->Text3[0];
    const QColor white = amount->palette().color(QPalette::Base);
    amount->setText(typed);
    click(w->Command1[0]);
    QCOMPARE(amount->text(), shown);
    QCOMPARE(w->Text4[0]->text(), gross);
    QCOMPARE(marked_payslips(*w), QString());
    if (tip.isEmpty()) {
        QCOMPARE(amount->palette().color(QPalette::Base), white);
        QVERIFY2(!amount->toolTip().contains(QStringLiteral("読み取っていません")),
                 qPrintable(amount->toolTip()));
        return;
    }
    QVERIFY(amount->palette().color(QPalette::Base) != white);
    QVERIFY2(amount->toolTip().startsWith(tip), qPrintable(amount->toolTip()));
    for (QLineEdit* other : {w->Text3[1], w->Text7[0], w->Text7[4], w->Text3[9]})
        QCOMPARE(other->palette().color(QPalette::Base), white);

    amount->setFocus();
    amount->end(false);
    QTest::keyClick(amount, Qt::Key_0);
    QCOMPARE(amount->palette().color(QPalette::Base), white);
    QVERIFY(!amount->toolTip().contains(QStringLiteral("読み取っていません")));
    QVERIFY(none.seen().empty());
}

QTEST_MAIN(FiguresTest)
#include "figures_test.moc"
