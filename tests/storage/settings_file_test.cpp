// settei.dat: 70 integer lines in a fixed order, read back only when every value fits its box.
#include "storage/settings_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "support/files.h"

namespace {

// Writes the workspace to an in-memory stream instead of a file and splits the bytes into lines,
// so tests can check or spoil single lines before reading them back. A failed write is reported
// but the lines are still returned.
std::vector<std::string> written_lines(const payslip_workspace& ws) {
    std::ostringstream out;
    const io_result r = write_settings(out, ws);
    EXPECT_TRUE(r.ok()) << r.detail();
    return split_lines(out.str());
}

payslip_workspace no_flags() {
    payslip_workspace ws = initial_workspace();
    ws.mem = {};
    return ws;
}

TEST(settings_file, a_first_start_writes_70_lines_of_the_initial_flags) {
    const std::vector<std::string> lines = written_lines(initial_workspace());
    ASSERT_EQ(lines.size(), 70u);
    const char* const earnings[] = {" 1 ", " 1 ", " 0 ", " 0 ", " 0 ",
                                    " 1 ", " 1 ", " 0 ", " 0 ", " 1 "};
    const char* const deductions[] = {" 1 ", " 1 ", " 0 ", " 0 ", " 0 ",
                                      " 0 ", " 1 ", " 1 ", " 0 ", " 0 "};
    for (int p = 0; p < payslip_count; ++p)
        for (int m = 0; m < flag_count; ++m) {
            EXPECT_EQ(lines[6 + 20 * p + m], earnings[m]) << "payslip " << p + 1 << " M " << m + 1;
            EXPECT_EQ(lines[16 + 20 * p + m], deductions[m])
                << "payslip " << p + 1 << " M " << m + 1;
        }
    // On a first start the header values, the lock and all three dependents are zero.
    for (int line : {1, 2, 3, 4, 5, 6, 67, 68, 69, 70}) EXPECT_EQ(lines[line - 1], " 0 ") << line;
}

TEST(settings_file, each_remembered_flag_has_its_own_line) {
    for (int n = 0; n < payslip_count; ++n)
        for (int k = 0; k < 2; ++k)
            for (int m = 0; m < flag_count; ++m) {
                payslip_workspace ws = no_flags();
                ws.mem[n][k][m] = 1;
                const std::vector<std::string> lines = written_lines(ws);
                // Line number counted from 1. For n = 1, k = 0 and m = 2 this gives 7 + 20 + 0 + 2
                // = 29, the same line that index 28 checks below.
                const int ticked = 7 + 20 * n + 10 * k + m;  // memN_chkK_M
                for (int line = 7; line <= 66; ++line)
                    EXPECT_EQ(lines[line - 1], line == ticked ? " 1 " : " 0 ")
                        << "mem" << n + 1 << "_chk" << k + 1 << "_" << m + 1 << ", line " << line;
            }

    // Ticking earnings row 3 column 1 of payslip 2 (mem2_chk1_3).
    payslip_workspace ws = initial_workspace();
    ws.mem[1][0][2] = 1;
    EXPECT_EQ(written_lines(ws)[28], " 1 ");
}

// Every value here differs from the initial workspace, so a field read from the wrong line would
// show up in the dump comparison.
payslip_workspace distinct_settings() {
    payslip_workspace ws = initial_workspace();
    ws.a_b1 = 1;
    ws.a_b2 = 0;
    ws.a_b3 = 5;  // only ever tested for 0: kept as it is
    ws.jido_hyo1 = 0;
    // Negative values are written as "-3 ", while positive values get a leading space, as in " 1
    // ".
    ws.jido_hyo2 = -3;
    ws.jido_hyo3 = 1;
    ws.mem[0][1][9] = 1;
    // This clears a flag that the initial workspace sets, so a read that kept the defaults would
    // be caught.
    ws.mem[2][0][0] = 0;
    ws.mem_rock = 1;
    // The two ends of the allowed range, -1 and 7, as the range errors below state.
    ws.payslips[0].dependents_index = 7;
    ws.payslips[1].dependents_index = -1;
    ws.payslips[2].dependents_index = 3;
    return ws;
}

TEST(settings_file, settings_lock_and_dependents_come_back) {
    const payslip_workspace ws = distinct_settings();
    const std::vector<std::string> lines = written_lines(ws);
    ASSERT_EQ(lines.size(), 70u);
    const std::vector<std::string> head(lines.begin(), lines.begin() + 6);
    EXPECT_EQ(head, (std::vector<std::string>{" 1 ", " 0 ", " 5 ", " 0 ", "-3 ", " 1 "}));
    EXPECT_EQ(lines[66], " 1 ");
    EXPECT_EQ(lines[67], " 7 ");
    EXPECT_EQ(lines[68], "-1 ");
    EXPECT_EQ(lines[69], " 3 ");

    // Lines after the 70th are not read.
    field_reader r = reader_of_bytes(join_lines(lines) + " 9 \r\nabc\r\n");
    const result<payslip_workspace> read = read_settings(r, initial_workspace());
    ASSERT_TRUE(read.ok()) << read.detail();
    EXPECT_EQ(dump(*read), dump(ws));
}

TEST(settings_file, an_empty_line_reads_as_0) {
    std::vector<std::string> lines = written_lines(distinct_settings());
    lines[0] = "";  // a_b1, 1 before
    lines[9] = "";  // mem1_chk1_4
    field_reader r = reader_of_bytes(join_lines(lines));
    const result<payslip_workspace> read = read_settings(r, initial_workspace());
    ASSERT_TRUE(read.ok()) << read.detail();
    EXPECT_EQ(read->a_b1, 0);
    EXPECT_EQ(read->mem[0][0][3], 0);
    EXPECT_EQ(read->payslips[2].dependents_index, 3);  // nothing after it moved
}

TEST(settings_file, a_bad_file_leaves_the_settings_as_they_were) {
    struct row {
        const char* name;
        std::function<void(std::vector<std::string>&)> spoil;
        const char* detail;
    };
    const row rows[] = {
        {"ends after 69 values", [](auto& lines) { lines.pop_back(); },
         "settei.dat の値が足りません（70 個のうち 69 個）"},
        {"flag 2", [](auto& lines) { lines[28] = " 2 "; },
         "settei.dat の 29 行目: 中の明細の支給 行3「課税」のチェックの値 2 は範囲外です（0 か "
         "1）"},
        {"flag -1", [](auto& lines) { lines[65] = "-1 "; },
         "settei.dat の 66 行目: 右の明細の控除 行5「控除」のチェックの値 -1 は範囲外です（0 か "
         "1）"},
        {"lock 2", [](auto& lines) { lines[66] = " 2 "; },
         "settei.dat の 67 行目: 項目のロックの値 2 は範囲外です（0 か 1）"},
        {"dependents 8", [](auto& lines) { lines[67] = " 8 "; },
         "settei.dat の 68 行目: 左の明細の扶養人数の値 8 は範囲外です（-1～7）"},
        {"dependents -2", [](auto& lines) { lines[69] = "-2 "; },
         "settei.dat の 70 行目: 右の明細の扶養人数の値 -2 は範囲外です（-1～7）"},
        {"class not a number", [](auto& lines) { lines[2] = "x"; },
         "settei.dat の 3 行目: 数値ではありません（「x」）"},
        {"method a fraction", [](auto& lines) { lines[4] = "0.5"; },
         "settei.dat の 5 行目: 整数ではありません（「0.5」）"},
        {"empty field before a comma", [](auto& lines) { lines[9] = ",1"; },
         "settei.dat の 10 行目: 数値がありません"},
        {"a value after the 70th", [](auto& lines) { lines.push_back(" 0 "); },
         "settei.dat の 71 行目: 値が多すぎます（70 個のあとにも値があります）"},
        {"text after the 70th", [](auto& lines) { lines.push_back("abc"); },
         "settei.dat の 71 行目: 値が多すぎます（70 個のあとにも値があります）"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        std::vector<std::string> lines = written_lines(initial_workspace());
        r.spoil(lines);
        write_bytes(folder / "settei.dat", join_lines(lines));

        // The base passed in is distinct_settings, not the initial workspace. Each spoiled file
        // must still give a failed result with this exact message.
        const auto loaded = load_settings(folder / "settei.dat", distinct_settings());
        EXPECT_FALSE(loaded.ok()) << r.name;
        EXPECT_EQ(loaded.detail(), r.detail) << r.name;
    }
}

TEST(settings_file, saved_loaded_and_a_missing_file_keeps_the_defaults) {
    temp_folder folder;
    const auto file = folder / "settei.dat";
    // When the file is missing the result is still ok but holds an empty optional. Only bad
    // content counts as a failure.
    const auto missing = load_settings(file, initial_workspace());
    ASSERT_TRUE(missing.ok()) << missing.detail();
    EXPECT_FALSE(missing->has_value());  // no file: the caller keeps its defaults

    ASSERT_TRUE(save_settings(file, distinct_settings()).ok());
    const auto loaded = load_settings(file, initial_workspace());
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    ASSERT_TRUE(loaded->has_value());
    // The settings go through the real file and come back field for field.
    EXPECT_EQ(dump(**loaded), dump(distinct_settings()));
}

}  // namespace
