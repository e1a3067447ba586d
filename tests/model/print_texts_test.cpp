// The printed page's texts: the title from the list positions, the period line from the period
// boxes, the texts copied as the boxes hold them, and the PDF file names proposed.
#include "model/print_texts.h"

#include <gtest/gtest.h>

namespace {

TEST(print_texts, title_comes_from_the_list_positions_in_half_width_digits) {
    struct row {
        int year_index, month_index;
        const char* expected;
    };
    const row rows[] = {
        {-1, -1, "2009年1"},  // nothing chosen: the first year and January
        {0, 0, "2009年1"},   {10, 11, "2019年12"},
        {1, 8, "2010年9"},   {18, 2, "2027年3"},  // the list may run beyond 2019
        {-1, 9, "2009年10"}, {3, -1, "2012年1"},
        {-5, -7, "2009年1"},  // never a year before the list or a month below 1
    };
    for (const row& r : rows)
        EXPECT_EQ(print_title(r.year_index, r.month_index), r.expected)
            << r.year_index << ", " << r.month_index;
}

TEST(print_texts, period_line_is_half_width_and_trimmed) {
    struct row {
        const char *from_month, *from_day, *to_month, *to_day, *expected;
    };
    const row rows[] = {
        {"１", "１", "１", "３１", "期間 1月1日 ～ 1月31日"},  // the boxes of a first start
        {"1", "1", "1", "31", "期間 1月1日 ～ 1月31日"},
        {"\u3000１２ ", "１", "１２", "３１", "期間 12月1日 ～ 12月31日"},  // blanks of both kinds
        {"１", "", "１", "３１", "期間 1月日 ～ 1月31日"},  // an empty box leaves nothing
        {"  ", "\u3000", "１", "３１", "期間 月日 ～ 1月31日"},
        {"１ ２", "２１", "２", "２０", "期間 1 2月21日 ～ 2月20日"},  // inner blanks stay
        {"十二", "末", "ｘ", "-1", "期間 十二月末日 ～ x月-1日"},      // copied, not checked
    };
    for (const row& r : rows) {
        pay_period period;
        period.from_month = r.from_month;
        period.from_day = r.from_day;
        period.to_month = r.to_month;
        period.to_day = r.to_day;
        EXPECT_EQ(period_line(period), r.expected) << r.expected;
    }
}

TEST(print_texts, every_other_text_is_copied_as_the_boxes_hold_it) {
    payslip_workspace ws = initial_workspace();
    ws.period.year_index = 2;
    ws.period.month_index = 5;
    // Texts that a recalculation or a tidy-up would change, so that any such change shows.
    ws.payslips[0].earnings[0].amount = "２０００００";
    ws.payslips[0].gross_total = "999";  // not the sum of the amounts
    ws.payslips[1].employee_name = "  山田　太郎 ";
    ws.payslips[1].deductions[4].label = "前払金,\"半分\"";
    ws.payslips[2].net_pay = "-1.5E+07";
    ws.payslips[2].deduction_total.clear();
    ws.payslips[2].earnings[3].flags = {1, 1};
    const print_texts texts = print_texts_of(ws);
    EXPECT_EQ(texts.title, "2011年6");
    EXPECT_EQ(texts.period_line, "期間 1月1日 ～ 1月31日");
    for (int p = 0; p < payslip_count; ++p) EXPECT_EQ(texts.payslips[p], ws.payslips[p]) << p;
}

TEST(print_texts, button_choices_and_their_payslip) {
    EXPECT_EQ(print_choice_of_button(0), print_choice::all);
    EXPECT_EQ(print_choice_of_button(1), print_choice::left);
    EXPECT_EQ(print_choice_of_button(2), print_choice::middle);
    EXPECT_EQ(print_choice_of_button(3), print_choice::right);
    EXPECT_EQ(single_payslip(print_choice::left), 0);
    EXPECT_EQ(single_payslip(print_choice::middle), 1);
    EXPECT_EQ(single_payslip(print_choice::right), 2);
    EXPECT_EQ(single_payslip(print_choice::all), -1);
    EXPECT_EQ(single_payslip(print_choice::screen), -1);
}

TEST(print_texts, pdf_file_names) {
    print_texts texts;
    texts.title = "2009年1";
    texts.payslips[0].employee_name = "山田太郎";
    texts.payslips[1].employee_name = "a/b\\c:d*e?f\"g<h>i|j";
    texts.payslips[2].employee_name = "\u3000 鈴木\t花子. ";
    struct row {
        print_choice choice;
        const char* expected;
    };
    const row rows[] = {
        {print_choice::all, "2009年1月分給与.pdf"},
        {print_choice::screen, "2009年1月分給与_画面.pdf"},
        {print_choice::left, "2009年1月分給与_山田太郎.pdf"},
        {print_choice::middle, "2009年1月分給与_a_b_c_d_e_f_g_h_i_j.pdf"},
        {print_choice::right, "2009年1月分給与_鈴木_花子.pdf"},
    };
    for (const row& r : rows) EXPECT_EQ(pdf_file_name(texts, r.choice), r.expected);

    texts.payslips[0].employee_name = " \u3000 ";  // no name: the name part is left out
    EXPECT_EQ(pdf_file_name(texts, print_choice::left), "2009年1月分給与.pdf");
    texts.payslips[0].employee_name = "..";
    EXPECT_EQ(pdf_file_name(texts, print_choice::left), "2009年1月分給与.pdf");
}

// A long employee name is cut so that the name fits the file system's 255 bytes: at a whole
// character, with "…" to show it was cut; a name that fits exactly is left whole.
TEST(print_texts, a_pdf_file_name_over_255_bytes_is_shortened) {
    const auto repeat = [](const std::string& s, int n) {
        std::string all;
        for (int i = 0; i < n; ++i) all += s;
        return all;
    };
    print_texts texts;
    texts.title = "2026年12";
    const std::string start = "2026年12月分給与_";    // 22 bytes
    const std::size_t fits = 255 - 4 - start.size();  // 229 bytes of name, with ".pdf"
    const std::size_t kept = fits - 3;                // 226 before "…"
    struct row {
        std::string employee;
        std::string expected;
    };
    const row rows[] = {
        {std::string(fits, 'a'), start + std::string(fits, 'a') + ".pdf"},  // 255: left whole
        {std::string(fits + 1, 'a'), start + std::string(kept, 'a') + "….pdf"},
        {std::string(1000, 'a'), start + std::string(kept, 'a') + "….pdf"},
        // 3 bytes a character: 75 whole characters (225 bytes), not a broken 76th.
        {repeat("給", 100), start + repeat("給", 75) + "….pdf"},
    };
    for (const row& r : rows) {
        texts.payslips[0].employee_name = r.employee;
        const std::string name = pdf_file_name(texts, print_choice::left);
        EXPECT_EQ(name, r.expected) << r.employee.size();
        EXPECT_LE(name.size(), longest_file_name);
    }
}

TEST(print_texts, file_name_part_keeps_what_a_file_name_can_hold) {
    struct row {
        const char *text, *expected;
    };
    const row rows[] = {
        {"山田 太郎", "山田 太郎"},
        {"Ｏ’Ｎｅｉｌｌ", "Ｏ’Ｎｅｉｌｌ"},
        {"\n改行\r", "_改行_"},
        {"\x7f", "_"},
        {"\u3000全角空白\u3000", "全角空白"},
        {"終わり...", "終わり"},
        {"", ""},
    };
    for (const row& r : rows) EXPECT_EQ(file_name_part(r.text), r.expected) << r.text;
}

}  // namespace
