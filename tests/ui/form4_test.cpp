// The help window over a temporary program folder: its rows from help.dat, what the user hears
// when help.dat is missing or unreadable, where it opens, and the user's manual it points to,
// beside the program or in the installed share folder. Which commands of the main window close
// it is in close_sets_test.
#include "ui/form4.h"

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QtTest>
#include <string>
#include <vector>

#include "storage/help_file.h"
#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/form1.h"
#include "ui/form2.h"

namespace {

QStringList rows_of(const QListWidget* list) {
    QStringList rows;
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
}

QStringList utf8_rows(const std::vector<const char*>& texts) {
    QStringList rows;
    for (const char* text : texts) rows << QString::fromUtf8(text);
    return rows;
}

// Where the help window must stand: centred across the screen, frame and all, its top level
// with the main window's, but never reaching past the foot of the screen's available area.
QPoint expected_place(const Form4& f, const Form1& w) {
    const QRect screen = w.screen()->geometry();
    const QRect available = w.screen()->availableGeometry();
    const int top = std::min(w.pos().y(), available.bottom() + 1 - f.frameGeometry().height());
    return {screen.left() + (screen.width() - f.frameGeometry().width()) / 2, top};
}

// Records the addresses handed to the desktop instead of opening them.
class opened_addresses : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace

class Form4Test : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void rows_show_entries_without_their_first_character_data();
    void rows_show_entries_without_their_first_character();
    void reads_help_dat_on_every_press_and_opens_in_place();
    void an_unusable_help_dat_is_told_and_nothing_changes_data();
    void an_unusable_help_dat_is_told_and_nothing_changes();
    void the_manual_address_is_the_page_beside_the_program();
    void an_installed_run_reads_help_and_the_manual_from_the_shipped_folder();
    void the_installed_manual_and_its_pictures_exist();
    void the_shipped_help_fits_the_list();
    void the_notes_show_whole();
};

void Form4Test::initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

void Form4Test::rows_show_entries_without_their_first_character_data() {
    QTest::addColumn<QByteArray>("help");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("三つの項目") << QByteArray::fromStdString(
                                       sjis("　一つ目\r\n・二つ目\r\nX三つ目\r\n"))
                                << utf8_rows({"一つ目", "二つ目", "三つ目"});
    QTest::newRow("一文字と空の項目")
        << QByteArray::fromStdString(sjis("　上\r\n　\r\n\r\nX\r\n　下\r\n"))
        << utf8_rows({"上", "", "", "", "下"});
    QTest::newRow("引用符とカンマ")
        << QByteArray::fromStdString(sjis("\"　ａ, ｂ\"\r\n")) << utf8_rows({"ａ, ｂ"});
    QTest::newRow("空のファイル") << QByteArray() << QStringList();
    std::string many;
    QStringList many_rows;
    for (int i = 0; i < 250; ++i) {
        many += sjis("　項目" + std::to_string(i) + "\r\n");
        many_rows << QStringLiteral("項目%1").arg(i);
    }
    QTest::newRow("201を超える項目") << QByteArray::fromStdString(many) << many_rows;
}

void Form4Test::rows_show_entries_without_their_first_character() {
    QFETCH(QByteArray, help);
    QFETCH(QStringList, rows);
    program_folder folder;
    write_bytes(folder.file("help.dat"), help.toStdString());
    message_box_answerer boxes;
    const auto w = start(folder);
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    Form4* f = shown_window<Form4>(*w);
    QVERIFY(f != nullptr);
    QVERIFY(f->isWindow());
    QCOMPARE(f->windowTitle(), QStringLiteral("ヘルプ"));
    QCOMPARE(rows_of(f->List1), rows);
    // Modeless: the main window stays usable.
    QVERIFY(QApplication::activeModalWidget() == nullptr);
    QVERIFY(boxes.seen().empty());
    QCOMPARE(folder.names(), (std::vector<std::string>{"gensen.csv", "help.dat"}));
}

void Form4Test::reads_help_dat_on_every_press_and_opens_in_place() {
    program_folder folder;
    write_lines(folder.file("help.dat"), {"　古い一行目", "　古い二行目"});
    message_box_answerer boxes;
    const auto w = start(folder);
    // The main window high on the screen, off centre: the help window's top is level with it.
    const QRect screen = w->screen()->geometry();
    w->move(screen.left() + 20, screen.top() + 10);
    QCoreApplication::processEvents();
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    Form4* f = shown_window<Form4>(*w);
    QVERIFY(f != nullptr);
    QTRY_COMPARE(f->pos(), expected_place(*f, *w));  // once framed, when the frame shows late
    QCOMPARE(f->pos().y(), w->pos().y());
    QCOMPARE(f->size(), QSize(574, 554));  // 8610 x 8310 twips
    // No row is chosen, even once the list has the focus.
    f->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f));
    f->List1->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(f->List1->hasFocus());
    QCOMPARE(f->List1->currentRow(), -1);
    QVERIFY(f->List1->selectedItems().isEmpty());

    // The main window low on the screen: the help window rises just as far as it must to stay
    // wholly on the screen.
    w->move(screen.left() + 20, screen.top() + screen.height() / 2 + 10);
    QCoreApplication::processEvents();
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(shown_window<Form4>(*w), f);
    QTRY_COMPARE(f->pos(), expected_place(*f, *w));
    QVERIFY2(w->screen()->availableGeometry().contains(f->frameGeometry()),
             qPrintable(QStringLiteral("%1,%2 %3x%4")
                            .arg(f->frameGeometry().x())
                            .arg(f->frameGeometry().y())
                            .arg(f->frameGeometry().width())
                            .arg(f->frameGeometry().height())));
    QVERIFY(f->pos().y() < w->pos().y());

    // The user moves and widens the window and changes help.dat; the next press reads the file
    // again, fills the list anew and puts the window back in its place, at its new size.
    f->move(f->pos() + QPoint(-60, 35));
    f->resize(640, 560);
    write_lines(folder.file("help.dat"), {"　新しい一行目"});
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    QCOMPARE(shown_window<Form4>(*w), f);
    QCOMPARE(rows_of(f->List1), utf8_rows({"新しい一行目"}));
    QCOMPARE(f->size(), QSize(640, 560));
    QCOMPARE(f->pos(), expected_place(*f, *w));

    // Closed by its own button, it is discarded; the next press makes it anew in its place.
    QTest::mouseClick(f->Command1, Qt::LeftButton);
    QTRY_VERIFY(w->findChildren<Form4*>().isEmpty());
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    f = shown_window<Form4>(*w);
    QVERIFY(f != nullptr);
    QCOMPARE(f->size(), QSize(574, 554));
    QTRY_COMPARE(f->pos(), expected_place(*f, *w));
    QVERIFY(boxes.seen().empty());
}

void Form4Test::an_unusable_help_dat_is_told_and_nothing_changes_data() {
    QTest::addColumn<QString>("help");  // what stands at help.dat
    QTest::addColumn<QString>("message");
    QTest::newRow("ない") << ""
                          << "ヘルプ用のファイルが見つかりません。";
    QTest::newRow("Shift_JISでない")
        << "bytes"
        << "ヘルプ用のファイルを読み込めませんでした。\n"
           "help.dat の 2 行目: Shift_JIS として読めない文字があります";
    QTest::newRow("フォルダ") << "folder"
                              << "ヘルプ用のファイルを読み込めませんでした。\n"
                                 "help.dat を読み込めませんでした: ファイルではなくフォルダです";
}

void Form4Test::an_unusable_help_dat_is_told_and_nothing_changes() {
    QFETCH(QString, help);
    QFETCH(QString, message);
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start(folder);
    if (help == QLatin1String("bytes"))
        write_bytes(folder.file("help.dat"), sjis("　上\r\n") + "\x81\x20\r\n");
    if (help == QLatin1String("folder")) std::filesystem::create_directory(folder.file("help.dat"));
    const std::vector<std::string> files = folder.names();

    QTest::mouseClick(w->Command8[1], Qt::LeftButton);
    Form2* settings = shown_window<Form2>(*w);
    QVERIFY(settings != nullptr);
    QTest::mouseClick(w->Command6, Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(boxes.seen()[0].text, message);
    // No window opens or closes, and nothing is written.
    QCOMPARE(shown_window<Form2>(*w), settings);
    QVERIFY(w->findChildren<Form4*>().isEmpty());
    QCOMPARE(folder.names(), files);
}

void Form4Test::the_manual_address_is_the_page_beside_the_program() {
    program_folder folder;
    write_lines(folder.file("help.dat"), {"　ヘルプ"});
    // The one box expected, when no browser takes the page: how its text can be selected, and
    // what a selection from the address on holds.
    Qt::TextInteractionFlags selectable;
    QString selected;
    message_box_answerer boxes({QMessageBox::Ok}, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        auto* text = box ? box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")) : nullptr;
        if (!text) return;
        selectable = text->textInteractionFlags();
        const int at = text->text().indexOf(QStringLiteral("file://"));
        text->setSelection(at, int(text->text().size()) - at);
        selected = text->selectedText();
    });
    const auto w = start(folder);
    opened_addresses opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");

    const QUrl page = QUrl::fromLocalFile(
        QString::fromStdString((folder.path() / "manual" / "index.html").string()));
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    Form4* f = shown_window<Form4>(*w);
    QVERIFY(f != nullptr);
    QCOMPARE(f->Text1->text(), page.toString());
    QCOMPARE(QUrl(f->Text1->text()).toLocalFile(), page.toLocalFile());
    // The user can select and copy it, and reads it whole.
    QVERIFY(f->Text1->isReadOnly());
    f->Text1->selectAll();
    QCOMPARE(f->Text1->selectedText(), page.toString());
    QVERIFY2(f->Text1->fontMetrics().horizontalAdvance(f->Text1->text()) < f->Text1->width() - 8,
             qPrintable(f->Text1->text()));

    // 取説へ hands the same page to the desktop.
    QTest::mouseClick(w->Command10, Qt::LeftButton);
    QCOMPARE(opened.urls, QList<QUrl>{page});

    QVERIFY(boxes.seen().empty());

    // No browser can take the page (a handler that cannot take the address): the user hears so,
    // and the box shows the address as text that can be selected and copied.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "no_such_method");
    QTest::mouseClick(w->Command10, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen()[0].text,
             QStringLiteral("取扱説明書をブラウザで開けませんでした。\n"
                            "下のアドレスをコピーして、ブラウザのアドレス欄に貼り付けて下さい。"
                            "\n\n") +
                 page.toString());
    QVERIFY(selectable.testFlag(Qt::TextSelectableByMouse));
    QVERIFY(selectable.testFlag(Qt::TextSelectableByKeyboard));
    QCOMPARE(selected, page.toString());
    QCOMPARE(opened.urls.size(), qsizetype(1));
}

// An installed run: help.dat and the manual are in the shipped folder, the data files in
// another. ヘルプ reads the shipped help.dat, the address and 取説へ name the shipped manual, and
// 確定 writes into the data folder only.
void Form4Test::an_installed_run_reads_help_and_the_manual_from_the_shipped_folder() {
    const program_folder data(program_folder::without_tax_table);
    const program_folder shipped;
    write_lines(shipped.file("help.dat"), {"　インストールしたヘルプ"});
    const std::vector<std::string> shipped_before = shipped.names();
    message_box_answerer boxes;
    Form1 w(program_places{data.path(), shipped.path()});
    w.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();  // start-up's notes would show now
    opened_addresses opened;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opened, "open");

    QTest::mouseClick(w.Command6, Qt::LeftButton);
    Form4* f = shown_window<Form4>(w);
    QVERIFY(f != nullptr);
    QCOMPARE(rows_of(f->List1), utf8_rows({"インストールしたヘルプ"}));
    const QUrl page = QUrl::fromLocalFile(
        QString::fromStdString((shipped.path() / "manual" / "index.html").string()));
    QCOMPARE(f->Text1->text(), page.toString());
    QTest::mouseClick(w.Command10, Qt::LeftButton);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(opened.urls, QList<QUrl>{page});

    QTest::mouseClick(w.Command5, Qt::LeftButton);  // 確定
    QCOMPARE(data.names(), (std::vector<std::string>{"jyoho.dat", "settei.dat"}));
    QCOMPARE(shipped.names(), shipped_before);
    QVERIFY(boxes.seen().empty());  // the tax table was found: no note at start
}

// The build puts the manual beside the program; the address the help window shows for that
// folder names a page that is there, and every picture and page it links to is there too.
void Form4Test::the_installed_manual_and_its_pictures_exist() {
    const QUrl address = manual_url(PROGRAM_FOLDER);
    QVERIFY(address.isLocalFile());
    QFile page(address.toLocalFile());
    QVERIFY2(page.open(QIODevice::ReadOnly), qPrintable(address.toString()));
    const QString html = QString::fromUtf8(page.readAll());
    QVERIFY(html.contains(QStringLiteral("<html")));
    // A page that works without a network and runs nothing.
    QVERIFY(!html.contains(QStringLiteral("http://")) &&
            !html.contains(QStringLiteral("https://")));
    QVERIFY(!html.contains(QStringLiteral("<script"), Qt::CaseInsensitive));

    const QDir folder = QFileInfo(page).dir();
    const QRegularExpression linked(QStringLiteral("(?:src|href)=\"([^\"#]+)\""));
    int pictures = 0;
    for (const QRegularExpressionMatch& m : linked.globalMatch(html)) {
        const QString target = m.captured(1);
        QVERIFY2(QFileInfo::exists(folder.filePath(target)), qPrintable(target));
        if (target.endsWith(QStringLiteral(".png"))) ++pictures;
    }
    QVERIFY2(pictures >= 3, "the main window, the settings dialog and the help window");
}

// Every row of the help shipped with the program shows whole in the list: no row is wider
// than the list, so no horizontal scrolling is needed.
void Form4Test::the_shipped_help_fits_the_list() {
    program_folder folder;
    std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / "help.dat",
                               folder.file("help.dat"));
    message_box_answerer boxes;
    const auto w = start(folder);
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    Form4* f = shown_window<Form4>(*w);
    QVERIFY(f != nullptr);
    QVERIFY(f->List1->count() > 100);
    QCOMPARE(f->List1->font().family(), QStringLiteral("ＭＳ ゴシック"));
    QTRY_VERIFY(f->List1->verticalScrollBar()->isVisible());
    const int room = f->List1->viewport()->width();
    const QFontMetrics metrics(f->List1->font());
    for (int i = 0; i < f->List1->count(); ++i) {
        const QString row = f->List1->item(i)->text();
        QVERIFY2(metrics.horizontalAdvance(row) + 6 <= room,
                 qPrintable(QStringLiteral("%1: %2 px of %3")
                                .arg(row)
                                .arg(metrics.horizontalAdvance(row))
                                .arg(room)));
    }
    QCOMPARE(f->List1->horizontalScrollBar()->maximum(), 0);
    QVERIFY(boxes.seen().empty());
}

// The three notes wrap within their designed boxes without losing a line, and the heading and
// the button show their whole captions.
void Form4Test::the_notes_show_whole() {
    program_folder folder;
    write_lines(folder.file("help.dat"), {"　ヘルプ"});
    message_box_answerer boxes;
    const auto w = start(folder);
    QTest::mouseClick(w->Command6, Qt::LeftButton);
    Form4* f = shown_window<Form4>(*w);
    QVERIFY(f != nullptr);
    for (QLabel* note : {f->Label2, f->Label3, f->Label4})
        QVERIFY2(note->heightForWidth(note->width()) <= note->height(),
                 qPrintable(QStringLiteral("%1: %2 px of %3")
                                .arg(note->objectName())
                                .arg(note->heightForWidth(note->width()))
                                .arg(note->height())));
    QVERIFY(f->Label1->sizeHint().width() <= f->Label1->width());
    QVERIFY(f->Command1->fontMetrics().horizontalAdvance(f->Command1->text()) <
            f->Command1->width() - 8);
    QVERIFY(boxes.seen().empty());
}

QTEST_MAIN(Form4Test)
#include "form4_test.moc"
