// Finding the files shipped with the program, beside it or in the installed share folder.
#include "storage/program_places.h"

#include <system_error>

// The share folder as the install lays it out, relative to the executable's folder.
#ifndef PAYSLIP_SHIPPED_FROM_BIN
#define PAYSLIP_SHIPPED_FROM_BIN "../share/payslip"
#endif

namespace {

bool holds_tax_table(const std::filesystem::path& folder) {
    std::error_code error;  // a folder that cannot be looked into holds nothing usable
    return std::filesystem::is_regular_file(folder / "gensen.csv", error);
}

}  // namespace

std::filesystem::path shipped_files_folder(const std::filesystem::path& program_folder) {
    if (holds_tax_table(program_folder)) return program_folder;
    const std::filesystem::path installed =
        (program_folder / PAYSLIP_SHIPPED_FROM_BIN).lexically_normal();
    if (holds_tax_table(installed)) return installed;
    return program_folder;
}

program_places places_of_program(const std::filesystem::path& program_folder) {
    return {program_folder, shipped_files_folder(program_folder)};
}
