// A month that could not be saved when the session ended: kept as a payslip file in a folder of
// the user's, with a hidden note beside it until the user has been told where it is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/payslip.h"
#include "model/result.h"
#include "storage/payslip_file.h"

struct rescued_month {
    std::filesystem::path file;  // the payslip file that holds the month
    // Empty when the note beside it is written; otherwise why not: the next start will not tell.
    std::string note_failure;
};

// Keeps `ws` as a payslip file named from `now` (2026-12-13_154501.dat, or _2 ... when taken) in
// the first of `folders` that takes it, each made with its parents when missing, then leaves the
// note beside it (.2026-12-13_154501.dat.untold). Fails, with each folder's reason, when no
// folder takes the file.
[[nodiscard]] result<rescued_month> rescue_month(const std::vector<std::filesystem::path>& folders,
                                                 const payslip_workspace& ws,
                                                 const local_time& now);

// The kept months in `folders` that the user has not yet been told about, oldest first. A note
// whose file has gone (moved or deleted by the user) is dropped.
[[nodiscard]] std::vector<std::filesystem::path> untold_rescued_months(
    const std::vector<std::filesystem::path>& folders);

// The user has been told where `file` is: its note goes. Fails when the note cannot be removed
// (then the next start tells again).
[[nodiscard]] io_result told_about_rescued_month(const std::filesystem::path& file);
