// A program folder of its own for each test: a temporary folder, with or without the tax table.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/files.h"

class program_folder {
public:
    enum tax_table_file { with_tax_table, without_tax_table };
    // The folder holds a copy of the shipped gensen.csv unless asked not to.
    explicit program_folder(tax_table_file table = with_tax_table);

    [[nodiscard]] std::filesystem::path path() const { return dir_.path(); }
    [[nodiscard]] std::filesystem::path file(const std::string& name) const { return dir_ / name; }
    // The names of everything in the folder, sorted: what a run has left behind.
    [[nodiscard]] std::vector<std::string> names() const { return dir_.names(); }

private:
    temp_folder dir_;
};
