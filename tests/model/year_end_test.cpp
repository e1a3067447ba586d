// The year-end adjustment: the published 令和8年分 example box by box, the same employee under
// the 2025 law, the small examples, the table's checkpoints, and every deduction's bands and
// birth-date edges in both years.
#include "model/year_end.h"

#include <gtest/gtest.h>

#include <map>

#include "shipped_year_end.h"

namespace {

// The function-local static map reads both years' shipped tables once, on first use, and every
// later call returns a reference into it. at() throws std::out_of_range for any year but 2025 and
// 2026, which is why the refused-year test passes tables_of(2026) itself.
const year_end_tables& tables_of(int year) {
    static const std::map<int, year_end_tables> tables{{2025, shipped_year_end_tables(2025)},
                                                       {2026, shipped_year_end_tables(2026)}};
    return tables.at(year);
}

// value() throws std::bad_optional_access when year_end_law_of has no law for the year, so only
// 2025 and 2026 are passed here.
year_end_law law_of(int year) { return year_end_law_of(year).value(); }

// By default the dependant has no income, does not live with the employee, is not a lineal
// ascendant and has no disability; the braces fill dependant_declaration in this field order.
dependant_declaration dependant(std::string name, calendar_date birth, std::int64_t income = 0,
                                bool living_together = false, bool lineal_ascendant = false,
                                disability_kind disability = disability_kind::none) {
    return {std::move(name), birth, income, living_together, lineal_ascendant, disability};
}

// The employee of the tax office's 令和8年分 example: 8,970,000 yen of pay, a spouse with 500,000
// of income, a 17-year-old, a 20-year-old, a disabled parent of 76 living with the employee, a
// 21-year-old relative earning 1,000,000, insurance of every kind and a housing-loan credit. The
// ages are the same at the end of 2025.
year_end_declarations published_example(int year) {
    year_end_declarations d;
    d.year = year;
    // Pay and bonuses make ⑦ 8,970,000. Above 8,500,000 the salary income is pay less 1,950,000, ⑨
    // 7,020,000, and the income adjustment of (8,970,000 − 8,500,000) / 10 = 47,000 leaves ⑪
    // 6,973,000.
    d.pay = 7'000'000;
    d.bonuses = 1'970'000;
    d.social_insurance = 1'386'102;
    d.tax_withheld = 156'670;
    d.life_general_new = 80'000;
    d.life_general_old = 35'000;
    d.life_care_medical = 80'000;
    d.life_pension_new = 30'000;
    d.life_pension_old = 90'000;
    d.earthquake = 42'000;
    d.old_long_term_damage = 14'800;
    d.housing_loan_credit = 76'500;
    d.spouse = {true, 500'000, {1980, 4, 1}, true, disability_kind::none};
    // The order matters: the result's dependants and lines follow it, and the refusal test spoils
    // dependants 0, 1 and 2 by position.
    d.dependants = {
        dependant("一郎", {2009, 6, 10}),
        dependant("花子", {2006, 4, 1}),
        dependant("父", {1950, 3, 3}, 0, true, true, disability_kind::ordinary),
        dependant("次郎", {2005, 8, 8}, 1'000'000),
    };
    return d;
}

// Keyed by mark, so comparing whole maps fails on any box missing, extra or with another amount; a
// repeated mark would keep only its last amount.
std::map<std::string, std::int64_t> boxes(const year_end_result& r) {
    std::map<std::string, std::int64_t> m;
    for (const year_end_box& b : boxes_of(r)) m[b.mark] = b.amount;
    return m;
}

// The tables always follow the declarations' own year, so only 2025 and 2026 can go through here.
year_end_result calculate(const year_end_declarations& d) {
    return calculate_year_end(d, tables_of(d.year));
}

// Only year and pay are set; every other declaration keeps its default, which the tests use as no
// spouse, no dependant and nothing withheld.
year_end_declarations pay_only(int year, std::int64_t pay) {
    year_end_declarations d;
    d.year = year;
    d.pay = pay;
    return d;
}

// ⑲ is 380,000 + 630,000 + 580,000 + 270,000 = 1,860,000; ㉑ adds ⑫ and ⑮ to ⑳ to 4,826,102; ㉒ is
// 6,973,000 − 4,826,102 with the part below 1,000 dropped, 2,146,000; ㉕ is ㉓ 117,100 less ㉔
// 76,500; ㉗ is ㉖ 41,400 less ⑧ 156,670. Under the 2025 law ⑳ falls to 580,000 and the boxes after
// it follow.
TEST(year_end, the_published_example_and_the_same_employee_under_the_2025_law) {
    struct year_case {
        int year;
        std::map<std::string, std::int64_t> expected;
    };
    const year_case cases[] = {
        {2026,
         {{"⑦", 8'970'000},  {"⑧", 156'670},  {"⑨", 7'020'000}, {"⑩", 47'000},  {"⑪", 6'973'000},
          {"⑫", 1'386'102},  {"⑬", 0},        {"⑭", 0},         {"⑮", 120'000}, {"⑯", 50'000},
          {"⑰", 380'000},    {"⑱", 410'000},  {"⑲", 1'860'000}, {"⑳", 620'000}, {"㉑", 4'826'102},
          {"㉒", 2'146'000}, {"㉓", 117'100}, {"㉔", 76'500},   {"㉕", 40'600}, {"㉖", 41'400},
          {"㉗", -115'270}}},
        {2025,
         {{"⑦", 8'970'000},  {"⑧", 156'670},  {"⑨", 7'020'000}, {"⑩", 47'000},  {"⑪", 6'973'000},
          {"⑫", 1'386'102},  {"⑬", 0},        {"⑭", 0},         {"⑮", 120'000}, {"⑯", 50'000},
          {"⑰", 380'000},    {"⑱", 410'000},  {"⑲", 1'860'000}, {"⑳", 580'000}, {"㉑", 4'786'102},
          {"㉒", 2'186'000}, {"㉓", 121'100}, {"㉔", 76'500},   {"㉕", 44'600}, {"㉖", 45'500},
          {"㉗", -111'170}}},
    };
    for (const year_case& c : cases) {
        const year_end_result r = calculate(published_example(c.year));
        ASSERT_EQ(r.outcome, year_end_outcome::adjusted) << c.year << ": " << r.note;
        EXPECT_EQ(boxes(r), c.expected) << c.year;
        // A negative ㉗ is a refund: refund() gives 115,270 in 2026 and 111,170 in 2025, and
        // shortfall() stays 0.
        EXPECT_EQ(r.refund(), -c.expected.at("㉗")) << c.year;
        EXPECT_EQ(r.shortfall(), 0) << c.year;
        EXPECT_EQ(r.total_income, 6'973'000) << c.year;
        // The general life insurance goes by the special cap only in 2026: 60,000, else 40,000.
        EXPECT_EQ(r.life.general, c.year == 2026 ? 60'000 : 40'000) << c.year;
        // With care 40,000 and pension 47,500 the three parts make 147,500 in 2026 and 127,500 in
        // 2025; both are capped to the same ⑮ 120,000.
        EXPECT_EQ(r.life.care_medical, 40'000) << c.year;
        EXPECT_EQ(r.life.pension, 47'500) << c.year;
        EXPECT_EQ(r.spouse_detail.kind, spouse_kind::general) << c.year;
        // In declaration order: 一郎 at 17 is general, 花子 at 20 specified, 父 at 76, a lineal
        // ascendant living with the employee, elderly_living_with, and 次郎 at 21 earning 1,000,000
        // specified_relative.
        const std::vector<dependant_kind> kinds{dependant_kind::general, dependant_kind::specified,
                                                dependant_kind::elderly_living_with,
                                                dependant_kind::specified_relative};
        ASSERT_EQ(r.dependants.size(), kinds.size());
        for (std::size_t i = 0; i < kinds.size(); ++i)
            EXPECT_EQ(r.dependants[i].kind, kinds[i]) << c.year << " dependant " << i;
        // The streamed message is evaluated only when the check fails, that is when remarks is not
        // empty, so front() is not reached on an empty vector.
        EXPECT_TRUE(r.remarks.empty()) << c.year << ": " << r.remarks.front();
    }
}

// 父 gives two lines, the dependant deduction and the disability, while 次郎 as a 特定親族 gives none;
// the four amounts sum to ⑲ 1,860,000.
TEST(year_end, the_parts_of_box_19_name_each_person_and_what_they_give) {
    const year_end_result r = calculate(published_example(2026));
    ASSERT_EQ(r.lines.size(), 4u);
    const std::pair<std::string, std::int64_t> expected[] = {
        {"一郎 一般の控除対象扶養親族", 380'000},
        {"花子 特定扶養親族", 630'000},
        {"父 老人扶養親族（同居老親等）", 580'000},
        {"父 障害者", 270'000},
    };
    // The ASSERT above fixes the size at 4, which keeps expected[i] in range.
    for (std::size_t i = 0; i < r.lines.size(); ++i) {
        EXPECT_EQ(r.lines[i].whom + " " + r.lines[i].what, expected[i].first);
        EXPECT_EQ(r.lines[i].amount, expected[i].second) << expected[i].first;
    }
}

// For 2026: 2,020,000 − 1,040,000 = 980,000; 5 % of it is 49,000; times 1.021 is 50,029, cut down
// to 100 yen, 50,000. For 2025 the basic deduction is 880,000: 1,140,000, then 57,000, then 58,197
// and 58,100.
TEST(year_end, pay_of_3000000_and_nothing_else) {
    struct row {
        int year;
        std::int64_t salary, basic, taxable, computed, annual;
    };
    const row rows[] = {
        {2026, 2'020'000, 1'040'000, 980'000, 49'000, 50'000},
        {2025, 2'020'000, 880'000, 1'140'000, 57'000, 58'100},
    };
    for (const row& w : rows) {
        const year_end_result r = calculate(pay_only(w.year, 3'000'000));
        ASSERT_EQ(r.outcome, year_end_outcome::adjusted) << w.year;
        EXPECT_EQ(r.salary_income, w.salary) << w.year;
        EXPECT_EQ(r.adjusted_income, w.salary) << w.year;
        EXPECT_EQ(r.basic, w.basic) << w.year;
        EXPECT_EQ(r.taxable, w.taxable) << w.year;
        EXPECT_EQ(r.computed_tax, w.computed) << w.year;
        EXPECT_EQ(r.annual_tax, w.annual) << w.year;
        EXPECT_EQ(r.difference, w.annual) << "nothing withheld: all of it is collected";
        EXPECT_EQ(r.shortfall(), w.annual);
    }
}

// The 2026 odd rows are 2,191,000–2,192,999, 2,193,000–2,195,999 and 2,196,000–2,199,999, each
// with one figure, before the 4,000-yen rows from 2,200,000. Above the table, 6,655,557 × 0.9 =
// 5,990,001.3, dropped to 5,990,001, less 1,100,000 is 4,890,001.
TEST(year_end, salary_income_at_the_table_checkpoints_and_the_edges_of_each_rule) {
    struct row {
        int year;
        std::int64_t pay, expected;
    };
    const row rows[] = {
        // 2025: nothing below 651,000, pay less 650,000 up to the table, no odd rows.
        {2025, 650'999, 0},
        {2025, 651'000, 1'000},
        {2025, 1'899'999, 1'249'999},
        {2025, 1'900'000, 1'250'000},
        {2025, 1'903'999, 1'250'000},
        {2025, 1'904'000, 1'252'800},
        {2025, 5'500'000, 3'960'000},
        {2025, 5'505'000, 3'963'200},
        {2025, 6'599'999, 4'836'800},
        {2025, 6'600'000, 4'840'000},
        // 2026: nothing below 741,000, pay less 740,000, three odd rows, then 4,000-yen rows.
        {2026, 740'999, 0},
        {2026, 741'000, 1'000},
        {2026, 2'190'999, 1'450'999},
        {2026, 2'191'000, 1'451'000},
        {2026, 2'192'999, 1'451'000},
        {2026, 2'193'000, 1'453'000},
        {2026, 2'195'999, 1'453'000},
        {2026, 2'196'000, 1'456'000},
        {2026, 2'199'999, 1'456'000},
        {2026, 2'200'000, 1'460'000},
        {2026, 2'584'000, 1'728'800},
        {2026, 3'000'000, 2'020'000},
        {2026, 3'599'999, 2'437'200},
        {2026, 3'600'000, 2'440'000},
        {2026, 3'603'999, 2'440'000},
        {2026, 5'000'000, 3'560'000},
        {2026, 6'500'000, 4'760'000},
        {2026, 6'599'999, 4'836'800},
        // The formulas above the table: 90 % less 1,100,000 (fraction dropped), then less
        // 1,950,000.
        {2026, 6'600'000, 4'840'000},
        {2026, 7'000'000, 5'200'000},
        {2026, 6'655'557, 4'890'001},
        {2026, 8'499'999, 6'549'999},
        {2026, 8'500'000, 6'550'000},
        {2026, 20'000'000, 18'050'000},
        {2025, 8'499'999, 6'549'999},
    };
    // salary_income is called directly with the year's law and tables, apart from the rest of the
    // calculation.
    for (const row& w : rows)
        EXPECT_EQ(salary_income(law_of(w.year), tables_of(w.year), w.pay), w.expected)
            << w.year << " pay " << w.pay;
}

// In 2026 a single figure, 1,040,000, covers every income up to 4,890,000, where 2025 steps from
// 950,000 to 880,000 to 680,000; above 23,500,000 both years give 480,000, and 0 above 25,000,000.
TEST(year_end, basic_deduction_bands_of_each_year) {
    struct row {
        int year;
        std::int64_t income, expected;
    };
    const row rows[] = {
        {2025, 0, 950'000},          {2025, 1'320'000, 950'000},   {2025, 1'320'001, 880'000},
        {2025, 3'360'000, 880'000},  {2025, 3'360'001, 680'000},   {2025, 4'890'000, 680'000},
        {2025, 4'890'001, 630'000},  {2025, 6'550'000, 630'000},   {2025, 6'550'001, 580'000},
        {2025, 23'500'000, 580'000}, {2025, 23'500'001, 480'000},  {2025, 24'000'001, 320'000},
        {2025, 24'500'001, 160'000}, {2025, 25'000'000, 160'000},  {2025, 25'000'001, 0},
        {2026, 0, 1'040'000},        {2026, 1'320'001, 1'040'000}, {2026, 4'890'000, 1'040'000},
        {2026, 4'890'001, 670'000},  {2026, 6'550'000, 670'000},   {2026, 6'550'001, 620'000},
        {2026, 23'500'000, 620'000}, {2026, 23'500'001, 480'000},  {2026, 25'000'001, 0},
    };
    for (const row& w : rows)
        EXPECT_EQ(basic_deduction(tables_of(w.year), w.income), w.expected)
            << w.year << " income " << w.income;
}

TEST(year_end, basic_deduction_from_pay_alone_at_the_known_pay_edges) {
    // Pay 2,003,999 is 合計所得 1,320,000 in 2025; 6,655,556 is 4,890,000 (⌊0.9 × pay⌋); 8,500,000
    // is 6,550,000.
    struct row {
        int year;
        std::int64_t pay, basic;
    };
    const row rows[] = {
        {2025, 2'003'999, 950'000}, {2025, 2'004'000, 880'000}, {2025, 4'751'999, 880'000},
        {2025, 4'752'000, 680'000}, {2025, 6'655'556, 680'000}, {2025, 6'655'557, 630'000},
        {2025, 8'500'000, 630'000}, {2025, 8'500'001, 580'000}, {2026, 6'655'556, 1'040'000},
        {2026, 6'655'557, 670'000}, {2026, 8'500'000, 670'000}, {2026, 8'500'001, 620'000},
    };
    // The whole calculation runs, so each pay goes through salary_income before the basic
    // deduction sees the total income.
    for (const row& w : rows)
        EXPECT_EQ(calculate(pay_only(w.year, w.pay)).basic, w.basic) << w.year << " pay " << w.pay;
}

// The rows show three rules: the spouse's income limit (620,000 in 2026, 580,000 in 2025)
// separates general from special; a birth on 1 January counts as reaching that age by the end of
// the year before, so 1 Jan 1957 is 70 at the end of 2026; and the employee's own income above
// 9,000,000, 9,500,000 and 10,000,000 cuts the general amount to 260,000, 130,000 and 0.
TEST(year_end, spouse_deduction_by_the_spouse_income_age_and_the_employee_income) {
    struct row {
        const char* what;
        int year;
        std::int64_t spouse_income;
        calendar_date birth;
        std::int64_t own_income;
        spouse_kind kind;
        std::int64_t amount;
    };
    const calendar_date young{1980, 5, 5};
    const row rows[] = {
        {"2026 limit", 2026, 620'000, young, 5'000'000, spouse_kind::general, 380'000},
        {"2026 over the limit", 2026, 620'001, young, 5'000'000, spouse_kind::special, 380'000},
        {"2025 limit", 2025, 580'000, young, 5'000'000, spouse_kind::general, 380'000},
        {"2025 over the limit", 2025, 580'001, young, 5'000'000, spouse_kind::special, 380'000},
        {"70 in 2026", 2026, 0, {1957, 1, 1}, 5'000'000, spouse_kind::elderly, 480'000},
        {"69 in 2026", 2026, 0, {1957, 1, 2}, 5'000'000, spouse_kind::general, 380'000},
        {"70 in 2025", 2025, 0, {1956, 1, 1}, 5'000'000, spouse_kind::elderly, 480'000},
        {"69 in 2025", 2025, 0, {1956, 1, 2}, 5'000'000, spouse_kind::general, 380'000},
        {"70, employee 9.5M", 2026, 0, {1950, 1, 1}, 9'500'000, spouse_kind::elderly, 320'000},
        {"70, employee 10M", 2026, 0, {1950, 1, 1}, 10'000'000, spouse_kind::elderly, 160'000},
        {"employee 9M", 2026, 0, young, 9'000'000, spouse_kind::general, 380'000},
        {"employee 9M + 1", 2026, 0, young, 9'000'001, spouse_kind::general, 260'000},
        {"employee 9.5M + 1", 2026, 0, young, 9'500'001, spouse_kind::general, 130'000},
        {"employee over 10M", 2026, 0, young, 10'000'001, spouse_kind::own_income_over, 0},
        {"950,000", 2026, 950'000, young, 5'000'000, spouse_kind::special, 380'000},
        {"950,001", 2026, 950'001, young, 5'000'000, spouse_kind::special, 360'000},
        {"1,000,001", 2026, 1'000'001, young, 5'000'000, spouse_kind::special, 310'000},
        {"1,200,001 at 9.5M", 2026, 1'200'001, young, 9'500'000, spouse_kind::special, 80'000},
        {"1,330,000 at 10M", 2025, 1'330'000, young, 10'000'000, spouse_kind::special, 10'000},
        {"1,330,001", 2026, 1'330'001, young, 5'000'000, spouse_kind::spouse_income_over, 0},
    };
    for (const row& w : rows) {
        // The fourth field is false and there is no disability in every row, so only income, birth
        // and the employee's income vary.
        const spouse_declaration spouse{true, w.spouse_income, w.birth, false,
                                        disability_kind::none};
        const spouse_outcome o =
            spouse_deduction(law_of(w.year), tables_of(w.year), spouse, w.own_income);
        EXPECT_EQ(o.kind, w.kind) << w.what;
        EXPECT_EQ(o.amount, w.amount) << w.what;
    }
    // A default spouse_declaration, one not declared, gives spouse_kind::none.
    EXPECT_EQ(spouse_deduction(law_of(2026), tables_of(2026), {}, 0).kind, spouse_kind::none);
}

// under_23 is set only for people counted as dependants: a 20-year-old 特定親族 has it false, which is
// why such a relative does not bring the life insurance special. Birth on 31 December of the year
// itself counts as under 16.
TEST(year_end, each_dependant_by_age_at_the_year_end_and_income) {
    struct row {
        const char* what;
        int year;
        calendar_date birth;
        std::int64_t income;
        bool living_together, ascendant;
        dependant_kind kind;
        std::int64_t deduction, specified_relative;
        bool under_23;
    };
    using k = dependant_kind;
    const row rows[] = {
        {"16 in 2026 (born 1 Jan)",
         2026,
         {2011, 1, 1},
         0,
         false,
         false,
         k::general,
         380'000,
         0,
         true},
        {"15 in 2026", 2026, {2011, 1, 2}, 0, false, false, k::under_16, 0, 0, true},
        {"born this year", 2026, {2026, 12, 31}, 0, false, false, k::under_16, 0, 0, true},
        {"19 in 2026 (born 1 Jan)",
         2026,
         {2008, 1, 1},
         0,
         false,
         false,
         k::specified,
         630'000,
         0,
         true},
        {"18 in 2026", 2026, {2008, 1, 2}, 0, false, false, k::general, 380'000, 0, true},
        {"22 in 2026", 2026, {2004, 1, 2}, 0, false, false, k::specified, 630'000, 0, true},
        {"23 in 2026 (born 1 Jan)",
         2026,
         {2004, 1, 1},
         0,
         false,
         false,
         k::general,
         380'000,
         0,
         false},
        {"70 in 2026 (born 1 Jan)",
         2026,
         {1957, 1, 1},
         0,
         false,
         false,
         k::elderly,
         480'000,
         0,
         false},
        {"69 in 2026", 2026, {1957, 1, 2}, 0, true, true, k::general, 380'000, 0, false},
        {"parent of 70 living with",
         2026,
         {1950, 7, 7},
         0,
         true,
         true,
         k::elderly_living_with,
         580'000,
         0,
         false},
        {"parent of 70 apart", 2026, {1950, 7, 7}, 0, false, true, k::elderly, 480'000, 0, false},
        {"not a parent, living with",
         2026,
         {1950, 7, 7},
         0,
         true,
         false,
         k::elderly,
         480'000,
         0,
         false},
        {"16 in 2025 (born 1 Jan)",
         2025,
         {2010, 1, 1},
         0,
         false,
         false,
         k::general,
         380'000,
         0,
         true},
        {"15 in 2025", 2025, {2010, 1, 2}, 0, false, false, k::under_16, 0, 0, true},
        {"19 in 2025 (born 1 Jan)",
         2025,
         {2007, 1, 1},
         0,
         false,
         false,
         k::specified,
         630'000,
         0,
         true},
        {"18 in 2025", 2025, {2007, 1, 2}, 0, false, false, k::general, 380'000, 0, true},
        {"22 in 2025", 2025, {2003, 1, 2}, 0, false, false, k::specified, 630'000, 0, true},
        {"23 in 2025", 2025, {2003, 1, 1}, 0, false, false, k::general, 380'000, 0, false},
        {"70 in 2025", 2025, {1956, 1, 1}, 0, false, false, k::elderly, 480'000, 0, false},
        {"69 in 2025", 2025, {1956, 1, 2}, 0, false, false, k::general, 380'000, 0, false},
        // The income limit: 620,000 in 2026, 580,000 in 2025; above it a 19–22-year-old is a
        // 特定親族 up to 1,230,000, anyone else nobody's dependant.
        {"2026 at the limit",
         2026,
         {1990, 1, 1},
         620'000,
         false,
         false,
         k::general,
         380'000,
         0,
         false},
        {"2026 over the limit",
         2026,
         {1990, 1, 1},
         620'001,
         false,
         false,
         k::not_dependant,
         0,
         0,
         false},
        {"2025 at the limit",
         2025,
         {1990, 1, 1},
         580'000,
         false,
         false,
         k::general,
         380'000,
         0,
         false},
        {"2025 over the limit",
         2025,
         {1990, 1, 1},
         580'001,
         false,
         false,
         k::not_dependant,
         0,
         0,
         false},
        {"2026 relative 620,001",
         2026,
         {2006, 1, 1},
         620'001,
         false,
         false,
         k::specified_relative,
         0,
         630'000,
         false},
        {"2025 relative 580,001",
         2025,
         {2006, 1, 1},
         580'001,
         false,
         false,
         k::specified_relative,
         0,
         630'000,
         false},
        {"relative 850,000",
         2026,
         {2006, 1, 1},
         850'000,
         false,
         false,
         k::specified_relative,
         0,
         630'000,
         false},
        {"relative 850,001",
         2026,
         {2006, 1, 1},
         850'001,
         false,
         false,
         k::specified_relative,
         0,
         610'000,
         false},
        {"relative 1,150,001",
         2025,
         {2006, 1, 1},
         1'150'001,
         false,
         false,
         k::specified_relative,
         0,
         60'000,
         false},
        {"relative 1,230,000",
         2026,
         {2006, 1, 1},
         1'230'000,
         false,
         false,
         k::specified_relative,
         0,
         30'000,
         false},
        {"relative 1,230,001",
         2026,
         {2006, 1, 1},
         1'230'001,
         false,
         false,
         k::not_dependant,
         0,
         0,
         false},
        {"18-year-old over the limit",
         2026,
         {2008, 1, 2},
         700'000,
         false,
         false,
         k::not_dependant,
         0,
         0,
         false},
    };
    // Every dependant is named "x" and has no disability, so only age, income, living together and
    // being an ascendant decide the kind.
    for (const row& w : rows) {
        const dependant_outcome o =
            dependant_deduction(law_of(w.year), tables_of(w.year),
                                dependant("x", w.birth, w.income, w.living_together, w.ascendant));
        EXPECT_EQ(o.kind, w.kind) << w.what;
        EXPECT_EQ(o.dependant_deduction, w.deduction) << w.what;
        EXPECT_EQ(o.specified_relative, w.specified_relative) << w.what;
        EXPECT_EQ(o.under_23, w.under_23) << w.what;
    }
}

// Pay of 3,000,000 in 2026 keeps the employee within every limit, so box 19 holds only the
// dependant's disability: 270,000, 400,000, or 750,000 for a 特別障害者 living with the employee. A
// person over the income limit, or a 特定親族, gives nothing and one remark.
TEST(year_end, disability_deductions_count_for_dependants_within_the_limit_only) {
    struct row {
        const char* what;
        disability_kind kind;
        bool living_together;
        std::int64_t income;
        calendar_date birth;
        std::int64_t box_19;
        bool remark;
    };
    const calendar_date child{2015, 5, 5};  // under 16: no 扶養控除, but 障害者控除
    const row rows[] = {
        {"障害者", disability_kind::ordinary, false, 0, child, 270'000, false},
        {"特別障害者", disability_kind::special, false, 0, child, 400'000, false},
        {"同居特別障害者", disability_kind::special, true, 0, child, 750'000, false},
        {"over the limit", disability_kind::special, true, 620'001, {1990, 1, 1}, 0, true},
        {"特定親族", disability_kind::ordinary, false, 700'000, {2006, 1, 1}, 0, true},
    };
    for (const row& w : rows) {
        year_end_declarations d = pay_only(2026, 3'000'000);
        d.dependants = {dependant("子", w.birth, w.income, w.living_together, false, w.kind)};
        const year_end_result r = calculate(d);
        EXPECT_EQ(r.dependants_and_others, w.box_19) << w.what;
        EXPECT_EQ(r.remarks.size(), w.remark ? 1u : 0u) << w.what;
    }
}

// Pay 0 with other_income sets the total income directly for the 寡婦 and ひとり親 rows. The student
// limits pass through salary_income: 1,630,000 − 740,000 = 890,000 in 2026 and 1,500,000 − 650,000
// = 850,000 in 2025.
TEST(year_end, own_deductions_by_the_employee_income) {
    struct row {
        const char* what;
        int year;
        std::int64_t pay, other_income;
        disability_kind own;
        widow_kind widow;
        bool student;
        std::int64_t box_19;
    };
    const auto none = disability_kind::none;
    const auto no = widow_kind::none;
    const row rows[] = {
        {"障害者", 2026, 3'000'000, 0, disability_kind::ordinary, no, false, 270'000},
        {"特別障害者 (never 同居)", 2026, 3'000'000, 0, disability_kind::special, no, false,
         400'000},
        {"寡婦 at 5,000,000", 2026, 0, 5'000'000, none, widow_kind::widow, false, 270'000},
        {"寡婦 over 5,000,000", 2026, 0, 5'000'001, none, widow_kind::widow, false, 0},
        {"ひとり親 at 5,000,000", 2025, 0, 5'000'000, none, widow_kind::single_parent, false,
         350'000},
        {"ひとり親 over", 2025, 0, 5'000'001, none, widow_kind::single_parent, false, 0},
        // 勤労学生: 合計所得 890,000 (2026) / 850,000 (2025) at most, income other than pay
        // 100,000 at most.
        {"student 2026 at the limit", 2026, 1'630'000, 0, none, no, true, 270'000},
        {"student 2026 over", 2026, 1'630'001, 0, none, no, true, 0},
        {"student 2025 at the limit", 2025, 1'500'000, 0, none, no, true, 270'000},
        {"student 2025 over", 2025, 1'500'001, 0, none, no, true, 0},
        {"student other income 100,000", 2026, 1'000'000, 100'000, none, no, true, 270'000},
        {"student other income 100,001", 2026, 1'000'000, 100'001, none, no, true, 0},
    };
    for (const row& w : rows) {
        year_end_declarations d = pay_only(w.year, w.pay);
        d.other_income = w.other_income;
        d.own_disability = w.own;
        d.widow = w.widow;
        d.working_student = w.student;
        const year_end_result r = calculate(d);
        ASSERT_EQ(r.outcome, year_end_outcome::adjusted) << w.what;
        EXPECT_EQ(r.dependants_and_others, w.box_19) << w.what;
        // Every refused deduction leaves exactly one remark, and every granted one none.
        EXPECT_EQ(r.remarks.size(), w.box_19 == 0 ? 1u : 0u) << w.what << ": a refusal says why";
    }
}

// The adjustment is a tenth of the pay above 8,500,000, rounded up: 11 yen above gives 1.1 and so
// 2, 470,000 above gives 47,000, and from 10,000,000 on it stays at 150,000. Without qualifying it
// is 0.
TEST(year_end, income_adjustment_rounds_up_and_stops_at_150000) {
    struct row {
        std::int64_t pay;
        bool qualifies;
        std::int64_t expected;
    };
    const row rows[] = {
        {8'500'000, true, 0},        {8'500'001, true, 1},      {8'500'010, true, 1},
        {8'500'011, true, 2},        {8'970'000, true, 47'000}, {10'000'000, true, 150'000},
        {20'000'000, true, 150'000}, {8'970'000, false, 0},
    };
    for (const row& w : rows)
        EXPECT_EQ(income_adjustment(w.pay, w.qualifies), w.expected) << w.pay << " " << w.qualifies;
}

// With pay of 9,000,000 a qualifying case gives (9,000,000 − 8,500,000) / 10 = 50,000. It applies
// for the employee as 特別障害者, a dependant under 23 at the year end (one under 16 included), or a
// dependant of any age or a spouse within the limit who is 特別障害者; ordinary 障害者, a 23-year-old, a
// 特定親族 or a spouse over the limit do not qualify.
TEST(year_end, who_makes_the_income_adjustment_apply) {
    struct row {
        const char* what;
        disability_kind own;
        spouse_declaration spouse;
        std::vector<dependant_declaration> dependants;
        bool applies;
    };
    const auto special = disability_kind::special;
    const spouse_declaration nobody{};
    const row rows[] = {
        {"nobody", disability_kind::none, nobody, {}, false},
        {"the employee 特別障害者", special, nobody, {}, true},
        {"the employee 障害者 only", disability_kind::ordinary, nobody, {}, false},
        {"a child under 16", disability_kind::none, nobody, {dependant("a", {2020, 1, 1})}, true},
        {"22 at the year end", disability_kind::none, nobody, {dependant("a", {2004, 1, 2})}, true},
        {"23 at the year end",
         disability_kind::none,
         nobody,
         {dependant("a", {2004, 1, 1})},
         false},
        {"a 特定親族 (income over the limit)",
         disability_kind::none,
         nobody,
         {dependant("a", {2006, 1, 1}, 700'000)},
         false},
        {"a dependant of 40, 特別障害者",
         disability_kind::none,
         nobody,
         {dependant("a", {1986, 1, 1}, 0, false, false, special)},
         true},
        {"a spouse 特別障害者",
         disability_kind::none,
         {true, 0, {1980, 1, 1}, false, special},
         {},
         true},
        {"a spouse 特別障害者 over the limit",
         disability_kind::none,
         {true, 620'001, {1980, 1, 1}, false, special},
         {},
         false},
    };
    for (const row& w : rows) {
        year_end_declarations d = pay_only(2026, 9'000'000);
        d.own_disability = w.own;
        d.spouse = w.spouse;
        d.dependants = w.dependants;
        const year_end_result r = calculate(d);
        EXPECT_EQ(r.adjustment_qualifies, w.applies) << w.what;
        EXPECT_EQ(r.income_adjustment, w.applies ? 50'000 : 0) << w.what;
    }
}

// The rows fit a formula in pieces on the step s: the whole premium up to s, half plus s / 2 up to
// 2 s, a quarter plus s up to 4 s, and 2 s above, with fractions rounded up. 30,001 at 20,000 is
// 15,000.5 + 10,000, so 25,001; 40,003 is 10,000.75 + 20,000, so 30,001. The pieces meet at the
// bounds: 40,000 gives 30,000 either way.
TEST(year_end, insurance_formulas_round_up_and_stop_at_their_caps) {
    struct row {
        std::int64_t premium, step, expected;
    };
    const row rows[] = {
        {0, 20'000, 0},
        {20'000, 20'000, 20'000},
        {20'001, 20'000, 20'001},
        {30'001, 20'000, 25'001},
        {40'000, 20'000, 30'000},
        {40'001, 20'000, 30'001},
        {40'003, 20'000, 30'001},
        {80'000, 20'000, 40'000},
        {80'001, 20'000, 40'000},
        {25'000, 25'000, 25'000},
        {35'000, 25'000, 30'000},
        {50'001, 25'000, 37'501},
        {90'000, 25'000, 47'500},
        {100'001, 25'000, 50'000},
        {30'000, 30'000, 30'000},
        {60'000, 30'000, 45'000},
        {80'000, 30'000, 50'000},
        {120'000, 30'000, 60'000},
        {120'001, 30'000, 60'000},
    };
    for (const row& w : rows)
        EXPECT_EQ(premium_deduction(w.premium, w.step), w.expected)
            << w.premium << " step " << w.step;
}

// The old general premium alone is capped at 50,000, both together at 40,000 (60,000 with the
// special), and the larger figure wins: 100,000 old against 10,000 new gives 50,000. In the last
// row 50,000 + 40,000 + 50,000 = 140,000 is cut to the total cap of 120,000.
TEST(year_end, life_insurance_new_and_old_contracts_and_the_total_cap) {
    struct row {
        const char* what;
        std::int64_t general_new, general_old, care, pension_new, pension_old;
        bool special;
        std::int64_t general, deduction;
    };
    const row rows[] = {
        {"old alone above the new cap", 0, 100'001, 0, 0, 0, false, 50'000, 50'000},
        {"old alone beats both together", 10'000, 100'000, 0, 0, 0, false, 50'000, 50'000},
        {"both together up to 40,000", 30'000, 20'000, 0, 0, 0, false, 40'000, 40'000},
        {"both together under the cap", 10'000, 10'000, 0, 0, 0, false, 20'000, 20'000},
        {"special: new up to 60,000", 120'000, 0, 0, 0, 0, true, 60'000, 60'000},
        {"special with old: 60,000", 80'000, 35'000, 0, 0, 0, true, 60'000, 60'000},
        {"old alone beats the special", 0, 100'000, 0, 0, 0, true, 50'000, 50'000},
        {"three kinds, cap 120,000", 0, 100'000, 80'000, 0, 100'000, false, 50'000, 120'000},
    };
    for (const row& w : rows) {
        year_end_declarations d;
        d.life_general_new = w.general_new;
        d.life_general_old = w.general_old;
        d.life_care_medical = w.care;
        d.life_pension_new = w.pension_new;
        d.life_pension_old = w.pension_old;
        const life_insurance_detail l = life_insurance_deduction(d, w.special);
        EXPECT_EQ(l.general, w.general) << w.what;
        EXPECT_EQ(l.deduction, w.deduction) << w.what;
    }
}

// A premium of 200,000 exceeds every cap, so general shows only which cap applied: 60,000 with the
// special, 40,000 without.
TEST(year_end, the_life_insurance_special_needs_2026_and_a_dependant_under_23) {
    struct row {
        int year;
        calendar_date birth;
        std::int64_t income;
        std::int64_t general;
    };
    const row rows[] = {
        {2026, {2004, 1, 2}, 0, 60'000},        // 22 at the year's end
        {2026, {2004, 1, 1}, 0, 40'000},        // 23
        {2026, {2006, 1, 1}, 700'000, 40'000},  // a 特定親族 is no dependant
        {2025, {2010, 1, 1}, 0, 40'000},        // no special in 2025
    };
    for (const row& w : rows) {
        year_end_declarations d = pay_only(w.year, 5'000'000);
        d.life_general_new = 200'000;
        d.dependants = {dependant("a", w.birth, w.income)};
        const year_end_result r = calculate(d);
        EXPECT_EQ(r.life.general, w.general) << w.year << " born " << w.birth.year;
        EXPECT_EQ(r.life.special, w.general == 60'000) << w.year << " born " << w.birth.year;
    }
}

// Old long-term damage counts whole up to 10,000, half plus 5,000 up to 20,000 (14,800 gives
// 12,400) and 15,000 above. The earthquake premium counts up to 50,000, and the two together are
// capped at 50,000: 42,000 + 12,400 is cut to 50,000, as in ⑯ of the published example.
TEST(year_end, earthquake_and_old_long_term_damage) {
    struct row {
        std::int64_t earthquake, old_long_term, expected;
    };
    const row rows[] = {
        {0, 10'000, 10'000}, {0, 10'001, 10'001},      {0, 20'000, 15'000},
        {0, 20'001, 15'000}, {0, 14'800, 12'400},      {50'000, 0, 50'000},
        {50'001, 0, 50'000}, {42'000, 14'800, 50'000}, {30'000, 14'800, 42'400},
    };
    for (const row& w : rows) {
        year_end_declarations d;
        d.earthquake = w.earthquake;
        d.old_long_term_damage = w.old_long_term;
        EXPECT_EQ(earthquake_deduction(d), w.expected) << w.earthquake << " + " << w.old_long_term;
    }
}

// At each band's start the new rate less a constant meets the band below: 1,951,000 at 10 % is
// 195,100, less 97,500, giving 97,600. 18,051,000 has no rate and gives nullopt; 18,050,000 is the
// salary income of 20,000,000, the largest pay adjusted.
TEST(year_end, computed_tax_by_the_quick_table_and_the_surtax_rounding) {
    struct row {
        std::int64_t taxable, tax;
    };
    const row rows[] = {
        {0, 0},
        {1'000, 50},
        {1'950'000, 97'500},
        {1'951'000, 97'600},
        {3'300'000, 232'500},
        {3'301'000, 232'700},
        {6'950'000, 962'500},
        {9'000'000, 1'434'000},
        {18'000'000, 4'404'000},
        {18'050'000, 4'424'000},
    };
    for (const row& w : rows)
        EXPECT_EQ(computed_tax(tables_of(2026).rates, w.taxable), w.tax) << w.taxable;
    EXPECT_EQ(computed_tax(tables_of(2026).rates, 18'051'000), std::nullopt);

    // The annual tax is the computed tax times 1.021, cut down to 100 yen: 97 gives 99.04 and so
    // 0, 98 gives 100.06 and so 100, and 40,600 gives 41,452.6 and so 41,400.
    const std::pair<std::int64_t, std::int64_t> surtax[] = {
        {0, 0},           {97, 0},          {98, 100},        {40'600, 41'400},
        {44'600, 45'500}, {49'000, 50'000}, {57'000, 58'100}, {4'424'000, 4'516'900},
    };
    for (const auto& [tax, annual] : surtax) EXPECT_EQ(annual_tax_with_surtax(tax), annual) << tax;
}

// A credit of 60,000 against ㉓ 49,000 stops the tax at 0; the 11,000 left over is reported as
// unused in the one remark, and all 30,000 withheld comes back.
TEST(year_end, the_housing_credit_takes_the_tax_to_zero_but_no_further) {
    year_end_declarations d = pay_only(2026, 3'000'000);  // ㉓ 49,000
    d.tax_withheld = 30'000;
    d.housing_loan_credit = 60'000;
    const year_end_result r = calculate(d);
    EXPECT_EQ(r.computed_tax, 49'000);
    EXPECT_EQ(r.income_tax, 0);
    EXPECT_EQ(r.annual_tax, 0);
    EXPECT_EQ(r.housing_credit_unused, 11'000);
    EXPECT_EQ(r.difference, -30'000);
    EXPECT_EQ(r.refund(), 30'000);
    ASSERT_EQ(r.remarks.size(), 1u);
    EXPECT_NE(r.remarks[0].find("11,000円"), std::string::npos) << r.remarks[0];
}

TEST(year_end, an_earlier_employer_counts_in_pay_social_insurance_and_tax) {
    year_end_declarations d = pay_only(2026, 2'000'000);
    d.social_insurance = 100'000;
    d.tax_withheld = 20'000;
    d.earlier_pay = 1'000'000;
    d.earlier_social_insurance = 50'000;
    d.earlier_tax_withheld = 10'000;
    const year_end_result r = calculate(d);
    EXPECT_EQ(r.total_pay, 3'000'000);
    EXPECT_EQ(r.social_insurance, 150'000);
    EXPECT_EQ(r.tax_withheld, 30'000);
    // 2,020,000 − 150,000 − 1,040,000 = 830,000 → 41,500 → 42,371.5 → 42,300.
    EXPECT_EQ(r.taxable, 830'000);
    EXPECT_EQ(r.annual_tax, 42'300);
    // 42,300 less the 30,000 withheld by both employers.
    EXPECT_EQ(r.difference, 12'300);
}

// calculate_year_end is called with the 2026 tables directly because tables_of has none for these
// years; the year is refused, nothing is calculated, and the note names the two years carried.
TEST(year_end, years_not_carried_and_pay_over_the_limit_give_no_figures) {
    for (int year : {2024, 2027, 0}) {
        year_end_declarations d = pay_only(year, 3'000'000);
        const year_end_result r = calculate_year_end(d, tables_of(2026));
        EXPECT_EQ(r.outcome, year_end_outcome::year_not_carried) << year;
        EXPECT_EQ(r.annual_tax, 0) << year;
        EXPECT_NE(r.note.find(std::to_string(year) + "年分の年末調整は"), std::string::npos)
            << r.note;
        EXPECT_NE(r.note.find("2025年（令和7年）分と2026年（令和8年）分"), std::string::npos)
            << r.note;
    }
    struct row {
        std::int64_t pay, bonuses, earlier;
        year_end_outcome outcome;
    };
    // The limit applies to pay, bonuses and earlier pay together: 15,000,000 + 4,000,000 +
    // 1,000,001 is one yen over, while 20,000,000 exactly is still adjusted. Over it, the
    // 1,000,000 withheld is neither refunded nor collected.
    const row rows[] = {
        {20'000'000, 0, 0, year_end_outcome::adjusted},
        {20'000'001, 0, 0, year_end_outcome::pay_over_limit},
        {15'000'000, 4'000'000, 1'000'001, year_end_outcome::pay_over_limit},
    };
    for (const row& w : rows) {
        year_end_declarations d = pay_only(2026, w.pay);
        d.bonuses = w.bonuses;
        d.earlier_pay = w.earlier;
        d.tax_withheld = 1'000'000;
        const year_end_result r = calculate(d);
        EXPECT_EQ(r.outcome, w.outcome) << w.pay;
        if (w.outcome == year_end_outcome::pay_over_limit) {
            EXPECT_EQ(r.annual_tax, 0);
            EXPECT_EQ(r.difference, 0) << "nothing to refund or collect";
            EXPECT_NE(r.note.find("20,000,000円を超える"), std::string::npos) << r.note;
        }
    }
}

// Each spoil is a lambda without captures, which converts to the function pointer. Every row
// starts from the published example, so the spoiled field is the only fault, and the note must
// name it, and the person, word for word.
TEST(year_end, declarations_that_cannot_be_used_are_refused_naming_the_field) {
    struct row {
        const char* what;
        void (*spoil)(year_end_declarations&);
        const char* note;
    };
    const row rows[] = {
        {"negative pay", [](year_end_declarations& d) { d.pay = -1; },
         "「給料・手当等の支給額」が負の数です。"},
        {"too large", [](year_end_declarations& d) { d.earthquake = largest_declared_amount + 1; },
         "「地震保険料」が大きすぎます。"},
        {"a dependant without a birth date",
         [](year_end_declarations& d) { d.dependants[1].birth = {}; },
         "扶養親族「花子」の生年月日が入力されていません。"},
        {"no such day",
         [](year_end_declarations& d) {
             // 2010 is not a leap year, so 29 February does not exist.
             d.dependants[0].birth = {2010, 2, 29};
         },
         "扶養親族「一郎」の生年月日が正しい日付ではありません。"},
        {"born after the year",
         [](year_end_declarations& d) {
             d.dependants[0].birth = {2027, 1, 1};
         },
         "扶養親族「一郎」の生年月日が2026年の年末より後です。"},
        {"a dependant without a name",
         [](year_end_declarations& d) {
             // With a blank name the note names the dependant by position, 3人目; the negative
             // income is what is refused.
             d.dependants[2].name = "　";
             d.dependants[2].income = -5;
         },
         "3人目の扶養親族の合計所得金額が負の数です。"},
        {"a spouse without a birth date", [](year_end_declarations& d) { d.spouse.birth = {}; },
         "配偶者の生年月日が入力されていません。"},
    };
    for (const row& w : rows) {
        year_end_declarations d = published_example(2026);
        w.spoil(d);
        const year_end_result r = calculate(d);
        EXPECT_EQ(r.outcome, year_end_outcome::refused) << w.what;
        EXPECT_EQ(r.note, w.note) << w.what;
    }
    // A spouse not declared needs no birth date; 29 February of a leap year is a day.
    year_end_declarations d = published_example(2026);
    d.spouse = {};
    d.dependants[0].birth = {2012, 2, 29};
    // check_declarations runs the checks alone and returns nullopt when nothing is refused.
    EXPECT_EQ(check_declarations(d), std::nullopt);
}

// Half-width and full-width blanks anywhere in the shop or name are dropped before comparing; shop
// and name must both match, and two empty shops match.
TEST(year_end, names_are_the_same_employee_without_their_blanks) {
    EXPECT_TRUE(same_employee("山田商店", "山田　太郎", "山田 商店", "山田太郎 "));
    EXPECT_TRUE(same_employee("", " 花子", "", "花子"));
    EXPECT_FALSE(same_employee("山田商店", "山田太郎", "山田商店", "山田次郎"));
    EXPECT_FALSE(same_employee("山田商店", "山田太郎", "田中商店", "山田太郎"));
    EXPECT_EQ(name_key("　山田　 太郎　"), "山田太郎");
}

}  // namespace
