// The data files of a portable run copied into the user's data folder, at the first installed
// start, and the note that the copy was offered, so that it is offered once.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/result.h"

// True when `folder` holds the data of a portable run: a jyoho.dat.
[[nodiscard]] bool holds_portable_data(const std::filesystem::path& folder);

// Copies the data files of the portable run in `from` into the data folder `to`: jyoho.dat,
// settei.dat, shikyubi.dat, nencho-<year>.dat and the payslip folder files/ with everything in
// it; not the lock, nor files set aside. Nothing in `from` is moved, changed or removed, and no
// file already in `to` is replaced. Each copy is written whole and is private: its source's
// permissions less the group's and others'. Returns the names copied at the top of `to`, sorted.
// Fails without a jyoho.dat in `from`, or when `from` is `to`; when a copy fails, the copies made
// so far are removed again (what `to` held before stays) and the result names the file and why.
[[nodiscard]] result<std::vector<std::string>> copy_portable_data(const std::filesystem::path& from,
                                                                  const std::filesystem::path& to);

// True once the copy was offered in the data folder `folder` (whatever the answer).
[[nodiscard]] bool copy_was_offered(const std::filesystem::path& folder);
// Notes in `folder` that the copy was offered, and the answer in a line: "declined" or
// "copied from <folder>".
[[nodiscard]] io_result note_copy_offered(const std::filesystem::path& folder,
                                          const std::string& answer);
