// The print commands of the main window without a printer (the print system is unreachable):
// the notice, the offer to keep the page as a PDF file, the PDF export of the menu, and the pages
// they write, read back with poppler's tools as a user's PDF reader would show them.
#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QtTest>

#include "print/page_print.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/form2.h"
#include "ui/form3.h"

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

// The page's width and height in points, as pdfinfo reads them.
QSizeF page_size(const QString& pdf) {
    static const QRegularExpression size(QStringLiteral(R"(Page size: +([\d.]+) x ([\d.]+) pts)"));
    const QRegularExpressionMatch m = size.match(pdf_info(pdf));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// A payslip panel is 2655 x 8055 twips (20 twips to the point); a single payslip's PDF page adds
// a margin of 10 mm all round.
constexpr double slip_margin_pt = 10 / 25.4 * 72;
const QSizeF slip_page(2655 / 20.0 + 2 * slip_margin_pt, 8055 / 20.0 + 2 * slip_margin_pt);
const QSizeF a4_page(595.28, 841.89);

bool about(const QSizeF& a, const QSizeF& b) {
    return std::abs(a.width() - b.width()) < 1 && std::abs(a.height() - b.height()) < 1;
}

QString described(const QSizeF& size) {
    return QStringLiteral("%1 x %2 pt").arg(size.width()).arg(size.height());
}

// The page of a payslip print as it goes to paper: the print layout filled from the window and
// arranged for `choice`, drawn for the printer.
QString paper_page(Form1& w, print_choice choice, const QString& pdf) {
    w.insatsu();
    auto* layout = static_cast<Form3*>(w.findChild<QWidget*>(QStringLiteral("Form3")));
    if (!layout) return {};
    layout->arrange(choice);
    QFile file(pdf);
    if (!file.open(QIODevice::WriteOnly)) return {};
    const int alone = single_payslip(choice);
    const printed_page page{layout, QStringLiteral("paper"),
                            alone < 0 ? QRect() : layout->Frame1[alone]->geometry()};
    return write_page_pdf(page, file, page_use::paper) ? pdf : QString();
}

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

// The question before payslips out of date are handed over, naming them ("中の明細",
// "左の明細と右の明細") and asking `question` ("このまま印刷しますか？").
QString out_of_date_question(const QString& names, const QString& question) {
    return names +
           QStringLiteral(
               "は計算し直していません。\n合計や差引支給額が、いまの金額や設定と合って"
               "いません。\n") +
           question +
           QStringLiteral("\n（「いいえ」で止めて、「計算」を押してからやり直せます。）");
}

}  // namespace

class PrintCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void without_a_printer_the_page_can_be_kept_as_pdf_data();
    void without_a_printer_the_page_can_be_kept_as_pdf();
    void the_pdf_menu_offers_the_five_pages();
    void export_writes_the_page_without_a_notice_data();
    void export_writes_the_page_without_a_notice();
    void a_single_payslip_stands_where_the_left_one_does_on_paper();
    void a_single_payslip_pdf_is_a_page_of_its_own_data();
    void a_single_payslip_pdf_is_a_page_of_its_own();
    void the_save_dialog_starts_where_the_last_pdf_went();
    void a_long_employee_name_gives_a_name_that_fits();
    void the_page_has_its_designed_size();
    void print_buttons_keep_the_layout_and_the_screen_print_closes_it();
    void a_name_without_an_extension_gets_pdf();
    void a_pdf_that_cannot_be_written_is_told();
    void out_of_date_payslips_are_asked_about_first_data();
    void out_of_date_payslips_are_asked_about_first();

private:
    std::unique_ptr<temp_folder> home_;
    QString documents_;
    QString preferences_;  // the user's configuration file of the program
};

void PrintCommandsTest::initTestCase() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    // A home of our own: the proposed PDF files go to its documents folder.
    home_ = std::make_unique<temp_folder>();
    qputenv("HOME", QByteArray::fromStdString(home_->path().string()));
    qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((home_->path() / ".config").string()));
    documents_ = QString::fromStdString((home_->path() / "Documents").string());
    preferences_ =
        QString::fromStdString((home_->path() / ".config/payslip/payslip.conf").string());
    QVERIFY(QDir().mkpath(documents_));
    QVERIFY2(qEnvironmentVariable("CUPS_SERVER").startsWith(u'/'),
             "run with CUPS_SERVER at a socket where no print system listens");
}

// Each test starts as a user who has never written a PDF file.
void PrintCommandsTest::init() {
    QFile::remove(preferences_);
    QVERIFY(QDir().mkpath(documents_));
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
    // fill() leaves every payslip out of date: each print but the screen's asks first.
    const bool asks = button != QStringLiteral("Command3");
    std::vector<QMessageBox::StandardButton> answers{QMessageBox::Ok, answer_of(keep)};
    if (asks) answers.insert(answers.begin(), QMessageBox::Yes);
    message_box_answerer boxes(answers);
    auto* pressed = w->findChild<QPushButton*>(button);
    QVERIFY(pressed);
    QTest::mouseClick(pressed, Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), answers.size());
    if (asks)
        QVERIFY2(boxes.seen()[0].text.contains(QStringLiteral("計算し直していません")),
                 qPrintable(boxes.seen()[0].text));
    const seen_box& notice = boxes.seen()[asks ? 1 : 0];
    QCOMPARE(notice.title, QStringLiteral("注意"));
    QCOMPARE(notice.text, QStringLiteral("プリンターの準備をして下さい。"));
    QCOMPARE(notice.icon, QMessageBox::Warning);
    QCOMPARE(notice.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    const seen_box& offer = boxes.seen()[asks ? 2 : 1];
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
    // The file is for reading on a screen: a single payslip on a page of its own size.
    const bool single =
        button.startsWith(QStringLiteral("Command4(")) && button != QStringLiteral("Command4(0)");
    QVERIFY2(about(page_size(written), single ? slip_page : a4_page), qPrintable(info));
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
    // Every payslip is out of date: answered Yes, each export goes on.
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes});
    QAction* action = pdf_action(*w, item);
    QVERIFY(action);
    action->trigger();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QVERIFY(boxes.seen()[0].text.contains(QStringLiteral("このままPDFに書き出しますか？")));
    QCOMPARE(asked, QStringList{documents_ + u'/' + proposed});
    const QString text = page_text(written);
    for (const QString& s : shown) QVERIFY2(text.contains(s), qPrintable(s + u'\n' + text));
    for (const QString& s : absent) QVERIFY2(!text.contains(s), qPrintable(s + u'\n' + text));

    // Cancelling writes nothing.
    QFile::remove(written);
    w->ask_pdf_path = [&](const QString& path) {
        asked << path;
        return QString();
    };
    action->trigger();
    QCOMPARE(asked.size(), 2);
    QVERIFY(out.names().empty());
    QCOMPARE(boxes.seen().size(), std::size_t(2));
}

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
    message_box_answerer boxes({QMessageBox::Yes});  // the totals filled in are out of date
    QAction* action = pdf_action(*w, QStringLiteral("左"));
    QVERIFY(action);
    action->trigger();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(asked.size(), 1);
    const QString name = QFileInfo(asked[0]).fileName();
    QVERIFY2(name.toUtf8().size() <= 255, qPrintable(name));
    QVERIFY2(name.endsWith(QStringLiteral("給….pdf")), qPrintable(name));
    QVERIFY(QFileInfo::exists(asked[0]));
    QFile::remove(asked[0]);
}

// On paper "中印刷" puts the middle payslip where the left one stands on the full page, and
// after it "全部印刷" puts all three in their places again.
void PrintCommandsTest::a_single_payslip_stands_where_the_left_one_does_on_paper() {
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    fill(*w);
    message_box_answerer boxes;
    const auto page = [&](print_choice choice, const char* name) {
        const QString pdf = paper_page(*w, choice, QString::fromStdString((out / name).string()));
        return page_words(pdf);
    };
    const auto middle = page(print_choice::middle, "middle.pdf");
    const auto all = page(print_choice::all, "all.pdf");
    const auto right = page(print_choice::right, "right.pdf");
    const auto all_again = page(print_choice::all, "all_again.pdf");
    QVERIFY(about(page_size(QString::fromStdString((out / "middle.pdf").string())), a4_page));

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

void PrintCommandsTest::a_single_payslip_pdf_is_a_page_of_its_own_data() {
    QTest::addColumn<QString>("item");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("左") << "左" << QStringList{"やまだ商店", "2009年1",
                                               "月分給与",   "期間 1月1日 ～ 1月31日",
                                               "山田太郎",   "殿",
                                               "支給額",     "控除額",
                                               "1234567",    "1234567890",
                                               "印"}
                        << QStringList{"鈴木花子", "佐藤一郎", "２５００００", "298760"};
    QTest::newRow("中") << "中" << QStringList{"鈴木花子", "２５００００", "250000", "殿", "印"}
                        << QStringList{"山田太郎", "佐藤一郎", "1234567"};
    QTest::newRow("右") << "右" << QStringList{"佐藤一郎", "310000", "298760", "殿", "印"}
                        << QStringList{"山田太郎", "鈴木花子"};
}

// A single payslip written as a PDF file is a page as large as the slip with a margin all round:
// every word of the slip is on it, at its designed place within the slip, and nothing of the
// other payslips.
void PrintCommandsTest::a_single_payslip_pdf_is_a_page_of_its_own() {
    QFETCH(QString, item);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, absent);
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    fill(*w);
    const QString written = QString::fromStdString((out / "slip.pdf").string());
    w->ask_pdf_path = [&](const QString&) { return written; };
    // The totals filled in above were never worked out: the one question is answered Yes.
    message_box_answerer boxes({QMessageBox::Yes});
    pdf_action(*w, item)->trigger();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QVERIFY(boxes.seen()[0].text.contains(QStringLiteral("このままPDFに書き出しますか？")));

    const QSizeF size = page_size(written);
    QVERIFY2(about(size, slip_page), qPrintable(described(size) + u'\n' + pdf_info(written)));
    const QString text = page_text(written);
    for (const QString& s : shown) QVERIFY2(text.contains(s), qPrintable(s + u'\n' + text));
    for (const QString& s : absent) QVERIFY2(!text.contains(s), qPrintable(s + u'\n' + text));
    // Within the margin: "殿" stands 1560 twips from the slip's left edge, the shop name 150
    // twips from its top; no word reaches into the margin.
    const std::vector<pdf_word> words = page_words(written);
    const std::vector<double> mark = lefts_of(words, QStringLiteral("殿"));
    QCOMPARE(mark.size(), std::size_t(1));
    const double mark_left = slip_margin_pt + 1560 / 20.0;
    QVERIFY2(
        mark[0] >= mark_left && mark[0] < mark_left + 255 / 20.0,
        qPrintable(QStringLiteral("殿 at %1 pt, its label from %2").arg(mark[0]).arg(mark_left)));
    for (const pdf_word& word : words)
        QVERIFY2(word.x >= slip_margin_pt && word.x < size.width() - slip_margin_pt &&
                     word.y >= slip_margin_pt && word.y < size.height() - slip_margin_pt,
                 qPrintable(QStringLiteral("%1 at %2, %3").arg(word.text).arg(word.x).arg(word.y)));
}

// The save dialog starts in the folder the last PDF file went to, in this run and the next,
// while that folder is there; the choice is the user's own preference, kept apart from the data
// files.
void PrintCommandsTest::the_save_dialog_starts_where_the_last_pdf_went() {
    program_folder folder;
    temp_folder out;
    const QString chosen = QString::fromStdString((out / "給与 PDF").string());
    QVERIFY(QDir().mkpath(chosen));
    message_box_answerer boxes({QMessageBox::Ok});  // the one failed write below
    QStringList asked;
    QString answer;
    const auto ask = [&](const QString& path) {
        asked << path;
        return answer;
    };
    {
        const auto w = start(folder);
        w->ask_pdf_path = ask;
        answer = chosen + QStringLiteral("/山田.pdf");
        pdf_action(*w, QStringLiteral("左"))->trigger();
        QCOMPARE(asked.last(), documents_ + QStringLiteral("/2009年1月分給与_氏名.pdf"));
        QVERIFY(QFileInfo::exists(answer));
        answer.clear();  // cancelled: the folder stays as it was
        pdf_action(*w, QStringLiteral("全部"))->trigger();
        QCOMPARE(asked.last(), chosen + QStringLiteral("/2009年1月分給与.pdf"));
        // A file that cannot be written does not move the dialog's folder there.
        answer = QString::fromStdString((out / "no-such-folder" / "a.pdf").string());
        pdf_action(*w, QStringLiteral("全部"))->trigger();
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(boxes.seen()[0].title, QStringLiteral("警告"));
    }
    // The next run starts there too.
    const auto w = start(folder);
    w->ask_pdf_path = ask;
    answer.clear();
    pdf_action(*w, QStringLiteral("画面"))->trigger();
    QCOMPARE(asked.last(), chosen + QStringLiteral("/2009年1月分給与_画面.pdf"));
    // Kept in the user's configuration, never in the program's data files.
    QVERIFY(QFileInfo::exists(preferences_));
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv"}));

    // The folder gone: the documents folder; without that, the home folder.
    QVERIFY(QDir(chosen).removeRecursively());
    pdf_action(*w, QStringLiteral("画面"))->trigger();
    QCOMPARE(asked.last(), documents_ + QStringLiteral("/2009年1月分給与_画面.pdf"));
    QVERIFY(QDir(documents_).removeRecursively());
    pdf_action(*w, QStringLiteral("画面"))->trigger();
    QCOMPARE(asked.last(), QString::fromStdString(home_->path().string()) +
                               QStringLiteral("/2009年1月分給与_画面.pdf"));
    QCOMPARE(boxes.seen().size(), std::size_t(1));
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

void PrintCommandsTest::out_of_date_payslips_are_asked_about_first_data() {
    QTest::addColumn<QString>("command");   // a button, or an item of PDFに書き出す
    QTest::addColumn<QString>("typed");     // the payslips with an amount typed, not calculated
    QTest::addColumn<bool>("go_on");        // the answer to the question
    QTest::addColumn<QString>("question");  // empty: none is asked
    const QString print = QStringLiteral("このまま印刷しますか？");
    const QString pdf = QStringLiteral("このままPDFに書き出しますか？");
    const QString middle = QStringLiteral("中の明細");
    QTest::newRow("全部印刷、いいえ") << "Command4(0)"
                                      << "中" << false << out_of_date_question(middle, print);
    QTest::newRow("全部印刷、はい") << "Command4(0)"
                                    << "中" << true << out_of_date_question(middle, print);
    QTest::newRow("全部印刷、左と右")
        << "Command4(0)"
        << "左右" << false << out_of_date_question(QStringLiteral("左の明細と右の明細"), print);
    QTest::newRow("全部印刷、三つとも")
        << "Command4(0)"
        << "左中右" << true
        << out_of_date_question(QStringLiteral("左の明細、中の明細と右の明細"), print);
    QTest::newRow("左印刷、中だけが古い") << "Command4(1)"
                                          << "中" << true << "";
    QTest::newRow("中印刷、いいえ") << "Command4(2)"
                                    << "中" << false << out_of_date_question(middle, print);
    QTest::newRow("中印刷、はい") << "Command4(2)"
                                  << "中" << true << out_of_date_question(middle, print);
    QTest::newRow("右印刷、いいえ")
        << "Command4(3)"
        << "右" << false << out_of_date_question(QStringLiteral("右の明細"), print);
    QTest::newRow("画面印刷は尋ねない") << "Command3"
                                        << "左中右" << true << "";
    QTest::newRow("PDF 全部、いいえ") << "全部"
                                      << "中" << false << out_of_date_question(middle, pdf);
    QTest::newRow("PDF 全部、はい") << "全部"
                                    << "中" << true << out_of_date_question(middle, pdf);
    QTest::newRow("PDF 左、中だけが古い") << "左"
                                          << "中" << true << "";
    QTest::newRow("PDF 中、いいえ") << "中"
                                    << "中" << false << out_of_date_question(middle, pdf);
    QTest::newRow("PDF 右、はい") << "右"
                                  << "右" << true
                                  << out_of_date_question(QStringLiteral("右の明細"), pdf);
    QTest::newRow("PDF 画面、いいえ")
        << "画面"
        << "左" << false << out_of_date_question(QStringLiteral("左の明細"), pdf);
}

// Answered いいえ, nothing is printed or written and no window closes; answered はい, the
// command goes on as it always has: the printer notice, or the PDF file.
void PrintCommandsTest::out_of_date_payslips_are_asked_about_first() {
    QFETCH(QString, command);
    QFETCH(QString, typed);
    QFETCH(bool, go_on);
    QFETCH(QString, question);
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    const std::array<QLineEdit*, 3> base_pay{w->Text3[0], w->Text3[9], w->Text3[10]};
    for (int p = 0; p < 3; ++p)
        if (typed.contains(QStringLiteral("左中右")[p]))
            base_pay[p]->setText(QStringLiteral("1000"));
    QStringList asked;
    const QString written = QString::fromStdString((out / "page.pdf").string());
    w->ask_pdf_path = [&](const QString& path) {
        asked << path;
        return written;
    };
    QTest::mouseClick(w->Command8[1], Qt::LeftButton);  // the settings dialog is open
    QVERIFY(shown_window<Form2>(*w));

    const bool asks = !question.isEmpty();
    const bool button = command.startsWith(QStringLiteral("Command"));
    // The question, then a print's notice and its offer of a PDF file (declined).
    std::vector<QMessageBox::StandardButton> answers{QMessageBox::Ok, QMessageBox::No};
    if (asks) answers.insert(answers.begin(), answer_of(go_on));
    message_box_answerer boxes(answers);
    if (button)
        QTest::mouseClick(w->findChild<QPushButton*>(command), Qt::LeftButton);
    else
        pdf_action(*w, command)->trigger();

    if (asks) {
        QVERIFY(!boxes.seen().empty());
        const seen_box& q = boxes.seen()[0];
        QCOMPARE(q.title, QStringLiteral("注意"));
        QCOMPARE(q.text, question);
        QCOMPARE(q.icon, QMessageBox::Warning);
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(q.default_button, QMessageBox::No);
    }
    if (!go_on) {
        QCOMPARE(boxes.seen().size(), std::size_t(1));  // no notice, no offer
        QVERIFY(asked.isEmpty());
        QVERIFY(out.names().empty());
        QVERIFY(shown_window<Form2>(*w));  // stopped before anything closed
        return;
    }
    const std::size_t after = asks ? 1 : 0;
    if (button) {
        QCOMPARE(boxes.seen().size(), after + 2);
        QCOMPARE(boxes.seen()[after].text, QStringLiteral("プリンターの準備をして下さい。"));
        QVERIFY(boxes.seen()[after + 1].text.startsWith(QStringLiteral("印刷できませんでした。")));
        QVERIFY(!shown_window<Form2>(*w));
    } else {
        QCOMPARE(boxes.seen().size(), after);
        QCOMPARE(asked.size(), 1);
        QVERIFY(file_bytes(out / "page.pdf").starts_with("%PDF-"));
    }
}

QTEST_MAIN(PrintCommandsTest)
#include "print_commands_test.moc"
