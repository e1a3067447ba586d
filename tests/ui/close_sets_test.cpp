// Which command of the main window closes which secondary window: each command closes its own
// set, and only those, of the settings dialog, the print layout (loaded, never shown) and the
// help window, each opened first and then looked for after the command. This is the one table of
// it. Run with the print system out of reach, so that a print offers a PDF file instead, which
// the test declines.
#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <vector>

#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/form2.h"
#include "ui/form4.h"

namespace {

enum class secondary { settings, layout, help };

void open(Form1& w, secondary which) {
    switch (which) {
        case secondary::settings:
            QTest::mouseClick(w.Command8[0], Qt::LeftButton);
            break;
        case secondary::layout: {
            // ファイル → PDFに書き出す → 全部, given up at the save dialog: the layout is loaded.
            w.ask_pdf_path = [](const QString&) { return QString(); };
            if (QMenu* pdf = pdf_menu(w)) pdf->actions().front()->trigger();
            break;
        }
        case secondary::help:
            QTest::mouseClick(w.Command6, Qt::LeftButton);
            break;
    }
}

bool is_open(const Form1& w, secondary which) {
    switch (which) {
        case secondary::settings:
            return shown_window<Form2>(w) != nullptr;
        case secondary::layout:
            return w.findChild<QWidget*>(QStringLiteral("Form3")) != nullptr;
        case secondary::help:
            return shown_window<Form4>(w) != nullptr;
    }
    return false;
}

// A command of the main window, as the user gives it, and the windows it closes.
struct command_row {
    const char* command;
    std::function<void(Form1&)> give;
    bool settings, layout, help;  // closed by the command
    bool prints = false;          // tells the user to make the printer ready, then offers a PDF
};

const std::vector<command_row>& commands() {
    auto click = [](auto button) {
        return [button](Form1& w) { QTest::mouseClick(w.*button, Qt::LeftButton); };
    };
    auto click_in = [](auto array, int i) {
        return [array, i](Form1& w) { QTest::mouseClick((w.*array)[i], Qt::LeftButton); };
    };
    static const std::vector<command_row> rows{
        {"計算", click_in(&Form1::Command1, 2), true, false, false},
        {"確定", click(&Form1::Command5), true, false, true},
        {"全部印刷", click_in(&Form1::Command4, 0), true, false, true, true},
        {"左印刷", click_in(&Form1::Command4, 1), true, false, true, true},
        {"画面印刷", click(&Form1::Command3), true, true, true, true},
        {"ヘルプ", click(&Form1::Command6), true, true, false},
        {"設定", click_in(&Form1::Command8, 1), false, false, true},
        {"保存…", [](Form1& w) { w.files_save_show(); }, true, false, true},
        {"フラグ", click_in(&Form1::Check1, 2), false, false, false},
        {"項目のロック", click(&Form1::Check4), false, false, false},
        {"終了", click(&Form1::Command2), true, true, true},
        {"ウインドウを閉じる", [](Form1& w) { w.close(); }, true, true, true},
    };
    return rows;
}

const command_row& row_of(const QString& command) {
    for (const command_row& r : commands())
        if (QString::fromUtf8(r.command) == command) return r;
    qFatal("no command %s", qPrintable(command));
}

}  // namespace

class CloseSetsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }
    void each_command_closes_its_own_windows_data();
    void each_command_closes_its_own_windows();
};

void CloseSetsTest::each_command_closes_its_own_windows_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("window");
    QTest::addColumn<bool>("closes");
    for (const command_row& r : commands()) {
        const QString command = QString::fromUtf8(r.command);
        QTest::addRow("%s, 設定の画面", r.command)
            << command << int(secondary::settings) << r.settings;
        QTest::addRow("%s, 明細印刷", r.command) << command << int(secondary::layout) << r.layout;
        QTest::addRow("%s, ヘルプ", r.command) << command << int(secondary::help) << r.help;
    }
}

void CloseSetsTest::each_command_closes_its_own_windows() {
    QFETCH(QString, command);
    QFETCH(int, window);
    QFETCH(bool, closes);
    const command_row& row = row_of(command);
    const auto which = secondary(window);
    program_folder folder;
    write_lines(folder.file("help.dat"), {"　ヘルプ"});
    std::filesystem::create_directory(folder.file("files"));
    const auto w = start(folder);
    {
        message_box_answerer none;
        open(*w, which);
        QVERIFY(is_open(*w, which));
        QVERIFY(none.seen().empty());
    }

    // A print tells the user to make the printer ready, then offers a PDF file: declined. No
    // other command says anything.
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::No});
    row.give(*w);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // ヘルプ shows the help window again and 設定 the settings dialog: they stay open.
    QCOMPARE(is_open(*w, which), !closes);
    QCOMPARE(boxes.seen().size(), row.prints ? std::size_t(2) : std::size_t(0));
}

QTEST_MAIN(CloseSetsTest)
#include "close_sets_test.moc"
