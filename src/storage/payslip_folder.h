// Every payslip file in the payslip folder and its subfolders, read with the same checks as
// opening one, for the year's books: the files read, and each file that could not be read with
// its reason.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/year_books.h"

// A file of the payslip folder that was left out, and why, in Japanese.
struct unread_payslip_file {
    std::string name;  // below the payslip folder: "2026/2026-1.dat"
    std::string reason;
};

struct payslip_folder_scan {
    std::vector<payslip_source> sources;  // by name
    std::vector<unread_payslip_file> unread;
};

// Reads every payslip file below `folder`: every file but hidden ones (a name starting with "."),
// backups (a name ending in ".bak", or holding ".bak." as 2010-3.bak.old does), copies being
// written (".new"), and the folder "backup" of copies kept before an open. A file is read as
// ファイル→開く reads it (load_payslip_file; a file of another number of values than 160 is
// said so, as the open dialog says "データ数不一致"). A file, or a folder, that cannot be read is
// listed with its reason and the rest is read all the same. A missing folder gives nothing.
[[nodiscard]] payslip_folder_scan scan_payslip_folder(const std::filesystem::path& folder);

// Whether a file of the payslip folder is one the scan reads, by its name.
[[nodiscard]] bool is_scanned_name(const std::string& name);
