// A program folder of its own for each test: a temporary folder, with or without the tax tables.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

class program_folder {
public:
    enum tax_table_file { with_tax_table, without_tax_table, with_every_table };
    // The folder holds a copy of the shipped gensen.csv unless asked not to; with_every_table
    // adds the tables of the editions from 2020 (gensen-2020.csv, gensen-2026.csv and their
    // formula files), as the program is installed.
    explicit program_folder(tax_table_file table = with_tax_table);

    [[nodiscard]] std::filesystem::path path() const { return dir_.path(); }
    [[nodiscard]] std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    // The names of everything in the folder, sorted: what a run has left behind.
    [[nodiscard]] std::vector<std::string> names() const { return dir_.names(); }

private:
    temp_folder dir_;
};
