// The payslip file dialog on the real main window over a temporary program folder: its layout,
// the payslip folder, the chained lists, the two commands that prepare it, saving and opening
// with their backups, and every refusal with the files on disk compared before and after.
#include "ui/files.h"

#include <sys/stat.h>

#include <QAbstractItemView>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

#include "storage/workspace_file.h"
#include "support/file_dialog.h"
#include "support/files.h"
#include "support/looks.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/form1.h"

namespace {

const QDateTime march_2010(QDate(2010, 3, 15), QTime(9, 30, 5));

// Starts the program on `folder` as a user does, with the clock at `now`.
std::unique_ptr<Form1> start_at(const program_folder& folder, QDateTime now = march_2010) {
    std::unique_ptr<Form1> w = start(folder);
    w->set_clock([now] { return now; });
    return w;
}

QStringList file_list(const files& d) {
    QStringList names;
    for (int i = 0; i < d.File1->count(); ++i) names << d.File1->item(i)->text();
    return names;
}

// Double-clicks a folder of the folder list.
void open_folder(files& d, const QString& name) {
    const QList<QTreeWidgetItem*> found =
        d.Dir1->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    QVERIFY2(found.size() == 1, qPrintable(name));
    d.Dir1->scrollToItem(found[0]);
    const QPoint at = d.Dir1->visualItemRect(found[0]).center();
    QTest::mouseClick(d.Dir1->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(d.Dir1->viewport(), Qt::LeftButton, {}, at);
}

// The workspace as the window shows it, readably.
std::string shown(const Form1& w) { return dump(w.read_boxes()); }

std::string payslip_bytes(const payslip_workspace& ws) {
    const result<std::string> written = written_bytes("2010-3.dat", ws);
    return written ? *written : "<not stored>";
}

std::string settings_bytes(const payslip_workspace& ws) {
    const result<std::string> written = written_bytes("settei.dat", ws);
    return written ? *written : "<not stored>";
}

const QString saved_text = QStringLiteral("ファイルに保存しました。");
const QString unreadable_text = QStringLiteral("ファイルから読み込めませんでした。");
const QString opened_text = QStringLiteral("ファイルを開いて、最新のデータも書き替えました。");
const QString confirm_text =
    QStringLiteral("最新のデータがファイルから読み込んだデータに書き替わります。大丈夫ですね。");

}  // namespace

class FilesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void the_dialog_is_laid_out_as_designed_data();
    void the_dialog_is_laid_out_as_designed();
    void the_payslip_folder_is_made_once();
    void a_file_named_files_is_left_alone_data();
    void a_file_named_files_is_left_alone();
    void saving_proposes_the_month_on_screen_data();
    void saving_proposes_the_month_on_screen();
    void opening_asks_first_and_stores_the_month();
    void one_dialog_turns_to_each_direction();
    void the_lists_are_chained();
    void every_matching_file_is_listed_and_opens();
    void a_drive_that_cannot_be_read_returns_to_the_payslip_folder();
    void save_then_open_gives_back_everything();
    void a_saved_file_is_the_two_data_files_of_the_same_moment();
    void overwriting_keeps_a_backup_data();
    void overwriting_keeps_a_backup();
    void a_file_of_the_wrong_count_is_not_opened_data();
    void a_file_of_the_wrong_count_is_not_opened();
    void a_file_with_a_bad_value_changes_nothing_data();
    void a_file_with_a_bad_value_changes_nothing();
    void save_refusals_leave_every_file_data();
    void save_refusals_leave_every_file();
    void open_refusals_leave_every_file();
    void an_open_without_a_backup_is_asked_data();
    void an_open_without_a_backup_is_asked();
    void an_open_whose_data_files_cannot_be_written_says_so();
    void saving_asks_about_payslips_out_of_date_data();
    void saving_asks_about_payslips_out_of_date();
    void closing_discards_the_dialog();
    void the_file_menu();
};

void FilesTest::initTestCase() { QGuiApplication::setQuitOnLastWindowClosed(false); }

void FilesTest::the_dialog_is_laid_out_as_designed_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("twips");
    QTest::addColumn<QString>("caption");
    QTest::newRow("Label1(0)") << "Label1(0)" << QRect(240, 120, 1455, 255) << "ドライブリスト";
    QTest::newRow("Label1(1)") << "Label1(1)" << QRect(240, 960, 1455, 255) << "ディレクトリリスト";
    QTest::newRow("Label1(2)") << "Label1(2)" << QRect(3000, 120, 1455, 255) << "ファイルリスト";
    QTest::newRow("Drive1") << "Drive1" << QRect(240, 360, 2055, 300) << "";
    QTest::newRow("Dir1") << "Dir1" << QRect(240, 1200, 2055, 1980) << "";
    QTest::newRow("File1") << "File1" << QRect(2880, 360, 2295, 1890) << "";
    QTest::newRow("Label3") << "Label3" << QRect(2880, 2520, 2295, 255) << "保存するファイル名";
    QTest::newRow("Text1") << "Text1" << QRect(2880, 2760, 2295, 270) << "";
    QTest::newRow("Command1") << "Command1" << QRect(6000, 360, 975, 375) << "保存";
    QTest::newRow("Command2") << "Command2" << QRect(6000, 1200, 975, 375) << "開く";
    QTest::newRow("Command3") << "Command3" << QRect(6000, 2520, 975, 375) << "閉じる";
}

void FilesTest::the_dialog_is_laid_out_as_designed() {
    QFETCH(QString, name);
    QFETCH(QRect, twips);
    QFETCH(QString, caption);
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start_at(folder);
    w->files_save_show();
    files* d = dialog_of(*w);
    QVERIFY(d != nullptr);
    QVERIFY(d->isVisible());
    QVERIFY(d->isWindow());
    QCOMPARE(d->parentWidget(), static_cast<QWidget*>(w.get()));
    QCOMPARE(d->windowTitle(), QStringLiteral("ファイル操作"));
    QCOMPARE(d->size(), QSize(px(7815), px(3345)));
    QCOMPARE(d->minimumSize(), d->maximumSize());  // a fixed border
    QVERIFY(!(d->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(d->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(d->windowFlags() & Qt::WindowCloseButtonHint);

    auto* c = d->findChild<QWidget*>(name);
    QVERIFY(c != nullptr);
    QCOMPARE(c->parentWidget(), static_cast<QWidget*>(d));
    QCOMPARE(c->geometry(), place(twips.left(), twips.top(), twips.width(), twips.height()));
    if (auto* label = qobject_cast<QLabel*>(c)) {
        QCOMPARE(label->text(), caption);
        // The whole caption shows: no character is cut off at the right or the bottom.
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
        QVERIFY(label->fontMetrics().height() <= label->height());
    }
    if (auto* button = qobject_cast<QPushButton*>(c)) QCOMPARE(button->text(), caption);
}

void FilesTest::the_payslip_folder_is_made_once() {
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start_at(folder);
    w->files_save_show();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].text,
             QStringLiteral("データを保存しておくフォルダが見つかりません。自動的に作成します。"));
    QCOMPARE(boxes.seen()[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(std::filesystem::is_directory(folder.file("files")));
    files* d = dialog_of(*w);
    QCOMPARE(d->dir_path(), QString::fromStdString(folder.file("files").string()));
    QCOMPARE(d->file_path(), d->dir_path());
    QCOMPARE(d->File1->count(), 0);

    w->files_save_show();
    w->files_save_show();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
}

void FilesTest::a_file_named_files_is_left_alone_data() {
    QTest::addColumn<bool>("saving");
    QTest::newRow("保存") << true;
    QTest::newRow("開く") << false;
}

// Something that is not a folder stands where the payslip folder belongs: it is the user's, so
// it stays, and no dialog opens that could only fail.
void FilesTest::a_file_named_files_is_left_alone() {
    QFETCH(bool, saving);
    program_folder folder;
    write_bytes(folder.file("files"), "the user's own file");
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start_at(folder);
    if (saving)
        w->files_save_show();
    else
        w->files_open_show();
    const seen_box& told = boxes.seen().back();
    QCOMPARE(told.title, QStringLiteral("警告"));
    QVERIFY2(told.text.startsWith(QStringLiteral("データを保存しておくフォルダを作成できません。")),
             qPrintable(told.text));
    QVERIFY(dialog_of(*w) == nullptr);
    QCOMPARE(file_bytes(folder.file("files")), std::string("the user's own file"));
}

void FilesTest::saving_proposes_the_month_on_screen_data() {
    QTest::addColumn<int>("year");   // list positions: 0 is 2009, -1 none chosen
    QTest::addColumn<int>("month");  // 0 is 1月, -1 none chosen
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("proposed");
    // Neither chosen (a first start): today's month.
    QTest::newRow("1月5日") << -1 << -1 << QDate(2011, 1, 5) << "2011-1.dat";
    QTest::newRow("12月20日") << -1 << -1 << QDate(2010, 12, 20) << "2010-12.dat";
    QTest::newRow("3月31日") << -1 << -1 << QDate(2010, 3, 31) << "2010-3.dat";
    // Both chosen: the month on screen, whatever today is.
    QTest::newRow("11月分を12月に") << 17 << 10 << QDate(2026, 12, 10) << "2026-11.dat";
    QTest::newRow("12月分を翌年1月に") << 17 << 11 << QDate(2027, 1, 8) << "2026-12.dat";
    QTest::newRow("2009年1月分") << 0 << 0 << QDate(2026, 12, 10) << "2009-1.dat";
    QTest::newRow("2027年12月分") << 18 << 11 << QDate(2026, 12, 10) << "2027-12.dat";
    // One of them missing: today's month, never half of each.
    QTest::newRow("年だけ選択") << 17 << -1 << QDate(2026, 12, 10) << "2026-12.dat";
    QTest::newRow("月だけ選択") << -1 << 10 << QDate(2026, 12, 10) << "2026-12.dat";
}

void FilesTest::saving_proposes_the_month_on_screen() {
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QDate, today);
    QFETCH(QString, proposed);
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    message_box_answerer boxes;
    const auto w = start_at(folder, QDateTime(today, QTime(23, 59, 59)));
    w->Combo1->setCurrentIndex(year);
    w->Combo2->setCurrentIndex(month);
    w->files_save_show();
    files* d = dialog_of(*w);
    QCOMPARE(d->Text1->text(), proposed);
    QCOMPARE(d->Label3->text(), QStringLiteral("保存するファイル名"));
    QVERIFY(d->Command1->isVisible());
    QVERIFY(!d->Command2->isVisible());
    QCOMPARE(d->file_pattern(), QStringLiteral("*.dat;*.bak"));
    QVERIFY(boxes.seen().empty());
    // Preparing it writes nothing.
    QCOMPARE(folder.names(), (std::vector<std::string>{"files", "gensen.csv"}));
}

void FilesTest::opening_asks_first_and_stores_the_month() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    {
        message_box_answerer boxes({QMessageBox::No, QMessageBox::Ok});
        const auto w = start_at(folder);
        w->files_open_show();
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
        QCOMPARE(boxes.seen()[0].text,
                 QStringLiteral("ファイルを開くと最新のデータが、ファイルで読み込んだデータに変わ"
                                "ります。大丈夫ですか？"));
        QCOMPARE(boxes.seen()[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(boxes.seen()[1].title, QStringLiteral("注意"));
        QCOMPARE(boxes.seen()[1].text,
                 QStringLiteral("最新のデータを保存しておきたいときは、「ファイル→保存」により"
                                "ファイルを保存して下さい。"));
        QCOMPARE(boxes.seen()[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY(dialog_of(*w) == nullptr);
        QCOMPARE(folder.names(), (std::vector<std::string>{"files", "gensen.csv"}));
        // The path the hint names is there.
        const QList<QAction*> items = w->file_menu()->actions();
        QVERIFY(std::any_of(items.begin(), items.end(),
                            [](const QAction* a) { return a->text() == QStringLiteral("保存…"); }));
    }

    message_box_answerer boxes({QMessageBox::Yes});
    const auto w = start_at(folder);
    w->Text1[0]->setText(QStringLiteral("山田"));
    w->files_open_show();
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    files* d = dialog_of(*w);
    QVERIFY(d != nullptr && d->isVisible());
    QVERIFY(!d->Command1->isVisible());
    QVERIFY(d->Command2->isVisible());
    QCOMPARE(d->Command2->text(), QStringLiteral("開く"));
    // A fresh dialog asks for a file to open, with nothing in the name box.
    QCOMPARE(d->Label3->text(), QStringLiteral("入力するファイル名"));
    QCOMPARE(d->Text1->text(), QString());
    QCOMPARE(d->file_pattern(), QStringLiteral("*.dat;*.bak"));
    // The month on screen is stored before anything can replace it.
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[7], std::string("山田"));
    QCOMPARE(file_lines(folder.file("settei.dat")).size(), std::size_t(70));
}

void FilesTest::one_dialog_turns_to_each_direction() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes});
    const auto w = start_at(folder);
    w->files_save_show();
    QPointer<files> first = dialog_of(*w);
    first->Text1->setText(QStringLiteral("my.dat"));

    w->files_open_show();
    QCOMPARE(dialog_of(*w), first.data());
    QCOMPARE(w->findChildren<files*>().size(), 1);
    QVERIFY(!first->Command1->isVisible());
    QVERIFY(first->Command2->isVisible());
    // Opening this way leaves the name box and its label as they were.
    QCOMPARE(first->Text1->text(), QStringLiteral("my.dat"));
    QCOMPARE(first->Label3->text(), QStringLiteral("保存するファイル名"));

    w->files_save_show();
    QCOMPARE(dialog_of(*w), first.data());
    QVERIFY(first->Command1->isVisible());
    QVERIFY(!first->Command2->isVisible());
    QCOMPARE(first->Text1->text(), QStringLiteral("2010-3.dat"));

    w->files_open_show();
    w->files_save_show();
    QCOMPARE(w->findChildren<files*>().size(), 1);
    QCOMPARE(boxes.seen().size(), std::size_t(2));
}

void FilesTest::the_lists_are_chained() {
    program_folder folder;
    const auto payslips = folder.file("files");
    std::filesystem::create_directories(payslips / "2009");
    for (const char* name : {"2010-1.dat", "2010-1.bak", "2010-2.DAT", "memo.txt", "no-dot"})
        write_bytes(payslips / name, "x");
    write_bytes(payslips / "2009" / "2009-12.dat", "x");
    message_box_answerer boxes;
    const auto w = start_at(folder);
    w->files_save_show();
    files& d = *dialog_of(*w);
    QCOMPARE(file_list(d), (QStringList{"2010-1.bak", "2010-1.dat", "2010-2.DAT"}));
    QCOMPARE(d.File1->selectedItems().size(), 0);

    // A click puts only the name into the name box.
    choose_file(d, QStringLiteral("2010-1.bak"));
    QCOMPARE(d.Text1->text(), QStringLiteral("2010-1.bak"));

    // Into a folder and back: the file list follows the folder list.
    open_folder(d, QStringLiteral("2009"));
    QCOMPARE(d.dir_path(), QString::fromStdString((payslips / "2009").string()));
    QCOMPARE(d.file_path(), d.dir_path());
    QCOMPARE(file_list(d), QStringList{"2009-12.dat"});
    QCOMPARE(d.Dir1->currentItem()->text(0), QStringLiteral("2009"));
    open_folder(d, QStringLiteral("files"));
    QCOMPARE(d.dir_path(), QString::fromStdString(payslips.string()));
    QCOMPARE(file_list(d).size(), 3);

    // "*.*" is every file, with or without a dot.
    d.set_file_pattern(QStringLiteral("*.*"));
    QCOMPARE(file_list(d),
             (QStringList{"2010-1.bak", "2010-1.dat", "2010-2.DAT", "memo.txt", "no-dot"}));
    QVERIFY(boxes.seen().empty());
}

// Every regular file the pattern matches is listed, a hidden one and one whose name is not
// UTF-8 too (shown with stand-ins, and opened by its own name); what is not a regular file is not.
void FilesTest::every_matching_file_is_listed_and_opens() {
    program_folder folder;
    const auto payslips = folder.file("files");
    std::filesystem::create_directories(payslips / "folder.dat");
    const std::string not_utf8 = "\xff\xfe\x8b\x8b.dat";  // Shift_JIS 給 after two stray bytes
    write_bytes(payslips / not_utf8, payslip_bytes(varied_workspace()));
    write_bytes(payslips / ".dat", "x");
    std::filesystem::create_symlink(not_utf8, payslips / "link.dat");
    std::filesystem::create_symlink("nowhere", payslips / "gone.dat");
    QVERIFY(::mkfifo((payslips / "pipe.dat").c_str(), 0644) == 0);
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start_at(folder);
    w->files_open_show();
    files& d = *dialog_of(*w);
    const QString shown_name = QString::fromUtf8(not_utf8);
    QVERIFY(shown_name.startsWith(QString(3, QChar(0xFFFD))));
    QCOMPARE(file_list(d), (QStringList{".dat", "link.dat", shown_name}));

    choose_file(d, shown_name);
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(3));
    QCOMPARE(boxes.seen()[2].text,
             QStringLiteral("ファイルを開いて、最新のデータも書き替えました。"));
    QCOMPARE(shown(*w), dump(varied_workspace()));
    record_outcome("odd names and kinds of file in the payslip folder",
                   "hidden, not UTF-8, a link; a folder, a FIFO, a dangling link", "held", 6);
}

void FilesTest::a_drive_that_cannot_be_read_returns_to_the_payslip_folder() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    temp_folder stick;
    write_bytes(stick / "2008-4.dat", "x");
    message_box_answerer boxes({QMessageBox::Ok});
    const auto w = start_at(folder);
    w->files_save_show();
    files& d = *dialog_of(*w);
    const QString stick_path = QString::fromStdString(stick.path().string());
    d.set_drive_source([&] {
        return std::vector<drive_entry>{{QStringLiteral("USB (%1)").arg(stick_path), stick_path},
                                        {QStringLiteral("CD"), stick_path + "/not-mounted"}};
    });
    w->files_save_show();  // the drive list is read again each time the dialog is prepared
    QCOMPARE(d.Drive1->count(), 3);
    QCOMPARE(d.Drive1->currentIndex(), 0);

    d.Drive1->setCurrentIndex(1);
    QCOMPARE(d.dir_path(), stick_path);
    QCOMPARE(file_list(d), QStringList{"2008-4.dat"});
    // The first entry always leads back to the payslip folder.
    d.Drive1->setCurrentIndex(0);
    QCOMPARE(d.dir_path(), QString::fromStdString(folder.file("files").string()));
    // Even when it is chosen again from the list while the folder list shows another folder.
    open_folder(d, QStringLiteral("/"));
    QCOMPARE(d.dir_path(), QStringLiteral("/"));
    d.Drive1->showPopup();
    QTRY_VERIFY(d.Drive1->view()->isVisible());
    QTest::keyClick(d.Drive1->view(), Qt::Key_Return);
    QCOMPARE(d.Drive1->currentIndex(), 0);
    QCOMPARE(d.dir_path(), QString::fromStdString(folder.file("files").string()));
    QVERIFY(boxes.seen().empty());

    d.Drive1->setCurrentIndex(1);
    d.Drive1->setCurrentIndex(2);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].text, QStringLiteral("ドライブの準備が出来ていません。"));
    QCOMPARE(boxes.seen()[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(d.Drive1->currentIndex(), 0);
    QCOMPARE(d.dir_path(), QString::fromStdString(folder.file("files").string()));
    QCOMPARE(d.file_path(), d.dir_path());
}

void FilesTest::save_then_open_gives_back_everything() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    const payslip_workspace saved = varied_workspace();  // locked, with every field its own
    {
        // Its totals are not those of its amounts: saved as it stands when the user says so.
        message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});
        const auto w = start_at(folder);
        w->show_workspace(saved);
        QCOMPARE(shown(*w), dump(saved));
        files& d = save_as(*w, QStringLiteral("2010-3.dat"));
        QCOMPARE(boxes.seen().size(), std::size_t(2));
        QVERIFY(boxes.seen()[0].text.contains(QStringLiteral("このまま保存しますか？")));
        QCOMPARE(boxes.seen()[1].title, QStringLiteral("確認"));
        QCOMPARE(boxes.seen()[1].text, saved_text);
        QCOMPARE(boxes.seen()[1].icon, QMessageBox::Warning);
        QCOMPARE(file_list(d), QStringList{"2010-3.dat"});
        QCOMPARE(file_bytes(folder.file("files") / "2010-3.dat"), payslip_bytes(saved));
        QCOMPARE(shown(*w), dump(saved));  // saving changes nothing on screen
        w->close();
    }

    // The next day starts from a fresh month, then opens the saved one.
    std::filesystem::remove(folder.file("jyoho.dat"));
    std::filesystem::remove(folder.file("settei.dat"));
    // Both opens: the question, the confirmation, and the news that it was opened.
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok,
                                QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    auto w = start_at(folder, QDateTime(QDate(2010, 4, 1), QTime(8, 0, 0)));
    const std::string before = shown(*w);
    const payslip_workspace before_ws = w->read_boxes();
    files& d = open_file(*w, QStringLiteral("2010-3.dat"));
    QCOMPARE(boxes.seen().size(), std::size_t(3));
    QCOMPARE(boxes.seen()[1].text, confirm_text);
    QCOMPARE(boxes.seen()[1].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(boxes.seen()[2].title, QStringLiteral("確認"));
    QCOMPARE(boxes.seen()[2].text, opened_text);
    QCOMPARE(d.Text1->text(), QString());
    QVERIFY(d.isVisible());  // the dialog stays open

    // Every field is back; nothing was recalculated (the totals are the file's own texts).
    QCOMPARE(shown(*w), dump(saved));
    QCOMPARE(w->Text4[0]->text(), QStringLiteral("1,001"));
    QCOMPARE(w->Combo1->currentText(), QStringLiteral("２０１９"));
    QCOMPARE(w->Combo3[1]->currentIndex(), -1);
    // The file's lock locks the window.
    QVERIFY(w->Check4->isChecked());
    QVERIFY(w->Text2[0]->isReadOnly());
    QVERIFY(!w->Check1[0]->isEnabled());
    // The data files hold the opened month.
    QCOMPARE(file_bytes(folder.file("jyoho.dat")) + file_bytes(folder.file("settei.dat")),
             payslip_bytes(saved));

    // What was on screen before the open is kept, and opens like any other payslip file.
    const auto backup = folder.file("files") / "backup" / "2010-04-01_080000.dat";
    QCOMPARE(folder_contents(folder.file("files") / "backup").size(), std::size_t(1));
    QCOMPARE(file_bytes(backup), payslip_bytes(before_ws));
    QVERIFY(
        d.Dir1->findItems(QStringLiteral("backup"), Qt::MatchExactly | Qt::MatchRecursive).size() ==
        1);

    // A restart shows the opened month.
    w.reset();
    w = start_at(folder);
    QCOMPARE(shown(*w), dump(saved));

    w->files_open_show();
    files& again = *dialog_of(*w);
    open_folder(again, QStringLiteral("backup"));
    choose_file(again, QStringLiteral("2010-04-01_080000.dat"));
    QTest::mouseClick(again.Command2, Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(6));
    QCOMPARE(boxes.seen().back().text, opened_text);
    // The list of the backup folder shows the copy this open has just kept.
    QCOMPARE(file_list(again), (QStringList{"2010-03-15_093005.dat", "2010-04-01_080000.dat"}));
    QCOMPARE(shown(*w), before);
    QVERIFY(!w->Check4->isChecked());
    QVERIFY(!w->Text2[0]->isReadOnly());
}

void FilesTest::a_saved_file_is_the_two_data_files_of_the_same_moment() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});  // saved out of date
    const auto w = start_at(folder);
    w->show_workspace(varied_workspace());
    w->Text3[9]->setText(QStringLiteral("250000"));
    w->Combo3[2]->setCurrentIndex(4);
    w->Combo1->setCurrentIndex(1);
    save_as(*w, QStringLiteral("x.dat"));
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QTest::mouseClick(w->Command5, Qt::LeftButton);  // 確定 writes the two data files now
    const std::string saved = file_bytes(folder.file("files") / "x.dat");
    QCOMPARE(saved, file_bytes(folder.file("jyoho.dat")) + file_bytes(folder.file("settei.dat")));
    QCOMPARE(split_lines(saved).size(), std::size_t(160));
}

void FilesTest::overwriting_keeps_a_backup_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("backup");
    QTest::addColumn<int>("answer");
    QTest::newRow("はい") << "2010-3.dat"
                          << "2010-3.bak" << int(QMessageBox::Yes);
    QTest::newRow("いいえ") << "2010-3.dat"
                            << "2010-3.bak" << int(QMessageBox::No);
    QTest::newRow("拡張子なしではい") << "2010-3"
                                      << "2010-3.bak" << int(QMessageBox::Yes);
    QTest::newRow("バックアップに上書き") << "2010-3.bak"
                                          << "2010-3.bak.bak" << int(QMessageBox::Yes);
}

void FilesTest::overwriting_keeps_a_backup() {
    QFETCH(QString, name);
    QFETCH(QString, backup);
    QFETCH(int, answer);
    const bool yes = answer == QMessageBox::Yes;
    program_folder folder;
    const auto payslips = folder.file("files");
    std::filesystem::create_directory(payslips);
    const auto file = payslips / name.toStdString();
    const auto backup_file = payslips / backup.toStdString();
    write_bytes(file, "last month");
    write_bytes(backup_file, "the month before");
    const auto before = folder_contents(payslips);

    message_box_answerer boxes({QMessageBox::StandardButton(answer), QMessageBox::Ok});
    const auto w = start_at(folder);
    files& d = save_as(*w, name);
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[0].text,
             QStringLiteral("すでに同じファイル名が存在します。上書きしますか？"));
    QCOMPARE(boxes.seen()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    if (!yes) {
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(folder_contents(payslips), before);
        return;
    }
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QCOMPARE(boxes.seen()[1].text, saved_text);
    QCOMPARE(file_bytes(file), payslip_bytes(w->read_boxes()));
    QCOMPARE(file_bytes(backup_file), std::string("last month"));
    // The list now shows every file of the folder, the backup and names without a dot too.
    QCOMPARE(d.file_pattern(), QStringLiteral("*.*"));
    QVERIFY(file_list(d).contains(name));
    QVERIFY(file_list(d).contains(backup));
}

void FilesTest::a_file_of_the_wrong_count_is_not_opened_data() {
    QTest::addColumn<QString>("content");
    QTest::newRow("jyoho.datだけ") << "workspace";
    QTest::newRow("settei.datだけ") << "settings";
    QTest::newRow("161個") << "161";
    QTest::newRow("空") << "empty";
}

void FilesTest::a_file_of_the_wrong_count_is_not_opened() {
    QFETCH(QString, content);
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    const payslip_workspace ws = varied_workspace();
    std::ostringstream texts;
    QVERIFY(write_workspace(texts, ws).ok());
    const std::map<QString, std::string> files_of{
        {"workspace", texts.str()},
        {"settings", settings_bytes(ws)},
        {"161", payslip_bytes(ws) + "\r\n"},
        {"empty", ""},
    };
    write_bytes(folder.file("files") / "x.dat", files_of.at(content));

    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start_at(folder);
    w->Text1[1]->setText(QStringLiteral("鈴木"));
    w->files_open_show();  // writes the data files; from here on nothing may change
    const std::string before = shown(*w);
    const auto on_disk = folder_contents(folder.path());
    files& d = *dialog_of(*w);
    choose_file(d, QStringLiteral("x.dat"));
    QTest::mouseClick(d.Command2, Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QCOMPARE(boxes.seen()[1].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[1].text, unreadable_text);
    QCOMPARE(boxes.seen()[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(d.Text1->text(), QStringLiteral("データ数不一致"));
    QCOMPARE(shown(*w), before);
    QCOMPARE(folder_contents(folder.path()), on_disk);
}

void FilesTest::a_file_with_a_bad_value_changes_nothing_data() {
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("reason");
    QTest::newRow("年が範囲外") << 1 << QByteArray(" 19 ")
                                << "x.dat の 1 行目: 年の値 19 は範囲外です（-1～18）";
    QTest::newRow("数値の所に文字")
        << 91 << QByteArray("x") << "x.dat の 91 行目: 数値ではありません（「x」）";
    QTest::newRow("フラグが2") << 110 << QByteArray(" 2 ") << "x.dat の 110 行目: ";
    QTest::newRow("ロックが2") << 157 << QByteArray(" 2 ")
                               << "x.dat の 157 行目: 項目のロックの値 2 は範囲外です（0 か 1）";
    QTest::newRow("扶養人数が8")
        << 160 << QByteArray(" 8 ")
        << "x.dat の 160 行目: 右の明細の扶養人数の値 8 は範囲外です（-1～7）";
    QTest::newRow("Shift_JISでない")
        << 50 << QByteArray("\x82") << "x.dat の 50 行目: Shift_JIS として読めない文字があります";
}

void FilesTest::a_file_with_a_bad_value_changes_nothing() {
    QFETCH(int, line);
    QFETCH(QByteArray, value);
    QFETCH(QString, reason);
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    std::vector<std::string> lines = split_lines(payslip_bytes(varied_workspace()));
    lines[line - 1] = value.toStdString();
    write_bytes(folder.file("files") / "x.dat", join_lines(lines));
    const bool counts = line != 50;  // bytes that are not Shift_JIS already stop the count

    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start_at(folder);
    w->Text1[1]->setText(QStringLiteral("鈴木"));
    w->files_open_show();
    const std::string before = shown(*w);
    const auto on_disk = folder_contents(folder.path());
    files& d = *dialog_of(*w);
    choose_file(d, QStringLiteral("x.dat"));
    QTest::mouseClick(d.Command2, Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), std::size_t(counts ? 3 : 2));
    if (counts) QCOMPARE(boxes.seen()[1].text, confirm_text);
    const seen_box& told = boxes.seen().back();
    QCOMPARE(told.title, QStringLiteral("注意"));
    QVERIFY2(told.text.startsWith(unreadable_text + u'\n' + reason), qPrintable(told.text));
    QCOMPARE(shown(*w), before);
    QCOMPARE(folder_contents(folder.path()), on_disk);  // no backup either: nothing was opened
}

void FilesTest::save_refusals_leave_every_file_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");  // into the left payslip's name box
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("told");  // how the last message starts
    QTest::newRow("名前なし") << ""
                              << ""
                              << ""
                              << "警告"
                              << "ファイル名を入力して下さい。";
    QTest::newRow("上のフォルダへ") << "../x.dat"
                                    << ""
                                    << ""
                                    << "警告"
                                    << "ファイル名に「/」や「\\」は使えません。";
    QTest::newRow("フォルダの中へ") << "backup/x.dat"
                                    << ""
                                    << ""
                                    << "警告"
                                    << "ファイル名に「/」や「\\」は使えません。";
    QTest::newRow("..") << ".."
                        << ""
                        << ""
                        << "警告"
                        << "「.」や「..」だけのファイル名は使えません。";
    QTest::newRow(".") << "."
                       << ""
                       << ""
                       << "警告"
                       << "「.」や「..」だけのファイル名は使えません。";
    QTest::newRow("同じ名前のフォルダ") << "sub"
                                        << ""
                                        << ""
                                        << "警告"
                                        << "同じ名前のフォルダがあります。";
    QTest::newRow("Shift_JISにない文字")
        << "2010-3.dat"
        << "佐藤😀"
        << ""
        << "警告"
        << "ファイルに保存できませんでした。\n2010-3.dat を保存できませんでした: 「😀」は保存できな"
           "い文字です（左の明細の氏名: 「佐藤😀」）";
    QTest::newRow("書き込めない") << "2010-3.dat"
                                  << ""
                                  << "2010-3.dat"
                                  << "警告"
                                  << "ファイルに保存できませんでした。\n2010-3.dat を保存できませ"
                                     "んでした: 書き込む権限がありません";
    QTest::newRow("バックアップを作れない")
        << "2010-3.dat"
        << ""
        << "2010-3.bak"
        << "警告"
        << "ファイルに保存できませんでした。\nバックアップを作れなかったため、2010-3.dat は元の"
           "ままです。";
    // A name the file system refuses says why at once, without asking about overwriting.
    QTest::newRow("長すぎる名前") << QString(300, u'a') << ""
                                  << ""
                                  << "警告"
                                  << "ファイル名が長すぎます（300 バイト。このフォルダでは 255 "
                                     "バイトまでです。日本語の文字は一字 3 バイトです）。";
    QTest::newRow("長すぎる日本語の名前") << QString(86, u'給') << ""
                                          << ""
                                          << "警告"
                                          << "ファイル名が長すぎます（258 バイト。";
    // Names the file list and other programs would not show plainly.
    const QString hidden = QStringLiteral("「.」で始まるファイル名は使えません");
    const QString blanks = QStringLiteral("空白だけのファイル名は使えません。");
    const QString control = QStringLiteral("ファイル名に改行やタブなどの制御文字は使えません。");
    const QString unusable = QStringLiteral("ファイル名に使えない文字が含まれています。");
    QTest::newRow(".dat") << ".dat"
                          << ""
                          << ""
                          << "警告" << hidden;
    QTest::newRow(".で始まる名前") << ".2010-3.dat"
                                   << ""
                                   << ""
                                   << "警告" << hidden;
    QTest::newRow("半角空白ひとつ") << " "
                                    << ""
                                    << ""
                                    << "警告" << blanks;
    QTest::newRow("全角空白だけ") << "　　"
                                  << ""
                                  << ""
                                  << "警告" << blanks;
    QTest::newRow("タブ") << "2010\t3.dat"
                          << ""
                          << ""
                          << "警告" << control;
    QTest::newRow("改行") << "2010-3\n.dat"
                          << ""
                          << ""
                          << "警告" << control;
    QTest::newRow("DEL") << "2010-3\x7f.dat"
                         << ""
                         << ""
                         << "警告" << control;
    QTest::newRow("C1制御文字") << QString(QChar(0x85)) + "2010-3.dat"
                                << ""
                                << ""
                                << "警告" << control;
    QTest::newRow("対のないサロゲート") << QString(QChar(0xD800)) + "2010-3.dat"
                                        << ""
                                        << ""
                                        << "警告" << unusable;
    QTest::newRow("読めなかった文字") << QString(QChar(0xFFFD)) + ".dat"
                                      << ""
                                      << ""
                                      << "警告" << unusable;
    QTest::newRow("新しい名前で書き込めない")
        << "2010-4.dat"
        << ""
        << "2010-4.dat"
        << "警告"
        << "ファイルに保存できませんでした。\n2010-4.dat を保存できませんでした: ";
}

void FilesTest::save_refusals_leave_every_file() {
    QFETCH(QString, name);
    QFETCH(QString, typed);
    QFETCH(QString, blocked);
    QFETCH(QString, title);
    QFETCH(QString, told);
    program_folder folder;
    const auto payslips = folder.file("files");
    std::filesystem::create_directories(payslips / "sub");
    write_bytes(payslips / "2010-3.dat", "last month");
    write_bytes(payslips / "2010-3.bak", "the month before");
    const blocked_saves blocked_files(blocked.isEmpty() ? std::vector<std::string>()
                                                        : std::vector{blocked.toStdString()});

    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start_at(folder);
    if (!typed.isEmpty()) w->Text1[0]->setText(typed);
    const auto on_disk = folder_contents(folder.path());
    const std::string before = shown(*w);
    save_as(*w, name);

    QVERIFY(!boxes.seen().empty());
    for (const seen_box& b : boxes.seen()) QVERIFY(b.text != saved_text);
    std::error_code ec;
    if (!std::filesystem::exists(payslips / name.toStdString(), ec))  // only a name there asks
        for (const seen_box& b : boxes.seen())
            QVERIFY2(!b.text.contains(QStringLiteral("上書きしますか")), qPrintable(b.text));
    const seen_box& last = boxes.seen().back();
    QCOMPARE(last.title, title);
    QCOMPARE(last.icon, QMessageBox::Warning);
    QVERIFY2(last.text.startsWith(told), qPrintable(last.text));
    QCOMPARE(folder_contents(folder.path()), on_disk);
    QCOMPARE(shown(*w), before);  // what the user typed stays
    record_outcome("a payslip file name refused when saving", QTest::currentDataTag(), "refused");
}

void FilesTest::open_refusals_leave_every_file() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    write_bytes(folder.file("files") / "x.dat", payslip_bytes(varied_workspace()));
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    const auto w = start_at(folder);
    w->files_open_show();
    const std::string before = shown(*w);
    const auto on_disk = folder_contents(folder.path());
    files& d = *dialog_of(*w);

    // No file chosen.
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QCOMPARE(boxes.seen()[1].title, QStringLiteral("注意"));
    QCOMPARE(boxes.seen()[1].text,
             QStringLiteral("ファイルリストからファイルを選んで下さい。リストにない場合は、ファイル"
                            "は開けません。"));

    // A good file, but the user thinks again: the name box is empty and nothing changes.
    choose_file(d, QStringLiteral("x.dat"));
    QCOMPARE(d.Text1->text(), QStringLiteral("x.dat"));
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(3));
    QCOMPARE(boxes.seen()[2].text, confirm_text);
    QCOMPARE(d.Text1->text(), QString());
    QCOMPARE(shown(*w), before);
    QCOMPARE(folder_contents(folder.path()), on_disk);
}

void FilesTest::an_open_without_a_backup_is_asked_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("いいえ") << int(QMessageBox::No);
    QTest::newRow("はい") << int(QMessageBox::Yes);
}

// The backup folder's name is taken by a file: the user decides whether to open without one.
void FilesTest::an_open_without_a_backup_is_asked() {
    QFETCH(int, answer);
    const bool yes = answer == QMessageBox::Yes;
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    write_bytes(folder.file("files") / "backup", "in the way");
    write_bytes(folder.file("files") / "x.dat", payslip_bytes(varied_workspace()));
    message_box_answerer boxes(
        {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::StandardButton(answer), QMessageBox::Ok});
    const auto w = start_at(folder);
    w->files_open_show();
    const std::string before = shown(*w);
    const auto on_disk = folder_contents(folder.path());
    files& d = *dialog_of(*w);
    choose_file(d, QStringLiteral("x.dat"));
    QTest::mouseClick(d.Command2, Qt::LeftButton);

    QVERIFY(boxes.seen().size() >= 3);
    const seen_box& asked = boxes.seen()[2];
    QCOMPARE(asked.title, QStringLiteral("注意"));
    QCOMPARE(asked.buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(asked.text.startsWith(QStringLiteral("開く前の内容をバックアップに残せませんでした。\n"
                                                  "backup を作れませんでした: ")),
             qPrintable(asked.text));
    QVERIFY2(asked.text.endsWith(QStringLiteral("\nバックアップを残さずにファイルを開きますか？")),
             qPrintable(asked.text));
    if (!yes) {
        QCOMPARE(boxes.seen().size(), std::size_t(3));
        QCOMPARE(shown(*w), before);
        QCOMPARE(folder_contents(folder.path()), on_disk);
        return;
    }
    QCOMPARE(boxes.seen().size(), std::size_t(4));
    QCOMPARE(boxes.seen()[3].text, opened_text);
    QCOMPARE(shown(*w), dump(varied_workspace()));
    QCOMPARE(file_bytes(folder.file("files") / "backup"), std::string("in the way"));
}

void FilesTest::an_open_whose_data_files_cannot_be_written_says_so() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    write_bytes(folder.file("files") / "x.dat", payslip_bytes(varied_workspace()));
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start_at(folder);
    w->files_open_show();
    const blocked_saves blocked({"jyoho.dat"});
    const std::string old_texts = file_bytes(folder.file("jyoho.dat"));
    files& d = *dialog_of(*w);
    choose_file(d, QStringLiteral("x.dat"));
    QTest::mouseClick(d.Command2, Qt::LeftButton);

    QCOMPARE(boxes.seen().size(), std::size_t(3));
    const seen_box& told = boxes.seen()[2];
    QCOMPARE(told.title, QStringLiteral("警告"));
    QVERIFY2(told.text.startsWith(QStringLiteral(
                 "ファイルを開きましたが、最新のデータを保存できませんでした。\njyoho.dat")),
             qPrintable(told.text));
    QCOMPARE(shown(*w), dump(varied_workspace()));  // opened, and on screen to be saved again
    QCOMPARE(file_bytes(folder.file("jyoho.dat")), old_texts);
    QCOMPARE(file_bytes(folder.file("settei.dat")), settings_bytes(varied_workspace()));
}

void FilesTest::saving_asks_about_payslips_out_of_date_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("typed");  // an amount typed into the middle payslip, not calculated
    QTest::addColumn<bool>("go_on");
    QTest::newRow("上書き、いいえ") << "2010-3.dat" << true << false;
    QTest::newRow("上書き、はい") << "2010-3.dat" << true << true;
    QTest::newRow("新しい名前、いいえ") << "2010-4.dat" << true << false;
    QTest::newRow("計算済みなら尋ねない") << "2010-4.dat" << false << true;
}

// Asked after the name is checked and before an overwrite is: answered いいえ, every file stays
// byte for byte; answered はい, the save goes on as it always has.
void FilesTest::saving_asks_about_payslips_out_of_date() {
    QFETCH(QString, name);
    QFETCH(bool, typed);
    QFETCH(bool, go_on);
    program_folder folder;
    const auto payslips = folder.file("files");
    std::filesystem::create_directory(payslips);
    write_bytes(payslips / "2010-3.dat", "last month");
    write_bytes(payslips / "2010-3.bak", "the month before");
    const bool exists = name == QStringLiteral("2010-3.dat");

    std::vector<QMessageBox::StandardButton> answers{QMessageBox::Ok};
    if (exists) answers.insert(answers.begin(), QMessageBox::Yes);  // overwrite
    if (typed) answers.insert(answers.begin(), go_on ? QMessageBox::Yes : QMessageBox::No);
    message_box_answerer boxes(answers);
    const auto w = start_at(folder);
    QTest::mouseClick(w->Command1[0], Qt::LeftButton);  // the left payslip calculated
    if (typed) w->Text3[9]->setText(QStringLiteral("250000"));
    const auto on_disk = folder_contents(folder.path());
    save_as(*w, name);

    if (typed) {
        QVERIFY(!boxes.seen().empty());
        const seen_box& q = boxes.seen()[0];
        QCOMPARE(q.title, QStringLiteral("注意"));
        QCOMPARE(q.text, QStringLiteral("中の明細は計算し直していません。\n合計や差引支給額が、"
                                        "いまの金額や設定と合っていません。\nこのまま保存しますか"
                                        "？\n（「いいえ」で止めて、「計算」を押してからやり直せ"
                                        "ます。）"));
        QCOMPARE(q.buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(q.default_button, QMessageBox::No);
    }
    if (!go_on) {
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(folder_contents(folder.path()), on_disk);
        return;
    }
    QCOMPARE(boxes.seen().size(), answers.size());
    QCOMPARE(boxes.seen().back().text, saved_text);
    QCOMPARE(file_bytes(payslips / name.toStdString()), payslip_bytes(w->read_boxes()));
    if (exists) QCOMPARE(file_bytes(payslips / "2010-3.bak"), std::string("last month"));
}

void FilesTest::closing_discards_the_dialog() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    message_box_answerer boxes;
    const auto w = start_at(folder);
    w->files_save_show();
    QPointer<files> d = dialog_of(*w);
    d->Text1->setText(QStringLiteral("typed.dat"));
    QTest::mouseClick(d->Command3, Qt::LeftButton);
    QTRY_VERIFY(d.isNull());

    // The next command starts from a fresh dialog.
    w->files_save_show();
    d = dialog_of(*w);
    QCOMPARE(d->Text1->text(), QStringLiteral("2010-3.dat"));

    // Closing the main window closes the dialog too.
    w->close();
    QVERIFY(!w->isVisible());
    QTRY_VERIFY(d.isNull());
    QVERIFY(boxes.seen().empty());
}

void FilesTest::the_file_menu() {
    program_folder folder;
    std::filesystem::create_directory(folder.file("files"));
    message_box_answerer boxes;
    const auto w = start_at(folder);
    QMenu* menu = w->file_menu();
    QCOMPARE(menu->title(), QStringLiteral("ファイル"));
    QCOMPARE(w->menuBar()->actions().size(), 2);  // ファイル, then 設定
    QCOMPARE(w->menuBar()->actions().front()->menu(), menu);
    QStringList items;
    for (const QAction* a : menu->actions())
        items << (a->isSeparator() ? QStringLiteral("-")
                                   : a->text() + u' ' + a->shortcut().toString());
    QCOMPARE(items,
             (QStringList{"開く… Ctrl+O", "保存… Ctrl+S", "年間集計… ", "PDFに書き出す ", "-",
                          "終了 Ctrl+Q"}));

    // Ctrl+S from a payslip's box prepares the dialog for saving.
    w->activateWindow();
    QTest::keyClick(w->Text3[0], Qt::Key_S, Qt::ControlModifier);
    files* d = dialog_of(*w);
    QVERIFY(d != nullptr && d->isVisible());
    QVERIFY(d->Command1->isVisible());

    // 終了 does what the 終了 button does: the data files are written and the window closes.
    w->Text1[2]->setText(QStringLiteral("高橋"));
    menu->actions().back()->trigger();
    QVERIFY(!w->isVisible());
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[15], std::string("高橋"));
    QVERIFY(boxes.seen().empty());
}

QTEST_MAIN(FilesTest)
#include "files_test.moc"
