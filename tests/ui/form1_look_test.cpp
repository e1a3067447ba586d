// How the main window looks: every figure whole in its box, every caption whole and clear of
// the frame lines, coloured buttons in their own colours, and the window centred on the screen.
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QtTest>

#include "support/looks.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/message_box.h"
#include "ui/window_fonts.h"

class Form1LookTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    void figures_show_whole_data();
    void figures_show_whole();
    void every_caption_shows_whole();
    void no_frame_line_runs_through_a_caption();
    void coloured_buttons_show_their_colours_data();
    void coloured_buttons_show_their_colours();
    void the_window_opens_centred();
    void boxes_menus_and_the_save_dialog_use_the_window_font();
};

void Form1LookTest::figures_show_whole_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("figure");
    QTest::addColumn<bool>("smaller");  // beyond what the box is made for: drawn smaller
    QTest::newRow("金額 7桁") << "Text3(0)"
                              << "1000000" << false;
    QTest::newRow("金額 7桁の9") << "Text3(9)"
                                 << "9999999" << false;
    QTest::newRow("金額 負の6桁") << "Text7(14)"
                                  << "-999999" << false;
    QTest::newRow("金額 指数形式") << "Text7(5)"
                                   << "1.5E+07" << false;
    QTest::newRow("金額 小数") << "Text3(12)"
                               << "12345.5" << false;
    QTest::newRow("合計 9桁") << "Text4(3)"
                              << "123456789" << false;
    QTest::newRow("合計 10桁") << "Text4(5)"
                               << "1234567890" << false;
    QTest::newRow("差引 負の9桁") << "Text9(0)"
                                  << "-123456789" << false;
    QTest::newRow("差引 小数") << "Text9(2)"
                               << "12345678.9" << false;
    QTest::newRow("金額 12文字") << "Text3(10)"
                                 << "1.234568E+07" << true;
    QTest::newRow("合計 15桁") << "Text4(0)"
                               << "123456789012345" << true;
}

void Form1LookTest::figures_show_whole() {
    QFETCH(QString, name);
    QFETCH(QString, figure);
    QFETCH(bool, smaller);
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    QLineEdit* b = box(*w, name);
    QVERIFY(b != nullptr);
    const QFont usual = b->font();
    b->setText(figure);
    QVERIFY2(b->fontMetrics().horizontalAdvance(figure) + 1 <= text_room(b),
             qPrintable(QStringLiteral("%1 px of text in %2 px")
                            .arg(b->fontMetrics().horizontalAdvance(figure))
                            .arg(text_room(b))));
    QCOMPARE(b->font().pointSizeF() < usual.pointSizeF(), smaller);
    // A total set by hand is out of date, which its tooltip tells first; the whole figure follows.
    const auto figure_tip = [b] {
        QStringList lines = b->toolTip().split(u'\n');
        lines.removeAll(QStringLiteral("計算し直していません"));
        return lines.join(u'\n');
    };
    QCOMPARE(figure_tip(), smaller ? figure : QString());
    b->setText(QStringLiteral("1"));  // back to the usual font and no tooltip
    QCOMPARE(b->font(), usual);
    QCOMPARE(figure_tip(), QString());
}

// A caption too small for its text loses the edges of its glyphs: no glyph may touch a
// caption's edge.
void Form1LookTest::every_caption_shows_whole() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    const QList<QLabel*> captions = w->findChildren<QLabel*>();
    QVERIFY(captions.size() >= 8 + 3 * 10);
    for (QLabel* caption : captions) {
        const QImage image = caption->grab().toImage();
        const QColor background = caption->palette().color(caption->backgroundRole());
        const QString cut = cut_edge(image, caption->alignment() & Qt::AlignLeft,
                                     [&](QRgb pixel) { return inked(pixel, background); });
        QVERIFY2(cut.isEmpty(),
                 qPrintable(caption->text() + QStringLiteral(": cut at the ") + cut));
    }
}

// The frame lines of a panel's sections leave their captions alone: the deduction section's
// column caption "計算" stands across the earnings frame's bottom line.
void Form1LookTest::no_frame_line_runs_through_a_caption() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    for (QFrame* panel : w->Frame1) {
        const QImage image = panel->grab().toImage();
        for (QLabel* caption : panel->findChildren<QLabel*>()) {
            const QRect r = caption->geometry();
            // A frame line is a black run across the whole caption in one row; a glyph's stroke
            // is shorter. (A box below a caption may overlap its last row with a grey border.)
            for (int y = r.top(); y <= r.bottom(); ++y) {
                int run = 0, longest = 0;
                for (int x = r.left(); x <= r.right(); ++x) {
                    run = qGray(image.pixel(x, y)) < 60 ? run + 1 : 0;
                    longest = std::max(longest, run);
                }
                QVERIFY2(longest < r.width() || r.width() < 6,
                         qPrintable(caption->text() + QStringLiteral(": a line runs through")));
            }
            QCOMPARE(caption->autoFillBackground(), true);
        }
    }
}

void Form1LookTest::coloured_buttons_show_their_colours_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QColor>("face");
    QTest::newRow("左の計算") << "Command1(0)" << QColor(192, 192, 255);
    QTest::newRow("右の計算") << "Command1(2)" << QColor(192, 192, 255);
    QTest::newRow("中の設定") << "Command8(1)" << QColor(128, 255, 128);
    QTest::newRow("終了") << "Command2" << QColor(0, 255, 0);
}

void Form1LookTest::coloured_buttons_show_their_colours() {
    QFETCH(QString, button);
    QFETCH(QColor, face);
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    auto* b = w->findChild<QPushButton*>(button);
    QVERIFY(b != nullptr);
    const QImage image = b->grab().toImage();
    // Left of the caption, inside the frame, top to bottom.
    for (int y = 3; y < image.height() - 3; ++y) QCOMPARE(QColor(image.pixel(3, y)), face);
}

void Form1LookTest::the_window_opens_centred() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    QTest::qWait(600);  // the window is centred again once the frame is known
    const QPoint screen_centre = w->screen()->availableGeometry().center();
    const QPoint window_centre = w->frameGeometry().center();
    QVERIFY2((window_centre - screen_centre).manhattanLength() <= 1,
             qPrintable(QStringLiteral("window centre %1,%2, screen centre %3,%4")
                            .arg(window_centre.x())
                            .arg(window_centre.y())
                            .arg(screen_centre.x())
                            .arg(screen_centre.y())));
}

// Set up as the program sets it up, every window of the toolkit's that names no font of its own
// (a message box, a menu, the PDF save dialog) draws Japanese and digits in the windows' own
// font, IPA P Gothic standing in for ＭＳ Ｐゴシック, 9 points.
void Form1LookTest::boxes_menus_and_the_save_dialog_use_the_window_font() {
    use_window_font_everywhere();
    const auto in_window_font = [](const QWidget* widget) {
        const QFontInfo font(widget->font());
        return font.family() == QStringLiteral("IPAPGothic") &&
                       std::abs(font.pointSizeF() - 9) < 0.1
                   ? QString()
                   : widget->metaObject()->className() + QStringLiteral(": ") + font.family() +
                         QStringLiteral(" %1 pt").arg(font.pointSizeF());
    };
    program_folder folder;
    QStringList wrong;
    message_box_answerer boxes({QMessageBox::Ok}, [&] {
        QWidget* box = QApplication::activeModalWidget();
        for (const QLabel* label : box->findChildren<QLabel*>())
            if (!label->text().isEmpty()) wrong << in_window_font(label);
        for (const QPushButton* button : box->findChildren<QPushButton*>())
            wrong << in_window_font(button);
    });
    const auto w = start(folder);
    warn(w.get(), QStringLiteral("注意"), QStringLiteral("プリンターの準備をして下さい。12345"));
    QCOMPARE(boxes.seen().size(), std::size_t(1));

    QMenu* menu = w->file_menu();
    wrong << in_window_font(menu);
    for (const QAction* item : menu->actions())
        if (item->menu()) wrong << in_window_font(item->menu());

    QTimer::singleShot(100, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            wrong << QStringLiteral("no save dialog");
            return;
        }
        wrong << in_window_font(dialog);
        for (const QLabel* label : dialog->findChildren<QLabel*>()) wrong << in_window_font(label);
        dialog->reject();
    });
    QVERIFY(
        ask_pdf_path_in_dialog(w.get(), QDir::tempPath() + QStringLiteral("/明細.pdf")).isEmpty());
    wrong.removeAll(QString());
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
}

QTEST_MAIN(Form1LookTest)
#include "form1_look_test.moc"
