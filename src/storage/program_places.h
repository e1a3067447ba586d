// Where the program keeps its data files and where it finds the files shipped with it: beside
// the executable in a portable run, or the installed share folder for the shipped files.
#pragma once

#include <filesystem>

struct program_places {
    // jyoho.dat, settei.dat, the lock, the payslip folder files/ and the year-end declarations:
    // read and written.
    std::filesystem::path data;
    // The tax tables (gensen*.csv), help.dat, year-end/ and manual/: only read.
    std::filesystem::path shipped;
};

// The folder of the shipped files for an executable in `program_folder`: the program's folder
// itself when it holds gensen.csv (a portable run, as build/app), otherwise the installed share
// folder beside it (<prefix>/share/payslip for <prefix>/bin) when that holds gensen.csv. When
// neither does, the program's folder, so that start-up names the missing table there.
[[nodiscard]] std::filesystem::path shipped_files_folder(
    const std::filesystem::path& program_folder);

// The places of a run of the executable in `program_folder`. The data stay in the program's
// folder; the shipped files are found by shipped_files_folder().
[[nodiscard]] program_places places_of_program(const std::filesystem::path& program_folder);
