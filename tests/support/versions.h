// Two versions of everything the program writes, for the tests that kill a save half way: each
// file on disk must always be one version or the other, never a mixture or a part.
#pragma once

#include <filesystem>
#include <string>

#include "model/payslip.h"

// Version 0 or 1 of the workspace: every text and setting differs between the two.
[[nodiscard]] payslip_workspace version(int which);
// The payslip file that save_version() keeps, in the payslip folder, and its backup.
inline const std::string kept_payslip = "files/2010-3.dat";
inline const std::string kept_backup = "files/2010-3.bak";

// Saves jyoho.dat and settei.dat of version `which` into `folder`, then the payslip file
// files/2010-3.dat with its backup of the version before, then a copy in files/backup/ as before
// a payslip file is opened; false when a save failed.
[[nodiscard]] bool save_version(const std::filesystem::path& folder, int which);
// The bytes of `file_name` (jyoho.dat, settei.dat, or a payslip file's name) as version `which`
// writes it.
[[nodiscard]] std::string version_bytes(const std::string& file_name, int which);
