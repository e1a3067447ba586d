// The calculation of a payslip by its pay month: the years from 2020 by the law in force, and the
// years 2009 to 2019 (and no year chosen) exactly as the program has always calculated them.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "model/pay_calc.h"
#include "shipped_editions.h"
#include "shipped_table.h"

namespace {

// The two employment-insurance classes used here; 1 is named construction, and its rates run above
// general in the rows below.
constexpr std::int16_t general = 0, construction = 1;
constexpr std::int16_t special_rule = 0, by_table = 1;

// Positions in the year and month lists.
constexpr int year(int y) { return y - 2009; }
// Positions in the lists: year index 0 is 2009, month index 0 is January, and -1 is used for "none
// chosen".
constexpr int month(int m) { return m - 1; }

// Puts the amount in earnings row 1 of a fresh first payslip; other rows stay as a first start
// leaves them.
payslip earning(const char* amount, int dependents = 0) {
    payslip slip = initial_workspace().payslips[0];
    slip.earnings[0].amount = amount;  // taxable and insurable, as a first start ticks it
    slip.dependents_index = static_cast<std::int16_t>(dependents);
    return slip;
}

// Owns the gensen table and the two editions. all() returns pointers into this object, so the
// pay_tables it gives must not outlive it.
struct shipped {
    tax_table gensen = shipped_table();
    edition_table reiwa2 = shipped_edition(tax_edition::reiwa2);
    edition_table reiwa8 = shipped_edition(tax_edition::reiwa8);
    // Pointers in the order gensen, 令和2年分, 令和8年分; a nullptr in a slot stands for a table that is
    // not there.
    pay_tables all() const { return {&gensen, &reiwa2, &reiwa8}; }
};

// Worked nets: 300,000 - 1,500 - 7,860 = 290,640 by the rule and 300,000 - 1,500 - 7,820 = 290,680
// by the table.
TEST(calculate_payslip_by_month, a_month_in_2026_by_either_method) {
    // 300,000 taxable and insurable, no dependents, December 2026: premium 5/1000 = 1,500 comes
    // off the base, 298,500.
    const shipped tables;
    struct row {
        std::int16_t jido_hyo;
        const char* tax;
        const char* net;
        const char* tax_law;
    };
    const row rows[] = {
        {special_rule, "7860", "290640", "令和8年分 電算機特例 (2026年12月支給)"},
        {by_table, "7820", "290680", "令和8年分 月額表 甲欄 (2026年12月支給)"},
    };
    for (const row& r : rows) {
        // The pay month is given as {year index, month index}; paid_in is left at its default,
        // which the labels show as paid in the same month.
        const calculation_result result = calculate_payslip(
            earning("300000"), {year(2026), month(12)}, general, r.jido_hyo, tables.all());
        EXPECT_EQ(result.note, calc_note::none);
        EXPECT_EQ(result.slip.deductions[1].amount, "1500");
        EXPECT_EQ(result.slip.deductions[0].amount, r.tax);
        EXPECT_EQ(result.slip.net_pay, r.net);
        // tax_law and premium_law are the text the result gives for the law applied, checked
        // exactly, suffixes included.
        EXPECT_EQ(result.tax_law, r.tax_law);
        EXPECT_EQ(result.premium_law,
                  "雇用保険 5/1000 (2026年4月〜) (2026年12月分、2026年12月支給)");
        // 2026 has an edition of its own, so the flag for "past the newest edition" stays clear.
        EXPECT_FALSE(result.law.after_newest_edition);
    }
}

// The published examples at a taxable base of 300,000 yen and no dependents: the 令和2年分 rule
// 8,380 and table 8,420, the 令和8年分 rule 7,910 and table 7,930 (the 2009 rule: 8,210). The
// pay is not insurable here, so that the premium takes nothing off the base.
TEST(calculate_payslip_by_month, a_december_paid_the_month_after_takes_the_next_years_tax) {
    const shipped tables;
    payslip slip = earning("300000");
    // Not insurable, so no premium is taken off the base and the published examples at 300,000
    // apply directly.
    slip.earnings[0].flags[1] = 0;
    struct row {
        int y;
        paid_in paid;
        std::int16_t jido_hyo;
        const char* tax;
        const char* tax_law;
    };
    // Short names for the two payment timings, used in the rows below.
    constexpr auto same = paid_in::same_month, next = paid_in::next_month;
    const row rows[] = {
        {2025, same, special_rule, "8380", "令和2年分 電算機特例 (2025年12月支給)"},
        {2025, same, by_table, "8420", "令和2年分 月額表 甲欄 (2025年12月支給)"},
        {2025, next, special_rule, "7910", "令和8年分 電算機特例 (2026年1月支給)"},
        {2025, next, by_table, "7930", "令和8年分 月額表 甲欄 (2026年1月支給)"},
        {2019, same, special_rule, "8210", "平成21年分 電算機特例 (2019年12月支給)"},
        {2019, same, by_table, "8420", "月額表 gensen.csv (2019年12月支給)"},
        {2019, next, special_rule, "8380", "令和2年分 電算機特例 (2020年1月支給)"},
        {2019, next, by_table, "8420", "令和2年分 月額表 甲欄 (2020年1月支給)"},
        {2026, next, special_rule, "7910",
         "令和8年分 電算機特例 (2027年1月支給) (2027年は最新の令和8年分で計算)"},
    };
    // Paid in the next month, the tax follows the payment date. December 2025 paid in January 2026
    // takes 令和8年分, and December 2019 paid in January 2020 takes 令和2年分 instead of the first rules.
    // December 2026 paid in January 2027 uses the newest edition, and the label says so.
    for (const row& r : rows) {
        // testing::Message builds the trace from the year, the timing and the method, so a failure
        // names its case.
        SCOPED_TRACE(testing::Message() << r.y << "-12 " << (r.paid == next ? "翌月" : "当月")
                                        << (r.jido_hyo == by_table ? " table" : " rule"));
        // The third member of the pay month is the payment timing.
        const calculation_result result = calculate_payslip(slip, {year(r.y), month(12), r.paid},
                                                            general, r.jido_hyo, tables.all());
        EXPECT_EQ(result.note, calc_note::none);
        EXPECT_EQ(result.slip.deductions[0].amount, r.tax);
        EXPECT_EQ(result.slip.deductions[1].amount, "");  // no premium: the box stays empty
        EXPECT_EQ(result.tax_law, r.tax_law);
    }
}

// Paid the month after, the premium is still the pay month's: December 2019 by the first rules
// (4/1000, truncated) beside the 令和2年分 tax; March 2026 at fiscal 2025's 5.5/1000 though paid
// in April.
TEST(calculate_payslip_by_month, paid_the_month_after_the_premium_stays_the_pay_months) {
    const shipped tables;
    struct row {
        int y, m;
        const char* wage;
        const char* premium;
        const char* tax;  // by the rule, no dependents
        const char* premium_law;
    };
    const row rows[] = {
        // 300,000 x 4/1000 = 1,200; base 298,800; 令和2年分: D 96,307, K 40,000, B 162,493 at
        // 5.105 % = 8,295.27 -> 8,300.
        {2019, 12, "300000", "1200", "8300",
         "雇用保険 4/1000 (2009〜2019年の計算、1円未満切り捨て) (2019年12月分、2020年1月支給)"},
        // 300,000 x 5.5/1000 = 1,650; base 298,350; 令和8年分: D 96,172, K 48,334, B 153,844
        // at 5.105 % = 7,853.73 -> 7,850.
        {2026, 3, "300000", "1650", "7850",
         "雇用保険 5.5/1000 (2025年4月〜) (2026年3月分、2026年4月支給)"},
    };
    for (const row& r : rows) {
        // Same income, class and method in each row; only the pay month, paid the month after,
        // changes.
        const calculation_result result =
            calculate_payslip(earning(r.wage), {year(r.y), month(r.m), paid_in::next_month},
                              general, special_rule, tables.all());
        // The premium is the pay month's: December 2019 keeps the truncated 4/1000, and March 2026
        // keeps fiscal 2025's 5.5/1000.
        EXPECT_EQ(result.slip.deductions[1].amount, r.premium) << r.y << "-" << r.m;
        EXPECT_EQ(result.slip.deductions[0].amount, r.tax) << r.y << "-" << r.m;
        EXPECT_EQ(result.premium_law, r.premium_law) << r.y << "-" << r.m;
    }
}

TEST(calculate_payslip_by_month, the_premium_of_the_pay_months_fiscal_year) {
    const shipped tables;
    struct row {
        int y, m;
        std::int16_t a_b;
        const char* wage;
        const char* premium;
        const char* law;
    };
    const row rows[] = {
        {2022, 9, general, "200000", "600",
         "雇用保険 3/1000 (2019年4月〜) (2022年9月分、2022年9月支給)"},
        {2022, 10, general, "200000", "1000",
         "雇用保険 5/1000 (2022年10月〜) (2022年10月分、2022年10月支給)"},
        {2022, 9, construction, "200000", "800",
         "雇用保険 4/1000 (2019年4月〜) (2022年9月分、2022年9月支給)"},
        {2022, 10, construction, "200000", "1200",
         "雇用保険 6/1000 (2022年10月〜) (2022年10月分、2022年10月支給)"},
        {2025, 3, general, "183000", "1098",
         "雇用保険 6/1000 (2023年4月〜) (2025年3月分、2025年3月支給)"},
        {2025, 4, general, "183000", "1006",
         "雇用保険 5.5/1000 (2025年4月〜) (2025年4月分、2025年4月支給)"},
        {2025, 4, general, "200100", "1101",
         "雇用保険 5.5/1000 (2025年4月〜) (2025年4月分、2025年4月支給)"},
        {2025, 4, construction, "183000", "1189",
         "雇用保険 6.5/1000 (2025年4月〜) (2025年4月分、2025年4月支給)"},  // 1,189.5
        {2026, 3, general, "183000", "1006",
         "雇用保険 5.5/1000 (2025年4月〜) (2026年3月分、2026年3月支給)"},
        {2026, 4, general, "183000", "915",
         "雇用保険 5/1000 (2026年4月〜) (2026年4月分、2026年4月支給)"},
        // 1,300.65 and 1,200.6: more than 50 sen, raised.
        {2026, 3, construction, "200100", "1301",
         "雇用保険 6.5/1000 (2025年4月〜) (2026年3月分、2026年3月支給)"},
        {2026, 4, construction, "200100", "1201",
         "雇用保険 6/1000 (2026年4月〜) (2026年4月分、2026年4月支給)"},
    };
    // Rates change with the fiscal year from April, plus a change in October 2022. From 2020 a
    // fraction of 50 sen or less is dropped and more is raised. So 183,000 x 5.5/1000 = 1,006.5
    // gives 1,006, while 200,100 x 5.5/1000 = 1,100.55 gives 1,101.
    for (const row& r : rows) {
        const calculation_result result = calculate_payslip(
            earning(r.wage), {year(r.y), month(r.m)}, r.a_b, special_rule, tables.all());
        EXPECT_EQ(result.slip.deductions[1].amount, r.premium) << r.y << "-" << r.m;
        EXPECT_EQ(result.premium_law, r.law) << r.y << "-" << r.m;
    }
    // No month chosen counts as January: fiscal 2025 in 2026.
    EXPECT_EQ(
        calculate_payslip(earning("183000"), {year(2026), -1}, general, special_rule, tables.all())
            .slip.deductions[1]
            .amount,
        "1006");
}

TEST(calculate_payslip_by_month, the_2025_april_month_worked_through) {
    // 183,000 with one dependent: premium 1,006.5 -> 1,006; base 181,994; 令和2年分 rule:
    // D 61,266, K 40,000, P 31,667, B 49,061 at 5.105 % = 2,504.56 -> 2,500.
    const shipped tables;
    // 183,000 with one dependent, in April 2025, by the special rule.
    const calculation_result result = calculate_payslip(
        earning("183000", 1), {year(2025), month(4)}, general, special_rule, tables.all());
    EXPECT_EQ(result.slip.deductions[1].amount, "1006");
    EXPECT_EQ(result.slip.deductions[0].amount, "2500");
    // 1,006 premium + 2,500 tax = 3,506.
    EXPECT_EQ(result.slip.deduction_total, "3506");
    // 183,000 - 3,506 = 179,494.
    EXPECT_EQ(result.slip.net_pay, "179494");
    EXPECT_EQ(result.tax_law, "令和2年分 電算機特例 (2025年4月支給)");
}

TEST(calculate_payslip_by_month, above_the_table_the_formula_rows_and_no_warning) {
    const shipped tables;
    // Three dependents, with a wage that lies past the table's own rows.
    payslip slip = earning("775200", 3);
    slip.earnings[0].flags[1] = 0;  // not insurable: the base is the whole 775,200
    struct row {
        int y;
        const char* tax;
        const char* law;
    };
    const row rows[] = {
        {2026, "59477", "令和8年分 月額表 甲欄 (740,000円以上の算式) (2026年1月支給)"},
        {2020, "61167", "令和2年分 月額表 甲欄 (740,000円以上の算式) (2020年1月支給)"},
    };
    // Both years fall past the table's rows, so the formula rows are used; the label names them,
    // and no over-the-limit warning is set.
    for (const row& r : rows) {
        const calculation_result result =
            calculate_payslip(slip, {year(r.y), month(1)}, general, by_table, tables.all());
        EXPECT_EQ(result.note, calc_note::none) << r.y;
        EXPECT_EQ(result.slip.deductions[0].amount, r.tax) << r.y;
        EXPECT_EQ(result.tax_law, r.law) << r.y;
    }
    // Far above the old 500,000-yen limit: still a tax, no warning.
    const calculation_result big = calculate_payslip(earning("3000000"), {year(2021), month(6)},
                                                     general, by_table, tables.all());
    // From 2020 the 500,000-yen limit of the first rules no longer sets the warning or zeroes the
    // tax.
    EXPECT_EQ(big.note, calc_note::none);
    EXPECT_NE(big.slip.deductions[0].amount, "0");
}

TEST(calculate_payslip_by_month, a_year_after_the_newest_edition_uses_the_newest) {
    const shipped tables;
    const calculation_result result = calculate_payslip(earning("300000"), {year(2027), month(5)},
                                                        general, special_rule, tables.all());
    // 2027 has no edition of its own, so the result says the newest edition was used.
    EXPECT_TRUE(result.law.after_newest_edition);
    EXPECT_EQ(result.law.tax, tax_edition::reiwa8);
    // The same tax as December 2026 at the same 300,000.
    EXPECT_EQ(result.slip.deductions[0].amount, "7860") << "the same as 2026";
    EXPECT_EQ(result.tax_law,
              "令和8年分 電算機特例 (2027年5月支給) (2027年は最新の令和8年分で計算)");
    // The premium still follows the fiscal year of the pay month: 5/1000 from April 2026.
    EXPECT_EQ(result.premium_law, "雇用保険 5/1000 (2026年4月〜) (2027年5月分、2027年5月支給)");
}

TEST(calculate_payslip_by_month, rows_the_program_does_not_write_carry_no_law) {
    const shipped tables;
    payslip slip = earning("300000");
    // Neither tax nor premium is calculated: row 1 keeps the typed 7,000, and row 2 keeps its
    // empty box.
    slip.deductions[0].flags[0] = 0;
    slip.deductions[1].flags[0] = 0;
    slip.deductions[0].amount = "7000";
    const calculation_result result =
        calculate_payslip(slip, {year(2026), month(12)}, general, by_table, tables.all());
    EXPECT_EQ(result.slip.deductions[0].amount, "7000");
    EXPECT_EQ(result.slip.deductions[1].amount, "");
    // A kept row names no law, so both labels stay empty.
    EXPECT_EQ(result.tax_law, "");
    EXPECT_EQ(result.premium_law, "");
}

TEST(calculate_payslip_by_month, a_missing_edition_affects_only_its_own_years) {
    const shipped tables;
    // The 令和8年分 slot is null, so only years that need that table are affected.
    const pay_tables without_2026{&tables.gensen, &tables.reiwa2, nullptr};
    const payslip slip = earning("300000");

    const calculation_result refused =
        calculate_payslip(slip, {year(2026), month(12)}, general, by_table, without_2026);
    // 2026 by the table needs the missing edition, so the calculation is refused.
    EXPECT_EQ(refused.note, calc_note::table_unavailable);
    // law.tax names the edition the month called for, even though its table is absent.
    EXPECT_EQ(refused.law.tax, tax_edition::reiwa8) << "names the edition whose table is missing";
    EXPECT_EQ(refused.slip, slip) << "nothing changes";

    const calculation_result by_rule =
        calculate_payslip(slip, {year(2026), month(12)}, general, special_rule, without_2026);
    EXPECT_EQ(by_rule.note, calc_note::none) << "the rule needs no table";
    // The rule gives 7,860, the same as with every table present.
    EXPECT_EQ(by_rule.slip.deductions[0].amount, "7860");

    const calculation_result other_years =
        calculate_payslip(slip, {year(2025), month(12)}, general, by_table, without_2026);
    // 2025 uses 令和2年分, and 2019 uses gensen; neither needs the missing table.
    EXPECT_EQ(other_years.note, calc_note::none);
    EXPECT_EQ(
        calculate_payslip(slip, {year(2019), month(12)}, general, by_table, without_2026).note,
        calc_note::none);
}

TEST(calculate_payslip_by_month, amounts_beyond_exact_yen_and_sen_change_nothing) {
    const shipped tables;
    // (1E15 itself is held in single precision as 999,999,986,991,104: below the limit.)
    for (const char* amount : {"2E15", "-2E15", "3E20"}) {
        const payslip slip = earning(amount);
        // The refusal changes nothing, so the slip returned equals the one given.
        const calculation_result result =
            calculate_payslip(slip, {year(2026), month(1)}, general, special_rule, tables.all());
        EXPECT_EQ(result.note, calc_note::amount_out_of_range) << amount;
        EXPECT_EQ(result.slip, slip) << amount;
        // The first rules calculate such amounts as they always have.
        EXPECT_EQ(
            calculate_payslip(slip, {year(2019), month(1)}, general, special_rule, tables.all())
                .note,
            calc_note::none)
            << amount;
    }
    // Just below the limit: still calculated. 999,999,986,991,104 x 5.5 / 1000 is
    // 5,499,999,928,451.07, which the box shows with its seven digits, as every amount box does.
    const calculation_result big = calculate_payslip(earning("1E15"), {year(2025), month(4)},
                                                     general, special_rule, tables.all());
    // 1E15 lies just below the limit and is still calculated.
    EXPECT_EQ(big.note, calc_note::none);
    // 5,499,999,928,451.07 at seven digits is 5.500000E+12; dropping the trailing zeros gives
    // 5.5E+12.
    EXPECT_EQ(big.slip.deductions[1].amount, "5.5E+12");
}

// Today's results for 2009–2019, recorded from the program before the years from 2020 were
// added: the amounts typed (earnings rows 1, 2, 5; deduction rows 1 and 3), dependents, the
// deduct flag of the 所得税 row, class and method, and what the calculation wrote. (The full-width
// "１" was recorded as "１，０００", which read as 1 before thousands separators were read.)
struct first_rules_case {
    // The typed amounts of earnings rows 1, 2 and 5 and deduction rows 1 and 3; every other row
    // stays as a first start leaves it.
    const char *e1, *e2, *e5, *d1, *d3;
    // The dependents index, the deduct flag of the tax row, the insurance class and the tax
    // method. They are held as int and narrowed to int16_t when used.
    int dependents, deduct_tax, a_b, jido_hyo;
    // What the recorded run wrote: tax, premium, gross, deduction total and net, as box text.
    const char *tax, *premium, *gross, *deduction_total, *net;
    // The recorded calc_note, held as its integer value and compared after a cast.
    int note;
};
// Each input appears four times: class 0 and 1 by method 0 and 1. Example: 300,000 gives a premium
// of 1,200 at 4/1000 or 1,500 at 5/1000, and by the rule with class 0 a total of 8,120 + 1,200 =
// 9,320. By the table, each case whose base reaches 500,000 records a tax of 0 and a nonzero note.
constexpr first_rules_case first_rules_cases[] = {
    {"190000", "20000", "10000", "", "9120", 2, 0, 0, 0, "1500", "880", "220000", "11500", "208500",
     0},
    {"190000", "20000", "10000", "", "9120", 2, 0, 0, 1, "1530", "880", "220000", "11530", "208470",
     0},
    {"190000", "20000", "10000", "", "9120", 2, 0, 1, 0, "1490", "1100", "220000", "11710",
     "208290", 0},
    {"190000", "20000", "10000", "", "9120", 2, 0, 1, 1, "1530", "1100", "220000", "11750",
     "208250", 0},
    {"300000", "", "", "", "", 0, 0, 0, 0, "8120", "1200", "300000", "9320", "290680", 0},
    {"300000", "", "", "", "", 0, 0, 0, 1, "8250", "1200", "300000", "9450", "290550", 0},
    {"300000", "", "", "", "", 0, 0, 1, 0, "8110", "1500", "300000", "9610", "290390", 0},
    {"300000", "", "", "", "", 0, 0, 1, 1, "8250", "1500", "300000", "9750", "290250", 0},
    {"88000", "", "", "", "", 0, 0, 0, 0, "90", "352", "88000", "442", "87558", 0},
    {"88000", "", "", "", "", 0, 0, 0, 1, "0", "352", "88000", "352", "87648", 0},
    {"88000", "", "", "", "", 0, 0, 1, 0, "90", "440", "88000", "530", "87470", 0},
    {"88000", "", "", "", "", 0, 0, 1, 1, "0", "440", "88000", "440", "87560", 0},
    {"135416.5", "", "", "", "", 0, 0, 0, 0, "2450", "541", "135416.5", "2991", "132425.5", 0},
    {"135416.5", "", "", "", "", 0, 0, 0, 1, "2460", "541", "135416.5", "3001", "132415.5", 0},
    {"135416.5", "", "", "", "", 0, 0, 1, 0, "2450", "677", "135416.5", "3127", "132289.5", 0},
    {"135416.5", "", "", "", "", 0, 0, 1, 1, "2460", "677", "135416.5", "3137", "132279.5", 0},
    {"183000", "", "", "", "", 1, 0, 0, 0, "2460", "732", "183000", "3192", "179808", 0},
    {"183000", "", "", "", "", 1, 0, 0, 1, "2500", "732", "183000", "3232", "179768", 0},
    {"183000", "", "", "", "", 1, 0, 1, 0, "2460", "915", "183000", "3375", "179625", 0},
    {"183000", "", "", "", "", 1, 0, 1, 1, "2500", "915", "183000", "3415", "179585", 0},
    {"200100", "", "", "", "", 0, 0, 0, 0, "4640", "800", "200100", "5440", "194660", 0},
    {"200100", "", "", "", "", 0, 0, 0, 1, "4770", "800", "200100", "5570", "194530", 0},
    {"200100", "", "", "", "", 0, 0, 1, 0, "4640", "1000", "200100", "5640", "194460", 0},
    {"200100", "", "", "", "", 0, 0, 1, 1, "4770", "1000", "200100", "5770", "194330", 0},
    {"123456", "1000", "1000", "", "", 3, 0, 0, 0, "0", "501", "125456", "501", "124955", 0},
    {"123456", "1000", "1000", "", "", 3, 0, 0, 1, "0", "501", "125456", "501", "124955", 0},
    {"123456", "1000", "1000", "", "", 3, 0, 1, 0, "0", "627", "125456", "627", "124829", 0},
    {"123456", "1000", "1000", "", "", 3, 0, 1, 1, "0", "627", "125456", "627", "124829", 0},
    {"250000", "", "", "5000", "", 0, 1, 0, 0, "6210", "1000", "250000", "7210", "242790", 0},
    {"250000", "", "", "5000", "", 0, 1, 0, 1, "6320", "1000", "250000", "7320", "242680", 0},
    {"250000", "", "", "5000", "", 0, 1, 1, 0, "6200", "1250", "250000", "7450", "242550", 0},
    {"250000", "", "", "5000", "", 0, 1, 1, 1, "6320", "1250", "250000", "7570", "242430", 0},
    {"２５００００", "１", "", "", "", 2, 0, 0, 0, "3210", "1000", "250001", "4210", "245791", 0},
    {"２５００００", "１", "", "", "", 2, 0, 0, 1, "3300", "1000", "250001", "4300", "245701", 0},
    {"２５００００", "１", "", "", "", 2, 0, 1, 0, "3210", "1250", "250001", "4460", "245541", 0},
    {"２５００００", "１", "", "", "", 2, 0, 1, 1, "3300", "1250", "250001", "4550", "245451", 0},
    {"499999", "", "", "", "", 0, 0, 0, 0, "28720", "1999", "499999", "30719", "469280", 0},
    {"499999", "", "", "", "", 0, 0, 0, 1, "29400", "1999", "499999", "31399", "468600", 0},
    {"499999", "", "", "", "", 0, 0, 1, 0, "28640", "2499", "499999", "31139", "468860", 0},
    {"499999", "", "", "", "", 0, 0, 1, 1, "29400", "2499", "499999", "31899", "468100", 0},
    {"504000", "", "", "", "", 1, 0, 0, 0, "23030", "2016", "504000", "25046", "478954", 0},
    {"504000", "", "", "", "", 1, 0, 0, 1, "0", "2016", "504000", "2016", "501984", 1},
    {"504000", "", "", "", "", 1, 0, 1, 0, "22950", "2520", "504000", "25470", "478530", 0},
    {"504000", "", "", "", "", 1, 0, 1, 1, "0", "2520", "504000", "2520", "501480", 1},
    {"600000", "", "", "12340", "", 0, 0, 0, 0, "45610", "2400", "600000", "48010", "551990", 0},
    {"600000", "", "", "12340", "", 0, 0, 0, 1, "0", "2400", "600000", "2400", "597600", 1},
    {"600000", "", "", "12340", "", 0, 0, 1, 0, "45500", "3000", "600000", "48500", "551500", 0},
    {"600000", "", "", "12340", "", 0, 0, 1, 1, "0", "3000", "600000", "3000", "597000", 1},
    {"740000", "", "", "", "", 3, 0, 0, 0, "51710", "2960", "740000", "54670", "685330", 0},
    {"740000", "", "", "", "", 3, 0, 0, 1, "0", "2960", "740000", "2960", "737040", 1},
    {"740000", "", "", "", "", 3, 0, 1, 0, "51580", "3700", "740000", "55280", "684720", 0},
    {"740000", "", "", "", "", 3, 0, 1, 1, "0", "3700", "740000", "3700", "736300", 1},
    {"775200", "", "", "", "", 3, 0, 0, 0, "58020", "3100", "775200", "61120", "714080", 0},
    {"775200", "", "", "", "", 3, 0, 0, 1, "0", "3100", "775200", "3100", "772100", 1},
    {"775200", "", "", "", "", 3, 0, 1, 0, "57880", "3876", "775200", "61756", "713444", 0},
    {"775200", "", "", "", "", 3, 0, 1, 1, "0", "3876", "775200", "3876", "771324", 1},
    {"1000000", "", "", "", "", 7, 0, 0, 0, "74610", "4000", "1000000", "78610", "921390", 0},
    {"1000000", "", "", "", "", 7, 0, 0, 1, "0", "4000", "1000000", "4000", "996000", 1},
    {"1000000", "", "", "", "", 7, 0, 1, 0, "74420", "5000", "1000000", "79420", "920580", 0},
    {"1000000", "", "", "", "", 7, 0, 1, 1, "0", "5000", "1000000", "5000", "995000", 1},
    {"2000000", "", "", "", "", 0, 0, 0, 0, "454630", "8000", "2000000", "462630", "1537370", 0},
    {"2000000", "", "", "", "", 0, 0, 0, 1, "0", "8000", "2000000", "8000", "1992000", 1},
    {"2000000", "", "", "", "", 0, 0, 1, 0, "453870", "10000", "2000000", "463870", "1536130", 0},
    {"2000000", "", "", "", "", 0, 0, 1, 1, "0", "10000", "2000000", "10000", "1990000", 1},
    {"0.1", "0.2", "", "", "", 0, 0, 0, 0, "0", "", "0.300000004470348", "0", "0.300000004470348",
     0},
    {"0.1", "0.2", "", "", "", 0, 0, 0, 1, "0", "", "0.300000004470348", "0", "0.300000004470348",
     0},
    {"0.1", "0.2", "", "", "", 0, 0, 1, 0, "0", "", "0.300000004470348", "0", "0.300000004470348",
     0},
    {"0.1", "0.2", "", "", "", 0, 0, 1, 1, "0", "", "0.300000004470348", "0", "0.300000004470348",
     0},
    {"-5000", "", "", "", "", 0, 0, 0, 0, "0", "-20", "-5000", "-20", "-4980", 0},
    {"-5000", "", "", "", "", 0, 0, 0, 1, "0", "-20", "-5000", "-20", "-4980", 0},
    {"-5000", "", "", "", "", 0, 0, 1, 0, "0", "-25", "-5000", "-25", "-4975", 0},
    {"-5000", "", "", "", "", 0, 0, 1, 1, "0", "-25", "-5000", "-25", "-4975", 0},
    {"12345678", "", "", "", "", 0, 0, 0, 0, "4370260", "49382", "12345678", "4419642", "7926036",
     0},
    {"12345678", "", "", "", "", 0, 0, 0, 1, "0", "49382", "12345678", "49382", "12296296", 1},
    {"12345678", "", "", "", "", 0, 0, 1, 0, "4365570", "61728", "12345678", "4427298", "7918380",
     0},
    {"12345678", "", "", "", "", 0, 0, 1, 1, "0", "61728", "12345678", "61728", "12283950", 1},
    {"1E39", "", "", "", "", 0, 0, 0, 0, "", "", "", "", "", 3},
    {"1E39", "", "", "", "", 0, 0, 0, 1, "", "", "", "", "", 3},
    {"1E39", "", "", "", "", 0, 0, 1, 0, "", "", "", "", "", 3},
    {"1E39", "", "", "", "", 0, 0, 1, 1, "", "", "", "", "", 3},
    {"", "", "", "", "", -1, 0, 0, 0, "0", "", "0", "0", "0", 0},
    {"", "", "", "", "", -1, 0, 0, 1, "0", "", "0", "0", "0", 0},
    {"", "", "", "", "", -1, 0, 1, 0, "0", "", "0", "0", "0", 0},
    {"", "", "", "", "", -1, 0, 1, 1, "0", "", "0", "0", "0", 0},
};

TEST(calculate_payslip_by_month, the_years_2009_to_2019_are_calculated_as_before) {
    const shipped tables;
    // -1 (none chosen) and four months across the year, including January, April, October and
    // December.
    const int months[] = {-1, month(1), month(4), month(10), month(12)};
    for (const first_rules_case& c : first_rules_cases) {
        payslip slip = initial_workspace().payslips[0];
        slip.earnings[0].amount = c.e1;
        slip.earnings[1].amount = c.e2;
        slip.earnings[4].amount = c.e5;
        slip.deductions[0].amount = c.d1;
        slip.deductions[2].amount = c.d3;
        slip.deductions[0].flags[1] = static_cast<std::int16_t>(c.deduct_tax);
        slip.dependents_index = static_cast<std::int16_t>(c.dependents);
        const auto a_b = static_cast<std::int16_t>(c.a_b);
        const auto jido_hyo = static_cast<std::int16_t>(c.jido_hyo);

        // The reference run uses the overload without a pay month and the gensen table alone.
        const calculation_result first_rules =
            calculate_payslip(slip, a_b, jido_hyo, &tables.gensen);
        // Year indexes -1 through 10 (2019): twelve year choices by five months, 60 runs for each
        // case, all expected to match the recorded figures.
        for (int y = -1; y <= year(2019); ++y)
            for (int m : months) {
                SCOPED_TRACE(testing::Message() << c.e1 << " class " << c.a_b << " method "
                                                << c.jido_hyo << ", year " << y << " month " << m);
                const calculation_result r =
                    calculate_payslip(slip, {y, m}, a_b, jido_hyo, tables.all());
                EXPECT_EQ(static_cast<int>(r.note), c.note);
                EXPECT_EQ(r.slip.deductions[0].amount, c.tax);
                EXPECT_EQ(r.slip.deductions[1].amount, c.premium);
                EXPECT_EQ(r.slip.gross_total, c.gross);
                EXPECT_EQ(r.slip.deduction_total, c.deduction_total);
                EXPECT_EQ(r.slip.net_pay, c.net);
                // Beyond the listed figures, the whole payslip must equal the reference run's,
                // labels and flags included.
                EXPECT_EQ(r.slip, first_rules.slip) << "the calculation without a pay month";
                // While a warning is up, the boxes must also show the same state as the reference
                // run.
                EXPECT_EQ(r.shown_at_warning, first_rules.shown_at_warning);
            }
    }
}

TEST(calculate_payslip_by_month, the_first_rules_name_themselves) {
    const shipped tables;
    struct row {
        std::int16_t jido_hyo;
        const char* amount;
        const char* tax_law;
    };
    const row rows[] = {
        {special_rule, "300000", "平成21年分 電算機特例"},
        {by_table, "300000", "月額表 gensen.csv"},
        {by_table, "600000", "月額表 gensen.csv (上限以上のため 0)"},
    };
    // With a year chosen, the months are named too; with none, nothing more than before.
    struct chosen_year {
        // A year index with the suffixes its two labels should gain; index -1 gains none.
        int y;
        std::string paid, months;
    };
    const chosen_year years[] = {
        {-1, "", ""},
        {year(2009), " (2009年3月支給)", " (2009年3月分、2009年3月支給)"},
        {year(2019), " (2019年3月支給)", " (2019年3月分、2019年3月支給)"},
    };
    // Three years by three payslips. The premium label is the same for both methods, so it is
    // checked for every one.
    for (const chosen_year& y : years)
        for (const row& r : rows) {
            const calculation_result result = calculate_payslip(earning(r.amount), {y.y, month(3)},
                                                                general, r.jido_hyo, tables.all());
            // r.tax_law is a C string and y.paid a std::string, so + builds a std::string for the
            // comparison.
            EXPECT_EQ(result.tax_law, r.tax_law + y.paid) << y.y << " " << r.amount;
            EXPECT_EQ(result.premium_law,
                      "雇用保険 4/1000 (2009〜2019年の計算、1円未満切り捨て)" + y.months);
        }
}

// A payslip is out of date when a calculation run now would change its figures. Each change
// starts from a payslip calculated for December 2026: 300,000 with two dependents, by the
// special rule, general business.
TEST(figures_out_of_date, after_each_kind_of_change) {
    const shipped tables;
    const pay_month december{year(2026), month(12)};
    // The reference payslip, calculated with the December pay month, general class and special
    // rule that each row starts from.
    const payslip calculated =
        calculate_payslip(earning("300000", 2), december, general, special_rule, tables.all()).slip;
    struct row {
        const char* what;
        // Each change edits the slip, the pay month or the two choices in place. The captureless
        // lambdas below convert to this function pointer.
        void (*change)(payslip&, pay_month&, std::int16_t& a_b, std::int16_t& jido_hyo);
        bool out_of_date;
    };
    const row rows[] = {
        {"nothing changed", [](payslip&, pay_month&, std::int16_t&, std::int16_t&) {}, false},
        {"an amount",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) {
             s.deductions[4].amount = "15000";
         },
         true},
        {"the same amount written another way",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) {
             // This text reads as 300,000, the amount already counted, so the figures still stand.
             s.earnings[0].amount = "３００，０００円";
         },
         false},
        {"an amount that is not read (no number)",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) {
             // Earnings row 4 was empty; 未定 holds no number and counts 0 as the empty box did.
             s.earnings[3].amount = "未定";
         },
         false},
        {"a taxable flag",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) { s.earnings[0].flags[0] = 0; },
         true},
        {"an insurable flag",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) { s.earnings[0].flags[1] = 0; },
         true},
        {"the premium's calculate flag: the figure stays",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) { s.deductions[1].flags[0] = 0; },
         false},
        {"the dependents",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) { s.dependents_index = 0; },
         true},
        {"no dependents entry chosen",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) { s.dependents_index = -1; },
         true},
        {"the employment-insurance class",
         [](payslip&, pay_month&, std::int16_t& a_b, std::int16_t&) { a_b = construction; }, true},
        {"the income-tax method",
         [](payslip&, pay_month&, std::int16_t&, std::int16_t& jido_hyo) { jido_hyo = by_table; },
         true},
        {"the year",
         [](payslip&, pay_month& m, std::int16_t&, std::int16_t&) { m.year_index = year(2019); },
         true},
        {"the month, within the same law",
         [](payslip&, pay_month& m, std::int16_t&, std::int16_t&) { m.month_index = month(11); },
         false},
        {"a label and the names",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) {
             s.earnings[0].label = "給与";
             s.employee_name = "山田太郎";
         },
         false},
        {"a total that disagrees (a file written elsewhere)",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) { s.net_pay = "300000"; }, true},
        {"an amount beyond range: the calculation would refuse",
         [](payslip& s, pay_month&, std::int16_t&, std::int16_t&) {
             // 1E39 is past the single-precision range. The calculation would refuse it, so the
             // figures cannot stand as they are.
             s.earnings[1].amount = "1E39";
         },
         true},
    };
    // Every row starts from a fresh copy of the calculated slip and the December settings, so the
    // changes do not add up across rows.
    for (const row& r : rows) {
        payslip slip = calculated;
        pay_month when = december;
        std::int16_t a_b = general, jido_hyo = special_rule;
        r.change(slip, when, a_b, jido_hyo);
        // True when a calculation run now, with these settings and tables, would change the
        // figures on the slip.
        EXPECT_EQ(figures_out_of_date(slip, when, a_b, jido_hyo, tables.all()), r.out_of_date)
            << r.what;
    }
}

TEST(figures_out_of_date, payslips_never_calculated) {
    const shipped tables;
    // A fresh payslip: nothing typed and empty totals.
    const payslip blank = initial_workspace().payslips[0];
    EXPECT_FALSE(figures_out_of_date(blank, {}, general, special_rule, tables.all()))
        << "nothing typed: empty totals show what 0 would";
    EXPECT_FALSE(
        figures_out_of_date(blank, {year(2026), month(1)}, general, by_table, tables.all()));
    // An amount with empty totals would be changed by a calculation, so it counts as out of date.
    EXPECT_TRUE(figures_out_of_date(earning("200000"), {}, general, special_rule, tables.all()))
        << "an amount typed, no totals yet";
    const pay_tables without_2026{&tables.gensen, &tables.reiwa2, nullptr};
    // Even a blank slip is out of date when the table its month needs is missing, since the
    // calculation would be refused.
    EXPECT_TRUE(figures_out_of_date(blank, {year(2026), month(1)}, general, by_table, without_2026))
        << "the tax table is missing: the figures cannot be vouched for";
}

}  // namespace
