// gensen.csv: the monthly withholding tax table shipped with the program, read at start-up.
#include "storage/tax_table_file.h"

#include <string>

#include "model/number_text.h"
#include "storage/field_file.h"

result<tax_table> read_tax_table(field_reader& r) {
    // The values run row by row; commas and line ends both separate them, so the layout of
    // the lines does not matter, only the order. Anything after the 1,660th is not read.
    constexpr int total = tax_table_rows * tax_table_columns;
    tax_table table;
    for (int i = 0; i < total; ++i) {
        if (at_end(r)) return failure{too_few_values(total, i)};
        const result<float> v = read_number(r);
        if (!v) return v.why();
        table.rows[i / tax_table_columns][i % tax_table_columns] = *v;
    }
    return table;
}

result<tax_table> load_tax_table(const std::filesystem::path& file) {
    result<field_reader> r = open_field_file(file, largest_table_file);
    if (!r) return r.why();
    result<tax_table> table = read_tax_table(*r);
    if (!table) return failure{about_file(file, table.detail())};
    return table;
}
