// The shop's pay day (給与の支給日): whether a month's pay is handed over in that month or in the
// month after it, and on which day; and the month of payment it gives for a pay month.
#pragma once

#include <string>

// When a month's pay is handed over.
enum class paid_in {
    same_month,  // 当月: the pay of December is handed over in December
    next_month,  // 翌月: the pay of December is handed over in January of the next year
};

// The day of the month the pay is handed over: 1 to 28, or the month's last day (末日).
constexpr int last_day_of_month = 0;
constexpr int latest_fixed_pay_day = 28;

struct pay_day {
    paid_in month = paid_in::same_month;
    int day = last_day_of_month;  // 1..28, or last_day_of_month

    bool operator==(const pay_day&) const = default;
};

// A month of the calendar: 2026 and 1 for January 2026.
struct calendar_month {
    int year = 0, month = 0;  // month 1..12

    bool operator==(const calendar_month&) const = default;
};

// The month in which the pay of `wage_month` is handed over: the same month, or the month after
// it (December's pay in January of the next year).
[[nodiscard]] calendar_month payment_month_of(calendar_month wage_month, paid_in paid);

// The setting as the user reads it: "当月末日", "翌月25日".
[[nodiscard]] std::string pay_day_text(const pay_day& day);
