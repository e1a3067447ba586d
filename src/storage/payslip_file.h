// Payslip files: the whole workspace under a name of the user's choosing, 160 values: the 90 of
// jyoho.dat followed by the 70 of settei.dat. Also the backup kept beside a file before it is
// replaced, and the copies of the workspace kept in files/backup/ before a file is opened.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>

#include "model/payslip.h"
#include "model/result.h"
#include "storage/field_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"

constexpr int payslip_file_values = 160;
// The counting pass stops counting here: a file of 201 values or more counts as 201.
constexpr int payslip_count_cap = 201;
// How many copies of the workspace files/backup/ keeps before a file is opened.
constexpr int kept_open_backups = 20;
// The largest payslip file that is read or copied: a jyoho.dat and a settei.dat.
inline constexpr std::size_t largest_payslip_file = largest_workspace_file + largest_settings_file;

// A moment on the user's clock, for names made from the date and time.
struct local_time {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The 90 values of the workspace file, then the 70 of the settings file, from `ws` as it stands.
// Fails, naming the box and the character, on a text that cannot be stored.
[[nodiscard]] io_result write_payslip_file(std::ostream& out, const payslip_workspace& ws);
// The 160 values that `r` reads, checked all of them before any is used: a year or month
// outside its list, a flag or lock other than 0 or 1, dependents outside their list, a text
// where a number belongs, bytes that are not Shift_JIS, or values left over, fail naming the
// line. Every field of the workspace comes from the file.
[[nodiscard]] result<payslip_workspace> read_payslip_file(field_reader& r);

// The counting pass: reads the file value by value as texts up to its end and counts them,
// stopping at payslip_count_cap. Fails, naming the line, when a value cannot be read; the path's
// form names the file too.
[[nodiscard]] result<int> count_payslip_values(field_reader& r);
[[nodiscard]] result<int> count_payslip_values(const std::filesystem::path& file);
// The loading pass: the file read whole and checked (see read_payslip_file), one value a line as
// the program writes it (see expect_one_value_a_line). Fails naming the file and the line.
[[nodiscard]] result<payslip_workspace> load_payslip_file(const std::filesystem::path& file);

// The name of the backup kept beside a payslip file before it is replaced: the name up to and
// including its first ".", then "bak" (2010-3.dat gives 2010-3.bak). A name without "." gets
// ".bak" added (2010-3 gives 2010-3.bak). When that would be the file itself (2010-3.bak), ".bak"
// is added to the whole name (2010-3.bak.bak), so that a backup never overwrites its own file.
[[nodiscard]] std::string backup_name(std::string_view name);

// Whether `name` may be used as a payslip file's name in the folder the user sees: it must not
// be empty, hold a folder separator ("/", or "\" as typed from habit), or be "." or "..", which
// would put the file somewhere else; nor be a name the file list and other programs would not
// show plainly: one that starts with "." (".dat" alone), is not well-formed UTF-8 or holds the
// replacement character U+FFFD (a name that could not be read), holds a control character, or is
// blanks only. Fails with the reason in Japanese.
[[nodiscard]] io_result check_payslip_name(std::string_view name);

// Writes `ws` as a payslip file at `file`, safely (a new copy renamed over the old one). When
// `keep_backup` and a file is there, its old content is first copied, the same safe way, to its
// backup name beside it, just before the new content takes its place; if the backup cannot be
// made nothing is replaced. On any failure the old file and its old backup stay byte for byte,
// but for one case the failure then names: when the new content cannot take the file's place and
// the old backup cannot be put back from its copy aside, that copy is given the name
// 2010-3.bak.old (2010-3.bak.old2 ... when that is taken; its temporary name when no name can be
// given) and stays. A new file is no
// more open than `most_open` allows (the umask applies too).
[[nodiscard]] io_result save_payslip_file(const std::filesystem::path& file,
                                          const payslip_workspace& ws, bool keep_backup,
                                          mode_t most_open = 0666);

// The first of the names 2026-12-13_154501.dat, 2026-12-13_154501_2.dat ... (from `now`, with
// `ending` in place of ".dat" when given) that nothing in `folder` has taken; empty when none is
// left.
[[nodiscard]] std::filesystem::path stamped_name_in(const std::filesystem::path& folder,
                                                    const local_time& now,
                                                    std::string_view ending = ".dat");

// Before a payslip file is opened: keeps `ws` as a payslip file in `folder` (created when
// missing; its parent must exist), named from `now` as 2026-12-13_154501.dat, or
// 2026-12-13_154501_2.dat and so on when that name is taken, no more open than `most_open` (the
// permissions of the workspace file it copies) allows. Only once that copy is safely in place,
// deletes the oldest such files so that the newest kept_open_backups stay, the new one among
// them whatever its name. Only files named this way are ever deleted. Returns the new file's
// path; fails when the folder or the file cannot be made, and then deletes nothing. A failed
// clean-up is no failure.
[[nodiscard]] result<std::filesystem::path> keep_open_backup(const std::filesystem::path& folder,
                                                             const payslip_workspace& ws,
                                                             const local_time& now,
                                                             mode_t most_open = 0666);
