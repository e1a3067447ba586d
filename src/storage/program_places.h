// Where the program keeps its data files and where it finds the files shipped with it. One rule
// decides both (places_of_program): a portable run keeps everything beside the executable, an
// installed run keeps its data in the user's own folder and reads the shipped files from the
// installed share folder.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/result.h"

struct program_places {
    // Every file the program writes: jyoho.dat, settei.dat, shikyubi.dat, the year-end
    // declarations nencho-<year>.dat, the lock payslip.lock and the payslip folder files/.
    // Each is this folder / its name, so that all of them follow the rule together.
    std::filesystem::path data;
    // The tax tables (gensen*.csv), help.dat, year-end/ and manual/: only read.
    std::filesystem::path shipped;
    // True for an installed run: `data` is the user's data folder, which may not exist yet.
    bool installed = false;
};

// The folder of the shipped files for an executable in `program_folder`: the program's folder
// itself when it holds gensen.csv (a portable run, as build/app), otherwise the installed share
// folder beside it (<prefix>/share/payslip for <prefix>/bin) when that holds gensen.csv. When
// neither does, the program's folder, so that start-up names the missing table there.
[[nodiscard]] std::filesystem::path shipped_files_folder(
    const std::filesystem::path& program_folder);

// The rule. A portable run, where the program's folder can be written and the shipped files are
// read from it (build/app, a folder copied to a USB stick), keeps its data beside the program as
// it always has. Any other run (an install under /usr or ~/.local, a read-only copy) keeps its
// data in `user_data_folder`, the user's own data folder (~/.local/share/payslip). An empty
// `user_data_folder` (no home folder known) leaves the data beside the program.
[[nodiscard]] program_places places_of_program(const std::filesystem::path& program_folder,
                                               const std::filesystem::path& user_data_folder);

// The rule itself, for a program folder whose shipped files are read from `shipped` and which
// can or cannot be written: what places_of_program() decides once it has looked.
[[nodiscard]] program_places places_by_rule(const std::filesystem::path& program_folder,
                                            std::filesystem::path shipped,
                                            bool program_folder_writable,
                                            const std::filesystem::path& user_data_folder);

// Makes the data folder of an installed run when it is not there yet, its parents as the umask
// gives and the folder itself private (mode 0700, set after it is made, whatever the umask), so
// that the files inside are the user's alone. A folder already there is left as it is. Nothing
// is done for a portable run.
[[nodiscard]] io_result make_data_folder(const program_places& places);

// The names of the data files a data folder holds, sorted: jyoho.dat, settei.dat, shikyubi.dat,
// nencho-<year>.dat, and files (the payslip folder). Not the lock, nor a file set aside.
[[nodiscard]] std::vector<std::string> data_files_in(const std::filesystem::path& folder);
