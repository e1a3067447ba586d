// A month that could not be saved when the session ended: kept as a payslip file in a folder of
// the user's, with a hidden note beside it until the user has been told where it is. Likewise the
// texts that a save at the session's end had to store otherwise than typed, kept whole.
#pragma once

#include <sys/types.h>

#include <cstddef>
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
// note beside it (.2026-12-13_154501.dat.untold). The file is no more open than `most_open`
// allows (the umask applies too). Fails, with each folder's reason, when no folder takes the
// file.
[[nodiscard]] result<rescued_month> rescue_month(const std::vector<std::filesystem::path>& folders,
                                                 const payslip_workspace& ws, const local_time& now,
                                                 mode_t most_open = 0666);

// Keeps the texts `replaced` whole, as they were typed and as they were stored, in a UTF-8 text
// file named from `now` (2026-12-13_154501_元の文字.txt) in the first of `folders` that takes it,
// as rescue_month() keeps a month; its note holds a short account of them (see
// replaced_texts_account). Fails, with each folder's reason, when no folder takes the file.
[[nodiscard]] result<rescued_month> keep_replaced_texts(
    const std::vector<std::filesystem::path>& folders, const std::vector<replaced_text>& replaced,
    const local_time& now, mode_t most_open = 0666);

// The largest note that is read back.
inline constexpr std::size_t largest_note = 64 * 1024;

// A short account of replaced texts, a line each (the first ten, then how many more): the box,
// and the text as typed and as stored, each shortened.
[[nodiscard]] std::string account_of(const std::vector<replaced_text>& replaced);

// The kept months and kept texts in `folders` that the user has not yet been told about, oldest
// first. A note whose file has gone (moved or deleted by the user) is dropped.
[[nodiscard]] std::vector<std::filesystem::path> untold_rescued_months(
    const std::vector<std::filesystem::path>& folders);

// Whether `file`, one of those, holds replaced texts rather than a month.
[[nodiscard]] bool holds_replaced_texts(const std::filesystem::path& file);
// The account kept in the note beside a file of replaced texts; empty when it cannot be read.
[[nodiscard]] std::string replaced_texts_account(const std::filesystem::path& file);

// The user has been told where `file` is: its note goes. Fails when the note cannot be removed
// (then the next start tells again).
[[nodiscard]] io_result told_about_rescued_month(const std::filesystem::path& file);
