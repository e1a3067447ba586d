// Fuzzing the readers of the tax tables (gensen.csv, the tables from 2020 and their formula
// files): any bytes either fail with a reason, or give rows that keep the promises the
// calculation relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "model/edition_tax.h"
#include "storage/edition_files.h"
#include "storage/tax_table_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        field_reader r = reader_of_bytes(bytes);
        const result<tax_table> table = read_tax_table(r);
        if (!table && table.detail().empty()) std::abort();
        if (table) {
            for (int dependents = 0; dependents < 8; ++dependents)
                (void)table_tax(table->rows[0][0], float(dependents), *table);
        }
    }
    const result<std::vector<edition_row>> rows = read_edition_rows(bytes);
    if (!rows && rows.detail().empty()) std::abort();
    if (rows) {
        // Contiguous from 0, never a negative tax: what the loader promises.
        std::int64_t from = 0;
        for (const edition_row& row : *rows) {
            if (row.from != from || row.to <= row.from) std::abort();
            for (const std::int64_t tax : row.tax)
                if (tax < 0) std::abort();
            from = row.to;
        }
    }
    const result<std::vector<formula_row>> over = read_formula_rows(bytes);
    if (!over && over.detail().empty()) std::abort();
    if (rows && over && !rows->empty()) {
        const edition_table table{*rows, *over};
        for (const double base : {0.0, 1.0, double(rows->back().to), 1e7, 1e12})
            for (int dependents = 0; dependents < 8; ++dependents)
                if (edition_table_tax(table, base, dependents).tax < 0) std::abort();
    }
    return 0;
}
