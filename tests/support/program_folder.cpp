// A program folder of its own for each test.
#include "support/program_folder.h"

program_folder::program_folder(tax_table_file table) {
    const std::filesystem::path shipped(SHIPPED_DATA_DIR);
    // copy_file throws if the shipped file is missing, or if the target already exists in the
    // folder.
    if (table != without_tax_table)
        std::filesystem::copy_file(shipped / "gensen.csv", file("gensen.csv"));
    if (table == with_every_table)
        for (const char* name :
             {"gensen-2020.csv", "gensen-2020-over.csv", "gensen-2026.csv", "gensen-2026-over.csv"})
            std::filesystem::copy_file(shipped / name, file(name));
}
