// Which law a pay month is calculated by: tax editions by the year of payment, premium rates by
// the pay month's fiscal year.
#include "model/law.h"

#include <array>

namespace {

// The employee's share by fiscal year (April to March), from the first pay month each rate
// applies to; the last one holds until a newer rate is carried.
struct rate_period {
    int from_year, from_month;
    int general, other;  // tenths per mille: general business; agriculture, sake, construction
};
constexpr std::array<rate_period, 5> rate_periods{{
    {2019, 4, 30, 40},
    {2022, 10, 50, 60},
    {2023, 4, 60, 70},
    {2025, 4, 55, 65},
    {2026, 4, 50, 60},
}};

struct edition_period {
    int from_year;
    tax_edition edition;
};
constexpr std::array<edition_period, 2> edition_periods{{
    {2020, tax_edition::reiwa2},
    {2026, tax_edition::reiwa8},
}};

// The years the program's first rules cover: the 2009 rule, gensen.csv, 4 or 5 per 1000.
constexpr int last_first_rules_year = 2019;

// The employee's share by the program's first rules: 4 or 5 per 1000, the fraction dropped.
premium_rate first_rules_premium(bool general) {
    return {general ? 40 : 50, premium_rounding::truncate, 0, 0};
}

// The employee's share in force for the pay month `wage_month`, from 2020.
premium_rate premium_in_force(calendar_month wage_month, bool general) {
    const rate_period* in_force = &rate_periods.front();
    for (const rate_period& p : rate_periods)
        if (wage_month.year > p.from_year ||
            (wage_month.year == p.from_year && wage_month.month >= p.from_month))
            in_force = &p;
    return {general ? in_force->general : in_force->other, premium_rounding::fifty_sen,
            in_force->from_year, in_force->from_month};
}

// The edition in force for pay handed over in `year`.
tax_edition edition_of(int year) {
    tax_edition edition = tax_edition::heisei21;
    for (const edition_period& e : edition_periods)
        if (year >= e.from_year) edition = e.edition;
    return edition;
}

}  // namespace

pay_law law_for(int year_index, int month_index, std::int16_t a_b, paid_in paid) {
    pay_law law;
    const bool general = a_b == 0;
    if (year_index < 0) {
        law.premium = first_rules_premium(general);
        return law;
    }
    law.year = first_list_year + year_index;
    law.month = month_index < 0 ? 1 : month_index + 1;
    law.paid = payment_month_of({law.year, law.month}, paid);

    law.tax = edition_of(law.paid.year);
    // An edition covers its own year and, until a newer one is carried, the years after it;
    // those later years are the ones the user must hear about.
    law.after_newest_edition = law.paid.year > edition_periods.back().from_year;
    law.premium = law.year <= last_first_rules_year
                      ? first_rules_premium(general)
                      : premium_in_force({law.year, law.month}, general);
    return law;
}

std::string edition_name(tax_edition edition) {
    switch (edition) {
        case tax_edition::reiwa2:
            return "令和2年分";
        case tax_edition::reiwa8:
            return "令和8年分";
        case tax_edition::heisei21:
            break;
    }
    return "平成21年分";
}

int edition_first_year(tax_edition edition) {
    for (const edition_period& e : edition_periods)
        if (e.edition == edition) return e.from_year;
    return first_list_year;
}

std::string premium_text(const premium_rate& rate) {
    std::string text = "雇用保険 " + std::to_string(rate.tenths_per_mille / 10);
    if (rate.tenths_per_mille % 10 != 0) text += "." + std::to_string(rate.tenths_per_mille % 10);
    text += "/1000";
    if (rate.rounding == premium_rounding::truncate)
        return text + " (2009〜2019年の計算、1円未満切り捨て)";
    return text + " (" + std::to_string(rate.from_year) + "年" + std::to_string(rate.from_month) +
           "月〜)";
}

namespace {

std::string month_text(calendar_month m) {
    return std::to_string(m.year) + "年" + std::to_string(m.month) + "月";
}

}  // namespace

std::string paid_text(const pay_law& law) {
    if (law.year == 0) return {};
    return month_text(law.paid) + "支給";
}

std::string pay_month_text(const pay_law& law) {
    if (law.year == 0) return {};
    return month_text({law.year, law.month}) + "分";
}
