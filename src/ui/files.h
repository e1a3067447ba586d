// The payslip file dialog "ファイル操作": a drive list, a folder list and a file list chained
// together, the name box, and the buttons that save the whole workspace as a payslip file or
// open one again.
#pragma once

#include <QDateTime>
#include <QString>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <vector>

#include "model/payslip.h"
#include "model/result.h"

struct local_time;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// One entry of the drive list: what the user reads, and the folder it leads to.
struct drive_entry {
    QString name;
    QString path;
};

// The places the drive list offers after its first entry (the payslip folder): the home folder,
// the system volume "/", and each mounted volume a user would recognise: disks and removable
// media, not system areas (/boot, /efi, /snap), images or pseudo file systems.
[[nodiscard]] std::vector<drive_entry> mounted_drives();

// A moment of the user's clock as the names of payslip files made from the time take it.
[[nodiscard]] local_time local_time_of(const QDateTime& t);

// What the dialog needs from the main window. It never touches the main window's boxes.
struct files_host {
    // The workspace as it stands: the boxes, with the record's settings and remembered flags.
    std::function<payslip_workspace()> workspace;
    // Shows an opened workspace in the main window and stores it as the data kept between runs;
    // fails when the data files could not be written.
    std::function<io_result(const payslip_workspace&)> show_opened;
    // The user's clock, for the names of the copies kept before an open.
    std::function<QDateTime()> now;
    // Asked before a save, over the dialog: false when the user would rather calculate first.
    // None set: every save goes ahead.
    std::function<bool(QWidget* dialog)> may_save;
    // The workspace file: the copies kept before an open are no more open than it is.
    std::filesystem::path workspace_file;
};

class files : public QWidget {
    // So that qobject_cast and findChild know the dialog.
    Q_OBJECT

public:
    // `payslip_folder` is the folder "files" beside the program; copies kept before an open go
    // into its folder "backup". The dialog is a window of its own above `parent`, discarded when
    // it is closed.
    files(std::filesystem::path payslip_folder, files_host host, QWidget* parent);

    std::array<QLabel*, 3> Label1{};  // "ドライブリスト", "ディレクトリリスト", "ファイルリスト"
    QComboBox* Drive1 = nullptr;      // the drive list; entry 0 leads to the payslip folder
    QTreeWidget* Dir1 = nullptr;      // the folder list: the open folder, its parents, its folders
    QListWidget* File1 = nullptr;     // the files of the open folder that match the pattern
    QLabel* Label3 = nullptr;         // the name label
    QLineEdit* Text1 = nullptr;       // the name box
    QPushButton* Command1 = nullptr;  // "保存"
    QPushButton* Command2 = nullptr;  // "開く"
    QPushButton* Command3 = nullptr;  // "閉じる"

    // The folder list's path: where payslip files are saved and opened. Setting it lists that
    // folder and moves the file list there.
    [[nodiscard]] QString dir_path() const { return dir_path_; }
    void set_dir_path(const QString& path);
    // The file list's folder and pattern ("*.dat;*.bak"; "*.*" is every file); setting either
    // reads the list again, with no entry selected.
    [[nodiscard]] QString file_path() const { return file_path_; }
    [[nodiscard]] QString file_pattern() const { return file_pattern_; }
    void set_file_path(const QString& path);
    void set_file_pattern(const QString& pattern);

    // Reads the drive list again, chooses its first entry and brings the folder list to the
    // payslip folder.
    void point_at_payslip_folder();
    // Where the drive list's entries after the first come from; mounted_drives() unless a test
    // says otherwise. Takes effect when the list is next read.
    void set_drive_source(std::function<std::vector<drive_entry>()> source);

    void set_name(const QString& name);        // the name box
    void set_name_label(const QString& text);  // the name label
    // The direction: saving shows "保存" and hides "開く"; opening the other way round.
    void turn_to_saving();
    void turn_to_opening();

private:
    void build_drive_list();
    void build_folder_list();
    void build_file_list();
    void build_name_and_buttons();  // the name label and box, 保存, 開く and 閉じる

    void list_drives();
    void list_folders();
    void list_files();
    void refresh_after_save();

    void on_Drive1_change();
    void on_Dir1_activated(QTreeWidgetItem* item);
    void on_File1_click();
    void on_Command1_click();  // 保存
    void on_Command2_click();  // 開く
    void on_Command3_click();  // 閉じる

    std::filesystem::path payslip_folder_;
    files_host host_;
    std::function<std::vector<drive_entry>()> drive_source_;
    QString dir_path_;
    QString file_path_;
    QString file_pattern_;
    bool listing_ = false;  // true while the program itself fills a list
};
