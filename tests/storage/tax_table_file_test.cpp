// gensen.csv: the shipped table loads whole; a short, broken or missing table is refused with a
// message rather than leaving rows of zero tax.
#include "storage/tax_table_file.h"

#include <gtest/gtest.h>

#include <array>

#include "support/files.h"

namespace {

const std::filesystem::path shipped = std::filesystem::path(SHIPPED_DATA_DIR) / "gensen.csv";

using row_values = std::array<float, tax_table_columns>;

TEST(tax_table_file, the_shipped_table_loads_row_by_row) {
    const result<tax_table> table = load_tax_table(shipped);
    ASSERT_TRUE(table) << table.detail();
    EXPECT_EQ(table->rows[0], (row_values{0, 88000, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(table->rows[1], (row_values{88000, 89000, 130, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(table->rows[165],
              (row_values{497000, 500000, 29400, 22940, 18120, 14900, 11660, 8420, 6750, 5130}));
    EXPECT_EQ(table->rows[165][1], 500000.0f);  // the limit of the table
    // A value lost or doubled anywhere would break the chain of bounds.
    for (int i = 1; i < tax_table_rows; ++i)
        EXPECT_EQ(table->rows[i][0], table->rows[i - 1][1]) << "row " << i;
}

TEST(tax_table_file, line_ends_and_extra_values_do_not_matter) {
    const tax_table expected = load_tax_table(shipped).value();

    std::string lf_only = file_bytes(shipped);
    std::erase(lf_only, '\r');
    const std::string variants[] = {
        lf_only,                                   // edited on another system
        file_bytes(shipped) + "1,2,3\r\nabc\r\n",  // anything after the 1,660th value is not read
    };
    for (const std::string& bytes : variants) {
        temp_folder folder;
        write_bytes(folder / "gensen.csv", bytes);
        const result<tax_table> table = load_tax_table(folder / "gensen.csv");
        ASSERT_TRUE(table) << table.detail();
        EXPECT_EQ(table->rows, expected.rows);
    }
}

TEST(tax_table_file, a_table_that_cannot_be_used_is_refused_with_the_reason) {
    struct row {
        const char* fixture;  // in the test data folder; nullptr: no file at all
        const char* detail;
    };
    const row rows[] = {
        {"gensen_short.csv", "gensen.csv の値が足りません（1,660 個のうち 30 個）"},
        {"gensen_not_a_number.csv", "gensen.csv の 5 行目: 数値ではありません（「92OOO」）"},
        {nullptr, "gensen.csv が見つかりません"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        if (r.fixture)
            std::filesystem::copy_file(std::filesystem::path(TEST_DATA_DIR) / r.fixture,
                                       folder / "gensen.csv");
        const result<tax_table> table = load_tax_table(folder / "gensen.csv");
        EXPECT_FALSE(table.ok()) << r.detail;
        EXPECT_EQ(table.detail(), r.detail);
    }
}

}  // namespace
