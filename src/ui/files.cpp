// The payslip file dialog: its layout, the chained drive, folder and file lists, and saving and
// opening payslip files with their backups.
#include "ui/files.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>
#include <QTreeWidget>
#include <algorithm>

#include "storage/folder_names.h"
#include "storage/payslip_file.h"
#include "storage/safe_file.h"
#include "ui/layout.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

// --- where everything stands, in twips as designed ---
constexpr int client_width = 7815, client_height = 3345;

constexpr std::array<control_place, 3> headings{{
    {240, 120, 1455, 255, "ドライブリスト"},
    {240, 960, 1455, 255, "ディレクトリリスト"},
    {3000, 120, 1455, 255, "ファイルリスト"},
}};
constexpr control_place name_label{2880, 2520, 2295, 255};

constexpr control_place drive_list{240, 360, 2055, 300};
constexpr control_place folder_list{240, 1200, 2055, 1980};
constexpr control_place file_list{2880, 360, 2295, 1890};
constexpr control_place name_box{2880, 2760, 2295, 270};

constexpr std::array<control_place, 3> buttons{{
    {6000, 360, 975, 375, "保存"},
    {6000, 1200, 975, 375, "開く"},
    {6000, 2520, 975, 375, "閉じる"},
}};

std::filesystem::path path_of(const QString& path) { return to_utf8(path); }

constexpr int path_role = Qt::UserRole;

// Mount points that are the system's own business, not places a user keeps files.
bool system_area(const QString& root) {
    for (const char* area : {"/boot", "/efi", "/snap", "/proc", "/sys", "/dev", "/run", "/var"}) {
        const QString a = QString::fromLatin1(area);
        if (root == a || root.startsWith(a + u'/')) {
            // Removable media are mounted under /run/media on some systems.
            return !root.startsWith(QStringLiteral("/run/media/"));
        }
    }
    return false;
}

// A volume as the user knows it: its label, or the last part of where it is mounted.
QString volume_name(const QStorageInfo& volume) {
    const QString root = volume.rootPath();
    QString name = volume.name();
    if (name.isEmpty()) name = QFileInfo(root).fileName();
    return name + QStringLiteral(" (") + root + u')';
}

// Whether a folder can be listed now: there, a folder, readable, on a volume that is ready.
bool can_open(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.isDir() && info.isReadable() && info.isExecutable() &&
           QStorageInfo(path).isReady();
}

}  // namespace

local_time local_time_of(const QDateTime& t) {
    const QDate d = t.date();
    const QTime c = t.time();
    return {d.year(), d.month(), d.day(), c.hour(), c.minute(), c.second()};
}

std::vector<drive_entry> mounted_drives() {
    std::vector<drive_entry> drives{
        {QStringLiteral("ホーム"), QDir::homePath()},
        {QStringLiteral("システム (/)"), QStringLiteral("/")},
    };
    QList<QStorageInfo> volumes = QStorageInfo::mountedVolumes();
    std::sort(volumes.begin(), volumes.end(), [](const QStorageInfo& a, const QStorageInfo& b) {
        return a.rootPath() < b.rootPath();
    });
    for (const QStorageInfo& v : volumes) {
        const QString root = v.rootPath();
        // Real disks and removable media only: a device, a folder (containers mount single
        // files too), not a read-only image, not already listed.
        if (!v.isValid() || !v.device().startsWith("/dev/") || !QFileInfo(root).isDir() ||
            v.fileSystemType() == "squashfs" || system_area(root))
            continue;
        if (std::any_of(drives.begin(), drives.end(),
                        [&](const drive_entry& d) { return d.path == root; }))
            continue;
        drives.push_back({volume_name(v), root});
    }
    return drives;
}

files::files(std::filesystem::path payslip_folder, files_host host, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      payslip_folder_(std::move(payslip_folder)),
      host_(std::move(host)),
      drive_source_(mounted_drives) {
    setAttribute(Qt::WA_DeleteOnClose);  // discarded when closed; the next command makes a new one
    setObjectName(QStringLiteral("files"));
    setWindowTitle(QStringLiteral("ファイル操作"));
    setFont(window_font());
    setFixedSize(px(client_width), px(client_height));
    keep_on_screen(this);  // placed by the window system, then kept inside the screen

    for (int i = 0; i < int(headings.size()); ++i) {
        Label1[i] = new_caption(this, to_qstring(headings[i].text), place_of(headings[i]));
        Label1[i]->setObjectName(indexed("Label1", i));
    }
    build_drive_list();
    build_folder_list();
    build_file_list();
    build_name_and_buttons();

    file_pattern_ = QStringLiteral("*.dat;*.bak");
    point_at_payslip_folder();
}

void files::build_drive_list() {
    Drive1 = new QComboBox(this);
    Drive1->setObjectName(QStringLiteral("Drive1"));
    Drive1->setGeometry(place_of(drive_list));
    connect(Drive1, &QComboBox::currentIndexChanged, this, [this] {
        if (!listing_) on_Drive1_change();
    });
    // Choosing the first entry again, while the folder list shows some other folder, also
    // brings it back to the payslip folder.
    connect(Drive1, &QComboBox::activated, this, [this](int index) {
        if (!listing_ && index == 0) on_Drive1_change();
    });
}

void files::build_folder_list() {
    Dir1 = new QTreeWidget(this);
    Dir1->setObjectName(QStringLiteral("Dir1"));
    Dir1->setGeometry(place_of(folder_list));
    Dir1->setHeaderHidden(true);
    Dir1->setRootIsDecorated(false);  // always open: the path down, then the folders inside
    Dir1->setItemsExpandable(false);
    Dir1->setIndentation(8);
    // Every level is open and stays open: no branch marks to suggest otherwise.
    Dir1->setStyleSheet(QStringLiteral("QTreeView::branch { image: none; border-image: none; }"));
    Dir1->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Dir1->header()->setStretchLastSection(false);
    connect(Dir1, &QTreeWidget::itemActivated, this,
            [this](QTreeWidgetItem* item) { on_Dir1_activated(item); });
}

void files::build_file_list() {
    File1 = new QListWidget(this);
    File1->setObjectName(QStringLiteral("File1"));
    File1->setGeometry(place_of(file_list));
    connect(File1, &QListWidget::itemClicked, this, [this] { on_File1_click(); });
    // Moving through the list by keys chooses a file as a click does.
    connect(File1, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!listing_ && row >= 0) on_File1_click();
    });
}

void files::build_name_and_buttons() {
    // A freshly made dialog asks for a name to open until a command turns it to saving.
    Label3 = new_caption(this, QStringLiteral("入力するファイル名"), place_of(name_label));
    Label3->setObjectName(QStringLiteral("Label3"));
    Text1 = new_box(this, QStringLiteral("Text1"), place_of(name_box));

    const auto button = [this](int i) {
        return new_button(this, QStringLiteral("Command%1").arg(i + 1), to_qstring(buttons[i].text),
                          place_of(buttons[i]));
    };
    Command1 = button(0);
    Command2 = button(1);
    Command3 = button(2);
    connect(Command1, &QPushButton::clicked, this, [this] { on_Command1_click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { on_Command2_click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { on_Command3_click(); });
}

// --- the three lists ---

void files::set_drive_source(std::function<std::vector<drive_entry>()> source) {
    drive_source_ = std::move(source);
}

void files::list_drives() {
    listing_ = true;
    Drive1->clear();
    Drive1->addItem(QStringLiteral("給与明細のフォルダ"), to_qstring(payslip_folder_.string()));
    for (const drive_entry& d : drive_source_()) Drive1->addItem(d.name, d.path);
    Drive1->setCurrentIndex(0);
    listing_ = false;
}

void files::point_at_payslip_folder() {
    list_drives();
    set_dir_path(to_qstring(payslip_folder_.string()));
}

void files::on_Drive1_change() {
    const int chosen = Drive1->currentIndex();
    if (chosen <= 0) {  // the first entry always leads to the payslip folder
        set_dir_path(to_qstring(payslip_folder_.string()));
        return;
    }
    const QString path = Drive1->itemData(chosen).toString();
    if (can_open(path)) {
        set_dir_path(path);
        return;
    }
    warn(this, QStringLiteral("注意"), QStringLiteral("ドライブの準備が出来ていません。"));
    listing_ = true;
    Drive1->setCurrentIndex(0);
    listing_ = false;
    set_dir_path(to_qstring(payslip_folder_.string()));
}

void files::set_dir_path(const QString& path) {
    dir_path_ = QDir::cleanPath(QDir(path).absolutePath());
    list_folders();
    set_file_path(dir_path_);  // the folder change: the file list follows the folder list
}

// The folder list as the user reads it: from "/" down to the open folder, each inside the one
// before, then the folders inside the open folder.
void files::list_folders() {
    listing_ = true;
    Dir1->clear();
    const QIcon open_icon = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed_icon = style()->standardIcon(QStyle::SP_DirIcon);
    auto* item = new QTreeWidgetItem(Dir1, {QStringLiteral("/")});
    item->setIcon(0, open_icon);
    item->setData(0, path_role, QStringLiteral("/"));
    QString so_far;
    for (const QString& part : dir_path_.split(u'/', Qt::SkipEmptyParts)) {
        so_far += u'/' + part;
        item = new QTreeWidgetItem(item, {part});
        item->setIcon(0, open_icon);
        item->setData(0, path_role, so_far);
    }
    QTreeWidgetItem* open_folder = item;
    const QStringList inside = QDir(dir_path_).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : inside) {
        auto* child = new QTreeWidgetItem(open_folder, {name});
        child->setIcon(0, closed_icon);
        child->setData(0, path_role, QDir(dir_path_).filePath(name));
    }
    Dir1->expandAll();
    Dir1->setCurrentItem(open_folder);
    Dir1->scrollToItem(open_folder);
    listing_ = false;
}

void files::on_Dir1_activated(QTreeWidgetItem* item) {
    if (!item || listing_) return;
    const QString path = item->data(0, path_role).toString();
    if (!can_open(path)) {
        warn(this, QStringLiteral("注意"), QStringLiteral("このフォルダは開けません。"));
        list_folders();
        return;
    }
    set_dir_path(path);
}

void files::set_file_path(const QString& path) {
    file_path_ = path;
    list_files();
}

void files::set_file_pattern(const QString& pattern) {
    file_pattern_ = pattern;
    list_files();
}

void files::list_files() {
    listing_ = true;
    File1->clear();
    QStringList patterns;
    for (const QString& p : file_pattern_.split(u';', Qt::SkipEmptyParts)) {
        const QString trimmed = p.trimmed();
        // "*.*" means every file, with or without a dot in its name.
        patterns << (trimmed == QLatin1String("*.*") ? QStringLiteral("*") : trimmed);
    }
    // Names match their pattern whatever their case (2010-3.DAT is a payslip file too). Each
    // row keeps the name as the file system holds it: a name that is not UTF-8 is shown with
    // stand-ins for what cannot be read, and still opens. A save's temporary file is never the
    // user's to open, whatever the pattern.
    std::vector<std::string> wanted;
    for (const QString& p : patterns) wanted.push_back(to_utf8(p));
    std::vector<std::pair<QString, std::string>> rows;
    for (std::string& name : files_matching(path_of(file_path_), wanted))
        if (!is_temporary_name(name)) rows.emplace_back(QString::fromUtf8(name), std::move(name));
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (const auto& [shown, name] : rows) {
        auto* item = new QListWidgetItem(shown, File1);
        item->setData(path_role, QByteArray::fromStdString(name));
    }
    File1->setCurrentRow(-1);
    File1->clearSelection();
    listing_ = false;
}

void files::on_File1_click() {
    const QList<QListWidgetItem*> chosen = File1->selectedItems();
    if (!chosen.isEmpty()) Text1->setText(chosen.front()->text());  // the name, never the folder
}

// After a file was written: the list read again for every file of the folder, the new one and
// any backup among them.
void files::refresh_after_save() {
    file_path_ = dir_path_;
    file_pattern_ = QStringLiteral("*.*");
    list_files();
}

// --- what the main window's commands set ---

void files::set_name(const QString& name) { Text1->setText(name); }

void files::set_name_label(const QString& text) { Label3->setText(text); }

void files::turn_to_saving() {
    Command1->setText(QStringLiteral("保存"));
    Command1->setVisible(true);
    Command2->setVisible(false);
}

void files::turn_to_opening() {
    Command1->setVisible(false);
    Command2->setText(QStringLiteral("開く"));
    Command2->setVisible(true);
}

// --- saving and opening ---

void files::on_Command1_click()  // 保存
{
    const QString name = Text1->text();
    // No name, or a name with a folder in it, which would write somewhere other than the folder
    // the user sees.
    // A lone surrogate (pasted from a broken text) would become "?": it is checked as what it
    // is, a character that cannot be read.
    const io_result usable =
        check_payslip_name(name.isValidUtf16() ? to_utf8(name) : std::string("\xEF\xBF\xBD"));
    if (!usable) {
        warn(this, QStringLiteral("警告"), to_qstring(usable.detail()));
        return;
    }
    const std::filesystem::path file = path_of(dir_path_) / to_utf8(name);
    // Only a name that is there asks; one the file system refuses says why at once.
    const result<name_holds> there = look_up_name(file);
    if (!there) {
        warn(this, QStringLiteral("警告"), to_qstring(there.detail()));
        return;
    }
    if (*there == name_holds::folder) {
        warn(this, QStringLiteral("警告"),
             QStringLiteral("同じ名前のフォルダがあります。別のファイル名を入力して下さい。"));
        return;
    }
    const bool exists = *there != name_holds::nothing;
    if (host_.may_save && !host_.may_save(this)) return;
    if (exists && !ask_yes_no(this, QStringLiteral("注意"),
                              QStringLiteral("すでに同じファイル名が存在します。上書きしますか？")))
        return;
    // The old content goes to its backup only once the new content is safely on disk; a save
    // that fails leaves the old file and its old backup as they were.
    const io_result saved = save_payslip_file(file, host_.workspace(), exists);
    if (!saved) {
        warn(this, QStringLiteral("警告"),
             QStringLiteral("ファイルに保存できませんでした。\n") + to_qstring(saved.detail()));
        refresh_after_save();
        return;
    }
    warn(this, QStringLiteral("確認"), QStringLiteral("ファイルに保存しました。"));
    refresh_after_save();
}

void files::on_Command2_click()  // 開く
{
    const QList<QListWidgetItem*> chosen = File1->selectedItems();
    if (chosen.isEmpty()) {
        warn(this, QStringLiteral("注意"),
             QStringLiteral("ファイルリストからファイルを選んで下さい。"
                            "リストにない場合は、ファイルは開けません。"));
        return;
    }
    const std::filesystem::path file =
        path_of(dir_path_) / chosen.front()->data(path_role).toByteArray().toStdString();
    const QString unreadable = QStringLiteral("ファイルから読み込めませんでした。");

    const result<int> count = count_payslip_values(file);
    if (!count) {
        warn(this, QStringLiteral("注意"), unreadable + u'\n' + to_qstring(count.detail()));
        return;
    }
    if (*count != payslip_file_values) {
        Text1->setText(QStringLiteral("データ数不一致"));
        warn(this, QStringLiteral("注意"), unreadable);
        return;
    }
    Text1->clear();
    if (!ask_yes_no(this, QStringLiteral("注意"),
                    QStringLiteral("最新のデータがファイルから読み込んだデータに書き替わります。"
                                   "大丈夫ですね。")))
        return;

    // Every value is checked before anything is shown: a bad file changes nothing.
    const result<payslip_workspace> opened = load_payslip_file(file);
    if (!opened) {
        warn(this, QStringLiteral("注意"), unreadable + u'\n' + to_qstring(opened.detail()));
        return;
    }
    // The workspace as it stands is kept first, so that opening never loses a month.
    const std::filesystem::path backup_folder = payslip_folder_ / "backup";
    const result<std::filesystem::path> kept =
        keep_open_backup(backup_folder, host_.workspace(), local_time_of(host_.now()),
                         permissions_of(host_.workspace_file));
    if (!kept && !ask_yes_no(this, QStringLiteral("注意"),
                             QStringLiteral("開く前の内容をバックアップに残せませんでした。\n") +
                                 to_qstring(kept.detail()) +
                                 QStringLiteral("\nバックアップを残さずにファイルを開きますか？")))
        return;

    const io_result stored = host_.show_opened(*opened);
    // The folder list shows the backup folder once it exists; a list of it shows the new copy.
    list_folders();
    if (path_of(file_path_) == backup_folder) list_files();
    if (!stored) {
        warn(this, QStringLiteral("警告"),
             QStringLiteral("ファイルを開きましたが、最新のデータを保存できませんでした。\n") +
                 to_qstring(stored.detail()));
        return;
    }
    warn(this, QStringLiteral("確認"),
         QStringLiteral("ファイルを開いて、最新のデータも書き替えました。"));
}

void files::on_Command3_click()  // 閉じる: no file stays open between commands; just close
{
    close();
}
