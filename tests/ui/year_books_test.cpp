// The window 年間集計 on the real main window: opened from the menu ファイル, the sheet of the
// employee chosen, the file that counts for a month held twice, the month on screen, the CSV and
// PDF written, and the year-end adjustment handed the year's totals.
#include "model/year_books.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>
#include <memory>
#include <optional>

#include "print/year_sheet_page.h"
#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "support/year_books_fixture.h"
#include "ui/box_index.h"
#include "ui/form1.h"
#include "ui/year_books_window.h"
#include "ui/year_end_window.h"

namespace {

// ファイル → 年間集計…, as the user chooses it; the window it shows.
year_books_window* open_books(Form1& w) {
    // Looks the entry up by its caption in the ファイル menu and triggers it as a click would. When no
    // entry carries that caption, the function returns nullptr, which the tests check with QVERIFY
    // before using the window.
    for (QAction* action : w.file_menu()->actions())
        if (action->text() == QStringLiteral("年間集計…")) {
            action->trigger();
            return shown_window<year_books_window>(w);
        }
    return nullptr;
}

// A program folder with every table, the shop paying the following month, and the fixture's
// payslip files in files/.
std::unique_ptr<program_folder> folder_with_books() {
    auto folder = std::make_unique<program_folder>(program_folder::with_every_table);
    // This file makes the shop pay in the following month, so each pay month on a sheet is one
    // after the month of the pay: December 2025's pay appears under 2026年1月.
    write_lines(folder->file("shikyubi.dat"), {" 1 ", " 25 "});
    write_year_books_fixture(folder->file("files"), calculation_tables(shipped_tables()));
    return folder;
}

// Picks the first entry that starts with the text, so an entry with more text after a name or file
// name still matches. It then emits activated itself, because setCurrentIndex alone never emits
// activated, the signal of a user's pick.
void choose(QComboBox* list, const QString& text) {
    const int i = list->findText(text, Qt::MatchStartsWith);
    QVERIFY2(i >= 0, qPrintable(text));
    list->setCurrentIndex(i);
    emit list->activated(i);
}

// An empty cell has no item, and neither does a column of -1 from column_of. The placeholder lets
// such a comparison fail with a readable value instead of dereferencing null.
QString grid_text(const QTableWidget* grid, int row, int column) {
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QStringLiteral("<none>");
}

// Finds a column by its header caption, so the checks do not depend on column order. It returns -1
// when no header matches.
int column_of(const QTableWidget* grid, const QString& caption) {
    for (int c = 0; c < grid->columnCount(); ++c)
        if (grid->horizontalHeaderItem(c)->text() == caption) return c;
    return -1;
}

// Returns the tool's standard output. If the tool fails to start, runs past 30 seconds or exits
// non-zero, it returns a marker that no expected text contains, so the checks fail and print that
// marker.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed>").arg(program);
    return QString::fromUtf8(process.readAllStandardOutput());
}

}  // namespace

class YearBooksTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void opened_from_the_menu_it_shows_the_sheet_of_the_year_on_screen();
    void the_other_file_of_a_month_held_twice_can_be_made_to_count();
    void the_month_on_screen_counts_when_no_file_holds_it();
    void csv_of_one_employee_and_of_everyone();
    void pdf_of_the_sheet_reads_back_with_its_heading();
    void year_end_adjustment_gets_the_years_totals();
    void closing_the_main_window_closes_it();

private:
    // Optional so that the folder is made in initTestCase rather than at construction. It is then
    // kept for every test until the test object is destroyed.
    std::optional<temp_folder> home_;
};

void YearBooksTest::initTestCase() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // Both variables point into the temporary home before any window starts, so the settings the
    // windows write land there and not in the real home.
    home_.emplace();  // the remembered export folder goes to a home of the test's own
    qputenv("HOME", QByteArray::fromStdString(home_->path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_->path() / ".config").string()));
}

void YearBooksTest::opened_from_the_menu_it_shows_the_sheet_of_the_year_on_screen() {
    const auto folder = folder_with_books();
    const auto w = start(*folder);
    // With the year list starting at 2009, 2026 - 2009 = 17 selects 2026, and Combo2 index 0 is
    // January.
    w->Combo1->setCurrentIndex(2026 - 2009);  // January 2026 on screen: paid in February
    w->Combo2->setCurrentIndex(0);
    year_books_window* books = open_books(*w);
    QVERIFY(books != nullptr);
    // The window opens on the main window's year. The fixture holds two years and three employees.
    QCOMPARE(books->Combo1->currentText(), QStringLiteral("2026年"));
    QCOMPARE(books->Combo1->count(), 2);
    QCOMPARE(books->Combo2->count(), 3);
    choose(books->Combo2, QStringLiteral("鈴木一郎"));
    // Each row is a pay month: column 0 is the month paid and column 1 is the month of the pay,
    // one earlier.
    const QTableWidget* sheet = books->Grid1;
    QCOMPARE(sheet->rowCount(), 3);  // two months and the total
    QCOMPARE(grid_text(sheet, 0, 0), QStringLiteral("2026年1月"));
    QCOMPARE(grid_text(sheet, 0, 1), QStringLiteral("2025年12月"));
    const int gross = column_of(sheet, QStringLiteral("支給額合計"));
    const int remarks = column_of(sheet, QStringLiteral("備考"));
    // Row 1 is not calculated, so its gross is the sum of the row's amounts, as its tooltip says.
    // The total of 380,000 less 195,000 leaves 185,000 for row 0.
    QCOMPARE(grid_text(sheet, 1, gross), QStringLiteral("195,000"));
    QCOMPARE(grid_text(sheet, 1, remarks), QStringLiteral("未計算"));
    QVERIFY(sheet->item(1, gross)->toolTip().contains(QStringLiteral("行の金額を足した額")));
    QCOMPARE(grid_text(sheet, 2, 0), QStringLiteral("合計"));
    QCOMPARE(grid_text(sheet, 2, gross), QStringLiteral("380,000"));
    // The damaged file is listed with its reason.
    QCOMPARE(books->Grid3->rowCount(), 1);
    // Grid3 lists the files that could not be read, with the reason in column 1. The second tab's
    // caption counts those files, and Label1 reports the five files found.
    QCOMPARE(grid_text(books->Grid3, 0, 0), QStringLiteral("damaged.dat"));
    QVERIFY(grid_text(books->Grid3, 0, 1).startsWith(QStringLiteral("データ数不一致")));
    QVERIFY(books->Tab1->tabText(1).contains(QStringLiteral("（1）")));
    QVERIFY(books->Label1->text().contains(QStringLiteral("5 個のファイル")));
}

void YearBooksTest::the_other_file_of_a_month_held_twice_can_be_made_to_count() {
    const auto folder = folder_with_books();
    const auto w = start(*folder);
    year_books_window* books = open_books(*w);
    QVERIFY(books != nullptr);
    choose(books->Combo1, QStringLiteral("2026年"));
    choose(books->Combo2, QStringLiteral("山田太郎"));
    const int base = column_of(books->Grid1, QStringLiteral("基本給"));
    // Row 3 is the total. While 2026-1修正.dat counts for January, the base pay sums to 760,000.
    QCOMPARE(grid_text(books->Grid1, 3, base), QStringLiteral("760,000"));
    // Row 1, paid in February 2026, is marked 重複 because January's pay is held in two files.
    QCOMPARE(grid_text(books->Grid1, 1, column_of(books->Grid1, QStringLiteral("備考"))),
             QStringLiteral("重複"));
    // 山田's January differs between the two files; 佐藤's is the same in both.
    QCOMPARE(books->Grid2->rowCount(), 2);
    // No order is assumed for Grid2's rows, so 山田's row is found by the name in column 0.
    int yamada = -1;
    for (int r = 0; r < books->Grid2->rowCount(); ++r)
        if (grid_text(books->Grid2, r, 0) == QStringLiteral("山田太郎")) yamada = r;
    QVERIFY(yamada >= 0);
    QVERIFY(grid_text(books->Grid2, yamada, 3).startsWith(QStringLiteral("内容が違います")));
    // Column 2 holds a list of the month's files. The file counting by default is 2026-1修正.dat.
    auto* list = qobject_cast<QComboBox*>(books->Grid2->cellWidget(yamada, 2));
    QVERIFY(list != nullptr);
    QVERIFY(list->currentText().startsWith(QStringLiteral("2026-1修正.dat")));
    // Choosing the other file makes it count at once. The total drops by 10,000 to 750,000, so the
    // two files differ by 10,000 in base pay, and row 1 now names 2026-1.dat.
    choose(list, QStringLiteral("2026-1.dat"));
    QCOMPARE(grid_text(books->Grid1, 3, base), QStringLiteral("750,000"));
    QCOMPARE(grid_text(books->Grid1, 1, column_of(books->Grid1, QStringLiteral("ファイル"))),
             QStringLiteral("2026-1.dat"));
}

void YearBooksTest::the_month_on_screen_counts_when_no_file_holds_it() {
    const auto folder = folder_with_books();
    const auto w = start(*folder);
    w->Combo1->setCurrentIndex(2026 - 2009);
    // Combo2 index 2 is March, a month held in no payslip file.
    w->Combo2->setCurrentIndex(2);  // March 2026, saved nowhere: paid in April
    w->Text10[0]->setText(QStringLiteral("さくら商店"));
    // The name is typed with a space, yet the month lands on the sheet chosen below as 佐藤花子.
    w->Text1[0]->setText(QStringLiteral("佐藤 花子"));
    w->Text3[form1_index::row(0, 0)]->setText(QStringLiteral("210000"));
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);
    year_books_window* books = open_books(*w);
    QVERIFY(books != nullptr);
    choose(books->Combo2, QStringLiteral("佐藤花子"));
    // The sheet has five rows: four pay months and the total. Row 3, April, carries the screen's
    // March because no file holds that month.
    QCOMPARE(books->Grid1->rowCount(), 5);
    QCOMPARE(grid_text(books->Grid1, 3, 0), QStringLiteral("2026年4月"));
    QCOMPARE(grid_text(books->Grid1, 3, column_of(books->Grid1, QStringLiteral("備考"))),
             QStringLiteral("未保存"));
    QCOMPARE(grid_text(books->Grid1, 3, column_of(books->Grid1, QStringLiteral("ファイル"))),
             QStringLiteral("画面（未保存）"));
}

void YearBooksTest::csv_of_one_employee_and_of_everyone() {
    const auto folder = folder_with_books();
    const auto w = start(*folder);
    year_books_window* books = open_books(*w);
    QVERIFY(books != nullptr);
    choose(books->Combo1, QStringLiteral("2026年"));
    choose(books->Combo2, QStringLiteral("佐藤花子"));
    QStringList proposed;
    // Records each proposed file name and answers with a path that has no extension. The export
    // adds .csv, which is why the file read back is out.csv.
    books->ask_path = [&](const QString& name, const QString&) {
        proposed << name;
        return QString::fromStdString((folder->path() / "out").string());  // no extension
    };
    // Command2 exports only the shown employee. 佐藤's sheet has no doubtful month, so no message
    // box appears.
    books->Command2->click();  // no doubtful month: no question
    const std::string one = file_bytes(folder->file("out.csv"));
    QVERIFY(proposed.back().endsWith(QStringLiteral("/年間集計_2026_佐藤花子.csv")));
    // The file must equal sheet_csv of the shown sheet byte for byte. The next checks pin the
    // header and a total row with unformatted amounts, with lines ending in CR LF.
    QCOMPARE(one, sheet_csv({books->shown_sheet()}, false));
    QVERIFY(one.starts_with("\xEF\xBB\xBF\"支給月\",\"給与の月\",\"基本給\",\"時間外賃金\""));
    QVERIFY(one.find("\r\n\"合計\",\"\",\"600000\",\"15000\"") != std::string::npos);

    {
        // out.csv already exists from the single export, so exporting everyone asks to replace it.
        // The block ends the answerer right after this click.
        message_box_answerer answers({QMessageBox::Yes});  // replace out.csv
        books->Command3->click();
        QCOMPARE(answers.seen().size(), std::size_t(1));
        QVERIFY(answers.seen()[0].text.contains(QStringLiteral("置き換えますか")));
    }
    QVERIFY(proposed.back().endsWith(QStringLiteral("/年間集計_2026_全員.csv")));
    const std::string all = file_bytes(folder->file("out.csv"));
    QCOMPARE(all, sheet_csv(books->sheets_of_shown_year(), true));
    // All of the year's employees go into one file of 12 lines.
    QCOMPARE(split_lines(all).size(), std::size_t(12));
}

void YearBooksTest::pdf_of_the_sheet_reads_back_with_its_heading() {
    const auto folder = folder_with_books();
    const auto w = start(*folder);
    // A fixed clock makes the date printed in the heading known in advance: 2026年12月13日.
    w->set_clock([] { return QDateTime(QDate(2026, 12, 13), QTime(15, 45)); });
    year_books_window* books = open_books(*w);
    QVERIFY(books != nullptr);
    choose(books->Combo1, QStringLiteral("2026年"));
    choose(books->Combo2, QStringLiteral("山田太郎"));
    const QString pdf = QString::fromStdString((folder->path() / "sheet.pdf").string());
    books->ask_path = [&](const QString&, const QString&) { return pdf; };
    {
        // 山田's February pay month is held twice, so the PDF export asks once before going on.
        message_box_answerer answers({QMessageBox::Yes});  // the month held twice: go on
        books->Command5->click();
        QCOMPARE(answers.seen().size(), std::size_t(1));
        QVERIFY(answers.seen()[0].text.contains(QStringLiteral("2026年2月支給: 重複")));
    }
    const QString info = run(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), qPrintable(info));
    // 842 by 595 points is A4 turned on its side, so the sheet is printed across the page.
    QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info));  // across
    const QString text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const QString& expected :
         {QStringLiteral("年間集計表"), QStringLiteral("2026年分"), QStringLiteral("さくら商店"),
          QStringLiteral("山田太郎"), QStringLiteral("2026年12月13日"),
          QStringLiteral("790,123.45"), QStringLiteral("735,886.95"),
          QStringLiteral("賃金台帳ではありません")})
        QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));

    // Every employee, one a page.
    books->Command8->click();
    // Command8 writes every employee's sheet to the same path, one a page: three pages for the
    // three employees.
    QVERIFY(run(QStringLiteral("pdfinfo"), {pdf})
                .contains(QRegularExpression(QStringLiteral("Pages: +3\n"))));
}

void YearBooksTest::year_end_adjustment_gets_the_years_totals() {
    const auto folder = folder_with_books();
    const auto w = start(*folder);
    year_books_window* books = open_books(*w);
    QVERIFY(books != nullptr);
    // As the program runs: the year-end adjustment of that employee and year opens, its first
    // amount (給料・手当等) the year's taxed pay.
    choose(books->Combo1, QStringLiteral("2026年"));
    choose(books->Combo2, QStringLiteral("佐藤花子"));
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes});
    // With no hook set, the click opens a year_end_window as a child of the main window. It is for
    // the chosen employee and year, and its first box holds the year's taxed pay.
    books->Command6->click();
    const QList<year_end_window*> opened = w->findChildren<year_end_window*>();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(QString::fromStdString(opened[0]->employee()), QStringLiteral("佐藤花子"));
    QCOMPARE(opened[0]->year(), 2026);
    // Both ASCII and full-width commas are stripped, so the box may group its digits either way.
    QCOMPARE(opened[0]->amount_boxes[0]->text().remove(u',').remove(u'，'), QStringLiteral("615000"));
    opened[0]->close();
    books->close();

    std::optional<employee_year_totals> handed;
    // Once year_end_from_books is set, the click hands the totals to this hook. Its pay of 615,000
    // matches the box checked above.
    w->year_end_from_books = [&](const employee_year_totals& t) { handed = t; };
    books = open_books(*w);
    choose(books->Combo1, QStringLiteral("2026年"));
    choose(books->Combo2, QStringLiteral("佐藤花子"));
    QVERIFY(books->Command6->isEnabled());
    books->Command6->click();
    QVERIFY(handed.has_value());
    QCOMPARE(QString::fromStdString(handed->name), QStringLiteral("佐藤花子"));
    QCOMPARE(handed->year, 2026);
    QCOMPARE(handed->pay, std::int64_t(615000));
    QCOMPARE(handed->social_insurance, std::int64_t(33382));
    QCOMPARE(handed->tax_withheld, std::int64_t(7520));
    QCOMPARE(handed->bonuses, std::int64_t(0));
}

void YearBooksTest::closing_the_main_window_closes_it() {
    const auto folder = folder_with_books();
    const auto w = start(*folder);
    year_books_window* books = open_books(*w);
    QVERIFY(books != nullptr);
    w->close();
    // Closing the main window must also hide the books window that was opened from it.
    QVERIFY(!books->isVisible());
}

QTEST_MAIN(YearBooksTest)
#include "year_books_test.moc"
