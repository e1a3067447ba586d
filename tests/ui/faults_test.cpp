// Faults on real files while the main window saves its data files or a payslip file: one step
// of a write failing (open, write, a short write, fsync, close, rename; injected by the preload
// library fault_shim), a program folder or payslip folder that turns read-only, and a full disk.
// Each time the user is told, what was typed stays in the boxes, and every file on disk is byte for
// byte what it was; once the fault is gone the next save stores everything.
//
// Run with LD_PRELOAD naming libfault_shim.so, as root (the folder faults mount a small tmpfs).
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>

#include "storage/payslip_file.h"
#include "storage/safe_file.h"
#include "support/file_dialog.h"
#include "support/files.h"
#include "support/main_window.h"
#include "support/message_boxes.h"
#include "support/program_folder.h"
#include "ui/session_end.h"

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

// The fault shim's pattern for the temporary files of a save of `name` (see temporary_pattern).
QString temporary_of(const QString& name) {
    return QString::fromStdString(temporary_pattern(name.toStdString()));
}

// True when no temporary file of a save is left in `folder`.
bool no_temporary_file_in(const std::filesystem::path& folder) {
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        if (is_temporary_name(entry.path().filename().string())) return false;
    return true;
}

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

// A home folder of its own for one test, where a month that cannot be saved as the session ends
// is kept: HOME points at it (and no XDG_DATA_HOME elsewhere) while it lives.
class temp_home {
public:
    temp_home() : old_home_(std::getenv("HOME") ? std::getenv("HOME") : "") {
        ::setenv("HOME", dir_.path().c_str(), 1);
        ::unsetenv("XDG_DATA_HOME");
    }
    ~temp_home() { ::setenv("HOME", old_home_.c_str(), 1); }
    temp_home(const temp_home&) = delete;
    temp_home& operator=(const temp_home&) = delete;

    // The folder the month goes to first.
    [[nodiscard]] std::filesystem::path rescue_folder() const { return dir_ / "給与明細の控え"; }
    // Everything in the home folder: what the program kept there.
    [[nodiscard]] std::map<std::string, std::string> contents() const {
        return folder_contents(dir_.path());
    }

private:
    temp_folder dir_;
    std::string old_home_;
};

// What the program writes to standard error while it lives.
class stderr_capture {
public:
    stderr_capture() : file_(dir_ / "stderr") {
        std::fflush(stderr);
        saved_ = ::dup(2);
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 2);
        ::close(fd);
    }
    ~stderr_capture() {
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
    }
    stderr_capture(const stderr_capture&) = delete;
    stderr_capture& operator=(const stderr_capture&) = delete;

    [[nodiscard]] QString text() const {
        std::fflush(stderr);
        return QString::fromStdString(file_bytes(file_));
    }

private:
    temp_folder dir_;
    std::filesystem::path file_;
    int saved_ = -1;
};

const QDateTime rescue_time(QDate(2010, 3, 31), QTime(23, 59, 30));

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
    void a_month_unsaved_at_a_termination_signal_is_kept_and_told_data();
    void a_month_unsaved_at_a_termination_signal_is_kept_and_told();
    void a_character_the_files_cannot_hold_at_a_termination_signal_is_kept_and_told_data();
    void a_character_the_files_cannot_hold_at_a_termination_signal_is_kept_and_told();
    void a_logout_that_cannot_save_asks_as_closing_does_data();
    void a_logout_that_cannot_save_asks_as_closing_does();
    void signals_that_cannot_be_caught_are_reported_and_the_program_runs_on();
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
    ::setenv("PAYSLIP_FAULT", qPrintable(step + ":" + temporary_of(file) + ":" + error), 1);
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
    QVERIFY(no_temporary_file_in(folder.path()));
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
    QTest::addColumn<QString>("ending");  // the file whose new copy fails to be written
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("error");
    for (const char* ending : {"2010-3.dat", "2010-3.bak"})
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

    ::setenv("PAYSLIP_FAULT", qPrintable(step + ":" + temporary_of(ending) + ":" + error), 1);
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

    ::setenv("PAYSLIP_FAULT",
             qPrintable("rename:" + temporary_of(QStringLiteral("2010-3.dat")) +
                        ":EIO;rename:" + temporary_of(QStringLiteral("2010-3.bak.old")) + ":EIO"),
             1);
    save_as(*w, QStringLiteral("2010-3.dat"));
    ::unsetenv("PAYSLIP_FAULT");

    QCOMPARE(boxes.seen().size(), std::size_t(2));  // the overwrite question, then the failure
    const QString io = QStringLiteral("ディスクの読み書きでエラーが起きました");
    QCOMPARE(boxes.seen()[1].text,
             QStringLiteral("ファイルに保存できませんでした。\n"
                            "2010-3.dat を保存できませんでした: %1\n"
                            "また、以前のバックアップを 2010-3.bak に戻せませんでした: %1\n"
                            "以前のバックアップは 2010-3.bak.old に残っています。")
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

    ::setenv("PAYSLIP_FAULT",
             qPrintable(step + ":" + temporary_of(QStringLiteral("2010-03-15_093005.dat")) + ":" +
                        error),
             1);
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

void FaultsTest::a_month_unsaved_at_a_termination_signal_is_kept_and_told_data() {
    QTest::addColumn<QString>("fault");  // for the fault shim; empty: the folder turns read-only
    QTest::addColumn<QString>("reason");
    QTest::newRow("jyoho.dat cannot be opened")
        << "open:" + temporary_of(QStringLiteral("jyoho.dat")) + ":EACCES"
        << QStringLiteral("書き込む権限がありません");
    QTest::newRow("settei.dat short of space")
        << "short_write:" + temporary_of(QStringLiteral("settei.dat")) + ":ENOSPC"
        << QStringLiteral("ディスクの空きが足りません");
    QTest::newRow("a read-only program folder") << "" << QStringLiteral("読み取り専用の場所です");
}

// A termination signal asks nothing, so a month whose data files cannot be written goes to a
// folder of the user's as a payslip file; standard error says where at once, and the next start
// (from the same read-only folder, if it is one) tells the user once.
void FaultsTest::a_month_unsaved_at_a_termination_signal_is_kept_and_told() {
    QFETCH(QString, fault);
    QFETCH(QString, reason);
    const temp_home home;
    program_folder folder;
    std::optional<tmpfs_folder> disk;
    if (fault.isEmpty()) {
        disk.emplace(folder, "1m");
        QVERIFY2(disk->mounted(), "cannot mount a tmpfs (run as root)");
    }
    const std::filesystem::path kept = home.rescue_folder() / "2010-03-31_235930.dat";
    {
        message_box_answerer boxes;
        const auto w = start(folder);
        QTest::mouseClick(w->Command5, Qt::LeftButton);
        const snapshot before = files_of(folder);
        w->set_clock([] { return rescue_time; });
        w->Text1[0]->setText(QStringLiteral("今月の山田"));
        w->Text3[0]->setText(QStringLiteral("250000"));
        if (fault.isEmpty())
            QVERIFY(disk->read_only(true));
        else
            ::setenv("PAYSLIP_FAULT", qPrintable(fault), 1);
        const stderr_capture err;
        w->end_session();
        ::unsetenv("PAYSLIP_FAULT");

        QCOMPARE(boxes.seen().size(), std::size_t(0));
        QVERIFY(!w->isVisible());
        QVERIFY2(err.text().contains(reason), qPrintable(err.text()));
        QVERIFY2(
            err.text().contains(QStringLiteral("給与明細: 入力していた内容を %1 に残しました。")
                                    .arg(QString::fromStdString(kept.string()))),
            qPrintable(err.text()));
        if (fault.isEmpty()) QCOMPARE(files_of(folder), before);
    }
    const result<payslip_workspace> month = load_payslip_file(kept);
    QVERIFY2(month.ok(), month.detail().c_str());
    QCOMPARE(month->payslips[0].employee_name, std::string("今月の山田"));
    QCOMPARE(month->payslips[0].earnings[0].amount, std::string("250000"));

    const auto kept_before = home.contents();
    {
        message_box_answerer boxes({QMessageBox::Ok});
        const auto w = start(folder);
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
        QCOMPARE(boxes.seen()[0].text,
                 QStringLiteral("前回の終了のときにデータを保存できなかったため、入力していた内容を"
                                "次のファイルに残しました。\n%1\n"
                                "ファイル→開く…で、このファイルを開けます。")
                     .arg(QString::fromStdString(kept.string())));
    }
    {
        message_box_answerer boxes;
        const auto w = start(folder);  // told once only
        QCOMPARE(boxes.seen().size(), std::size_t(0));
    }
    QCOMPARE(file_bytes(kept), kept_before.at("給与明細の控え/2010-03-31_235930.dat"));
    if (disk) QVERIFY(disk->read_only(false));
    record_outcome("a termination signal with data files that cannot be written",
                   QTest::currentDataTag(), "held");
}

void FaultsTest::a_character_the_files_cannot_hold_at_a_termination_signal_is_kept_and_told_data() {
    QTest::addColumn<bool>("logout");  // a logout that may not ask, rather than a signal
    QTest::newRow("a termination signal") << false;
    QTest::newRow("a logout that may not ask") << true;
}

// A box holding a character the data files cannot hold, when the session ends and nobody may be
// asked: the data files are written with the stand-in 〓 in its place, and every other value as
// typed; the texts as typed are kept whole in a UTF-8 file in a folder of the user's, which
// standard error names at once and the next start tells the user of, once.
void FaultsTest::a_character_the_files_cannot_hold_at_a_termination_signal_is_kept_and_told() {
    QFETCH(bool, logout);
    const temp_home home;
    program_folder folder;
    const std::filesystem::path kept = home.rescue_folder() / "2010-03-31_235930_元の文字.txt";
    {
        message_box_answerer boxes;
        const auto w = start(folder);
        w->set_clock([] { return rescue_time; });
        w->Text1[0]->setText(QStringLiteral("今月の山田😀"));
        w->Text3[0]->setText(QStringLiteral("250000"));
        const stderr_capture err;
        if (logout)
            QVERIFY(w->save_before_session_ends([] { return false; }));
        else
            w->end_session();
        QCOMPARE(boxes.seen().size(), std::size_t(0));
        QVERIFY2(
            err.text().contains(QStringLiteral("給与明細: 入力していた元の文字を %1 に残しました。")
                                    .arg(QString::fromStdString(kept.string()))),
            qPrintable(err.text()));
    }
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[7], std::string("今月の山田〓"));
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[19], std::string("250000"));
    const std::string typed = file_bytes(kept);
    QVERIFY2(typed.find("入力していた文字: 今月の山田😀\n保存した文字: 今月の山田〓\n") !=
                 std::string::npos,
             typed.c_str());
    {
        message_box_answerer boxes({QMessageBox::Ok});
        const auto w = start(folder);
        QCOMPARE(boxes.seen().size(), std::size_t(1));
        QCOMPARE(boxes.seen()[0].title, QStringLiteral("注意"));
        const QString text = boxes.seen()[0].text;
        QVERIFY2(text.startsWith(QStringLiteral("前回の終了のときに、保存できない文字を「〓」などに"
                                                "置き換えて保存しました。\n")),
                 qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("「今月の山田😀」を「今月の山田〓」として保存\n")),
                 qPrintable(text));
        QVERIFY2(
            text.endsWith(QStringLiteral("入力していた元の文字は、次のファイルに残しました。\n") +
                          QString::fromStdString(kept.string())),
            qPrintable(text));
        QCOMPARE(w->Text1[0]->text(), QStringLiteral("今月の山田〓"));
    }
    {
        message_box_answerer boxes;
        const auto w = start(folder);  // told once only
        QCOMPARE(boxes.seen().size(), std::size_t(0));
    }
    QCOMPARE(file_bytes(kept), typed);
    record_outcome("a character the files cannot hold when the session ends",
                   QTest::currentDataTag(), "held");
}

void FaultsTest::a_logout_that_cannot_save_asks_as_closing_does_data() {
    QTest::addColumn<bool>("may_ask");         // the session manager lets the program ask
    QTest::addColumn<int>("answer");           // the user's answer, when asked
    QTest::addColumn<bool>("ends");            // the session may end
    QTest::addColumn<bool>("kept_elsewhere");  // the month is in the home folder
    QTest::newRow("asked, stays") << true << int(QMessageBox::No) << false << false;
    QTest::newRow("asked, ends") << true << int(QMessageBox::Yes) << true << false;
    QTest::newRow("not to be asked") << false << 0 << true << true;
}

// At a logout whose save fails, the user who may be asked is asked as closing asks, and choosing
// to stay cancels the logout. The close that ends the session then asks nothing more. Without
// leave to ask, the month is kept elsewhere, as at a termination signal.
void FaultsTest::a_logout_that_cannot_save_asks_as_closing_does() {
    QFETCH(bool, may_ask);
    QFETCH(int, answer);
    QFETCH(bool, ends);
    QFETCH(bool, kept_elsewhere);
    const temp_home home;
    program_folder folder;
    std::vector<QMessageBox::StandardButton> answers;
    if (may_ask) answers.push_back(QMessageBox::StandardButton(answer));
    message_box_answerer boxes(answers);
    const auto w = start(folder);
    w->set_clock([] { return rescue_time; });
    w->Text1[0]->setText(QStringLiteral("今月の山田"));

    // A save that works asks the session manager for nothing.
    int asked_leave = 0;
    const auto leave = [&] {
        ++asked_leave;
        return may_ask;
    };
    QVERIFY(w->save_before_session_ends(leave));
    QCOMPARE(asked_leave, 0);
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[7], std::string("今月の山田"));

    w->Text1[0]->setText(QStringLiteral("鈴木"));
    ::setenv("PAYSLIP_FAULT",
             qPrintable("open:" + temporary_of(QStringLiteral("jyoho.dat")) + ":EIO"), 1);
    QCOMPARE(w->save_before_session_ends(leave), ends);
    QCOMPARE(asked_leave, 1);
    QCOMPARE(boxes.seen().size(), std::size_t(may_ask ? 1 : 0));
    if (may_ask) {
        QCOMPARE(boxes.seen()[0].text,
                 QStringLiteral("データを保存できませんでした。\njyoho.dat を保存できませんでした: "
                                "ディスクの読み書きでエラーが起きました\nこのまま終了すると、"
                                "今回の変更は保存されません。終了しますか？"));
        QCOMPARE(boxes.seen()[0].buttons, QMessageBox::Yes | QMessageBox::No);
    }
    QCOMPARE(std::filesystem::exists(home.rescue_folder() / "2010-03-31_235930.dat"),
             kept_elsewhere);
    QCOMPARE(w->Text1[0]->text(), QStringLiteral("鈴木"));

    // The session's own close, the save still failing: asked again only if the user stayed.
    w->close();
    ::unsetenv("PAYSLIP_FAULT");
    QCOMPARE(boxes.seen().size(), std::size_t(may_ask ? 1 : 0) + (ends ? 0 : 1));
    QCOMPARE(w->isVisible(), !ends);
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[7], std::string("今月の山田"));
    record_outcome("a logout with data files that cannot be written", QTest::currentDataTag(),
                   "refused");
}

// Without a way to catch the termination signals the program still starts and saves as ever;
// standard error says what is missing.
void FaultsTest::signals_that_cannot_be_caught_are_reported_and_the_program_runs_on() {
    program_folder folder;
    message_box_answerer boxes;
    const auto w = start(folder);
    {
        const stderr_capture err;
        ::setenv("PAYSLIP_FAULT", "socketpair::EMFILE", 1);
        end_session_with(*w);
        ::unsetenv("PAYSLIP_FAULT");
        QVERIFY2(err.text().startsWith(QStringLiteral(
                     "給与明細: 終了の合図（SIGTERM、SIGHUP、SIGINT）を受け取る準備が"
                     "できませんでした: ")),
                 qPrintable(err.text()));
    }
    w->Text1[0]->setText(QStringLiteral("山田"));
    QTest::mouseClick(w->Command5, Qt::LeftButton);
    QVERIFY(boxes.seen().empty());
    QCOMPARE(file_lines(folder.file("jyoho.dat"))[7], std::string("山田"));
}

QTEST_MAIN(FaultsTest)
#include "faults_test.moc"
