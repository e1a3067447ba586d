// The print layout: a white page of its designed size with every box, label and line in its
// place, each payslip's texts in its own panel, the panels arranged for each print button, and
// texts shown whole.
#include "ui/form3.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyleOptionFrame>
#include <QtTest>

#include "print/page_print.h"
#include "support/looks.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"

namespace {

// The widget of `kind` (a QLineEdit or QLabel) whose place in `parent` is `where`.
template <class T>
T* at(QWidget* parent, const QRect& where) {
    for (T* w : parent->findChildren<T*>(Qt::FindDirectChildrenOnly))
        if (w->geometry() == where) return w;
    return nullptr;
}

// The layout as it prints: every visible panel, box, label and line, onto white.
QImage rendered(Form3& layout) {
    QImage image(layout.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    draw_window(painter, layout);
    return image;
}

bool dark(QRgb pixel) { return qGray(pixel) < 128; }

// Rows and places of the designed layout, in twips inside a panel.
constexpr std::array<int, 5> earnings_tops{1920, 2280, 2640, 3000, 3360};
constexpr std::array<int, 5> deduction_tops{4560, 4920, 5280, 5640, 6000};

// The main window's boxes, found by where they stand in panel p (not by index), so that the test
// follows the layout rather than the index tables.
struct main_places {
    static constexpr std::array<int, 5> earnings{1080, 1440, 1800, 2160, 2520};
    static constexpr std::array<int, 5> deductions{3600, 3960, 4320, 4680, 5040};
};

}  // namespace

class Form3Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    void a_white_page_of_its_designed_size();
    void each_field_prints_in_its_own_panel_and_row();
    void the_print_layout_indexes_its_right_panel_upwards();
    void fixed_words_and_looks();
    void lines_stand_where_the_layout_puts_them();
    void panels_are_arranged_for_each_button_data();
    void panels_are_arranged_for_each_button();
    void texts_show_whole_data();
    void texts_show_whole();
    void every_label_shows_whole_data();
    void every_label_shows_whole();
};

void Form3Test::a_white_page_of_its_designed_size() {
    Form3 layout(nullptr);
    QCOMPARE(layout.windowTitle(), QStringLiteral("明細印刷"));
    QVERIFY(layout.isWindow());
    QCOMPARE(layout.size(), QSize(639, 561));  // 9585 x 8415 twips
    const std::array<int, 3> lefts{240, 3360, 6480};
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(layout.Frame1[p]->geometry(), place(lefts[p], 120, 2655, 8055));
        QCOMPARE(layout.Frame1[p]->palette().color(QPalette::Window), QColor(Qt::white));
    }
    // The page is white wherever nothing is drawn: the corners, and between the panels.
    const QImage image = rendered(layout);
    for (const QPoint& blank : {QPoint(0, 0), QPoint(638, 560), QPoint(px(3120), 300)})
        QCOMPARE(QColor(image.pixel(blank)), QColor(Qt::white));
}

// Each text of the main window appears in the same payslip, section and row of the print layout:
// the boxes are found by their places in both windows, whatever their indexes.
void Form3Test::each_field_prints_in_its_own_panel_and_row() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    struct field {
        std::array<int, 5> main_tops, print_tops;
        int main_left, print_left, main_width, print_width;
        const char* kind;
    };
    const field fields[] = {
        {main_places::earnings, earnings_tops, 240, 240, 1335, 1335, "支給項目"},
        {main_places::earnings, earnings_tops, 1680, 1680, 735, 735, "支給額"},
        {main_places::deductions, deduction_tops, 240, 240, 1335, 1335, "控除項目"},
        {main_places::deductions, deduction_tops, 1680, 1680, 735, 735, "控除額"},
    };
    for (int p = 0; p < 3; ++p)
        for (const field& f : fields)
            for (int r = 0; r < 5; ++r) {
                QLineEdit* source = at<QLineEdit>(
                    w->Frame1[p], place(f.main_left, f.main_tops[r], f.main_width, 270));
                QVERIFY(source);
                source->setText(QStringLiteral("%1%2-%3").arg(f.kind).arg(p).arg(r));
            }
    // The single boxes: names, totals and net pay, with their labels. In the main window's left
    // panel the shop and employee names sit further left, the name box wider.
    struct single {
        int main_left, main_left0, main_top, main_width, main_width0;
        int print_left, print_top, print_width;
        const char* kind;
    };
    const single singles[] = {
        {240, 120, 300, 1695, 1695, 120, 150, 1695, "店"},
        {2040, 1920, 300, 1215, 1335, 120, 1200, 1335, "名"},
        {240, 240, 2880, 1095, 1095, 240, 3840, 1095, "支合"},
        {1440, 1440, 2880, 975, 975, 1440, 3840, 975, "支計"},
        {240, 240, 5400, 1095, 1095, 240, 6480, 1095, "控合"},
        {1440, 1440, 5400, 975, 975, 1440, 6480, 975, "控計"},
        {240, 240, 5880, 1095, 1095, 240, 6960, 1095, "差引"},
        {1440, 1440, 5880, 975, 975, 1440, 6960, 975, "差計"},
    };
    for (int p = 0; p < 3; ++p)
        for (const single& s : singles) {
            QLineEdit* source =
                at<QLineEdit>(w->Frame1[p], place(p == 0 ? s.main_left0 : s.main_left, s.main_top,
                                                  p == 0 ? s.main_width0 : s.main_width, 270));
            QVERIFY2(source, s.kind);
            source->setText(QStringLiteral("%1%2").arg(s.kind).arg(p));
        }
    w->insatsu();
    auto* layout = static_cast<Form3*>(w->findChild<QWidget*>(QStringLiteral("Form3")));
    QVERIFY(layout);
    QVERIFY(!layout->isVisible());
    for (int p = 0; p < 3; ++p) {
        for (const field& f : fields)
            for (int r = 0; r < 5; ++r) {
                QLineEdit* printed = at<QLineEdit>(
                    layout->Frame1[p], place(f.print_left, f.print_tops[r], f.print_width, 270));
                QVERIFY(printed);
                QCOMPARE(printed->text(), QStringLiteral("%1%2-%3").arg(f.kind).arg(p).arg(r));
            }
        for (const single& s : singles) {
            QLineEdit* printed = at<QLineEdit>(
                layout->Frame1[p], place(s.print_left, s.print_top, s.print_width, 270));
            QVERIFY2(printed, s.kind);
            QCOMPARE(printed->text(), QStringLiteral("%1%2").arg(s.kind).arg(p));
        }
        QCOMPARE(layout->Text11[p]->text(), QStringLiteral("2009年1"));
        QCOMPARE(layout->Label4[p]->text(), QStringLiteral("期間 1月1日 ～ 1月31日"));
    }
}

// The print layout's own indexes (another window may reach its boxes by them): the right panel
// runs from the bottom up, the middle panel from the top down.
void Form3Test::the_print_layout_indexes_its_right_panel_upwards() {
    Form3 layout(nullptr);
    print_texts texts;
    for (int p = 0; p < 3; ++p) {
        payslip& slip = texts.payslips[p];
        for (int r = 0; r < 5; ++r) slip.earnings[r].amount = std::to_string(10 * p + r);
        slip.gross_total = "gross" + std::to_string(p);
        slip.deduction_total = "deductions" + std::to_string(p);
    }
    layout.show_texts(texts);
    struct row {
        int index;
        const char* amount;
        int top;
    };
    const row rows[] = {
        {0, "0", 1920},   {4, "4", 3360},    // left: top row 0
        {5, "10", 1920},  {9, "14", 3360},   // middle: top row 5
        {14, "20", 1920}, {10, "24", 3360},  // right: top row 14
    };
    for (const row& r : rows) {
        QCOMPARE(layout.Text3[r.index]->text(), QString::fromUtf8(r.amount));
        QCOMPARE(layout.Text3[r.index]->y(), px(r.top));
    }
    const std::array<const char*, 6> totals{"gross0",      "deductions0", "gross1",
                                            "deductions1", "deductions2", "gross2"};
    for (int i = 0; i < 6; ++i) QCOMPARE(layout.Text4[i]->text(), QString::fromUtf8(totals[i]));
}

void Form3Test::fixed_words_and_looks() {
    Form3 layout(nullptr);
    for (int p = 0; p < 3; ++p) {
        struct label {
            QLabel* label;
            const char* text;
            QRect where;
        };
        const label labels[] = {
            {layout.Label1[p], "殿", place(1560, 1250, 255, 255)},
            {layout.Label2[p], "支給額", place(360, 1680, 615, 255)},
            {layout.Label2[3 + p], "控除額", place(360, 4320, 615, 255)},
            {layout.Label3[p], "月分給与", place(1080, 525, 735, 255)},
            {layout.Label4[p], "期間", place(120, 840, 2055, 255)},
            {layout.Label5[p], "印", place(1560, 7560, 255, 255)},
        };
        for (const label& l : labels) {
            QCOMPARE(l.label->parentWidget(), layout.Frame1[p]);
            QCOMPARE(l.label->text(), QString::fromUtf8(l.text));
            QCOMPARE(l.label->geometry(), l.where);
            QCOMPARE(l.label->palette().color(l.label->backgroundRole()), QColor(Qt::white));
            QVERIFY(l.label->autoFillBackground());  // white over any line beneath
        }
        QCOMPARE(layout.Label4[p]->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(layout.Label4[p]->font().pointSizeF(), 8.25);
        QCOMPARE(layout.Text12[p]->geometry(), place(1800, 7350, 615, 615));
        QCOMPARE(layout.Text12[p]->text(), QString());
        QVERIFY(layout.Text12[p]->hasFrame());
        QVERIFY(layout.Text1[p]->alignment() & Qt::AlignHCenter);
        QVERIFY(layout.Text11[p]->alignment() & Qt::AlignHCenter);
        QVERIFY(layout.Text9[p]->alignment() & Qt::AlignRight);
        QVERIFY(layout.Text8[p]->isReadOnly());
        QVERIFY(layout.Text9[p]->isReadOnly());
        QVERIFY(!layout.Text1[p]->isReadOnly());
    }
    for (int i = 0; i < 15; ++i) {
        QVERIFY(layout.Text3[i]->alignment() & Qt::AlignRight);
        QVERIFY(layout.Text7[i]->alignment() & Qt::AlignRight);
        QVERIFY(layout.Text2[i]->alignment() & Qt::AlignLeft);
    }
    for (int i = 0; i < 6; ++i) {
        QVERIFY(layout.Text4[i]->alignment() & Qt::AlignRight);
        QVERIFY(layout.Text4[i]->isReadOnly());
        QVERIFY(layout.Text5[i]->isReadOnly());
    }
    // Deduction labels of rows 1 and 2 ("所得税", "雇用保険料") are read-only, row 3 is not.
    for (int p = 0; p < 3; ++p) {
        const QRect row1 = place(240, 4560, 1335, 270), row2 = place(240, 4920, 1335, 270),
                    row3 = place(240, 5280, 1335, 270);
        QVERIFY(at<QLineEdit>(layout.Frame1[p], row1)->isReadOnly());
        QVERIFY(at<QLineEdit>(layout.Frame1[p], row2)->isReadOnly());
        QVERIFY(!at<QLineEdit>(layout.Frame1[p], row3)->isReadOnly());
    }
    // Every box prints white with black text, whatever the desktop's colours.
    for (QLineEdit* box : layout.findChildren<QLineEdit*>()) {
        QCOMPARE(box->palette().color(QPalette::Base), QColor(Qt::white));
        QCOMPARE(box->palette().color(QPalette::Text), QColor(Qt::black));
    }
}

// The rules above the totals, and the open boxes whose top line breaks for the heading.
void Form3Test::lines_stand_where_the_layout_puts_them() {
    Form3 layout(nullptr);
    const QImage image = rendered(layout);
    for (int p = 0; p < 3; ++p) {
        const int left = layout.Frame1[p]->x(), top = layout.Frame1[p]->y();
        const auto pixel = [&](int x_twips, int y_twips) {
            return image.pixel(left + px(x_twips), top + px(y_twips));
        };
        for (const int rule : {3720, 6360})
            for (int x = 120; x <= 2520; x += 15)
                QVERIFY2(dark(pixel(x, rule)), qPrintable(QStringLiteral("rule at %1, x %2 of "
                                                                         "panel %3")
                                                              .arg(rule)
                                                              .arg(x)
                                                              .arg(p)));
        for (const auto& [box_top, box_bottom] : {std::pair{1800, 4200}, std::pair{4440, 6840}}) {
            for (int y = box_top; y <= box_bottom; y += 15) {
                QVERIFY(dark(pixel(120, y)));
                QVERIFY(dark(pixel(2520, y)));
            }
            for (int x = 120; x <= 2520; x += 15) QVERIFY(dark(pixel(x, box_bottom)));
            // The top line runs on both sides of the heading and breaks before it.
            for (int x = 120; x < 300; x += 15) QVERIFY(dark(pixel(x, box_top)));
            for (int x = 990; x <= 2520; x += 15) QVERIFY(dark(pixel(x, box_top)));
            QVERIFY(!dark(pixel(330, box_top)));
        }
        // Nothing is drawn between the open boxes and the panel's edge, nor below the stamp box.
        for (int x = 2580; x < 2640; x += 15) QVERIFY(!dark(pixel(x, 3000)));
        QVERIFY(!dark(pixel(1300, 8000)));
    }
}

void Form3Test::panels_are_arranged_for_each_button_data() {
    QTest::addColumn<QList<int>>("presses");  // print choices one after another
    QTest::addColumn<QList<int>>("lefts");    // panel 0, 1, 2 left edges afterwards (twips)
    QTest::addColumn<QList<bool>>("shown");
    const auto all = int(print_choice::all), left = int(print_choice::left),
               middle = int(print_choice::middle), right = int(print_choice::right);
    QTest::newRow("全部印刷") << QList{all} << QList{240, 3360, 6480} << QList{true, true, true};
    QTest::newRow("左印刷") << QList{left} << QList{240, 3360, 6480} << QList{true, false, false};
    QTest::newRow("中印刷") << QList{middle} << QList{3360, 240, 6480} << QList{false, true, false};
    QTest::newRow("右印刷") << QList{right} << QList{6480, 3360, 240} << QList{false, false, true};
    QTest::newRow("中印刷のあと全部印刷")
        << QList{middle, all} << QList{240, 3360, 6480} << QList{true, true, true};
    QTest::newRow("右印刷のあと中印刷")
        << QList{right, middle} << QList{3360, 240, 6480} << QList{false, true, false};
    QTest::newRow("右印刷のあと左印刷")
        << QList{right, left} << QList{240, 3360, 6480} << QList{true, false, false};
}

void Form3Test::panels_are_arranged_for_each_button() {
    QFETCH(QList<int>, presses);
    QFETCH(QList<int>, lefts);
    QFETCH(QList<bool>, shown);
    Form3 layout(nullptr);
    for (int choice : presses) layout.arrange(print_choice(choice));
    for (int p = 0; p < 3; ++p) {
        QCOMPARE(layout.Frame1[p]->pos(), QPoint(px(lefts[p]), px(120)));
        QCOMPARE(!layout.Frame1[p]->isHidden(), shown[p]);
    }
    // What prints: ink only where a shown panel stands.
    const QImage image = rendered(layout);
    for (int p = 0; p < 3; ++p) {
        const QPoint frame_corner = layout.Frame1[p]->geometry().topLeft();
        QCOMPARE(dark(image.pixel(frame_corner)), bool(shown[p]));
    }
}

void Form3Test::texts_show_whole_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("smaller");  // beyond what the box is made for: drawn smaller
    QTest::newRow("金額 7桁") << "amount"
                              << "1234567" << false;
    QTest::newRow("金額 負の6桁") << "amount"
                                  << "-999999" << false;
    QTest::newRow("合計 10桁") << "total"
                               << "1234567890" << false;
    QTest::newRow("差引 負の9桁") << "net"
                                  << "-123456789" << false;
    QTest::newRow("金額 12文字") << "amount"
                                 << "1.234568E+07" << true;
    QTest::newRow("氏名") << "name"
                          << "山田　太郎" << false;
    QTest::newRow("長い氏名") << "name"
                              << "寿限無寿限無五劫の擦り切れ" << true;
    QTest::newRow("長い店名") << "shop"
                              << "株式会社やまだ商店 駅前二丁目本店" << true;
    QTest::newRow("表題") << "title"
                          << "2027年12" << false;
    QTest::newRow("長い項目") << "label"
                              << "時間外・休日出勤手当" << true;
}

void Form3Test::texts_show_whole() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, smaller);
    Form3 layout(nullptr);
    const std::map<QString, QLineEdit*> boxes{
        {"amount", layout.Text3[14]}, {"total", layout.Text4[4]}, {"net", layout.Text9[1]},
        {"name", layout.Text1[2]},    {"shop", layout.Text10[0]}, {"title", layout.Text11[1]},
        {"label", layout.Text2[7]},
    };
    QLineEdit* b = boxes.at(field);
    const QFont usual = b->font();
    print_texts texts;
    texts.title = "2009年1";
    if (field == "title") texts.title = text.toStdString();
    // Put the text into the one payslip field the box shows.
    for (payslip& slip : texts.payslips) {
        slip.employee_name = slip.shop_name = "";
        for (payslip_row& row : slip.earnings) row.label.clear();
    }
    const std::string utf8 = text.toStdString();
    if (field == "amount") texts.payslips[2].earnings[0].amount = utf8;  // Text3(14)
    if (field == "total") texts.payslips[2].deduction_total = utf8;      // Text4(4)
    if (field == "net") texts.payslips[1].net_pay = utf8;
    if (field == "name") texts.payslips[2].employee_name = utf8;
    if (field == "shop") texts.payslips[0].shop_name = utf8;
    if (field == "label") texts.payslips[1].earnings[2].label = utf8;  // Text2(7)
    layout.show_texts(texts);
    QCOMPARE(b->text(), text);
    QVERIFY2(b->fontMetrics().horizontalAdvance(text) + 1 <= text_room(b),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(b->fontMetrics().horizontalAdvance(text))
                            .arg(text_room(b))));
    QCOMPARE(b->font().pointSizeF() < usual.pointSizeF(), smaller);
    QCOMPARE(b->cursorPosition(), 0);  // shown from its first character
}

void Form3Test::every_label_shows_whole_data() {
    QTest::addColumn<QString>("period");
    QTest::newRow("月初から月末") << "期間 1月1日 ～ 1月31日";
    QTest::newRow("締め日をまたぐ") << "期間 12月21日 ～ 12月31日";
    QTest::newRow("長い期間") << "期間 十二月二十一日 ～ 翌年一月二十日まで";
}

// A label too small for its text loses the edges of its glyphs: no glyph may touch a label's
// edge (a label set from the left starts at its left edge; only the other edges can cut it).
void Form3Test::every_label_shows_whole() {
    QFETCH(QString, period);
    Form3 layout(nullptr);
    print_texts texts;
    texts.title = "2009年12";
    texts.period_line = period.toStdString();
    layout.show_texts(texts);
    const QList<QLabel*> labels = layout.findChildren<QLabel*>();
    QCOMPARE(labels.size(), 3 * 6);
    for (QLabel* label : labels) {
        QImage image(label->size(), QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        draw_window(painter, *label);
        painter.end();
        const QString cut = cut_edge(image, label->alignment() & Qt::AlignLeft, dark);
        QVERIFY2(cut.isEmpty(), qPrintable(label->text() + QStringLiteral(": cut at the ") + cut));
    }
    QCOMPARE(layout.Label4[0]->text(), period);
}

QTEST_MAIN(Form3Test)
#include "form3_test.moc"
