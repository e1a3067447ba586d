// The print system (CUPS's library) as the print commands load it: not at start, only at the
// first print; and when it cannot be loaded at all, or lacks what a print needs, the user hears
// that no printer was found and may keep the page as a PDF file, as with no printer.
//
// Run with the function's name: the_print_system_is_loaded_at_the_first_print where the library
// is installed, a_print_system_that_cannot_be_loaded_offers_the_pdf with LD_LIBRARY_PATH at a
// folder whose libcups.so.2 is damaged or incomplete (tests/CMakeLists.txt runs both).
#include <dlfcn.h>

#include <QFile>
#include <QPushButton>
#include <QtTest>

#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"

namespace {

// Whether the process has the print system's library mapped now.
bool print_system_mapped() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly)) return false;
    return maps.readAll().contains("/libcups.so");
}

const QString offer_end = QStringLiteral("\n同じページをPDFファイルとして保存しますか？");

}  // namespace

class PrintSystemTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void the_print_system_is_loaded_at_the_first_print();
    void a_print_system_that_cannot_be_loaded_offers_the_pdf_data();
    void a_print_system_that_cannot_be_loaded_offers_the_pdf();
};

void PrintSystemTest::initTestCase() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QVERIFY2(qEnvironmentVariable("CUPS_SERVER").startsWith(u'/'),
             "run with CUPS_SERVER at a socket where no print system listens");
}

void PrintSystemTest::the_print_system_is_loaded_at_the_first_print() {
    program_folder folder;
    const auto w = start(folder);
    QVERIFY2(!print_system_mapped(), "the print system is loaded before anything is printed");

    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::No});
    QTest::mouseClick(w->Command3, Qt::LeftButton);  // 画面印刷
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    // Loaded, it answers that no printer is reachable (nothing listens at CUPS_SERVER).
    QCOMPARE(boxes.seen()[1].text,
             QStringLiteral("印刷できませんでした。\nプリンターが見つかりません。既定のプリンターが"
                            "設定されているか確かめてください。") +
                 offer_end);
    QVERIFY(print_system_mapped());
}

void PrintSystemTest::a_print_system_that_cannot_be_loaded_offers_the_pdf_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("全部印刷") << "Command4(0)";
    QTest::newRow("画面印刷") << "Command3";
}

void PrintSystemTest::a_print_system_that_cannot_be_loaded_offers_the_pdf() {
    QFETCH(QString, button);
    // This run's library must be one that cannot serve a print.
    if (void* library = dlopen("libcups.so.2", RTLD_NOW | RTLD_LOCAL)) {
        const bool complete = dlsym(library, "cupsPrintFile2") != nullptr;
        dlclose(library);
        QVERIFY2(!complete, "run with LD_LIBRARY_PATH at a damaged or incomplete libcups.so.2");
    }
    program_folder folder;
    temp_folder out;
    const auto w = start(folder);
    const QString written = QString::fromStdString((out / "page.pdf").string());
    w->ask_pdf_path = [&](const QString&) { return written; };
    auto* pressed = w->findChild<QPushButton*>(button);
    QVERIFY(pressed);
    // Twice: a failed load leaves nothing behind that the next print trips over.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QFile::remove(written);
        message_box_answerer boxes({QMessageBox::Ok, QMessageBox::Yes});
        QTest::mouseClick(pressed, Qt::LeftButton);
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        const QString offer = boxes.seen()[1].text;
        QVERIFY2(
            offer.startsWith(QStringLiteral("印刷できませんでした。\nプリンターが見つかりませ"
                                            "ん。印刷システム（CUPS）を読み込めませんでした（")),
            qPrintable(offer));
        QVERIFY2(offer.contains(QStringLiteral("libcups.so.2")), qPrintable(offer));
        QVERIFY2(offer.endsWith(QStringLiteral("）。") + offer_end), qPrintable(offer));
        QFile page(written);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QVERIFY(page.readAll().startsWith("%PDF-"));
    }
}

QTEST_MAIN(PrintSystemTest)
#include "print_system_test.moc"
