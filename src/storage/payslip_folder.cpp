// Reading the whole payslip folder for the year's books.
#include "storage/payslip_folder.h"

#include <algorithm>
#include <chrono>
#include <system_error>

#include "storage/payslip_file.h"
#include "storage/safe_file.h"

namespace {

// The folder of copies kept before an open (files/backup/): never the user's months.
constexpr const char* open_backup_folder = "backup";

// The path of a file found below `folder`, from `folder` on ("2026/2026-1.dat"): found by the
// walk, it always starts with the folder's own path.
std::string relative_name(const std::filesystem::path& file, const std::filesystem::path& folder) {
    const std::string whole = file.generic_string();
    const std::string top = folder.generic_string();
    if (whole == top) return file.filename().generic_string();
    if (whole.starts_with(top) && whole.size() > top.size())
        return whole.substr(top.size() + (top.ends_with('/') ? 0 : 1));
    return whole;
}

// The reason a file is not a readable payslip file, as the open dialog would find it: the
// counting pass first names a file of another size; otherwise the loading pass says what is wrong.
std::string unreadable_reason(const std::filesystem::path& file, const std::string& load_detail) {
    const result<int> count = count_payslip_values(file);
    if (count && *count != payslip_file_values)
        return "データ数不一致（値が " + std::to_string(*count) +
               (*count >= payslip_count_cap ? " 個以上" : " 個") + "、明細のファイルは " +
               std::to_string(payslip_file_values) + " 個）";
    return load_detail;
}

std::int64_t changed_of(const std::filesystem::path& file) {
    std::error_code ec;
    const auto when = std::filesystem::last_write_time(file, ec);
    if (ec) return 0;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(when.time_since_epoch()).count();
}

}  // namespace

bool is_scanned_name(const std::string& name) {
    if (name.empty() || name.front() == '.') return false;
    if (name.ends_with(".bak") || name.find(".bak.") != std::string::npos) return false;
    return !name.ends_with(".new");
}

namespace {

// Gathers the scanned files of `dir` and its subfolders into `files`; a folder that cannot be
// listed goes into `unread`, and the rest goes on.
void gather_files(const std::filesystem::path& dir, const std::filesystem::path& top,
                  std::vector<std::filesystem::path>& files,
                  std::vector<unread_payslip_file>& unread) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    const auto cannot_list = [&] {
        unread.push_back({relative_name(dir, top) + "/",
                          "フォルダの中を読めませんでした: " + disk_error_text(ec.value())});
    };
    if (ec) return cannot_list();
    std::vector<std::filesystem::path> folders;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (it->is_directory(kind)) {
            // Links to folders are not followed: a link could lead in a circle.
            if (name.front() != '.' && !(dir == top && name == open_backup_folder) &&
                !it->is_symlink(kind))
                folders.push_back(it->path());
        } else if (is_scanned_name(name) && it->is_regular_file(kind)) {
            files.push_back(it->path());
        }
    }
    if (ec) cannot_list();
    for (const std::filesystem::path& sub : folders) gather_files(sub, top, files, unread);
}

}  // namespace

payslip_folder_scan scan_payslip_folder(const std::filesystem::path& folder) {
    payslip_folder_scan scan;
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return scan;
    std::vector<std::filesystem::path> files;
    gather_files(folder, folder, files, scan.unread);
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files) {
        result<payslip_workspace> ws = load_payslip_file(file);
        const std::string name = relative_name(file, folder);
        if (!ws) {
            scan.unread.push_back({name, unreadable_reason(file, ws.detail())});
            continue;
        }
        scan.sources.push_back({name, changed_of(file), false, std::move(ws).value()});
    }
    return scan;
}
