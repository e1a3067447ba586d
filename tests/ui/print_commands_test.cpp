// The print commands of the main window without a printer (the print system is unreachable):
// the notice, the offer to keep the page as a PDF file, the PDF export of the menu, and the pages
// they write, read back with poppler's tools as a user's PDF reader would show them.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"

namespace {

// What poppler's tools read from a PDF file.
QString run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// The text of a page. The IPA fonts draw "～" (U+FF5E) and "〜" (U+301C) with one glyph, and a
// PDF names one character per glyph: the lower one. On paper they are the same mark.
QString page_text(const QString& pdf) {
    return run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
        .replace(QChar(0x301C), QChar(0xFF5E));
}

struct pdf_word {
    QString text;
    double x, y;
};

// Every word of a page with its left edge and top, in points from the paper's top left corner.
std::vector<pdf_word> page_words(const QString& pdf) {
    const QString xhtml =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)"[^>]*>([^<]*)</word>)re"));
    std::vector<pdf_word> words;
    for (const QRegularExpressionMatch& m : word.globalMatch(xhtml))
        words.push_back({m.captured(3), m.captured(1).toDouble(), m.captured(2).toDouble()});
    return words;
}

std::vector<double> lefts_of(const std::vector<pdf_word>& words, const QString& text) {
    std::vector<double> lefts;
    for (const pdf_word& w : words)
        if (w.text == text) lefts.push_back(w.x);
    std::sort(lefts.begin(), lefts.end());
    return lefts;
}

QString pdf_info(const QString& pdf) { return run(QStringLiteral("pdfinfo"), {pdf}); }

// A month's texts in every panel, so that a page shows whose payslip it is.
void fill(Form1& w) {
    const QStringList names{QStringLiteral("山田太郎"), QStringLiteral("鈴木花子"),
                            QStringLiteral("佐藤一郎")};
    for (int p = 0; p < 3; ++p) {
        w.Text1[p]->setText(names[p]);
        w.Text10[p]->setText(QStringLiteral("やまだ商店"));
    }
    w.Text3[0]->setText(QStringLiteral("1234567"));       // left, earnings row 1
    w.Text3[9]->setText(QStringLiteral("２５００００"));  // middle, row 1: printed as typed
    w.Text3[10]->setText(QStringLiteral("310000"));       // right, row 1
    w.Text4[0]->setText(QStringLiteral("1234567890"));    // left gross total, not recalculated
    w.Text4[3]->setText(QStringLiteral("250000"));        // middle gross total
    w.Text9[2]->setText(QStringLiteral("298760"));        // right net pay
}

QMessageBox::StandardButton answer_of(bool yes) { return yes ? QMessageBox::Yes : QMessageBox::No; }

}  // namespace

class PrintCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void without_a_printer_the_page_can_be_kept_as_pdf_data();
    void without_a_printer_the_page_can_be_kept_as_pdf();
    void the_pdf_menu_offers_the_five_pages();
    void export_writes_the_page_without_a_notice_data();
    void export_writes_the_page_without_a_notice();
    void a_long_employee_name_gives_a_name_that_fits();
    void a_single_payslip_stands_where_the_left_one_does();
    void the_page_has_its_designed_size();
    void print_buttons_keep_the_layout_and_the_screen_print_closes_it();
    void a_name_without_an_extension_gets_pdf();
    void a_pdf_that_cannot_be_written_is_told();

private:
    std::unique_ptr<temp_folder> home_;
    QString documents_;
};

void PrintCommandsTest::initTestCase() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A home of our own: the proposed PDF files go to its documents folder.
    home_ = std::make_unique<temp_folder>();
    qputenv("HOME", QByteArray::fromStdString(home_->path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_->path() / ".config").string()));
    documents_ = QString::fromStdString((home_->path() / "Documents").string());
    QVERIFY(QDir().mkpath(documents_));
    QVERIFY2(qEnvironmentVariable("CUPS_SERVER").startsWith(u'/'),
             "run with CUPS_SERVER at a socket where no print system listens");
}

void PrintCommandsTest::without_a_printer_the_page_can_be_kept_as_pdf_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("keep");  // the answer to the offer
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    const QStringList none;
    QTest::newRow("全部印刷、保存する")
        << "Command4(0)" << true << "2009年1月分給与.pdf"
        << QStringList{"2009年1",  "月分給与", "期間 1月1日 ～ 1月31日", "山田太郎", "鈴木花子",
                       "佐藤一郎", "1234567",  "２５００００",           "310000",   "1234567890",
                       "298760"}
        << none;
    QTest::newRow("全部印刷、保存しない") << "Command4(0)" << false << "" << none << none;
    QTest::newRow("左印刷、保存する")
        << "Command4(1)" << true << "2009年1月分給与_山田太郎.pdf"
        << QStringList{"山田太郎", "1234567", "1234567890"}
        << QStringList{"鈴木花子", "佐藤一郎", "２５００００", "298760"};
    QTest::newRow("中印刷、保存する") << "Command4(2)" << true << "2009年1月分給与_鈴木花子.pdf"
                                      << QStringList{"鈴木花子", "２５００００", "250000"}
                                      << QStringList{"山田太郎", "佐藤一郎", "1234567"};
    QTest::newRow("右印刷、保存する")
        << "Command4(3)" << true << "2009年1月分給与_佐藤一郎.pdf"
        << QStringList{"佐藤一郎", "310000", "298760"} << QStringList{"山田太郎", "鈴木花子"};
    QTest::newRow("画面印刷、保存する")
        << "Command3" << true << "2009年1月分給与_画面.pdf"
        << QStringList{"画面印刷", "全部印刷", "右印刷",      "項目のロック",
                       "扶養人数", "山田太郎", "２５００００"}
        << QStringList{"期間", "ファイル"};
    QTest::newRow("画面印刷、保存しない") << "Command3" << false << "" << none << none;
}

void PrintCommandsTest::without_a_printer_the_page_can_be_kept_as_pdf() {
    QFETCH(QString, button);
    QFETCH(bool, keep);
    QFETCH(QString, proposed);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    fill(*w);
    QStringList asked;
    const QString written = QString::fromStdString((out / "page.pdf").string());
    w->ask_pdf_path = [&](const QString& path) {
        asked << path;
        return written;
    };
    message_box_answerer boxes({QMessageBox::Ok, answer_of(keep)});
    auto* pressed = w->findChild<QPushButton*>(button);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), std::size_t(2));
    const seen_box& notice = boxes.seen()[0];
    QCOMPARE(notice.title, QStringLiteral("注意"));
    QCOMPARE(notice.text, QStringLiteral("プリンターの準備をして下さい。"));
    QCOMPARE(notice.icon, QMessageBox::Warning);
    QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    const seen_box& offer = boxes.seen()[1];
    QCOMPARE(offer.title, QStringLiteral("注意"));
    QVERIFY2(
        offer.text.startsWith(QStringLiteral("印刷できませんでした。\nプリンターが見つかりません")),
        qPrintable(offer.text));
    QVERIFY(offer.text.endsWith(QStringLiteral("\n同じページをPDFファイルとして保存しますか？")));
    QCOMPARE(offer.icon, QMessageBox::Warning);
    QCOMPARE(offer.buttons, QMessageBox::Yes | QMessageBox::No);

    if (!keep) {
        QVERIFY(asked.isEmpty());
        QVERIFY(out.names().empty());
        return;
    }
    QCOMPARE(asked, QStringList{documents_ + u'/' + proposed});
    const QString info = pdf_info(written);
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), qPrintable(info));
    QVERIFY2(info.contains(QStringLiteral("(A4)")), qPrintable(info));
    const QString text = page_text(written);
    for (const QString& s : shown) QVERIFY2(text.contains(s), qPrintable(s + u'\n' + text));
    for (const QString& s : absent) QVERIFY2(!text.contains(s), qPrintable(s + u'\n' + text));
    // Drawn as text and lines, never as a picture of the page: a payslip page holds no image;
    // the window holds only the style's small faces of its buttons and lists, as on screen.
    const QStringList images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), written})
                                   .split(u'\n', Qt::SkipEmptyParts)
                                   .mid(2);  // below the two heading lines
    if (button != QStringLiteral("Command3")) QCOMPARE(images, QStringList());
    for (const QString& image : images) {
        const QStringList columns = image.simplified().split(u' ');
        QVERIFY2(columns.value(3).toInt() <= 70 && columns.value(4).toInt() <= 30,
                 qPrintable(image));  // width and height in pixels: one control at most
    }
    QVERIFY(run(QStringLiteral("pdffonts"), {written}).contains(QStringLiteral("IPA")));
}

void PrintCommandsTest::the_pdf_menu_offers_the_five_pages() {
    program_folder folder;
    const auto w = start(folder);
    QMenu* pdf = pdf_menu(*w);
    QVERIFY(pdf);
    QStringList items;
    for (const QAction* a : pdf->actions()) items << a->text();
    QCOMPARE(items, (QStringList{"全部", "左", "中", "右", "画面"}));
}

void PrintCommandsTest::export_writes_the_page_without_a_notice_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("proposed");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("全部") << "全部"
                          << "2019年12月分給与.pdf"
                          << QStringList{"2019年12", "山田太郎", "鈴木花子", "佐藤一郎"}
                          << QStringList{};
    QTest::newRow("左") << "左"
                        << "2019年12月分給与_山田太郎.pdf" << QStringList{"山田太郎"}
                        << QStringList{"鈴木花子", "佐藤一郎"};
    QTest::newRow("中") << "中"
                        << "2019年12月分給与_鈴木花子.pdf" << QStringList{"鈴木花子"}
                        << QStringList{"山田太郎", "佐藤一郎"};
    QTest::newRow("右") << "右"
                        << "2019年12月分給与_佐藤一郎.pdf" << QStringList{"佐藤一郎"}
                        << QStringList{"山田太郎", "鈴木花子"};
    QTest::newRow("画面") << "画面"
                          << "2019年12月分給与_画面.pdf"
                          << QStringList{"画面印刷", "確定", "山田太郎", "佐藤一郎"}
                          << QStringList{"期間"};
}

void PrintCommandsTest::export_writes_the_page_without_a_notice() {
    QFETCH(QString, item);
    QFETCH(QString, proposed);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    fill(*w);
    w->Combo1->setCurrentIndex(10);  // ２０１９
    w->Combo2->setCurrentIndex(11);  // １２
    QStringList asked;
    const QString written = QString::fromStdString((out / "export.pdf").string());
    w->ask_pdf_path = [&](const QString& path) {
        asked << path;
        return written;
    };
    message_box_answerer boxes;
    QAction* action = pdf_action(*w, item);
    QVERIFY(action);
    action->trigger();
    QVERIFY(boxes.seen().empty());
    QCOMPARE(asked, QStringList{documents_ + u'/' + proposed});
    const QString text = page_text(written);
    for (const QString& s : shown) QVERIFY2(text.contains(s), qPrintable(s + u'\n' + text));
    for (const QString& s : absent) QVERIFY2(!text.contains(s), qPrintable(s + u'\n' + text));

    // Without a documents folder the proposal is in the home folder; cancelling writes nothing.
    QVERIFY(QDir(documents_).removeRecursively());
    QFile::remove(written);
    w->ask_pdf_path = [&](const QString& path) {
        asked << path;
        return QString();
    };
    action->trigger();
    QVERIFY(QDir().mkpath(documents_));
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1], QString::fromStdString(home_->path().string()) + u'/' + proposed);
    QVERIFY(out.names().empty());
}

// "中印刷" puts the middle payslip where the left one stands on the full page, and after it
// "全部印刷" puts all three in their places again.
// A name over 255 bytes would only grey out the dialog's 保存: the proposal is shortened to fit,
// and a file of that name can be written.
void PrintCommandsTest::a_long_employee_name_gives_a_name_that_fits() {
    program_folder folder;
    const auto w = start(folder);
    fill(*w);
    w->Text1[0]->setText(QString(100, u'給'));  // 300 bytes
    QStringList asked;
    w->ask_pdf_path = [&](const QString& path) {
        asked << path;
        return path;
    };
    message_box_answerer boxes;
    QAction* action = pdf_action(*w, QStringLiteral("左"));
    QVERIFY(action);
    action->trigger();
    QVERIFY(boxes.seen().empty());
    QCOMPARE(asked.size(), 1);
    const QString name = QFileInfo(asked[0]).fileName();
    QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
    QVERIFY2(name.endsWith(QStringLiteral("給….pdf")), qPrintable(name));
    QVERIFY(QFileInfo::exists(asked[0]));
    QFile::remove(asked[0]);
}

void PrintCommandsTest::a_single_payslip_stands_where_the_left_one_does() {
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    fill(*w);
    message_box_answerer boxes;
    QString written;
    w->ask_pdf_path = [&](const QString&) { return written; };
    const auto page = [&](const QString& item, const char* name) {
        written = QString::fromStdString((out / name).string());
        pdf_action(*w, item)->trigger();
        return page_words(written);
    };
    const auto middle = page(QStringLiteral("中"), "middle.pdf");
    const auto all = page(QStringLiteral("全部"), "all.pdf");
    const auto right = page(QStringLiteral("右"), "right.pdf");
    const auto all_again = page(QStringLiteral("全部"), "all_again.pdf");

    const std::vector<double> all_marks = lefts_of(all, QStringLiteral("殿"));
    QCOMPARE(all_marks.size(), std::size_t(3));
    QCOMPARE(lefts_of(all_again, QStringLiteral("殿")), all_marks);
    for (const auto* single : {&middle, &right}) {
        const std::vector<double> marks = lefts_of(*single, QStringLiteral("殿"));
        QCOMPARE(marks.size(), std::size_t(1));
        QVERIFY2(std::abs(marks[0] - all_marks[0]) < 0.1,
                 qPrintable(QStringLiteral("殿 at %1 pt, the left payslip's at %2 pt")
                                .arg(marks[0])
                                .arg(all_marks[0])));
    }
    QCOMPARE(lefts_of(middle, QStringLiteral("鈴木花子")).size(), std::size_t(1));
    QCOMPARE(lefts_of(right, QStringLiteral("佐藤一郎")).size(), std::size_t(1));
    QCOMPARE(lefts_of(all_again, QStringLiteral("鈴木花子")).size(), std::size_t(1));
    QVERIFY(boxes.seen().empty());
}

// The layout prints at its designed size: 1440 twips to the inch, 72 points to the inch.
void PrintCommandsTest::the_page_has_its_designed_size() {
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    message_box_answerer boxes;
    QString written;
    w->ask_pdf_path = [&](const QString&) { return written; };
    written = QString::fromStdString((out / "all.pdf").string());
    pdf_action(*w, QStringLiteral("全部"))->trigger();
    const std::vector<double> marks = lefts_of(page_words(written), QStringLiteral("殿"));
    QCOMPARE(marks.size(), std::size_t(3));
    QVERIFY2(std::abs(marks[2] - marks[0] - (6480 - 240) / 20.0) < 0.5,  // 312 pt apart
             qPrintable(QString::number(marks[2] - marks[0])));
    // The layout, 9585 twips wide, stands in the middle of the A4 paper's 595.28 points.
    const double layout_left = 595.28 / 2 - 9585 / 40.0;
    const double mark_left = layout_left + (240 + 1560) / 20.0;  // panel 0, "殿" label's left
    QVERIFY2(
        marks[0] >= mark_left && marks[0] < mark_left + 255 / 20.0,
        qPrintable(QStringLiteral("%1 pt, the label starts at %2").arg(marks[0]).arg(mark_left)));

    // The window: the captions "月分給与" and "自" stand 1425 twips apart.
    written = QString::fromStdString((out / "screen.pdf").string());
    pdf_action(*w, QStringLiteral("画面"))->trigger();
    const auto words = page_words(written);
    const std::vector<double> title = lefts_of(words, QStringLiteral("月分給与"));
    const std::vector<double> from = lefts_of(words, QStringLiteral("自"));
    QCOMPARE(title.size(), std::size_t(1));
    QCOMPARE(from.size(), std::size_t(1));
    QVERIFY2(std::abs(from[0] - title[0] - (3360 - 1935) / 20.0) < 0.8,
             qPrintable(QString::number(from[0] - title[0])));
    QVERIFY(boxes.seen().empty());
}

void PrintCommandsTest::print_buttons_keep_the_layout_and_the_screen_print_closes_it() {
    program_folder folder;
    const auto w = start(folder);
    w->ask_pdf_path = [](const QString&) { return QString(); };
    const auto layout = [&] { return w->findChild<QWidget*>(QStringLiteral("Form3")); };
    QVERIFY(!layout());
    {
        message_box_answerer boxes({QMessageBox::Ok, QMessageBox::No});
        QTest::mouseClick(w->Command4[2], Qt::LeftButton);
        QCOMPARE(boxes.seen().size(), std::size_t(2));
    }
    QVERIFY(layout());
    QVERIFY(!layout()->isVisible());  // never shown
    QTest::qWait(20);
    QVERIFY(layout());  // and still loaded
    {
        message_box_answerer boxes({QMessageBox::Ok, QMessageBox::No});
        QTest::mouseClick(w->Command3, Qt::LeftButton);
        QCOMPARE(boxes.seen().size(), std::size_t(2));
    }
    QTRY_VERIFY(!layout());
}

// A name typed without an extension gets ".pdf"; a file of that name is replaced only when the
// user agrees.
void PrintCommandsTest::a_name_without_an_extension_gets_pdf() {
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    const QString typed = QString::fromStdString((out / "slip").string());
    w->ask_pdf_path = [&](const QString&) { return typed; };
    {
        message_box_answerer boxes;
        pdf_action(*w, QStringLiteral("左"))->trigger();
        QVERIFY(boxes.seen().empty());
    }
    QCOMPARE(out.names(), std::vector<std::string>{"slip.pdf"});
    const std::string first = file_bytes(out / "slip.pdf");
    write_bytes(out / "slip.pdf", "kept");
    {
        message_box_answerer boxes({QMessageBox::No});
        pdf_action(*w, QStringLiteral("左"))->trigger();
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(boxes.seen()[0].title, QStringLiteral("確認"));
        QCOMPARE(boxes.seen()[0].text,
                 QStringLiteral("%1.pdf はすでにあります。\n置き換えますか？").arg(typed));
    }
    QCOMPARE(file_bytes(out / "slip.pdf"), std::string("kept"));
    {
        message_box_answerer boxes({QMessageBox::Yes});
        pdf_action(*w, QStringLiteral("左"))->trigger();
        QCOMPARE(boxes.seen().size(), std::size_t(1));
    }
    QVERIFY(file_bytes(out / "slip.pdf").starts_with("%PDF-"));
    QCOMPARE(out.names(), std::vector<std::string>{"slip.pdf"});
}

void PrintCommandsTest::a_pdf_that_cannot_be_written_is_told() {
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    const QString missing = QString::fromStdString((out / "no-such-folder" / "a.pdf").string());
    w->ask_pdf_path = [&](const QString&) { return missing; };
    message_box_answerer boxes;
    pdf_action(*w, QStringLiteral("全部"))->trigger();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("警告"));
    QVERIFY2(
        boxes.seen()[0].text.startsWith(QStringLiteral("PDFファイルを保存できませんでした。\n")),
        qPrintable(boxes.seen()[0].text));
    QVERIFY(boxes.seen()[0].text.contains(missing));
    QVERIFY(out.names().empty());
}

QTEST_MAIN(PrintCommandsTest)
#include "print_commands_test.moc"
