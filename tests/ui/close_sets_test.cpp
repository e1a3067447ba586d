// Each command of the main window closes its own set of secondary windows, and only those: the
// settings dialog, the print layout (loaded, never shown) and the help window, each opened first
// and then looked for after the command. Run with the print system out of reach, so that a print
// offers a PDF file instead, which the test declines.
#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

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
    struct row {
        const char* command;
        bool settings, layout, help;  // closed by the command
    };
    const row rows[] = {
        {"計算", true, false, false},    {"確定", true, false, true},
        {"全部印刷", true, false, true}, {"左印刷", true, false, true},
        {"画面印刷", true, true, true},  {"ヘルプ", true, true, false},
        {"設定", false, false, true},    {"保存…", true, false, true},
        {"終了", true, true, true},
    };
    for (const row& r : rows) {
        QTest::addRow("%s, 設定の画面", r.command)
            << QString::fromUtf8(r.command) << int(secondary::settings) << r.settings;
        QTest::addRow("%s, 明細印刷", r.command)
            << QString::fromUtf8(r.command) << int(secondary::layout) << r.layout;
        QTest::addRow("%s, ヘルプ", r.command)
            << QString::fromUtf8(r.command) << int(secondary::help) << r.help;
    }
}

void CloseSetsTest::each_command_closes_its_own_windows() {
    QFETCH(QString, command);
    QFETCH(int, window);
    QFETCH(bool, closes);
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

    // The prints tell the user to make the printer ready, then offer a PDF file: declined.
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::No});
    if (command == QStringLiteral("計算"))
        QTest::mouseClick(w->Command1[2], Qt::LeftButton);
    else if (command == QStringLiteral("確定"))
        QTest::mouseClick(w->Command5, Qt::LeftButton);
    else if (command == QStringLiteral("全部印刷"))
        QTest::mouseClick(w->Command4[0], Qt::LeftButton);
    else if (command == QStringLiteral("左印刷"))
        QTest::mouseClick(w->Command4[1], Qt::LeftButton);
    else if (command == QStringLiteral("画面印刷"))
        QTest::mouseClick(w->Command3, Qt::LeftButton);
    else if (command == QStringLiteral("ヘルプ"))
        QTest::mouseClick(w->Command6, Qt::LeftButton);
    else if (command == QStringLiteral("設定"))
        QTest::mouseClick(w->Command8[1], Qt::LeftButton);
    else if (command == QStringLiteral("保存…"))
        w->files_save_show();
    else
        w->close();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // ヘルプ shows the help window again and 設定 the settings dialog: they stay open.
    QCOMPARE(is_open(*w, which), !closes);
}

QTEST_MAIN(CloseSetsTest)
#include "close_sets_test.moc"
