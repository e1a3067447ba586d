// The shop's pay day and the month of payment it gives.
#include "model/pay_day.h"

calendar_month payment_month_of(calendar_month wage_month, paid_in paid) {
    if (paid == paid_in::same_month) return wage_month;
    if (wage_month.month == 12) return {wage_month.year + 1, 1};
    return {wage_month.year, wage_month.month + 1};
}

std::string pay_day_text(const pay_day& day) {
    const std::string month = day.month == paid_in::next_month ? "翌月" : "当月";
    if (day.day == last_day_of_month) return month + "末日";
    return month + std::to_string(day.day) + "日";
}
