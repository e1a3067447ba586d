// Which law a pay month is calculated by: the one place that turns the chosen year and month
// (list positions), the shop's pay day and a payslip's insurance class into a tax edition and a
// premium rate.
#pragma once

#include <cstdint>
#include <string>

#include "model/pay_day.h"

// The first year of the year list: position 0 is 2009, position 18 is 2027.
constexpr int first_list_year = 2009;

// The withholding-tax editions the program carries. Each names a computer special rule and the
// monthly table that goes with it.
enum class tax_edition {
    heisei21,  // 2009–2019 and no year chosen: the 2009 rule and gensen.csv (limit 500,000 yen)
    reiwa2,    // pay from January 2020: gensen-2020.csv with its formula rows
    reiwa8,    // pay from January 2026: gensen-2026.csv with its formula rows
};

// How the employee's premium is rounded to whole yen.
enum class premium_rounding {
    truncate,   // the fraction dropped (2009–2019)
    fifty_sen,  // 50 sen or less dropped, more than 50 sen raised (deducted from wages)
};

// The employee's share of the employment-insurance premium.
struct premium_rate {
    int tenths_per_mille = 40;  // 40 is 4/1000, 55 is 5.5/1000
    premium_rounding rounding = premium_rounding::truncate;
    // The first pay month of this rate, as the user reads it: 2025 and 4 for "2025年4月〜";
    // 0 for the rate the program uses for 2009–2019.
    int from_year = 0, from_month = 0;

    bool operator==(const premium_rate&) const = default;
};

struct pay_law {
    tax_edition tax = tax_edition::heisei21;
    premium_rate premium;
    // The year of payment is later than the newest edition the program carries (from 2027
    // today): the newest is used, and the user must be told once per run.
    bool after_newest_edition = false;
    int year = 0;   // the pay year, 0 when no year is chosen
    int month = 0;  // the pay month 1..12 (January when none is chosen), 0 when no year is chosen
    // The month the pay is handed over in, which the tax edition follows; the premium follows
    // the pay month. 0 and 0 when no year is chosen.
    calendar_month paid;

    bool operator==(const pay_law&) const = default;
};

// The law for the pay month at list positions `year_index` (0 = 2009, -1 none chosen) and
// `month_index` (0 = January, -1 none chosen, which counts as January), its pay handed over as
// `paid` says, for a payslip of insurance class `a_b` (0 general business, anything else
// agriculture, forestry, sake brewing and construction). The tax edition is the one of the year
// of payment (pay of December 2025 handed over in January 2026: 令和8年分); the premium rate is
// the pay month's. No year chosen keeps the program's first rules, as do a year of payment up to
// 2019 for the tax and a pay month up to 2019 for the premium.
[[nodiscard]] pay_law law_for(int year_index, int month_index, std::int16_t a_b,
                              paid_in paid = paid_in::same_month);

// The edition's name as the user reads it: "令和8年分".
[[nodiscard]] std::string edition_name(tax_edition edition);
// The first pay year of an edition: 2020 for 令和2年分.
[[nodiscard]] int edition_first_year(tax_edition edition);

// The rate as the tooltip of a premium box shows it: "雇用保険 5.5/1000 (2025年4月〜)".
[[nodiscard]] std::string premium_text(const premium_rate& rate);

// "2026年1月支給": the month of payment as a tooltip names it; empty when no year is chosen.
[[nodiscard]] std::string paid_text(const pay_law& law);
// "2025年12月分": the pay month as a tooltip names it; empty when no year is chosen.
[[nodiscard]] std::string pay_month_text(const pay_law& law);
