// The year's books in the model: exact amounts in sen, the month on screen among the saved
// ones, who is an employee, the file names and the totals the year-end adjustment starts from.
#include "model/year_books.h"

#include <gtest/gtest.h>

namespace {

TEST(amount_in_sen, reads_amounts_as_the_calculation_does_but_exactly) {
    struct row {
        const char* text;
        std::int64_t sen;
        bool rounded, in_range;
    };
    const row rows[] = {
        {"250000", 250000'00, false, true},
        {"20,000", 20000'00, false, true},            // thousands read whole
        {"１２，３４５．６", 12345'60, false, true},  // full-width, as an input method types
        {"1234.5", 1234'50, false, true},
        {"0.1", 10, false, true},  // 0.1 is not exact in binary; here it is
        {"-500", -500'00, false, true},
        {"1.5E+07", 15000000'00, false, true},  // a large figure as the calculation writes it
        {"1.234568E+07", 12345680'00, false, true},
        {"10.005", 10'01, true, true},  // below a sen: half rounded away from zero
        {"10.004", 10'00, true, true},
        {"-10.005", -10'01, true, true},
        {"0.000001", 0, true, true},
        {"1,00", 1'00, false, true},  // a comma that parts no groups ends the number
        {"2万", 2'00, false, true},
        {"未定", 0, false, true},
        {"", 0, false, true},
        {"1E+30", 0, false, false},             // beyond exact sums
        {"1000000000000000", 0, false, false},  // 10^15 yen
        {"99999999999999.99", 99999999999999'99, false, true},
    };
    for (const row& r : rows) {
        const sen_amount a = amount_in_sen(r.text);
        EXPECT_EQ(a.sen, r.sen) << r.text;
        EXPECT_EQ(a.rounded, r.rounded) << r.text;
        EXPECT_EQ(a.in_range, r.in_range) << r.text;
    }
}

TEST(year_books, an_employee_is_a_name_other_than_the_caption) {
    EXPECT_TRUE(names_an_employee("山田 太郎"));
    EXPECT_FALSE(names_an_employee("氏名"));
    EXPECT_FALSE(names_an_employee(" 氏　名 "));
    EXPECT_FALSE(names_an_employee("　 "));
    EXPECT_FALSE(names_an_employee(""));
}

payslip_source month_source(const char* name, int year, int month, const char* base,
                            std::int64_t changed, bool on_screen = false) {
    payslip_source s{name, changed, on_screen, initial_workspace()};
    s.workspace.period.year_index = static_cast<std::int16_t>(year - 2009);
    s.workspace.period.month_index = static_cast<std::int16_t>(month - 1);
    payslip& slip = s.workspace.payslips[0];
    slip.shop_name = "さくら商店";
    slip.employee_name = "山田太郎";
    slip.earnings[0].amount = base;
    slip.deductions[0].flags = {0, 0};  // a payslip whose figures were typed, as calculated
    slip.deductions[1].flags = {0, 0};
    slip.gross_total = base;
    slip.net_pay = base;
    return s;
}

const char* counted_source(const year_books& books, int month) {
    const employee_month& m = books.months.at(month);
    return books.sources[m.candidates[0].source].name.c_str();
}

TEST(year_books, the_month_on_screen_counts_only_where_no_saved_file_holds_it) {
    // On screen: March, saved nowhere, and February, saved with the same figures.
    std::vector<payslip_source> sources{month_source("2026-2.dat", 2026, 2, "200000", 1),
                                        month_source("", 2026, 3, "210000", 9, true)};
    year_books books = gather_books(sources, paid_in::same_month);
    ASSERT_EQ(books.months.size(), 2u);
    EXPECT_EQ(books.months[0].candidates.size(), 1u);
    EXPECT_TRUE(books.sources[books.months[1].candidates[0].source].on_screen);
    const year_sheet sheet = sheet_of(books, 0, 2026, {}, {}, paid_in::same_month);
    ASSERT_EQ(sheet.lines.size(), 2u);
    EXPECT_EQ(remarks_of(sheet.lines[1]), "未保存");
    EXPECT_EQ(sheet.lines[1].source, "画面（未保存）");

    // The screen shows February otherwise than the file: listed, but the saved file counts.
    sources[1] = month_source("", 2026, 2, "205000", 9, true);
    books = gather_books(sources, paid_in::same_month);
    ASSERT_EQ(books.months.size(), 1u);
    ASSERT_EQ(books.months[0].candidates.size(), 2u);
    EXPECT_TRUE(books.months[0].differ);
    EXPECT_STREQ(counted_source(books, 0), "2026-2.dat");
}

TEST(year_books, the_file_changed_last_counts_and_one_without_a_month_is_listed) {
    std::vector<payslip_source> sources{
        month_source("a.dat", 2026, 4, "200000", 5), month_source("b.dat", 2026, 4, "200000", 5),
        month_source("c.dat", 2026, 4, "190000", 3), month_source("d.dat", 2026, 4, "200000", 1)};
    sources[3].workspace.period.month_index = -1;
    const year_books books = gather_books(sources, paid_in::same_month);
    ASSERT_EQ(books.months.size(), 1u);
    // Of two changed at once, the later name; the older one that differs is listed all the same.
    EXPECT_STREQ(counted_source(books, 0), "b.dat");
    EXPECT_EQ(books.months[0].candidates.size(), 3u);
    EXPECT_TRUE(books.months[0].differ);
    ASSERT_EQ(books.left_out.size(), 1u);
    EXPECT_EQ(books.left_out[0].name, "d.dat");
}

TEST(year_books, totals_for_the_year_end_adjustment_count_the_premium_once) {
    std::vector<payslip_source> sources{month_source("1.dat", 2026, 1, "300000.50", 1),
                                        month_source("2.dat", 2026, 2, "300000", 2)};
    for (payslip_source& s : sources) {
        payslip& slip = s.workspace.payslips[0];
        slip.earnings[0].flags = {1, 1};
        slip.earnings[4] = {"通勤手当", "10000", {0, 1}};  // not taxed
        slip.deductions[0].amount = "5000";
        slip.deductions[1].amount = "1650";
        slip.deductions[2].amount = "15000";
        slip.deductions[2].flags = {0, 1};
    }
    sources[1].workspace.payslips[0].deductions[1].flags = {1, 0};  // premium not deducted
    const year_books books = gather_books(sources, paid_in::same_month);
    const employee_year_totals t =
        year_totals_of(sheet_of(books, 0, 2026, {}, {}, paid_in::same_month));
    EXPECT_EQ(t.pay, 600000);  // 通勤手当 is not taxed; the 50 sen are dropped
    EXPECT_TRUE(t.fraction_dropped);
    EXPECT_EQ(t.bonuses, 0);
    EXPECT_EQ(t.social_insurance, 2 * (1650 + 15000));
    EXPECT_EQ(t.tax_withheld, 10000);
    EXPECT_EQ(t.name, "山田太郎");
    EXPECT_EQ(t.year, 2026);
}

TEST(year_books, proposed_file_names_hold_the_year_and_a_name_the_disk_takes) {
    EXPECT_EQ(sheet_file_name(2026, "山田 太郎", ".csv"), "年間集計_2026_山田太郎.csv");
    EXPECT_EQ(sheet_file_name(2026, "A/B:C*D?\"E<F>G|H\\I", ".pdf"),
              "年間集計_2026_A_B_C_D__E_F_G_H_I.pdf");
    EXPECT_EQ(sheet_file_name(2025, "", ".csv"), "年間集計_2025_全員.csv");
}

TEST(year_books, csv_quotes_what_a_spreadsheet_would_split) {
    year_sheet sheet;
    sheet.year = 2026;
    sheet.shop = "店\"A\", 本店";
    sheet.name = "山田";
    sheet.total.source = "";
    const std::string csv = sheet_csv({sheet}, true);
    EXPECT_NE(csv.find("\r\n\"店\"\"A\"\", 本店\",\"山田\",\"合計\""), std::string::npos) << csv;
}

TEST(year_books, sen_texts) {
    EXPECT_EQ(sen_text(123456789), "1,234,567.89");
    EXPECT_EQ(sen_text(123456705, false), "1234567.05");
    EXPECT_EQ(sen_text(-50), "-0.50");
    EXPECT_EQ(sen_text(-250000'00), "-250,000");
    EXPECT_EQ(sen_text(0), "0");
}

}  // namespace
