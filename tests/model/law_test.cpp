// Which law a pay month goes by: the tax edition by pay year, the premium by fiscal year (April to
// March) and class, and the years that keep the program's first rules.
#include "model/law.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int16_t general = 0, construction = 1;

struct law_case {
    int year_index, month_index;
    std::int16_t a_b;
    tax_edition tax;
    int tenths_per_mille;
    premium_rounding rounding;
    bool after_newest;
    const char* what;
};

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
        EXPECT_EQ(got.year, c.year_index < 0 ? 0 : 2009 + c.year_index) << c.what;
    }
}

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
