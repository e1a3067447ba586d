// Faults on real files while the main window saves its data files or a payslip file: one step
// of a write failing (open, write, a short write, fsync, close, rename; injected by the preload
// library fault_shim), a program folder or payslip folder that turns read-only, and a full disk.
// Each time the user is told, what was typed stays in the boxes, and every file on disk is byte for
// byte what it was; once the fault is gone the next save stores everything.
//
// Run with LD_PRELOAD naming libfault_shim.so, as root (the folder faults mount a small tmpfs).
#include <sys/mount.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdlib>
#include <fstream>

#include "storage/payslip_file.h"
#include "support/file_dialog.h"
#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"

namespace {

// A small tmpfs mounted over a program folder for one test, holding a copy of the tax table.
class tmpfs_folder {
public:
    tmpfs_folder(const program_folder& folder, const char* size) : path_(folder.path()) {
        const std::string gensen = file_bytes(folder.file("gensen.csv"));
        mount(size);
        if (mounted_) write_bytes(path_ / "gensen.csv", gensen);
    }
    // Over a folder of its own (the payslip folder), made if it is missing.
    tmpfs_folder(const std::filesystem::path& folder, const char* size) : path_(folder) {
        std::filesystem::create_directories(folder);
        mount(size);
    }
    ~tmpfs_folder() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    tmpfs_folder(const tmpfs_folder&) = delete;
    tmpfs_folder& operator=(const tmpfs_folder&) = delete;

    [[nodiscard]] bool mounted() const { return mounted_; }
    [[nodiscard]] bool read_only(bool on) const {
        return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0),
                       nullptr) == 0;
    }

private:
    void mount(const char* size) {
        const std::string options = std::string("size=") + size + ",mode=0755";
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }

    std::filesystem::path path_;
    bool mounted_ = false;
};

// Fills the rest of a disk with one file, until a write is refused for want of space.
void fill(const std::filesystem::path& filler) {
    std::ofstream out(filler, std::ios::binary);
    const std::string block(512, 'x');
    while (out.write(block.data(), std::streamsize(block.size())) && out.flush()) {
    }
}

struct snapshot {
    std::string texts, settings;
    bool operator==(const snapshot&) const = default;
};
snapshot files_of(const program_folder& folder) {
    return {file_bytes(folder.file("jyoho.dat")), file_bytes(folder.file("settei.dat"))};
}

const QString saved_text = QStringLiteral("ファイルに保存しました。");

// The payslip folder with last month's file and its backup, as a shop's would be.
void last_month_in(const std::filesystem::path& payslips) {
    std::filesystem::create_directories(payslips);
    payslip_workspace last = initial_workspace();
    last.payslips[0].employee_name = "先月";
    write_bytes(payslips / "2010-3.dat", written_bytes("2010-3.dat", last).value());
    last.payslips[0].employee_name = "先々月";
    write_bytes(payslips / "2010-3.bak", written_bytes("2010-3.bak", last).value());
}

}  // namespace

class FaultsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { ::unsetenv("PAYSLIP_FAULT"); }
    void a_failed_step_of_a_write_keeps_the_old_file_data();
    void a_failed_step_of_a_write_keeps_the_old_file();
    void a_folder_turned_read_only_keeps_every_file();
    void a_full_disk_keeps_every_file();
    void a_failed_step_of_saving_a_payslip_file_keeps_both_files_data();
    void a_failed_step_of_saving_a_payslip_file_keeps_both_files();
    void a_backup_that_cannot_be_put_back_is_told();
    void a_payslip_folder_turned_read_only_or_full_keeps_every_file_data();
    void a_payslip_folder_turned_read_only_or_full_keeps_every_file();
    void a_failed_copy_before_an_open_is_asked_data();
    void a_failed_copy_before_an_open_is_asked();
};

void FaultsTest::initTestCase() {
    QGuiApplication::setQuitOnLastWindowClosed(false);
    QVERIFY2(std::string(std::getenv("LD_PRELOAD") ? std::getenv("LD_PRELOAD") : "")
                     .find("fault_shim") != std::string::npos,
             "run with LD_PRELOAD naming libfault_shim.so");
}

void FaultsTest::a_failed_step_of_a_write_keeps_the_old_file_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");
    QTest::addColumn<QString>("reason");  // what the user reads after the file's name
    const QString no_space = QStringLiteral("ディスクの空きが足りません");
    const QString io = QStringLiteral("ディスクの読み書きでエラーが起きました");
    for (const char* file : {"jyoho.dat", "settei.dat"}) {
        const QString f = QString::fromLatin1(file);
        QTest::addRow("%s open", file) << f << "open"
                                       << "EACCES" << QStringLiteral("書き込む権限がありません");
        QTest::addRow("%s write", file) << f << "write"
                                        << "ENOSPC" << no_space;
        QTest::addRow("%s short write", file) << f << "short_write"
                                              << "ENOSPC" << no_space;
        QTest::addRow("%s fsync", file) << f << "fsync"
                                        << "EIO" << io;
        QTest::addRow("%s close", file) << f << "close"
                                        << "EIO" << io;
        QTest::addRow("%s rename", file) << f << "rename"
                                         << "EROFS" << QStringLiteral("読み取り専用の場所です");
    }
}

void FaultsTest::a_failed_step_of_a_write_keeps_the_old_file() {
    QFETCH(QString, file);
    QFETCH(QString, step);
    QFETCH(QString, error);
    QFETCH(QString, reason);
    program_folder folder;
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::Ok});
    const auto w = start(folder);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const snapshot before = files_of(folder);

    w->Text3[0]->setText(QStringLiteral("777"));
    ::setenv("PAYSLIP_FAULT", qPrintable(step + ":" + file + ".new:" + error), 1);
    // jyoho.dat is written by 確定 (which then writes settei.dat on its own); settei.dat also by
    // every flag click.
    if (file == QLatin1String("jyoho.dat"))
        QTest::mouseClick(w->Command5, Qt::LeftButton);
    else
        QTest::mouseClick(w->Check1[2], Qt::LeftButton);
    ::unsetenv("PAYSLIP_FAULT");

    QCOMPARE(boxes.seen().size(), std::size_t(1));
    const QString expected =
        QStringLiteral("データを保存できませんでした。\n%1 を保存できませんでした: %2")
            .arg(file, reason);
    QCOMPARE(boxes.seen()[0].text, expected);
    QCOMPARE(boxes.seen()[0].title, QStringLiteral("警告"));
    const snapshot after = files_of(folder);
    if (file == QLatin1String("jyoho.dat"))
        QCOMPARE(after.texts, before.texts);
    else
        QCOMPARE(after.settings, before.settings);
    QVERIFY(!std::filesystem::exists(folder.file(file.toStdString() + ".new")));
    QCOMPARE(w->Text3[0]->text(), QStringLiteral("777"));

    // Once the fault is gone, the next save stores everything.
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(1));
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[19], std::string("777"));
    QCOMPARE(file_lines(folder.file("settei.dat"))[8],
             std::string(file == QLatin1String("settei.dat") ? " 1 " : " 0 "));
    record_outcome("a step of a write fails", QTest::currentDataTag(), "refused");
}

void FaultsTest::a_folder_turned_read_only_keeps_every_file() {
    program_folder folder;
    const tmpfs_folder disk(folder, "1m");
    QVERIFY2(disk.mounted(), "cannot mount a tmpfs (run as root)");
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Yes});
    auto w = start(folder);
    w->Text1[0]->setText(QStringLiteral("山田"));
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const snapshot before = files_of(folder);
    QVERIFY(disk.read_only(true));

    w->Text1[0]->setText(QStringLiteral("鈴木"));
    QTest::mouseClick(w->Command5, Qt::LeftButton);   // 確定: told
    QTest::mouseClick(w->Check1[2], Qt::LeftButton);  // a flag: told
    w->close();                                       // closing: asked, and Yes closes
    QCOMPARE(boxes.seen().size(), std::size_t(3));
    for (const seen_box& seen : boxes.seen())
        QVERIFY2(seen.text.contains(QStringLiteral("読み取り専用の場所です")),
                 qPrintable(seen.text));
    QCOMPARE(files_of(folder), before);
    QVERIFY(disk.read_only(false));
    w.reset();
    w = start(folder);
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("山田"));
    record_outcome("the program folder read-only", "確定, a flag click and closing", "refused");
}

void FaultsTest::a_full_disk_keeps_every_file() {
    program_folder folder;
    const tmpfs_folder disk(folder, "64k");
    QVERIFY2(disk.mounted(), "cannot mount a tmpfs (run as root)");
    message_box_answerer boxes({QMessageBox::Ok, QMessageBox::Ok});
    const auto w = start(folder);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    const snapshot before = files_of(folder);
    fill(folder.file("filler"));

    w->Text2[0]->setText(QStringLiteral("基本給（4月から）"));
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QTest::mouseClick(w->Check1[2], Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    for (const seen_box& seen : boxes.seen())
        QVERIFY2(seen.text.contains(QStringLiteral("ディスクの空きが足りません")),
                 qPrintable(seen.text));
    QCOMPARE(files_of(folder), before);

    std::filesystem::remove(folder.file("filler"));
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[18], std::string("基本給（4月から）"));
    QCOMPARE(file_lines(folder.file("settei.dat"))[8], std::string(" 1 "));
    record_outcome("a full disk", "確定 and a flag click", "refused");
}

void FaultsTest::a_failed_step_of_saving_a_payslip_file_keeps_both_files_data() {
    QTest::addColumn<QString>("ending");  // the new copy whose write fails
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");
    for (const char* ending : {"2010-3.dat.new", "2010-3.bak.new"})
        for (const auto& [step, error] :
             std::initializer_list<std::pair<const char*, const char*>>{{"open", "EACCES"},
                                                                        {"write", "ENOSPC"},
                                                                        {"short_write", "EDQUOT"},
                                                                        {"fsync", "EIO"},
                                                                        {"close", "EIO"},
                                                                        {"rename", "EROFS"}})
            QTest::addRow("%s %s", ending, step) << ending << step << error;
}

// Saving over last month's file keeps its backup first: a failure at any step of either copy
// leaves the file and its backup byte for byte, and never says "ファイルに保存しました。".
void FaultsTest::a_failed_step_of_saving_a_payslip_file_keeps_both_files() {
    QFETCH(QString, ending);
    QFETCH(QString, step);
    QFETCH(QString, error);
    program_folder folder;
    last_month_in(folder.file("files"));
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start(folder);
    w->Text1[0]->setText(QStringLiteral("今月"));
    const auto before = folder_contents(folder.file("files"));

    ::setenv("PAYSLIP_FAULT", qPrintable(step + ":" + ending + ":" + error), 1);
    save_as(*w, QStringLiteral("2010-3.dat"));
    ::unsetenv("PAYSLIP_FAULT");

    QCOMPARE(boxes.seen().size(), std::size_t(2));  // the overwrite question, then the failure
    QVERIFY2(boxes.seen()[1].text.startsWith(QStringLiteral("ファイルに保存できませんでした。")),
             qPrintable(boxes.seen()[1].text));
    QCOMPARE(folder_contents(folder.file("files")), before);
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("今月"));
    record_outcome("a step of saving a payslip file fails", QTest::currentDataTag(), "refused");
}

// The new content cannot take the file's place (the last step), nor can the backup before it be
// put back (the folder refuses both renames): the file stays as it was, and the user is told
// where that backup is before the next save would overwrite it.
void FaultsTest::a_backup_that_cannot_be_put_back_is_told() {
    program_folder folder;
    last_month_in(folder.file("files"));
    const std::filesystem::path payslips = folder.file("files");
    const std::string last_month = file_bytes(payslips / "2010-3.dat");
    const std::string older_backup = file_bytes(payslips / "2010-3.bak");
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Ok});
    const auto w = start(folder);
    w->Text1[0]->setText(QStringLiteral("今月"));

    ::setenv("PAYSLIP_FAULT", "rename:2010-3.dat.new:EIO;rename:2010-3.bak.old:EIO", 1);
    save_as(*w, QStringLiteral("2010-3.dat"));
    ::unsetenv("PAYSLIP_FAULT");

    QCOMPARE(boxes.seen().size(), std::size_t(2));  // the overwrite question, then the failure
    const QString io = QStringLiteral("ディスクの読み書きでエラーが起きました");
    QCOMPARE(boxes.seen()[1].text,
             QStringLiteral("ファイルに保存できませんでした。\n"
                            "2010-3.dat を保存できませんでした: %1\n"
                            "また、以前のバックアップを 2010-3.bak に戻せませんでした: %1\n"
                            "以前のバックアップは 2010-3.bak.old に残っています。次に保存すると"
                            "上書きされるので、残したいときは名前を変えて下さい。")
                 .arg(io));
    QCOMPARE(file_bytes(payslips / "2010-3.dat"), last_month);
    QCOMPARE(file_bytes(payslips / "2010-3.bak.old"), older_backup);
    QCOMPARE(file_bytes(payslips / "2010-3.bak"), last_month);
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("今月"));
    record_outcome("a save failing at its last step, its old backup not put back", "2010-3.dat",
                   "refused");
}

void FaultsTest::a_payslip_folder_turned_read_only_or_full_keeps_every_file_data() {
    QTest::addColumn<bool>("full");  // full rather than read-only
    QTest::newRow("読み取り専用") << false;
    QTest::newRow("空きがない") << true;
}

// Saving into the payslip folder is refused with the reason; opening cannot keep the workspace
// in files/backup first, so the user is asked, and No changes nothing at all.
void FaultsTest::a_payslip_folder_turned_read_only_or_full_keeps_every_file() {
    QFETCH(bool, full);
    program_folder folder;
    const tmpfs_folder disk(folder.file("files"), "64k");
    QVERIFY2(disk.mounted(), "cannot mount a tmpfs (run as root)");
    last_month_in(folder.file("files"));
    std::filesystem::create_directory(folder.file("files") / "backup");
    message_box_answerer boxes(
        {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No});
    const auto w = start(folder);
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    w->Text1[0]->setText(QStringLiteral("今月"));
    if (full)
        fill(folder.file("files") / "filler");
    else
        QVERIFY(disk.read_only(true));
    const auto payslips = folder_contents(folder.file("files"));
    const snapshot data_files = files_of(folder);

    save_as(*w, QStringLiteral("2010-3.dat"));  // Yes to overwrite, then told
    QCOMPARE(boxes.seen().size(), std::size_t(2));
    QVERIFY2(boxes.seen()[1].text.contains(full ? QStringLiteral("ディスクの空きが足りません")
                                                : QStringLiteral("読み取り専用の場所です")),
             qPrintable(boxes.seen()[1].text));
    for (const seen_box& b : boxes.seen()) QVERIFY(b.text != saved_text);

    open_file(*w, QStringLiteral("2010-3.dat"));  // Yes to open, ... no backup: No
    QVERIFY(boxes.seen().size() >= 4);
    QCOMPARE(boxes.seen().back().buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("今月"));
    QCOMPARE(folder_contents(folder.file("files")), payslips);
    // 開く… stores the workspace in the data files before it shows the dialog: what was typed
    // is there, and nothing else changed.
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[7], std::string("今月"));
    QVERIFY(files_of(folder).settings == data_files.settings);
    if (!full) QVERIFY(disk.read_only(false));
    record_outcome(full ? "the payslip folder full" : "the payslip folder read-only",
                   "saving, and opening without a backup", "refused");
}

void FaultsTest::a_failed_copy_before_an_open_is_asked_data() {
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");
    QTest::newRow("open") << "open"
                          << "EACCES";
    QTest::newRow("write") << "write"
                           << "ENOSPC";
    QTest::newRow("short write") << "short_write"
                                 << "ENOSPC";
    QTest::newRow("fsync") << "fsync"
                           << "EIO";
    QTest::newRow("close") << "close"
                           << "EIO";
    QTest::newRow("rename") << "rename"
                            << "EIO";
}

// Before a payslip file replaces the workspace, the workspace is kept in files/backup/. When
// that copy fails at any step, the user is asked before anything is opened; No changes nothing,
// not even in a backup folder that already holds all the copies it keeps.
void FaultsTest::a_failed_copy_before_an_open_is_asked() {
    QFETCH(QString, step);
    QFETCH(QString, error);
    program_folder folder;
    last_month_in(folder.file("files"));
    const std::filesystem::path backups = folder.file("files") / "backup";
    std::filesystem::create_directory(backups);
    for (int day = 1; day <= kept_open_backups; ++day)
        write_bytes(backups / QStringLiteral("2010-02-%1_090000.dat")
                                  .arg(day, 2, 10, QLatin1Char('0'))
                                  .toStdString(),
                    "copy " + std::to_string(day));
    message_box_answerer boxes({QMessageBox::Yes, QMessageBox::Yes, QMessageBox::No});
    const auto w = start(folder);
    w->set_clock([] { return QDateTime(QDate(2010, 3, 15), QTime(9, 30, 5)); });
    w->Text1[0]->setText(QStringLiteral("今月"));

    ::setenv("PAYSLIP_FAULT", qPrintable(step + ":2010-03-15_093005.dat.new:" + error), 1);
    w->files_open_show();  // asks first, then stores the workspace in the data files
    const auto before = folder_contents(folder.path());
    files& d = *dialog_of(*w);
    choose_file(d, QStringLiteral("2010-3.dat"));
    QTest::mouseClick(d.Command2, Qt::LeftButton);
    ::unsetenv("PAYSLIP_FAULT");

    QCOMPARE(boxes.seen().size(), std::size_t(3));
    QVERIFY2(boxes.seen()[2].text.startsWith(
                 QStringLiteral("開く前の内容をバックアップに残せませんでした。")),
             qPrintable(boxes.seen()[2].text));
    QCOMPARE(boxes.seen()[2].buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("今月"));
    QCOMPARE(folder_contents(folder.path()), before);
    record_outcome("a step of the copy before an open fails", QTest::currentDataTag(), "refused");
}

QTEST_MAIN(FaultsTest)
#include "faults_test.moc"
