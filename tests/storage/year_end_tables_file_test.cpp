// The year-end tables: the shipped files load whole for both years, line ends and blanks do not
// matter, and a file that would give a wrong figure is refused naming the file, line and why.
#include "storage/year_end_tables_file.h"

#include <gtest/gtest.h>

#include <functional>

#include "model/shipped_year_end.h"
#include "support/files.h"

namespace {

// Every test reads its reference bytes from this folder and writes only into a temp_folder, so the
// shipped files are never changed; SHIPPED_DATA_DIR is a macro that must be defined when this test
// is built.
const std::filesystem::path shipped_folder = std::filesystem::path(SHIPPED_DATA_DIR) / "year-end";

// All six tables, both years' salary tables included; put_tables and the line-end variants copy
// every one of them, so a load sees a whole folder in which only the file under test differs.
const char* const table_files[] = {
    "kyuyo-shotoku-table-r7.csv", "kyuyo-shotoku-table-r8.csv",       "basic-deduction.csv",
    "spouse-deduction.csv",       "specified-relative-deduction.csv", "year-end-tax-rates.csv"};

// The shipped tables in `folder`, the lines of `name` changed by `spoil` first.
void put_tables(const temp_folder& folder, const std::string& name = {},
                const std::function<void(std::vector<std::string>&)>& spoil = {}) {
    for (const char* file : table_files) {
        // Lines are split at CR LF but not decoded, so the Shift_JIS bytes of the shipped files
        // pass through unchanged apart from the spoiled lines.
        std::vector<std::string> lines = split_lines(file_bytes(shipped_folder / file));
        // A const char* compared with a std::string compares the text; with the default empty name
        // no file matches, so the empty default spoil is never called.
        if (file == name) spoil(lines);
        // join_lines ends every line with CR LF, the last one included.
        write_bytes(folder / file, join_lines(lines));
    }
}

TEST(year_end_tables_file, the_shipped_tables_load_for_both_years) {
    struct row {
        int year;
        std::size_t salary_rows, basic_bands;
        salary_row first, last;
    };
    // Each salary_row is compared whole as from, to and amount: 2025's table starts at 1,900,000
    // and 2026's at 2,191,000, while both end with the same row up to 6,600,000.
    const row rows[] = {
        {2025, 1175, 9, {1'900'000, 1'904'000, 1'250'000}, {6'596'000, 6'600'000, 4'836'800}},
        {2026, 1103, 7, {2'191'000, 2'193'000, 1'451'000}, {6'596'000, 6'600'000, 4'836'800}},
    };
    for (const row& r : rows) {
        const result<year_end_tables> t = load_year_end_tables(shipped_folder, r.year);
        // ASSERT rather than EXPECT, because the checks below dereference t and a failed load has
        // no value.
        ASSERT_TRUE(t) << r.year << ": " << t.detail();
        EXPECT_EQ(t->year, r.year);
        EXPECT_EQ(t->salary.size(), r.salary_rows) << r.year;
        EXPECT_EQ(t->salary.front(), r.first) << r.year;
        EXPECT_EQ(t->salary.back(), r.last) << r.year;
        EXPECT_EQ(t->basic.size(), r.basic_bands) << r.year;
        // The last basic-deduction band has no upper end, so any income above the band before it
        // still finds a deduction.
        EXPECT_EQ(t->basic.back().upto, std::nullopt) << r.year;
        EXPECT_EQ(t->spouse.special.size(), 9u) << r.year;
        EXPECT_EQ(t->specified_relative.size(), 9u) << r.year;
        EXPECT_EQ(t->rates.size(), 6u) << r.year;
        // Every value as a plain reading of the same files gives it.
        EXPECT_EQ(*t, shipped_year_end_tables(r.year)) << r.year;
    }
}

TEST(year_end_tables_file, a_year_not_carried_is_told_plainly) {
    // 2024 is before the first year carried, so the load fails with a message that names the years
    // that are.
    const result<year_end_tables> t = load_year_end_tables(shipped_folder, 2024);
    ASSERT_FALSE(t);
    EXPECT_EQ(t.detail(),
              "2024年分の年末調整は、このプログラムでは計算できません。"
              "計算できるのは2025年（令和7年）分と2026年（令和8年）分です。");
}

TEST(year_end_tables_file, line_ends_blank_lines_and_blanks_around_values_do_not_matter) {
    // The reference is the 2026 load of the untouched shipped files; value() relies on that load
    // succeeding, which the test above checks.
    const year_end_tables expected = load_year_end_tables(shipped_folder, 2026).value();
    struct variant {
        const char* name;
        std::function<std::string(std::string)> change;
    };
    // Each change is applied to the raw bytes of all six files, so every table's reading must
    // accept it, not just one.
    const variant variants[] = {
        {"LF only",
         [](std::string bytes) {
             // Removes every CR, turning each CR LF into a bare LF.
             std::erase(bytes, '\r');
             return bytes;
         }},
        {"no line end after the last row",
         [](std::string bytes) { return bytes.substr(0, bytes.size() - 2); }},
        {"blank lines", [](std::string bytes) { return "\r\n" + bytes + "\r\n  \r\n\r\n"; }},
        {"a byte order mark", [](std::string bytes) { return "\xEF\xBB\xBF" + bytes; }},
        {"blanks around the values",
         [](std::string bytes) {
             std::string spaced;
             // Every comma becomes space, comma, space: the row 2026,0,4880000 becomes 2026 , 0 ,
             // 4880000, so each value has a blank on both sides.
             for (char c : bytes) spaced += c == ',' ? std::string(" , ") : std::string(1, c);
             return spaced;
         }},
    };
    for (const variant& v : variants) {
        // A fresh folder per variant keeps one variant's files from being read by the next.
        temp_folder folder;
        for (const char* name : table_files)
            write_bytes(folder / name, v.change(file_bytes(shipped_folder / name)));
        const result<year_end_tables> t = load_year_end_tables(folder.path(), 2026);
        ASSERT_TRUE(t) << v.name << ": " << t.detail();
        // The changed files must give tables equal to the reference in every value, not merely
        // load.
        EXPECT_EQ(*t, expected) << v.name;
    }
}

TEST(year_end_tables_file, a_table_that_would_give_a_wrong_figure_is_refused) {
    using lines = std::vector<std::string>;
    struct row {
        const char* name;
        const char* file;
        std::function<void(lines&)> spoil;
        const char* detail;
    };
    const char* const r8 = "kyuyo-shotoku-table-r8.csv";
    const row rows[] = {
        {"a row left out", r8, [](lines& l) { l.erase(l.begin() + 10); },
         "kyuyo-shotoku-table-r8.csv の 11 行目: 下限 2,228,000 が前の行の上限 2,224,000 と続いて"
         "いません"},
        {"the first row left out", r8, [](lines& l) { l.erase(l.begin() + 1); },
         "kyuyo-shotoku-table-r8.csv の 2 行目: 下限 2,193,000 が 2,191,000 ではありません（最初の"
         "行は 2,191,000 からです）"},
        {"the last row left out", r8, [](lines& l) { l.pop_back(); },
         "kyuyo-shotoku-table-r8.csv の 1103 行目: 最後の行の上限 6,596,000 が 6,600,000 ではあり"
         "ません（6,600,000 円からは算式で求めます）"},
        {"an amount falling", r8, [](lines& l) { l[5] = "2204000,2208000,1459000"; },
         "kyuyo-shotoku-table-r8.csv の 6 行目: 金額 1,459,000 が前の行の 1,460,000 より小さく"
         "なっています"},
        {"a letter", r8, [](lines& l) { l[5] = "2204000,2208000,14628OO"; },
         "kyuyo-shotoku-table-r8.csv の 6 行目: 金額が数値ではありません（「14628OO」）"},
        {"a value too many", r8, [](lines& l) { l[5] += ",0"; },
         "kyuyo-shotoku-table-r8.csv の 6 行目: 値の数が 4 個です（3 個のはずです）"},
        {"another heading", r8, [](lines& l) { l[0] = "from,to,amount"; },
         "kyuyo-shotoku-table-r8.csv の 1 行目: 見出しの行が違います（「pay_from_inclusive,"
         "pay_to_exclusive,after_deduction_amount」のはずです）"},
        {"no rows", r8, [](lines& l) { l.resize(1); },
         "kyuyo-shotoku-table-r8.csv の表の行がありません"},
        {"a gap in the basic deduction", "basic-deduction.csv",
         [](lines& l) { l[10] = "2026,0,4880000,1040000,"; },
         "basic-deduction.csv の 12 行目: 下限 4,890,000 が前の行の上限 4,880,000 "
         "と続いていません"},
        {"an upper end on the last band", "basic-deduction.csv",
         [](lines& l) { l[16] = "2026,25000000,30000000,0,"; },
         "basic-deduction.csv の 17 行目: 最後の行の上限は空にします（30,000,000 を超える所得の"
         "控除額が求められません）"},
        {"a damaged row of another year", "basic-deduction.csv",
         [](lines& l) { l[18] = "2028,1320000,-23500000,620000,"; },
         "basic-deduction.csv の 19 行目: 上限が負の数です（「-23500000」）"},
        {"no row of the year", "basic-deduction.csv",
         [](lines& l) {
             // Drops every row starting with the year 2026 and keeps the heading and the other
             // years' rows, so the file is well formed but has nothing for the year loaded.
             std::erase_if(l, [](const std::string& s) { return s.starts_with("2026,"); });
         },
         "basic-deduction.csv の 2026年の行がありません"},
        {"a quote not closed", "basic-deduction.csv",
         [](lines& l) { l[10] = "2026,0,4890000,1040000,\"62万+42万"; },
         "basic-deduction.csv の 11 行目: 「\"」が閉じていません"},
        {"an unknown kind of spouse row", "spouse-deduction.csv",
         [](lines& l) { l[12] = "2026,配偶者控除(一般),0,620000,380000,260000,130000"; },
         "spouse-deduction.csv の 13 行目: 控除の種類「配偶者控除(一般)」がわかりません"},
        {"the 2025 limit on the 2026 row", "spouse-deduction.csv",
         [](lines& l) {
             // The row's upper end 580,000 is 2025's limit; the load checks it against 2026's
             // 620,000, so a row carried over from the wrong year is caught.
             l[12] = "2026,配偶者控除(一般の控除対象配偶者),0,580000,380000,260000,130000";
         },
         "spouse-deduction.csv の 13 行目: 上限 580,000 が2026年の所得の限度 620,000 と違います"},
        {"a spouse row twice", "spouse-deduction.csv", [](lines& l) { l.push_back(l[13]); },
         "spouse-deduction.csv の 24 行目: 配偶者控除(老人控除対象配偶者 "
         "70歳以上)の行が二つあります"},
        {"spouse bands with a gap", "spouse-deduction.csv",
         [](lines& l) { l[16] = "2026,配偶者特別控除,1000001,1050000,310000,210000,110000"; },
         "spouse-deduction.csv の 17 行目: 下限 1,000,001 が前の行の上限 1,000,000 "
         "と続いていません"},
        {"the relative's table from the 2025 limit", "specified-relative-deduction.csv",
         [](lines& l) { l[10] = "2026,580000,850000,630000"; },
         "specified-relative-deduction.csv の 11 行目: 下限 580,000 が 620,000 ではありません（最初"
         "の行は 620,000 からです）"},
        {"a subtraction mistyped", "year-end-tax-rates.csv",
         [](lines& l) { l[2] = "1950000,3300000,10,97600"; },
         "year-end-tax-rates.csv の 3 行目: 下限 1,950,000 での税額が前の行と続いていません（率か"
         "控除額が違います）"},
        {"a first band with a subtraction", "year-end-tax-rates.csv",
         [](lines& l) { l[1] = "0,1950000,5,100"; },
         "year-end-tax-rates.csv の 2 行目: 下限 0 での税額が前の行と続いていません（率か控除額が"
         "違います）"},
        {"the top band left out", "year-end-tax-rates.csv", [](lines& l) { l.pop_back(); },
         "year-end-tax-rates.csv の 6 行目: 最後の行の上限 18,000,000 が 18,050,000 に届いていませ"
         "ん"},
        {"a rate over 100", "year-end-tax-rates.csv",
         [](lines& l) { l[6] = "18000000,18050000,400,2796000"; },
         "year-end-tax-rates.csv の 7 行目: 率 400 % が 100 % を超えています"},
    };
    // Each case spoils one file in a fresh folder and loads 2026, so only that one change can
    // cause the refusal.
    for (const row& r : rows) {
        temp_folder folder;
        put_tables(folder, r.file, r.spoil);
        const result<year_end_tables> t = load_year_end_tables(folder.path(), 2026);
        ASSERT_FALSE(t) << r.name;
        // The whole detail is compared, so file name, line number and reason must all match word
        // for word.
        EXPECT_EQ(t.detail(), r.detail) << r.name;
    }
}

TEST(year_end_tables_file, a_missing_table_is_named) {
    // One table missing at a time, each in its own full copy of the shipped tables.
    for (const char* name : table_files) {
        if (std::string(name) == "kyuyo-shotoku-table-r7.csv") continue;  // 2025's, not read
        temp_folder folder;
        put_tables(folder);
        // Removed after put_tables wrote all six, so the load finds every other table in place and
        // only the named one absent.
        std::filesystem::remove(folder / name);
        const result<year_end_tables> t = load_year_end_tables(folder.path(), 2026);
        ASSERT_FALSE(t) << name;
        EXPECT_EQ(t.detail(), std::string(name) + " が見つかりません");
    }
}

}  // namespace
