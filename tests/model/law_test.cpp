// Which law a pay month goes by: the tax edition by pay year, the premium by fiscal year (April to
// March) and class, and the years that keep the program's first rules.
#include "model/law.h"

#include <gtest/gtest.h>

namespace {

// Values for a_b, the premium class. law_for gives the lower rate only for 0, so any other value
// takes the construction rate, as the case with class 7 checks.
constexpr std::int16_t general = 0, construction = 1;

// year_index counts from 2009 (0 is 2009, 17 is 2026) and month_index from 0 for January; -1 in
// either means none is chosen. tenths_per_mille holds the rate times ten per thousand, so 55 is
// 5.5/1000.
struct law_case {
    int year_index, month_index;
    std::int16_t a_b;
    tax_edition tax;
    int tenths_per_mille;
    premium_rounding rounding;
    bool after_newest;
    const char* what;
};

// The cases sit on each side of every change: the first rules through December 2019, the 令和2年分
// edition from 2020, rate changes in October 2022 and in several Aprils, and the 令和8年分 edition
// from 2026. A missing month counts as January, so 2026 with no month takes fiscal 2025's 55
// rather than the 50 that starts in April.
TEST(law_for, picks_the_edition_and_the_rate_of_the_pay_month) {
    constexpr auto old = premium_rounding::truncate;
    constexpr auto law = premium_rounding::fifty_sen;
    const law_case cases[] = {
        {-1, -1, general, tax_edition::heisei21, 40, old, false, "no year chosen"},
        {-1, 5, construction, tax_edition::heisei21, 50, old, false, "no year, a month"},
        {0, 0, general, tax_edition::heisei21, 40, old, false, "2009-01"},
        {10, 11, general, tax_edition::heisei21, 40, old, false, "2019-12: still the first rules"},
        {10, 11, 7, tax_edition::heisei21, 50, old, false, "any class but 0 is the other class"},
        {11, 0, general, tax_edition::reiwa2, 30, law, false, "2020-01: fiscal 2019, 3/1000"},
        {11, -1, construction, tax_edition::reiwa2, 40, law, false, "2020, no month: January"},
        {13, 8, general, tax_edition::reiwa2, 30, law, false, "2022-09: last month of 3/1000"},
        {13, 9, general, tax_edition::reiwa2, 50, law, false, "2022-10: 5/1000 from October"},
        {13, 8, construction, tax_edition::reiwa2, 40, law, false, "2022-09, construction: 4"},
        {13, 9, construction, tax_edition::reiwa2, 60, law, false, "2022-10, construction: 6"},
        {14, 2, general, tax_edition::reiwa2, 50, law, false, "2023-03: 5/1000"},
        {14, 3, general, tax_edition::reiwa2, 60, law, false, "2023-04: 6/1000"},
        {14, 3, construction, tax_edition::reiwa2, 70, law, false, "2023-04, construction: 7"},
        {16, 2, general, tax_edition::reiwa2, 60, law, false, "2025-03: 6/1000"},
        {16, 3, general, tax_edition::reiwa2, 55, law, false, "2025-04: 5.5/1000"},
        {16, 3, construction, tax_edition::reiwa2, 65, law, false, "2025-04, construction: 6.5"},
        {16, 11, general, tax_edition::reiwa2, 55, law, false, "2025-12: still the 令和2年分"},
        {17, 0, general, tax_edition::reiwa8, 55, law, false, "2026-01: 令和8年分, fiscal 2025"},
        {17, 2, construction, tax_edition::reiwa8, 65, law, false, "2026-03: 6.5/1000"},
        {17, 3, general, tax_edition::reiwa8, 50, law, false, "2026-04: 5/1000"},
        {17, 3, construction, tax_edition::reiwa8, 60, law, false, "2026-04, construction: 6"},
        {17, 11, general, tax_edition::reiwa8, 50, law, false, "2026-12"},
        {17, -1, general, tax_edition::reiwa8, 55, law, false, "2026, no month: January"},
        {18, 0, general, tax_edition::reiwa8, 50, law, true, "2027: the newest edition"},
        {18, 11, construction, tax_edition::reiwa8, 60, law, true, "2027-12"},
    };
    for (const law_case& c : cases) {
        const pay_law got = law_for(c.year_index, c.month_index, c.a_b);
        EXPECT_EQ(got.tax, c.tax) << c.what;
        EXPECT_EQ(got.premium.tenths_per_mille, c.tenths_per_mille) << c.what;
        EXPECT_EQ(got.premium.rounding, c.rounding) << c.what;
        EXPECT_EQ(got.after_newest_edition, c.after_newest) << c.what;
        // got.year is the calendar year, or 0 when no year is chosen: an index of 17 gives 2026.
        EXPECT_EQ(got.year, c.year_index < 0 ? 0 : 2009 + c.year_index) << c.what;
    }
}

// The tax edition follows the month the pay is handed over in; the premium follows the pay month.
TEST(law_for, the_tax_follows_the_month_of_payment_and_the_premium_the_pay_month) {
    constexpr auto old = premium_rounding::truncate;
    constexpr auto law = premium_rounding::fifty_sen;
    constexpr auto same = paid_in::same_month, next = paid_in::next_month;
    // Unlike law_case, a row gives the real year and a month counted from 1. paid_month is the
    // month the pay is handed over in, which law_for works out from the pay month and paid.
    struct row {
        int y, m;  // the pay month; m 0 when none is chosen
        paid_in paid;
        std::int16_t a_b;
        tax_edition tax;
        int tenths_per_mille;
        premium_rounding rounding;
        calendar_month paid_month;
        bool after_newest;
    };
    const row rows[] = {
        // December 2019: paid the month after, the 令和2年分 tax; the premium stays the first
        // rules' of a 2019 pay month.
        {2019, 12, same, general, tax_edition::heisei21, 40, old, {2019, 12}, false},
        {2019, 12, next, general, tax_edition::reiwa2, 40, old, {2020, 1}, false},
        {2019, 12, next, construction, tax_edition::reiwa2, 50, old, {2020, 1}, false},
        {2019, 11, next, general, tax_edition::heisei21, 40, old, {2019, 12}, false},
        // December 2025: paid in January 2026, the 令和8年分 tax; fiscal 2025's premium.
        {2025, 12, same, general, tax_edition::reiwa2, 55, law, {2025, 12}, false},
        {2025, 12, next, general, tax_edition::reiwa8, 55, law, {2026, 1}, false},
        {2025, 11, next, general, tax_edition::reiwa2, 55, law, {2025, 12}, false},
        // March's pay handed over in April keeps March's rate: the fiscal year of the pay month.
        {2025, 3, same, general, tax_edition::reiwa2, 60, law, {2025, 3}, false},
        {2025, 3, next, general, tax_edition::reiwa2, 60, law, {2025, 4}, false},
        {2025, 4, next, general, tax_edition::reiwa2, 55, law, {2025, 5}, false},
        {2026, 3, same, general, tax_edition::reiwa8, 55, law, {2026, 3}, false},
        {2026, 3, next, general, tax_edition::reiwa8, 55, law, {2026, 4}, false},
        {2026, 3, next, construction, tax_edition::reiwa8, 65, law, {2026, 4}, false},
        {2026, 4, next, general, tax_edition::reiwa8, 50, law, {2026, 5}, false},
        {2022, 9, next, general, tax_edition::reiwa2, 30, law, {2022, 10}, false},
        // Paid in 2027 or later: the newest edition, and the user is told.
        {2026, 12, same, general, tax_edition::reiwa8, 50, law, {2026, 12}, false},
        {2026, 12, next, general, tax_edition::reiwa8, 50, law, {2027, 1}, true},
        {2027, 12, next, construction, tax_edition::reiwa8, 60, law, {2028, 1}, true},
        // A year with no month: January's pay, handed over in January or February of that year.
        {2025, 0, next, general, tax_edition::reiwa2, 60, law, {2025, 2}, false},
        {2026, 0, next, general, tax_edition::reiwa8, 55, law, {2026, 2}, false},
        {2019, 0, next, general, tax_edition::heisei21, 40, old, {2019, 2}, false},
        {2027, 0, next, general, tax_edition::reiwa8, 50, law, {2027, 2}, true},
    };
    for (const row& r : rows) {
        // Each failure is labelled with its row, marking next-month payment 翌月 and same-month
        // payment 当月.
        SCOPED_TRACE(testing::Message() << r.y << "-" << r.m << (r.paid == next ? " 翌月" : " 当月")
                                        << " class " << r.a_b);
        // The row's year and month become law_for's indices: 2025-12 is (16, 11), and m 0 gives
        // the month index -1 that means none is chosen.
        const pay_law got = law_for(r.y - 2009, r.m - 1, r.a_b, r.paid);
        EXPECT_EQ(got.tax, r.tax);
        EXPECT_EQ(got.premium.tenths_per_mille, r.tenths_per_mille);
        EXPECT_EQ(got.premium.rounding, r.rounding);
        // A next-month payment rolls December over into January of the next year: 2025-12 is paid
        // in {2026, 1}, and that is what moves its tax to the 令和8年分 edition while its premium
        // stays fiscal 2025's.
        EXPECT_EQ(got.paid, r.paid_month);
        EXPECT_EQ(got.after_newest_edition, r.after_newest);
    }
    // No year chosen: the first rules whichever way the pay is handed over.
    EXPECT_EQ(law_for(-1, 11, general, next), law_for(-1, 11, general, same));
    EXPECT_EQ(law_for(-1, 11, general, next).tax, tax_edition::heisei21);
}

TEST(paid_text, names_the_months_only_when_a_year_is_chosen) {
    // Year index 16 and month index 11 make December 2025, handed over in January 2026. The texts
    // name both months, and both are empty when the year index is -1.
    const pay_law december = law_for(2025 - 2009, 11, general, paid_in::next_month);
    EXPECT_EQ(paid_text(december), "2026年1月支給");
    EXPECT_EQ(pay_month_text(december), "2025年12月分");
    EXPECT_EQ(paid_text(law_for(-1, 11, general, paid_in::next_month)), "");
    EXPECT_EQ(pay_month_text(law_for(-1, 11, general, paid_in::next_month)), "");
}

// The text gives the rate as a decimal per thousand and the month that rate took effect, not the
// pay month. January 2026 (17, 0) still reads from April 2025, since it falls in fiscal 2025. The
// first rules' years get one fixed text that also mentions truncation below one yen.
TEST(premium_text, names_the_rate_and_the_month_it_applies_from) {
    struct row {
        int year_index, month_index;
        std::int16_t a_b;
        const char* text;
    };
    const row rows[] = {
        {16, 3, general, "雇用保険 5.5/1000 (2025年4月〜)"},
        {17, 0, construction, "雇用保険 6.5/1000 (2025年4月〜)"},
        {17, 11, general, "雇用保険 5/1000 (2026年4月〜)"},
        {13, 9, general, "雇用保険 5/1000 (2022年10月〜)"},
        {11, 0, general, "雇用保険 3/1000 (2019年4月〜)"},
        {5, 5, general, "雇用保険 4/1000 (2009〜2019年の計算、1円未満切り捨て)"},
        {-1, -1, construction, "雇用保険 5/1000 (2009〜2019年の計算、1円未満切り捨て)"},
    };
    for (const row& r : rows)
        EXPECT_EQ(premium_text(law_for(r.year_index, r.month_index, r.a_b).premium), r.text);
}

}  // namespace
