// The main window when the session ends without the user closing it: a termination signal or a
// logout. Nobody may be there to answer, so the save keeps everything it can: a text the files
// cannot hold is stored with stand-ins and kept whole elsewhere, a month that cannot be saved is
// kept in a folder of the user's, and the next start tells of both.
#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <cstdio>
#include <string>
#include <utility>

#include "storage/rescued_month.h"
#include "storage/safe_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "ui/files.h"
#include "ui/form1.h"
#include "ui/text.h"

namespace {

std::filesystem::path path_of(const QString& path) { return path.toStdString(); }

// Where a month that could not be saved is kept, in the order tried: a folder the user reaches
// through ファイル→開く… from ホーム, then one in the program's own data folder, for a home
// folder that refuses.
std::vector<std::filesystem::path> rescue_folders() {
    std::vector<std::filesystem::path> folders{path_of(QDir::homePath()) / "給与明細の控え"};
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!data.isEmpty()) folders.push_back(path_of(data) / "控え");
    return folders;
}

// Standard error is all there is once the windows are gone: each line names the program.
void tell_standard_error(const std::string& text) {
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        std::fprintf(stderr, "給与明細: %s\n", text.substr(start, end - start).c_str());
    std::fprintf(stderr, "給与明細: %s\n", text.substr(start).c_str());
    std::fflush(stderr);
}

// Whether the payslip file dialog can show the file: no folder on its way is hidden.
bool reachable_in_dialog(const std::filesystem::path& file) {
    for (const std::filesystem::path& part : file.parent_path())
        if (part.string().starts_with('.')) return false;
    return true;
}

}  // namespace

void Form1::end_session() {
    save_year_end_windows();
    save_unattended();
    session_ending_ = true;
    close();
    QCoreApplication::quit();
}

bool Form1::save_before_session_ends(const std::function<bool()>& may_ask) {
    save_year_end_windows();
    const io_result saved = filesave();
    if (saved) return true;
    if (may_ask()) {
        if (!may_close_unsaved(saved)) return false;
    } else {
        save_unattended();
    }
    settled_at_logout_ = read_boxes();
    return true;
}

void Form1::save_unattended() {
    chk_set();
    payslip_workspace ws = read_boxes();
    const std::vector<replaced_text> replaced = make_storable(ws);
    // What is kept elsewhere is private as the data files are.
    const mode_t most_open = permissions_of(folder_ / "jyoho.dat");
    const local_time now = local_time_of(now_());
    // The texts as typed are kept before the files take their stand-ins.
    if (!replaced.empty()) keep_typed_texts(replaced, now, most_open);
    const io_result texts = save_workspace(folder_ / "jyoho.dat", ws);
    const io_result settings = save_settings(folder_ / "settei.dat", ws);
    if (texts && settings) return;
    rescue_unsaved_month(texts ? settings : texts, ws, now, most_open);
}

void Form1::keep_typed_texts(const std::vector<replaced_text>& replaced, const local_time& now,
                             mode_t most_open) {
    tell_standard_error("保存できない文字を「〓」などに置き換えて保存します。\n" +
                        account_of(replaced));
    const result<rescued_month> kept =
        keep_replaced_texts(rescue_folders(), replaced, now, most_open);
    if (!kept) {
        // Standard error is the last place left: the texts go there whole.
        std::string texts;
        for (const replaced_text& r : replaced) texts += "\n" + r.where + ": " + r.typed;
        tell_standard_error("入力していた元の文字を残せませんでした。\n" + kept.detail() +
                            "\n入力していた元の文字:" + texts);
        return;
    }
    tell_standard_error("入力していた元の文字を " + kept->file.string() + " に残しました。");
    if (!kept->note_failure.empty())
        tell_standard_error("次の起動で知らせるための印を残せませんでした: " + kept->note_failure);
}

void Form1::rescue_unsaved_month(const io_result& saved, const payslip_workspace& ws,
                                 const local_time& now, mode_t most_open) {
    tell_standard_error("データを保存できませんでした。\n" + saved.detail());
    const result<rescued_month> kept = rescue_month(rescue_folders(), ws, now, most_open);
    if (!kept) {
        tell_standard_error("入力していた内容をほかの場所にも残せませんでした。\n" + kept.detail());
        return;
    }
    tell_standard_error("入力していた内容を " + kept->file.string() + " に残しました。");
    if (!kept->note_failure.empty())
        tell_standard_error("次の起動で知らせるための印を残せませんでした: " + kept->note_failure);
}

void Form1::find_rescued_months() {
    for (const std::filesystem::path& folder : rescue_folders()) clear_leftovers(folder);
    for (const std::filesystem::path& file : untold_rescued_months(rescue_folders())) {
        QString note;
        if (holds_replaced_texts(file)) {
            note = QStringLiteral(
                "前回の終了のときに、保存できない文字を「〓」などに置き換えて"
                "保存しました。\n");
            const std::string account = replaced_texts_account(file);
            if (!account.empty()) note += to_qstring(account) + u'\n';
            note += QStringLiteral("入力していた元の文字は、次のファイルに残しました。\n") +
                    to_qstring(file.string());
        } else {
            note = QStringLiteral(
                       "前回の終了のときにデータを保存できなかったため、入力していた"
                       "内容を次のファイルに残しました。\n") +
                   to_qstring(file.string());
            if (reachable_in_dialog(file))
                note += QStringLiteral("\nファイル→開く…で、このファイルを開けます。");
        }
        start_notes_ << note;
        rescued_untold_.push_back(file);
    }
}

void Form1::forget_told_rescued_months() {
    for (const std::filesystem::path& file : std::exchange(rescued_untold_, {})) {
        const io_result told = told_about_rescued_month(file);
        if (!told) tell_standard_error(told.detail() + "（次の起動でもう一度知らせます）");
    }
}
