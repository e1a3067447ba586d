// A program folder of its own for each test.
#include "support/program_folder.h"

program_folder::program_folder(tax_table_file table) {
    if (table == with_tax_table)
        std::filesystem::copy_file(std::filesystem::path(SHIPPED_DATA_DIR) / "gensen.csv",
                                   file("gensen.csv"));
}
