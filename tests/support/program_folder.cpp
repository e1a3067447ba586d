// A program folder of its own for each test: a temporary folder, with or without the tax table.
#include "support/program_folder.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>

program_folder::program_folder(tax_table_file table) {
    if (!dir_.isValid()) {
        std::cerr << "no temporary folder: " << dir_.errorString().toStdString() << '\n';
        std::abort();
    }
    if (table == with_tax_table)
        std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / "gensen.csv",
                                   file("gensen.csv"));
}

std::filesystem::path program_folder::path() const {
    return std::filesystem::path(dir_.path().toStdString());
}

std::filesystem::path program_folder::file(const std::string& name) const { return path() / name; }

std::vector<std::string> program_folder::names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}
