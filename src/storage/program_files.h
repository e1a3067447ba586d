// What the program reads from its own folder when it starts: the tax table, the settings file
// and the workspace file, with the notes the user must read about any of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/payslip.h"
#include "model/tax.h"

struct start_files {
    // The settings file's values (or the defaults) and the workspace file's texts, year and
    // month (or the initial contents).
    payslip_workspace workspace = initial_workspace();
    // True when jyoho.dat was read; otherwise the year and month boxes show their first-start
    // texts with no entry chosen.
    bool texts_read = false;
    std::optional<tax_table> table;  // nullopt when gensen.csv could not be read
    std::vector<std::string> notes;  // Japanese, one message box each, in this order
};

// Reads gensen.csv, then settei.dat, then jyoho.dat from `folder`. A missing settings or
// workspace file is a first start. A file that cannot be read is moved aside (jyoho.dat.bad1, …)
// so that no later save overwrites what it holds, that file's defaults apply, and a note says
// which file, why, and where it went. Never fails: the program always starts.
[[nodiscard]] start_files load_program_files(const std::filesystem::path& folder);
