// The user's data folder of an installed run, and the offer to copy a portable run's data.
#include "ui/data_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <QString>
#include <system_error>

#include "storage/portable_copy.h"
#include "ui/message_box.h"
#include "ui/text.h"

namespace {

QString path_text(const std::filesystem::path& path) { return to_qstring(path.string()); }

// The folder chosen until it holds data that could be copied, or the chooser is cancelled.
// Returns the folder copied from, or an empty path.
std::filesystem::path copy_from_chosen_folder(const std::filesystem::path& data,
                                              const folder_chooser& choose) {
    for (;;) {
        const std::filesystem::path from = choose();
        if (from.empty()) return {};
        if (!holds_portable_data(from)) {
            warn(nullptr, QStringLiteral("注意"),
                 QStringLiteral("選んだフォルダ\n%1\nには jyoho.dat がありません。\n"
                                "これまで給与明細を使っていたフォルダ（jyoho.dat があるフォルダ）"
                                "を選んで下さい。")
                     .arg(path_text(from)));
            continue;
        }
        const result<std::vector<std::string>> copied = copy_portable_data(from, data);
        if (copied) return from;
        warn(nullptr, QStringLiteral("警告"),
             QStringLiteral("データを写せませんでした。\n%1\n"
                            "写しかけたファイルは消しました。元のファイルはそのまま残っています。")
                 .arg(to_qstring(copied.why().detail)));
    }
}

}  // namespace

std::filesystem::path user_data_folder() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (folder.isEmpty()) return {};
    return QDir::cleanPath(folder).toStdString();
}

void make_data_folder_or_warn(const program_places& places) {
    const io_result made = make_data_folder(places);
    if (made) return;
    warn(nullptr, QStringLiteral("警告"),
         QStringLiteral("データを置くフォルダ\n%1\nを作れませんでした。\n%2\n"
                        "このままでは入力した内容を保存できません。")
             .arg(path_text(places.data), to_qstring(made.detail())));
}

std::filesystem::path choose_portable_folder() {
    const QString folder = QFileDialog::getExistingDirectory(
        nullptr, QStringLiteral("これまでのデータがあるフォルダを選んで下さい"), QDir::homePath());
    return folder.isEmpty() ? std::filesystem::path() : std::filesystem::path(folder.toStdString());
}

void offer_portable_data(const program_places& places, const folder_chooser& choose) {
    std::error_code ec;  // a data folder that could not be made has been said already
    if (!places.installed || !std::filesystem::is_directory(places.data, ec) ||
        copy_was_offered(places.data) || !data_files_in(places.data).empty())
        return;
    const bool wanted = ask_yes_no(
        nullptr, QStringLiteral("注意"),
        QStringLiteral("給与明細のデータは、このユーザーのフォルダ\n%1\nに置きます。\n\n"
                       "これまで別のフォルダ（プログラムと同じフォルダ）で給与明細を"
                       "使っていましたか？\n"
                       "「はい」を選ぶと、そのフォルダを選んで、データ（jyoho.dat、settei.dat、"
                       "files フォルダなど）をここへ写します。元のファイルはそのまま残ります。\n"
                       "「いいえ」を選ぶと、空の状態で始めます。\n"
                       "この質問は一度だけです。")
            .arg(path_text(places.data)));
    const std::filesystem::path from =
        wanted ? copy_from_chosen_folder(places.data, choose) : std::filesystem::path();
    // A note that cannot be written only means the question may come once more.
    (void)note_copy_offered(
        places.data, from.empty() ? std::string("declined") : "copied from " + from.string());
}
