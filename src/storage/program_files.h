// What the program reads when it starts: the tax tables from the shipped files, the settings file
// and the workspace file from its data, with the notes the user must read about any of them.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "model/pay_calc.h"
#include "model/pay_day.h"
#include "model/payslip.h"
#include "model/tax.h"
#include "storage/edition_files.h"
#include "storage/program_places.h"

// The monthly tax tables read from the shipped files.
struct program_tables {
    std::optional<tax_table> table;  // nullopt when gensen.csv could not be read
    // The tables of the editions from 2020 (gensen-2020.csv, gensen-2026.csv and their formula
    // files); each edition only matters to the years that use it.
    loaded_edition reiwa2, reiwa8;
};

// The tables as a calculation takes them, each null when it could not be loaded.
[[nodiscard]] pay_tables calculation_tables(const program_tables& tables);
// The file to name when the table of `edition` cannot be used: gensen.csv, or the edition's file
// that is missing or unusable.
[[nodiscard]] std::string unusable_table_file(const program_tables& tables, tax_edition edition);

struct start_files : program_tables {
    // The settings file's values (or the defaults) and the workspace file's texts, year and
    // month (or the initial contents).
    payslip_workspace workspace = initial_workspace();
    // True when jyoho.dat was read; otherwise the year and month boxes show their first-start
    // texts with no entry chosen.
    bool texts_read = false;
    // The shop's pay day from shikyubi.dat, or 当月 when there is none.
    pay_day day;
    std::vector<std::string> notes;  // Japanese, one message box each, in this order
};

// Clears the leftovers of saves stopped half way (see clear_leftovers) from the data folder, its
// payslip folder files/ and files/backup/. Reads gensen.csv, then the tables of the editions from
// 2020, from `places.shipped`, then settei.dat, jyoho.dat and shikyubi.dat from `places.data`. An
// edition's file that is there but cannot be used is told, naming it; a missing one is not (a
// calculation that needs it says so). A missing settings or workspace file is a first start. A
// file that cannot be read (or is no regular file of a sane size) is moved aside
// (jyoho.dat.bad1, …) so that no later save overwrites what it holds, that file's defaults apply,
// and a note says which file, why, and where it went. Never fails: the program always starts.
[[nodiscard]] start_files load_program_files(const program_places& places);
// The same with every file in one folder, as in a portable run.
[[nodiscard]] start_files load_program_files(const std::filesystem::path& folder);
