// shikyubi.dat: the shop's pay day, written and read back only when both values fit.
#include "storage/pay_day_file.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/number_text.h"
#include "storage/safe_file.h"

namespace {

constexpr int pay_day_values = 2;

// A whole number from `low` to `high` on a line of its own; `what` names it in a message. An
// empty line is refused rather than read as 0, which would be 末日.
result<int> read_value(field_reader& r, int low, int high, const std::string& what) {
    const int line = r.line;
    const result<std::string> text = read_text(r);
    if (!text) return text.why();
    const std::string_view s = trimmed(*text);
    const std::string where = line_text(line);
    if (s.empty()) return failure{where + what + "がありません"};
    int value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (error != std::errc{} || end != s.data() + s.size())
        return failure{where + what + "が整数ではありません（「" + std::string(s) + "」）"};
    if (value < low || value > high)
        return failure{where + what + "の値 " + std::to_string(value) + " は範囲外です（" +
                       std::to_string(low) + (high - low == 1 ? " か " : "～") +
                       std::to_string(high) + "）"};
    return value;
}

}  // namespace

io_result write_pay_day(std::ostream& out, const pay_day& day) {
    field_writer w{out};
    write_integer(w, day.month == paid_in::next_month ? 1 : 0);
    write_integer(w, static_cast<std::int16_t>(day.day));
    return w.status;
}

result<pay_day> read_pay_day(field_reader& r) {
    if (!r.error.empty()) return failure{r.error};
    if (at_end(r)) return failure{too_few_values(pay_day_values, 0)};
    const result<int> month = read_value(r, 0, 1, "支給する月（当月・翌月）");
    if (!month) return month.why();
    if (at_end(r)) return failure{too_few_values(pay_day_values, 1)};
    const result<int> day = read_value(r, 0, latest_fixed_pay_day, "支給日");
    if (!day) return day.why();
    return pay_day{*month == 1 ? paid_in::next_month : paid_in::same_month, *day};
}

io_result save_pay_day(const std::filesystem::path& file, const pay_day& day) {
    return replace_file(file, [&](std::ostream& out) { return write_pay_day(out, day); }, {},
                        {.largest = largest_pay_day_file});
}

result<std::optional<pay_day>> load_pay_day(const std::filesystem::path& file) {
    // A missing file is no error: 当月 applies until the user chooses; choosing creates it.
    return load_one_value_a_line<pay_day>(file, pay_day_values, largest_pay_day_file, read_pay_day);
}
