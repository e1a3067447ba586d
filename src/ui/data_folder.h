// The user's data folder of an installed run: where it is, made private at start, and at its
// first start the offer to copy the data files of a portable run into it.
#pragma once

#include <filesystem>
#include <functional>

#include "storage/program_places.h"

// The user's data folder of an installed run (QStandardPaths::AppDataLocation for the program's
// name: ~/.local/share/payslip, or $XDG_DATA_HOME/payslip). Empty when the system names none.
[[nodiscard]] std::filesystem::path user_data_folder();

// Makes the data folder of an installed run, private (make_data_folder). When it cannot be made
// the user is told why; the program still starts, and says so again at its first save.
void make_data_folder_or_warn(const program_places& places);

// Asks for a folder; empty when the user cancels.
using folder_chooser = std::function<std::filesystem::path()>;
// The folder chooser of the copy offer, starting in the home folder.
[[nodiscard]] std::filesystem::path choose_portable_folder();

// At the first start of an installed run (a data folder without data files, where the copy was
// never offered), asks whether the data of a portable run should be copied in. For Yes, `choose`
// asks for the folder; a folder without jyoho.dat, or a copy that fails, is said plainly and the
// folder asked for again; cancelling the chooser starts empty. No starts empty. Either way the
// question is not asked again. The copy never moves or deletes anything (copy_portable_data).
void offer_portable_data(const program_places& places,
                         const folder_chooser& choose = choose_portable_folder);
