// The year-end adjustment window over a temporary data folder: the published example box by box
// in both years, declarations saved and read back, a damaged file set aside, a year not carried,
// the difference put on a payslip of the main window, the shop's CSV byte for byte and the
// printed sheet as a PDF.
#include "ui/year_end_window.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>
#include <memory>

#include "storage/year_end_file.h"
#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/box_index.h"
#include "ui/form1.h"
#include "ui/text.h"

namespace {

// Build-time folder of the shipped data: the window gets it as the second program place, and the
// year-end tables are copied from it into program folders.
const std::filesystem::path shipped(SHIPPED_DATA_DIR);

// What the books give for the employee of the tax office's 令和8年分 example.
year_end_source example_source(int year) {
    // Box ⑦ of the example, 8,970,000, is the sum of the first two amounts (7,000,000 +
    // 1,970,000); the last amount, 156,670, is what box ⑧ shows as the tax already withheld, and
    // 1,386,102 reappears as box ⑫.
    return {"佐藤商店", "山田　太郎", year, 7'000'000, 1'970'000, 1'386'102, 156'670};
}

// Every window made here has an empty payslip handler and no parent, so the payslip button is
// hidden and the window stands alone.
std::unique_ptr<year_end_window> open_window(const std::filesystem::path& data,
                                             const year_end_source& source) {
    auto w = std::make_unique<year_end_window>(source, program_places{data, shipped},
                                               put_on_payslip_handler{}, nullptr);
    // Without this, close() in a test would delete the window while the unique_ptr still holds it,
    // and the pointer would be deleted a second time.
    w->setAttribute(Qt::WA_DeleteOnClose, false);  // the test owns it
    w->show();
    // Lets pending events run, so the window is laid out and shown before the test reads or types
    // into it.
    QCoreApplication::processEvents();
    return w;
}

// Maps a caption to its position in declared_amounts, which is also the index into amount_boxes; a
// caption not in the table stops the whole test run.
int amount_index(const char* caption) {
    for (std::size_t i = 0; i < declared_amounts.size(); ++i)
        if (std::string(declared_amounts[i].caption) == caption) return int(i);
    qFatal("no amount %s", caption);
}

void type_amount(year_end_window& w, const char* caption, const QString& text) {
    // setText alone is enough for the window to recalculate; the fill and error tests rely on that
    // without pressing anything.
    w.amount_boxes[amount_index(caption)]->setText(text);
}

// The row argument has to be the index of the row the add button has just appended. Columns 0 to 4
// are items and column 5 is a combo box whose index selects the disability.
void set_dependant(year_end_window& w, int row, const QString& name, const QString& birth,
                   const QString& income, bool together, bool ascendant, int disability) {
    // Clicking the add button creates the row and its cells, which the item() and cellWidget()
    // calls below depend on.
    w.add_dependant->click();
    QTableWidget* t = w.dependants;
    t->item(row, 0)->setText(name);
    t->item(row, 1)->setText(birth);
    t->item(row, 2)->setText(income);
    t->item(row, 3)->setCheckState(together ? Qt::Checked : Qt::Unchecked);
    t->item(row, 4)->setCheckState(ascendant ? Qt::Checked : Qt::Unchecked);
    qobject_cast<QComboBox*>(t->cellWidget(row, 5))->setCurrentIndex(disability);
}

// The rest of the example's declarations, typed as a shop owner would.
void fill_example(year_end_window& w) {
    // The amounts are typed in different forms (commas, full-width digits, a trailing 円, plain
    // digits) so that each one has to be read as the same kind of number.
    type_amount(w, "一般の生命保険料（新契約）", QStringLiteral("80,000"));
    type_amount(w, "一般の生命保険料（旧契約）", QStringLiteral("３５０００"));
    type_amount(w, "介護医療保険料", QStringLiteral("80000"));
    type_amount(w, "個人年金保険料（新契約）", QStringLiteral("30000円"));
    type_amount(w, "個人年金保険料（旧契約）", QStringLiteral("90,000"));
    type_amount(w, "地震保険料", QStringLiteral("42000"));
    type_amount(w, "旧長期損害保険料", QStringLiteral("14800"));
    type_amount(w, "住宅借入金等特別控除額", QStringLiteral("76,500"));
    w.spouse_declared->setChecked(true);
    w.spouse_income->setText(QStringLiteral("500000"));
    // The birth date is typed in era form; after saving and reopening it reads 1980/04/01, but the
    // printed sheet shows it in era form.
    w.spouse_birth->setText(QStringLiteral("昭和55年4月1日"));
    w.spouse_living_together->setChecked(true);
    // Dates are typed with slashes, an era abbreviation with dots and hyphens. The father, with
    // disability index 1, produces the ⑲ line for 父 with 270,000円 that is checked below.
    set_dependant(w, 0, QStringLiteral("一郎"), QStringLiteral("2009/6/10"), {}, false, false, 0);
    set_dependant(w, 1, QStringLiteral("花子"), QStringLiteral("H18.4.1"), {}, false, false, 0);
    set_dependant(w, 2, QStringLiteral("父"), QStringLiteral("1950/3/3"), {}, true, true, 1);
    set_dependant(w, 3, QStringLiteral("次郎"), QStringLiteral("2005-08-08"),
                  QStringLiteral("1,000,000"), false, false, 0);
}

// box_figures starts at box ⑦, so box 26 is index 19.
QString box_text(const year_end_window& w, int box) { return w.box_figures[box - 7]->text(); }

// Waits up to 30 seconds and then returns whatever the program has written to standard output; the
// program is looked up on the PATH.
QString run(const QString& program, const QStringList& arguments) {
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

const QColor grey(192, 192, 192);

// A figure counts as stale only when both hold: its background is not this grey and its tooltip
// says it has not been recalculated.
bool marked_out_of_date(const QLineEdit* figure) {
    return figure->palette().color(QPalette::Base) != grey &&
           figure->toolTip().contains(QStringLiteral("計算し直していません"));
}

// A program folder with the year-end tables, as the program is installed beside them.
void add_year_end_tables(const program_folder& folder) {
    // Copies the whole year-end folder from the shipped data into the program folder, which the
    // payslip tests need before they start the main window.
    std::filesystem::copy(shipped / "year-end", folder.file("year-end"));
}

}  // namespace

class YearEndWindowTest : public QObject {
    Q_OBJECT

private slots:
    // Supplies the year, the 21 expected texts of boxes ⑦ to ㉗, and the outcome line for each
    // year.
    void the_published_example_box_by_box_data();
    void the_published_example_box_by_box();
    void declarations_are_saved_and_come_back();
    void saved_figures_that_differ_from_the_books_are_pointed_out();
    void closing_with_declarations_not_saved_asks();
    void a_damaged_file_is_set_aside_and_told();
    void a_year_not_carried_shows_no_figures();
    void a_box_that_cannot_be_read_is_named();
    void the_difference_goes_on_the_payslip_holding_the_employee();
    void the_difference_is_refused_where_it_has_no_place_data();
    void the_difference_is_refused_where_it_has_no_place();
    void the_csv_of_the_shop_byte_for_byte();
    void the_sheet_as_a_pdf();
    void printing_without_a_printer_offers_the_pdf();
    void fits_a_small_screen();
};

// In 2026, ㉑ 4,826,102 is the sum of ⑫ to ⑳. ㉒ is ⑪ 6,973,000 − 4,826,102 = 2,146,898, cut down to
// 2,146,000. ㉕ is 117,100 − 76,500 = 40,600, and 40,600 × 1.021 = 41,452.6 gives ㉖ 41,400. ㉗ is
// 41,400 − 156,670 = −115,270, which is refunded.
void YearEndWindowTest::the_published_example_box_by_box_data() {
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("boxes");  // ⑦ to ㉗ as shown
    QTest::addColumn<QString>("outcome");
    QTest::newRow("令和8年分") << 2026
                               << QStringList{"8,970,000", "156,670",   "7,020,000", "47,000",
                                              "6,973,000", "1,386,102", "0",         "0",
                                              "120,000",   "50,000",    "380,000",   "410,000",
                                              "1,860,000", "620,000",   "4,826,102", "2,146,000",
                                              "117,100",   "76,500",    "40,600",    "41,400",
                                              "-115,270"}
                               << QStringLiteral("還付 115,270円");
    // With the same input, 2025 differs only from ⑳ on: 580,000 makes ㉒ 2,186,000, ㉓ 121,100 and ㉕
    // 44,600. 44,600 × 1.021 = 45,536.6 gives 45,500, and 45,500 − 156,670 = −111,170.
    QTest::newRow("令和7年分") << 2025
                               << QStringList{"8,970,000", "156,670",   "7,020,000", "47,000",
                                              "6,973,000", "1,386,102", "0",         "0",
                                              "120,000",   "50,000",    "380,000",   "410,000",
                                              "1,860,000", "580,000",   "4,786,102", "2,186,000",
                                              "121,100",   "76,500",    "44,600",    "45,500",
                                              "-111,170"}
                               << QStringLiteral("還付 111,170円");
}

void YearEndWindowTest::the_published_example_box_by_box() {
    QFETCH(int, year);
    QFETCH(QStringList, boxes);
    QFETCH(QString, outcome);
    temp_folder data;
    auto w = open_window(data.path(), example_source(year));
    fill_example(*w);
    QCOMPARE(w->shown_result().outcome, year_end_outcome::adjusted);
    QStringList shown;
    // The texts are collected in box order, so a figure in the wrong box fails the comparison even
    // if the figure itself is correct.
    for (QLineEdit* box : w->box_figures) shown << box->text();
    QCOMPARE(shown, boxes);
    QCOMPARE(w->outcome->text(), outcome);
    QVERIFY2(w->details->text().contains(QStringLiteral("⑲の内訳：父　障害者　270,000円")),
             qPrintable(w->details->text()));
    QVERIFY2(w->payslip_button->isHidden(), "no main window to put it on");
    QVERIFY(w->print_button->isEnabled());
}

void YearEndWindowTest::declarations_are_saved_and_come_back() {
    temp_folder data;
    std::optional<year_end_declarations> filled;
    {
        auto w = open_window(data.path(), example_source(2026));
        fill_example(*w);
        w->own_disability->setCurrentIndex(1);
        w->widow->setCurrentIndex(2);
        w->working_student->setChecked(true);
        type_amount(*w, "前職の給与等の支給額", QStringLiteral("1200000"));
        // The declarations are taken before saving so that, after reopening, they can be compared
        // whole with what comes back, including disability, widow, student and the previous job's
        // pay.
        filled = w->declarations();
        QVERIFY(filled);
        QVERIFY(w->has_unsaved_changes());
        // An answerer with no answers lined up: the save has to finish without showing any message
        // box.
        message_box_answerer answers;
        QTest::mouseClick(w->save_button, Qt::LeftButton);
        QVERIFY(answers.seen().empty());
        QVERIFY(!w->has_unsaved_changes());
        QVERIFY(w->close());
    }
    // The file name carries the year; the file lives in the data folder that was passed to the
    // window.
    QVERIFY(std::filesystem::exists(data / "nencho-2026.dat"));
    // Opened again, for the same person written with another blank.
    year_end_source again = example_source(2026);
    // Same employee, written with a half-width space instead of a full-width one; the saved
    // declarations still have to be found for them.
    again.employee = "山田 太郎";
    auto w = open_window(data.path(), again);
    QCOMPARE(w->declarations(), filled);
    QVERIFY(!w->has_unsaved_changes());
    QCOMPARE(w->spouse_birth->text(), QStringLiteral("1980/04/01"));
    QCOMPARE(w->dependants->rowCount(), 4);
}

void YearEndWindowTest::saved_figures_that_differ_from_the_books_are_pointed_out() {
    temp_folder data;
    {
        auto w = open_window(data.path(), example_source(2026));
        QVERIFY(w->take_books->isHidden());
        QVERIFY(w->save());
    }
    year_end_source later = example_source(2026);
    // The saved amount wins over the books: the first box keeps 7,000,000, and the note and button
    // offer the new figure from the books.
    later.pay = 7'300'000;  // December's pay saved since
    auto w = open_window(data.path(), later);
    QCOMPARE(w->amount_boxes[0]->text(), QStringLiteral("7,000,000"));  // as saved
    QVERIFY(w->books_note->text().contains(QStringLiteral("年間集計 7,300,000円")));
    QVERIFY(!w->take_books->isHidden());
    QTest::mouseClick(w->take_books, Qt::LeftButton);
    QCOMPARE(w->amount_boxes[0]->text(), QStringLiteral("7,300,000"));
    QVERIFY(w->take_books->isHidden());
    // After taking the books' pay, ⑦ is 7,300,000 + 1,970,000 = 9,270,000.
    QCOMPARE(box_text(*w, 7), QStringLiteral("9,270,000"));
}

void YearEndWindowTest::closing_with_declarations_not_saved_asks() {
    temp_folder data;
    auto w = open_window(data.path(), example_source(2026));
    type_amount(*w, "地震保険料", QStringLiteral("42000"));
    {
        // Answering No to the close question keeps the window open with what was typed; No is also
        // the default button, so pressing Enter keeps the window.
        message_box_answerer answers({QMessageBox::No});
        QVERIFY(!w->close());
        QCOMPARE(answers.seen().size(), std::size_t(1));
        QVERIFY(answers.seen()[0].text.contains(QStringLiteral("保存せずに閉じますか？")));
        QCOMPARE(answers.seen()[0].default_button, QMessageBox::No);
    }
    QVERIFY(w->isVisible());
    QCOMPARE(w->amount_boxes[amount_index("地震保険料")]->text(), QStringLiteral("42000"));
    // Answering Yes closes the window without saving, so no file for the year appears.
    message_box_answerer answers({QMessageBox::Yes});
    QVERIFY(w->close());
    QVERIFY(!std::filesystem::exists(data / "nencho-2026.dat"));
}

void YearEndWindowTest::a_damaged_file_is_set_aside_and_told() {
    temp_folder data;
    const std::string damaged = "年末調整申告\r\nこわれた\r\n";
    // A file that starts with what looks like a header but cannot be read must be renamed to .bad1
    // and reported, not overwritten.
    write_bytes(data / "nencho-2026.dat", damaged);
    message_box_answerer answers;
    auto w = open_window(data.path(), example_source(2026));
    // QTRY is used because the message box can come after the window is shown, not during
    // construction.
    QTRY_COMPARE(answers.seen().size(), std::size_t(1));
    const QString text = answers.seen()[0].text;
    QVERIFY2(text.contains(QStringLiteral("nencho-2026.dat を読み込めませんでした。")),
             qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("nencho-2026.dat.bad1")), qPrintable(text));
    QCOMPARE(file_bytes(data / "nencho-2026.dat.bad1"), damaged);
    QCOMPARE(w->amount_boxes[0]->text(), QStringLiteral("7,000,000"));  // from the books
    // Saving writes a new file for the year; the set-aside copy keeps its bytes.
    QVERIFY(w->save());
    QCOMPARE(file_bytes(data / "nencho-2026.dat.bad1"), damaged);
}

void YearEndWindowTest::a_year_not_carried_shows_no_figures() {
    temp_folder data;
    // A year the program has no rules for: the typed input is kept, but no box is filled, every
    // action button is disabled and nothing is written.
    year_end_source source = example_source(2024);
    auto w = open_window(data.path(), source);
    fill_example(*w);
    QCOMPARE(w->result_note->text(), to_qstring(year_not_carried_text(2024)));
    QVERIFY(w->result_note->text().contains(QStringLiteral("2024年分の年末調整は")));
    for (QLineEdit* box : w->box_figures) QCOMPARE(box->text(), QString());
    QCOMPARE(w->outcome->text(), QString());
    for (QPushButton* b :
         {w->save_button, w->print_button, w->pdf_button, w->csv_button, w->payslip_button})
        QVERIFY(!b->isEnabled());
    QVERIFY(w->close());
    QVERIFY2(data.names().empty(), "nothing written");
}

void YearEndWindowTest::a_box_that_cannot_be_read_is_named() {
    temp_folder data;
    auto w = open_window(data.path(), example_source(2026));
    // A mixed form like 4万2千 is not read as a number. The error names the caption, ㉖ stays blank,
    // printing is disabled and save refuses with one message.
    type_amount(*w, "地震保険料", QStringLiteral("4万2千"));
    QVERIFY2(
        w->result_note->text().contains(QStringLiteral("「地震保険料」が金額として読めません")),
        qPrintable(w->result_note->text()));
    QCOMPARE(box_text(*w, 26), QString());
    QVERIFY(!w->print_button->isEnabled());
    message_box_answerer answers;
    QVERIFY(!w->save());
    QCOMPARE(answers.seen().size(), std::size_t(1));
    QVERIFY(!std::filesystem::exists(data / "nencho-2026.dat"));
}

void YearEndWindowTest::the_difference_goes_on_the_payslip_holding_the_employee() {
    program_folder folder(program_folder::with_every_table);
    add_year_end_tables(folder);
    auto main = start(folder);
    // Payslip index 2 is the right-hand payslip of the main window; form1_index maps it and a row
    // to indexes in the box arrays.
    const int p = 2;  // the right payslip
    main->Text10[p]->setText(QStringLiteral("佐藤商店"));
    main->Text1[p]->setText(QStringLiteral("山田　太郎"));
    // Year entries start at 2009, so 2026 is index 17; month index 11 is December.
    main->Combo1->setCurrentIndex(2026 - 2009);
    main->Combo2->setCurrentIndex(11);
    main->Text3[form1_index::row(p, 0)]->setText(QStringLiteral("300000"));
    // Calculating first makes the deduction total current, so that it becoming stale later can
    // only come from the refund being written.
    QTest::mouseClick(main->Command1[p], Qt::LeftButton);
    const int total = form1_index::deduction_total[p];
    QVERIFY(!marked_out_of_date(main->Text4[total]));

    year_end_source source = example_source(2026);
    source.employee = "山田太郎";
    year_end_window* w = main->open_year_end(source);
    QVERIFY(w && w->isVisible());
    // Asking for the same source a second time brings back the window that is already open.
    QCOMPARE(main->open_year_end(source), w);  // the same window, not a second one
    fill_example(*w);
    QVERIFY(!w->payslip_button->isHidden() && w->payslip_button->isEnabled());
    {
        message_box_answerer answers;
        QTest::mouseClick(w->payslip_button, Qt::LeftButton);
        QCOMPARE(answers.seen().size(), std::size_t(1));
        QVERIFY2(answers.seen()[0].text.contains(QStringLiteral(
                     "右の明細の控除の4行目に「年末調整還付」-115,270円を入れました。")),
                 qPrintable(answers.seen()[0].text));
    }
    // Zero-based row 3 is the fourth deduction row, the one the message names.
    const int i = form1_index::row(p, 3);
    QCOMPARE(main->Text6[i]->text(), QStringLiteral("年末調整還付"));
    QCOMPARE(main->Text7[i]->text(), QStringLiteral("-115270"));
    QVERIFY(!main->Check2[form1_index::flag(p, 0, 3)]->isChecked());
    QVERIFY(!main->Check2[form1_index::flag(p, 1, 3)]->isChecked());
    // Writing the row does not recalculate anything: the deduction total and the net pay are
    // marked stale until 計算 is pressed.
    QVERIFY(marked_out_of_date(main->Text4[total]));
    QVERIFY(marked_out_of_date(main->Text9[p]));
    QVERIFY2(!w->has_unsaved_changes(), "saved before it went on the payslip");

    // 計算 takes it into the deduction total, not into the tax base.
    const QString tax_before = main->Text7[form1_index::row(p, 0)]->text();
    QTest::mouseClick(main->Command1[p], Qt::LeftButton);
    // The tax in row 0 is unchanged after recalculation: the refund counts in the deduction total
    // but not in the taxable amount.
    QCOMPARE(main->Text7[form1_index::row(p, 0)]->text(), tax_before);
    QCOMPARE(main->Text7[i]->text(), QStringLiteral("-115270"));
    QVERIFY(!marked_out_of_date(main->Text4[total]));

    // A second press writes nothing more.
    message_box_answerer answers;
    QTest::mouseClick(w->payslip_button, Qt::LeftButton);
    QCOMPARE(answers.seen().size(), std::size_t(1));
    QVERIFY(answers.seen()[0].text.contains(QStringLiteral("もう「年末調整還付」の行があります")));
    // The row after the written one keeps its own label, so the second press changed nothing there
    // either.
    QCOMPARE(main->Text6[form1_index::row(p, 4)]->text(), QStringLiteral("前払金"));
    w->close();
}

// Three refusals: no payslip with that name, the same name under another shop, and a payslip whose
// row 3 has a label when no deduction row is free.
void YearEndWindowTest::the_difference_is_refused_where_it_has_no_place_data() {
    QTest::addColumn<QString>("shop");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("row_3_label");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no payslip holds the employee")
        << QStringLiteral("佐藤商店") << QStringLiteral("鈴木 一郎") << QString()
        << QStringLiteral("画面の明細に「山田　太郎」（佐藤商店）の明細がありません。");
    QTest::newRow("another shop's employee of that name")
        << QStringLiteral("山田商店") << QStringLiteral("山田太郎") << QString()
        << QStringLiteral("の明細がありません。");
    QTest::newRow("no empty deduction row")
        << QStringLiteral("佐藤商店") << QStringLiteral("山田太郎") << QStringLiteral("住民税")
        << QStringLiteral("右の明細の控除の欄に空いている行（項目名も金額もない行）がありません。");
}

void YearEndWindowTest::the_difference_is_refused_where_it_has_no_place() {
    QFETCH(QString, shop);
    QFETCH(QString, name);
    QFETCH(QString, row_3_label);
    QFETCH(QString, expected);
    program_folder folder(program_folder::with_every_table);
    add_year_end_tables(folder);
    auto main = start(folder);
    const int p = 2;
    main->Text10[p]->setText(shop);
    main->Text1[p]->setText(name);
    main->Text6[form1_index::row(p, 3)]->setText(row_3_label);
    // A snapshot of every box on the main window; comparing it afterwards shows that the refusal
    // wrote nothing at all.
    const payslip_workspace before = main->read_boxes();
    year_end_window* w = main->open_year_end(example_source(2026));
    fill_example(*w);
    message_box_answerer answers;
    QTest::mouseClick(w->payslip_button, Qt::LeftButton);
    QCOMPARE(answers.seen().size(), std::size_t(1));
    QVERIFY2(answers.seen()[0].text.contains(expected), qPrintable(answers.seen()[0].text));
    QVERIFY(answers.seen()[0].text.contains(QStringLiteral("何も書いていません")));
    QCOMPARE(main->read_boxes(), before);
    w->close();
}

void YearEndWindowTest::the_csv_of_the_shop_byte_for_byte() {
    temp_folder data;
    year_end_entry other;
    other.shop = "佐藤商店";
    other.employee = "鈴木, 一郎";
    other.declarations.year = 2026;
    other.declarations.pay = 3'000'000;
    year_end_entry elsewhere = other;
    elsewhere.shop = "山田商店";
    // The book holds one employee for this shop and one for another shop; the CSV must contain
    // only this shop's rows.
    QVERIFY(save_year_end_book(data / "nencho-2026.dat", {2026, {other, elsewhere}}).ok());

    // Pay 3,000,000 gives ⑨ 2,020,000, ⑳ 1,040,000, ㉒ 980,000 and ㉓ 49,000. 49,000 × 1.021 =
    // 50,029, cut to ㉖ 50,000. With 60,000 withheld, ㉗ is −10,000, a refund of 10,000.
    const year_end_source source{"佐藤商店", "山田 太郎", 2026, 3'000'000, 0, 0, 60'000};
    auto w = open_window(data.path(), source);
    const QString csv_path = to_qstring((data / "out.csv").string());
    QString proposed;
    // Replaces the file dialog: it records the proposed name and returns a fixed path.
    w->ask_save_path = [&](const QString&, const QString& p, const QString&) {
        proposed = p;
        return csv_path;
    };
    QTest::mouseClick(w->csv_button, Qt::LeftButton);
    QVERIFY(proposed.endsWith(QStringLiteral("年末調整-2026-佐藤商店.csv")));
    // UTF-8 with a byte-order mark and CRLF line ends. Fields containing a comma are quoted, such
    // as the ㉒ header and 鈴木, 一郎. The saved employee comes before the one being shown, who owes
    // 50,000 because nothing was withheld.
    const std::string expected =
        "\xEF\xBB\xBF"
        "店名,氏名,⑦給与等の総額,⑧年間の徴収税額,⑨給与所得控除後の給与等の金額,"
        "⑩所得金額調整控除額,⑪給与所得控除後の給与等の金額（調整控除後）,"
        "⑫社会保険料等控除額（給与等からの控除分）,⑬社会保険料控除額（申告による分）,"
        "⑭小規模企業共済等掛金控除額（申告による分）,⑮生命保険料控除額,⑯地震保険料控除額,"
        "⑰配偶者（特別）控除額,⑱特定親族特別控除額,⑲扶養控除額及び障害者等の控除額の合計額,"
        "⑳基礎控除額,㉑所得控除額の合計額,\"㉒課税給与所得金額（1,000円未満切捨て）\","
        "㉓算出所得税額,㉔住宅借入金等特別控除額,㉕年調所得税額,"
        "㉖年調年税額（102.1%、100円未満切捨て）,㉗差引超過額又は不足額,還付額,徴収額,備考\r\n"
        "佐藤商店,\"鈴木, 一郎\",3000000,0,2020000,0,2020000,0,0,0,0,0,0,0,0,1040000,1040000,"
        "980000,49000,0,49000,50000,50000,0,50000,\r\n"
        "佐藤商店,山田 太郎,3000000,60000,2020000,0,2020000,0,0,0,0,0,0,0,0,1040000,1040000,"
        "980000,49000,0,49000,50000,-10000,10000,0,\r\n";
    const std::string written = file_bytes(data / "out.csv");
    QVERIFY2(written == expected, written.c_str());
    // Exporting saves the employee being shown first, so they appear in the CSV and nothing is
    // left unsaved.
    QVERIFY2(!w->has_unsaved_changes(), "the employee shown was saved first, to be in it");
}

void YearEndWindowTest::the_sheet_as_a_pdf() {
    temp_folder data;
    auto w = open_window(data.path(), example_source(2026));
    fill_example(*w);
    const QString pdf = to_qstring((data / "sheet.pdf").string());
    QString proposed;
    w->ask_save_path = [&](const QString&, const QString& p, const QString&) {
        proposed = p;
        return pdf;
    };
    QTest::mouseClick(w->pdf_button, Qt::LeftButton);
    QVERIFY(proposed.endsWith(QStringLiteral("年末調整-2026-山田太郎.pdf")));
    QVERIFY(QFileInfo::exists(pdf));
    // pdfinfo has to report exactly one page: the whole sheet fits on a single page.
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& words :
         {QStringLiteral("年末調整の計算"), QStringLiteral("令和8年分（2026年）"),
          QStringLiteral("太郎"), QStringLiteral("佐藤商店"), QStringLiteral("7,020,000"),
          QStringLiteral("41,400"), QStringLiteral("-115,270"), QStringLiteral("還付 115,270円"),
          QStringLiteral("特定扶養親族"), QStringLiteral("昭和55年4月1日")})
        QVERIFY2(text.contains(words), qPrintable(words + "\n" + text));
}

void YearEndWindowTest::printing_without_a_printer_offers_the_pdf() {
    temp_folder data;
    auto w = open_window(data.path(), example_source(2026));
    fill_example(*w);
    const QString pdf = to_qstring((data / "sheet.pdf").string());
    w->ask_save_path = [&](const QString&, const QString&, const QString&) { return pdf; };
    // The first answer accepts the printer prompt and the second accepts the offer to make a PDF
    // once printing fails; the PDF goes to the path the stub returns.
    message_box_answerer answers({QMessageBox::Ok, QMessageBox::Yes});
    QTest::mouseClick(w->print_button, Qt::LeftButton);
    QCOMPARE(answers.seen().size(), std::size_t(2));
    QCOMPARE(answers.seen()[0].text, QStringLiteral("プリンターの準備をして下さい。"));
    QVERIFY2(answers.seen()[1].text.contains(QStringLiteral("印刷できませんでした。")),
             qPrintable(answers.seen()[1].text));
    QVERIFY(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                .contains(QStringLiteral("還付 115,270円")));
}

void YearEndWindowTest::fits_a_small_screen() {
    temp_folder data;
    auto w = open_window(data.path(), example_source(2026));
    fill_example(*w);
    // 1366 x 768 less a panel of 40 and a title bar of 30.
    QVERIFY(w->frameGeometry().width() <= 1366);
    // 768 − 40 = 728, so the window itself may be at most 698 pixels high.
    QVERIFY(w->height() + 30 <= 768 - 40);
    // Every button's caption needs its text width plus 8 pixels to fit without being cut off.
    for (QPushButton* b : {w->save_button, w->print_button, w->pdf_button, w->csv_button,
                           w->payslip_button, w->close_button})
        QVERIFY2(b->fontMetrics().horizontalAdvance(b->text()) + 8 <= b->width(),
                 qPrintable(b->text()));
}

QTEST_MAIN(YearEndWindowTest)
#include "year_end_window_test.moc"
