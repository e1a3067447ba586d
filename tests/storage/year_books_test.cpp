// The year's books read from a payslip folder: which files are read and which are listed as left
// out, who is who, months counted once, and the sheet and its CSV byte for byte.
#include "model/year_books.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "storage/payslip_folder.h"
#include "support/files.h"
#include "support/year_books_fixture.h"

namespace {

// The members are initialised in order, dir and tables first. The constructor body then writes the
// fixture files, scans them and gathers the books, all with payment in the following month.
struct fixture_books {
    temp_folder dir;
    program_tables tables = shipped_tables();
    payslip_folder_scan scan;
    year_books books;

    fixture_books() {
        write_year_books_fixture(dir.path(), calculation_tables(tables));
        scan = scan_payslip_folder(dir.path());
        books = gather_books(scan.sources, paid_in::next_month);
    }

    // Matches on the name alone, ignoring the shop, and returns the first match, or -1 when no
    // employee has that name.
    [[nodiscard]] int employee_named(const std::string& name) const {
        for (std::size_t i = 0; i < books.employees.size(); ++i)
            if (books.employees[i].name == name) return static_cast<int>(i);
        return -1;
    }
    // Uses the same tables and payment rule as the books were gathered with. Empty choices leave
    // each duplicate month at its first candidate.
    [[nodiscard]] year_sheet sheet(const std::string& name, int year,
                                   const month_choices& choices = {}) const {
        return sheet_of(books, employee_named(name), year, choices, calculation_tables(tables),
                        paid_in::next_month);
    }
};

// The lines of a CSV text after its byte order mark, each without its CR LF.
std::vector<std::string> csv_lines(const std::string& csv) {
    // The three bytes checked here are the ones substr(3) removes. The final CR LF must be present
    // on the last line too.
    EXPECT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    EXPECT_TRUE(csv.ends_with("\r\n"));
    return split_lines(csv.substr(3));
}

TEST(year_books_folder, reads_every_payslip_file_and_lists_the_one_it_cannot_read) {
    fixture_books f;
    std::vector<std::string> read;
    for (const payslip_source& s : f.scan.sources) read.push_back(s.name);
    // Neither the backup beside a file nor the copies kept before an open are months.
    EXPECT_EQ(read, (std::vector<std::string>{"2025/2025-11.dat", "2025/2025-12.dat", "2026-1.dat",
                                              "2026-1修正.dat", "2026-2.dat"}));
    // damaged.dat is the one file refused: it holds 71 values where a payslip file has 160, so it
    // fails before any value is read.
    ASSERT_EQ(f.scan.unread.size(), 1u);
    EXPECT_EQ(f.scan.unread[0].name, "damaged.dat");
    EXPECT_EQ(f.scan.unread[0].reason, "データ数不一致（値が 71 個、明細のファイルは 160 個）");
}

TEST(year_books_folder, tells_a_damaged_file_of_the_right_size_by_its_line) {
    temp_folder dir;
    fixture_books f;
    std::string bytes = file_bytes(f.dir / "2026-2.dat");
    // The first byte of the shop name is made unreadable. The file keeps its 160 values, so only
    // the line-by-line decoding can refuse it, and the reason must name the file and a line.
    bytes[bytes.find(sjis("さくら商店"))] = '\xFF';  // not Shift_JIS
    write_bytes(dir / "2026-2.dat", bytes);
    const payslip_folder_scan scan = scan_payslip_folder(dir.path());
    ASSERT_EQ(scan.unread.size(), 1u);
    EXPECT_NE(scan.unread[0].reason.find("2026-2.dat"), std::string::npos) << scan.unread[0].reason;
    EXPECT_NE(scan.unread[0].reason.find("行目"), std::string::npos) << scan.unread[0].reason;
    // The folder holds only this one refused copy, so no source is read.
    EXPECT_TRUE(scan.sources.empty());
}

TEST(year_books_folder, a_missing_folder_holds_nothing) {
    temp_folder dir;
    // The subfolder is never created, and scanning it gives two empty lists rather than an error.
    const payslip_folder_scan scan = scan_payslip_folder(dir / "files");
    EXPECT_TRUE(scan.sources.empty());
    EXPECT_TRUE(scan.unread.empty());
}

TEST(year_books_folder, knows_each_employee_whatever_the_panel_and_the_blanks) {
    fixture_books f;
    std::vector<std::string> names;
    for (const employee& e : f.books.employees) names.push_back(e.shop + "/" + e.name);
    // Each employee appears once, even though the fixture files differ in panel and blanks.
    EXPECT_EQ(names, (std::vector<std::string>{"さくら商店/佐藤花子", "さくら商店/山田太郎",
                                               "さくら商店/鈴木一郎"}));
    // December's pay, handed over in January, belongs to the next year.
    EXPECT_EQ(years_of(f.books), (std::vector<int>{2025, 2026}));
    // Wages from November 2025 are paid in December 2025, so all three employees have 2025 pay.
    EXPECT_EQ(employees_in(f.books, 2025).size(), 3u);
}

const std::string yamada_2026 =
    "\xEF\xBB\xBF"
    R"("支給月","給与の月","基本給","通勤手当","支給額合計","課税支給額","健康保険料","社会保険料等","社会保険料等控除後の金額","扶養人数","所得税","雇用保険料","控除額合計","差引支給額","備考","ファイル")"
    "\r\n"
    R"("2026年1月","2025年12月","250000","10000","260000","250000","12500","13930","236070","1","4010","1430","17940","242060","","2025/2025-12.dat")"
    "\r\n"
    R"("2026年2月","2026年1月","260000","10000","270000","260000","12500","13985","246015","1","4370","1485","18355","251645","重複","2026-1修正.dat")"
    "\r\n"
    R"("2026年3月","2026年2月","250000","10123.45","260123.45","250000","12500.50","13931.50","236068.50","1","4010","1431","17941.50","242181.95","","2026-2.dat")"
    "\r\n"
    R"("合計","","760000","30123.45","790123.45","760000","37500.50","41846.50","718153.50","","12390","4346","54236.50","735886.95","","")"
    "\r\n";

TEST(year_books_sheet, one_employee_year_as_csv_byte_for_byte) {
    fixture_books f;
    const year_sheet sheet = f.sheet("山田太郎", 2026);
    // With false, the CSV has no shop or name columns. Compare the every-employee sheet below,
    // which passes true.
    EXPECT_EQ(sheet_csv({sheet}, false), yamada_2026);
    EXPECT_EQ(sheet_file_name(2026, sheet.name, ".csv"), "年間集計_2026_山田太郎.csv");
}

TEST(year_books_sheet, the_other_file_of_a_duplicate_month_counts_when_picked) {
    fixture_books f;
    const int yamada = f.employee_named("山田太郎");
    const auto january =
        std::find_if(f.books.months.begin(), f.books.months.end(), [&](const employee_month& m) {
            // A month is matched by both the employee and the wage month, since other employees
            // share January.
            return m.employee == yamada && m.wage == calendar_month{2026, 1};
        });
    ASSERT_NE(january, f.books.months.end());
    ASSERT_EQ(january->candidates.size(), 2u);
    EXPECT_TRUE(january->differ);
    // The corrected file comes first, and it is the one the default sheet counts.
    EXPECT_EQ(f.books.sources[january->candidates[0].source].name, "2026-1修正.dat");
    EXPECT_EQ(f.books.sources[january->candidates[1].source].name, "2026-1.dat");

    const year_sheet picked = f.sheet("山田太郎", 2026, {{choice_key(*january), 1}});
    ASSERT_EQ(picked.lines.size(), 3u);
    EXPECT_EQ(picked.lines[1].source, "2026-1.dat");
    // Amounts are held in hundredths, so 250000'00 is 250,000.00. January's 260000 becomes 250000,
    // and the total falls from 760000 to 750000.
    EXPECT_EQ(picked.lines[1].earnings[0], 250000'00);
    EXPECT_EQ(picked.total.earnings[0], 750000'00);  // never both files: 760,000 less 10,000
}

TEST(year_books_sheet, a_month_changed_after_its_calculation_shows_what_its_rows_add_up_to) {
    fixture_books f;
    const year_sheet sheet = f.sheet("鈴木一郎", 2026);
    ASSERT_EQ(sheet.lines.size(), 2u);
    EXPECT_FALSE(sheet.lines[0].not_calculated);
    const sheet_line& february = sheet.lines[1];
    EXPECT_TRUE(february.not_calculated);
    EXPECT_EQ(remarks_of(february), "未計算");
    // The sheet's gross comes from adding the rows, not from the file's total box. Net pay is that
    // gross less the file's 11847 of deductions.
    EXPECT_EQ(february.gross, 195000'00);  // the file's total box still says 185000
    EXPECT_EQ(february.net_pay, 195000'00 - 11847'00);
}

// The columns are the union of every employee's items, so overtime, housing and advance columns
// appear here but not on the sheet for 山田太郎 alone.
const std::string every_employee_2026_head =
    "\xEF\xBB\xBF"
    R"("店名","氏名","支給月","給与の月","基本給","時間外賃金","通勤手当","住宅手当","支給額合計","課税支給額","健康保険料","前払金","社会保険料等","社会保険料等控除後の金額","扶養人数","所得税","雇用保険料","控除額合計","差引支給額","備考","ファイル")";

TEST(year_books_sheet, every_employee_of_the_year_in_one_csv_with_the_same_columns) {
    fixture_books f;
    const std::string csv = sheet_csv(
        sheets_of_year(f.books, 2026, {}, calculation_tables(f.tables), paid_in::next_month), true);
    const std::vector<std::string> lines = csv_lines(csv);
    // One heading line, then 佐藤花子 with three months and a total, 山田太郎 likewise, and 鈴木一郎 with two
    // months and a total.
    ASSERT_EQ(lines.size(), 1u + 4 + 4 + 3);
    EXPECT_EQ("\xEF\xBB\xBF" + lines[0], every_employee_2026_head);
    EXPECT_EQ(
        lines[3],
        R"("さくら商店","佐藤花子","2026年3月","2026年2月","200000","0","0","0","200000","200000","10000","20000","11100","188900","1","2330","1100","33430","166570","","2026-2.dat")");
    EXPECT_EQ(
        lines[4],
        R"("さくら商店","佐藤花子","合計","","600000","15000","0","0","615000","615000","30000","20000","33382","581618","","7520","3382","60902","554098","","")");
    EXPECT_EQ(
        lines[11],
        R"("さくら商店","鈴木一郎","合計","","370000","0","0","10000","380000","380000","18000","0","20034","359966","","3660","2034","23694","356306","","")");
}

TEST(year_books_sheet, the_same_files_paid_in_the_month_itself_give_other_years) {
    fixture_books f;
    // Gathered again from the same scan, but paid in the wage's own month, so December 2025 stays
    // in 2025.
    const year_books same_month = gather_books(f.scan.sources, paid_in::same_month);
    EXPECT_EQ(years_of(same_month), (std::vector<int>{2025, 2026}));
    // The same search as employee_named, but over these other books.
    int yamada = -1;
    for (std::size_t i = 0; i < same_month.employees.size(); ++i)
        if (same_month.employees[i].name == "山田太郎") yamada = static_cast<int>(i);
    const year_sheet sheet =
        sheet_of(same_month, yamada, 2026, {}, calculation_tables(f.tables), paid_in::same_month);
    ASSERT_EQ(sheet.lines.size(), 2u);  // January and February; December stays in 2025
    EXPECT_EQ(sheet.lines[0].paid, (calendar_month{2026, 1}));
    EXPECT_EQ(sheet.lines[0].wage, (calendar_month{2026, 1}));
}
}  // namespace
