// gensen.csv: the monthly withholding tax table shipped with the program, read at start-up.
#include "storage/tax_table_file.h"

#include <string>

#include "storage/field_file.h"

namespace {

// 1660 -> "1,660", as counts are written for the user.
std::string grouped(int n) {
    std::string digits = std::to_string(n);
    for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(i, ",");
    return digits;
}

}  // namespace

std::optional<tax_table> load_tax_table(const std::filesystem::path& file, io_result* error) {
    auto failed = [&](std::string detail) -> std::optional<tax_table> {
        if (error) *error = io_result{false, std::move(detail)};
        return std::nullopt;
    };
    io_result open_error;
    std::optional<field_reader> r = open_field_file(file, &open_error);
    if (!r) return failed(open_error.detail);

    // The values run row by row; commas and line ends both separate them, so the layout of
    // the lines does not matter, only the order. Anything after the 1,660th is not read.
    constexpr int total = tax_table_rows * tax_table_columns;
    tax_table table;
    for (int i = 0; i < total; ++i) {
        if (at_end(*r))
            return failed(about_file(
                file, "値が足りません（" + grouped(total) + " 個のうち " + grouped(i) + " 個）"));
        const std::optional<float> v = read_number(*r);
        if (!v) return failed(about_file(file, r->result.detail));
        table.rows[i / tax_table_columns][i % tax_table_columns] = *v;
    }
    return table;
}
