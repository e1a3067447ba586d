// Where the secondary windows open on a small screen (1366 x 768, the offscreen platform's screen
// set by the test's configuration): the settings dialog, the payslip file dialog, the help window
// and the message boxes stay wholly inside the screen, as close to where they were put as fits.
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include "support/file_dialog.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/files.h"
#include "ui/form2.h"
#include "ui/form4.h"
#include "ui/layout.h"

namespace {

QRect available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

QString described(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The main window where a user has dragged it: low and to the right, partly off the screen.
std::unique_ptr<Form1> start_low(const program_folder& folder) {
    std::unique_ptr<Form1> w = start(folder);
    w->move(available().right() - 500, available().bottom() - 200);
    QCoreApplication::processEvents();
    return w;
}

// Puts a shown window where a window system might put it, partly below the screen's foot and
// past its right edge, and answers where the window then stands.
QRect placed_low(QWidget* window) {
    const QRect frame = window->frameGeometry();
    window->move(available().right() - frame.width() / 2,
                 available().bottom() - frame.height() / 3);
    QTest::qWait(50);
    return window->frameGeometry();
}

// Where a frame the size of `window`'s goes when put as placed_low() puts it: moved up and left
// just far enough to stand inside the screen.
QRect expected_low(const QWidget* window) {
    const QSize size = window->frameGeometry().size();
    return {
        QPoint(available().right() + 1 - size.width(), available().bottom() + 1 - size.height()),
        size};
}

}  // namespace

class PlacementTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void a_frame_moves_only_as_far_as_it_must_data();
    void a_frame_moves_only_as_far_as_it_must();
    void the_settings_dialog_stays_on_the_screen();
    void the_file_dialog_stays_on_the_screen();
    void the_help_window_stays_on_the_screen();
    void message_boxes_stay_on_the_screen();
};

void PlacementTest::initTestCase() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QCOMPARE(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
}

void PlacementTest::a_frame_moves_only_as_far_as_it_must_data() {
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QPoint>("corner");
    const QRect laptop(0, 0, 1366, 768);
    const QRect below_a_panel(0, 30, 1600, 970);  // a panel along the top of a 1600 x 1000 screen
    QTest::newRow("入っている") << QRect(100, 100, 400, 300) << laptop << QPoint(100, 100);
    QTest::newRow("ちょうど右下の角") << QRect(966, 468, 400, 300) << laptop << QPoint(966, 468);
    QTest::newRow("下にはみ出す") << QRect(500, 600, 400, 300) << laptop << QPoint(500, 468);
    QTest::newRow("右下にはみ出す") << QRect(1200, 700, 400, 300) << laptop << QPoint(966, 468);
    QTest::newRow("左上にはみ出す") << QRect(-50, -20, 400, 300) << laptop << QPoint(0, 0);
    QTest::newRow("パネルの下へ") << QRect(300, 10, 400, 300) << below_a_panel << QPoint(300, 30);
    QTest::newRow("パネルの下で足元")
        << QRect(300, 900, 400, 300) << below_a_panel << QPoint(300, 700);
    QTest::newRow("画面より高い") << QRect(300, 200, 400, 900) << laptop << QPoint(300, 0);
    QTest::newRow("画面より広い") << QRect(100, 100, 1500, 300) << laptop << QPoint(0, 100);
}

void PlacementTest::a_frame_moves_only_as_far_as_it_must() {
    QFETCH(QRect, frame);
    QFETCH(QRect, area);
    QFETCH(QPoint, corner);
    QCOMPARE(fit_inside(frame, area), corner);
}

// Put low by the window system it comes up just inside the screen's foot; left partly off the
// screen by the user, it stays there while open, and comes back inside when it opens again.
void PlacementTest::the_settings_dialog_stays_on_the_screen() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start_low(folder);
    QTest::mouseClick(w->Command8[2], Qt::LeftButton);
    Form2* dialog = shown_window<Form2>(*w);
    QVERIFY(dialog != nullptr);
    QVERIFY2(available().contains(dialog->frameGeometry()),
             qPrintable(described(dialog->frameGeometry())));
    placed_low(dialog);
    QTRY_COMPARE(dialog->frameGeometry(), expected_low(dialog));

    QTest::qWait(1100);  // the window is placed; what the user does with it is the user's
    dialog->move(available().right() - 100, available().bottom() - 100);
    QTest::qWait(50);
    QCOMPARE(dialog->frameGeometry().topLeft(),
             QPoint(available().right() - 100, available().bottom() - 100));
    QTest::mouseClick(dialog->Command1, Qt::LeftButton);  // 閉じる
    QTRY_VERIFY(!dialog->isVisible());
    QTest::mouseClick(w->Command8[0], Qt::LeftButton);
    QCOMPARE(shown_window<Form2>(*w), dialog);
    QTRY_COMPARE(dialog->frameGeometry(), expected_low(dialog));
    QVERIFY(boxes.seen().empty());
}

void PlacementTest::the_file_dialog_stays_on_the_screen() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    message_box_answerer boxes;
    const auto w = start_low(folder);
    w->files_save_show();
    files* dialog = dialog_of(*w);
    QVERIFY(dialog != nullptr && dialog->isVisible());
    QVERIFY2(available().contains(dialog->frameGeometry()),
             qPrintable(described(dialog->frameGeometry())));
    placed_low(dialog);
    QTRY_COMPARE(dialog->frameGeometry(), expected_low(dialog));
    QVERIFY(boxes.seen().empty());
}

// The main window low on the screen: the help window keeps its place centred across the screen
// and rises just far enough to show whole.
void PlacementTest::the_help_window_stays_on_the_screen() {
    program_folder folder;
    write_lines(folder.file("help.dat"), {"　ヘルプ"});
    message_box_answerer boxes;
    const auto w = start_low(folder);
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    Form4* help = shown_window<Form4>(*w);
    QVERIFY(help != nullptr);
    const QSize size = help->frameGeometry().size();
    QTRY_COMPARE(help->frameGeometry(),
                 QRect(QPoint((1366 - size.width()) / 2, 768 - size.height()), size));
    QVERIFY(boxes.seen().empty());
}

// A question and a warning, each put low by the window system, come up inside the screen.
void PlacementTest::message_boxes_stay_on_the_screen() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    std::vector<QRect> frames;
    std::vector<QRect> expected;
    message_box_answerer boxes({QMessageBox::No, QMessageBox::Ok}, [&] {
        QWidget* box = QApplication::activeModalWidget();
        placed_low(box);
        QTest::qWait(100);
        frames.push_back(box->frameGeometry());
        expected.push_back(expected_low(box));
    });
    const auto w = start_low(folder);
    w->files_open_show();  // asks first; No tells how to keep the month
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QCOMPARE(frames, expected);
}

QTEST_MAIN(PlacementTest)
#include "placement_test.moc"
