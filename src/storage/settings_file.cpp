// settei.dat: 70 integer lines, the classes, tax methods, remembered flags, lock and dependents.
#include "storage/settings_file.h"

#include <array>
#include <cstdint>
#include <string>

#include "storage/safe_file.h"

namespace {

constexpr int settings_values = 70;
constexpr int flags_first = 6;  // index of mem1_chk1_1 among the values (line 7)
constexpr int flags_total = payslip_count * 2 * flag_count;
constexpr int rock_index = flags_first + flags_total;  // line 67
constexpr int dependents_first = rock_index + 1;       // lines 68 to 70

using settings_values_t = std::array<std::int16_t, settings_values>;

// The 70 values in file order.
settings_values_t values_of(const payslip_workspace& ws) {
    settings_values_t v{};
    v[0] = ws.a_b1;
    v[1] = ws.a_b2;
    v[2] = ws.a_b3;
    v[3] = ws.jido_hyo1;
    v[4] = ws.jido_hyo2;
    v[5] = ws.jido_hyo3;
    int i = flags_first;
    for (const auto& slip : ws.mem)
        for (const auto& section : slip)
            for (const std::int16_t flag : section) v[i++] = flag;
    v[rock_index] = ws.mem_rock;
    for (int p = 0; p < payslip_count; ++p)
        v[dependents_first + p] = ws.payslips[p].dependents_index;
    return v;
}

void apply_values(const settings_values_t& v, payslip_workspace& ws) {
    ws.a_b1 = v[0];
    ws.a_b2 = v[1];
    ws.a_b3 = v[2];
    ws.jido_hyo1 = v[3];
    ws.jido_hyo2 = v[4];
    ws.jido_hyo3 = v[5];
    int i = flags_first;
    for (auto& slip : ws.mem)
        for (auto& section : slip)
            for (std::int16_t& flag : section) flag = v[i++];
    ws.mem_rock = v[rock_index];
    for (int p = 0; p < payslip_count; ++p)
        ws.payslips[p].dependents_index = v[dependents_first + p];
}

// "中の明細の支給 行3「課税」のチェック" for the remembered flag at value `index`.
std::string flag_name(int index) {
    const int i = index - flags_first;
    const int slip = i / (2 * flag_count);
    const int section = (i / flag_count) % 2;
    const int m = i % flag_count;  // 0..4 column 1 of rows 1..5, 5..9 column 2
    const int column = m < row_count ? 0 : 1;
    static constexpr const char* columns[2][2] = {{"課税", "報酬"}, {"計算", "控除"}};
    return std::string(payslip_name(slip)) + (section == 0 ? "の支給" : "の控除") + " 行" +
           std::to_string(m % row_count + 1) + "「" + columns[section][column] + "」のチェック";
}

// What is wrong with value `index`, or empty when its box can take it. Classes and methods
// are only ever tested for being 0, so any value of theirs is kept as it is.
std::string problem(int index, std::int16_t value) {
    const std::string shown = std::to_string(value);
    if (index >= flags_first && index < rock_index && value != 0 && value != 1)
        return flag_name(index) + "の値 " + shown + " は範囲外です（0 か 1）";
    if (index == rock_index && value != 0 && value != 1)
        return "項目のロックの値 " + shown + " は範囲外です（0 か 1）";
    if (index >= dependents_first && (value < -1 || value >= dependents_count))
        return std::string(payslip_name(index - dependents_first)) + "の扶養人数の値 " + shown +
               " は範囲外です（-1～" + std::to_string(dependents_count - 1) + "）";
    return {};
}

}  // namespace

io_result write_settings(std::ostream& out, const payslip_workspace& ws) {
    field_writer w{out};
    for (const std::int16_t v : values_of(ws)) write_integer(w, v);
    return w.status;
}

result<payslip_workspace> read_settings(field_reader& r, payslip_workspace base) {
    if (!r.error.empty()) return failure{r.error};
    settings_values_t v{};
    for (int i = 0; i < settings_values; ++i) {
        if (at_end(r)) return failure{too_few_values(settings_values, i)};
        const int line = r.line;
        const result<std::int16_t> value = read_integer(r);
        if (!value) return value.why();
        const std::string why = problem(i, *value);
        if (!why.empty()) return failure{line_text(line) + why};
        v[i] = *value;
    }
    apply_values(v, base);  // only now, when all 70 are read and fit their boxes
    return base;
}

io_result save_settings(const std::filesystem::path& file, const payslip_workspace& ws) {
    return replace_file(file, [&](std::ostream& out) { return write_settings(out, ws); }, {},
                        {largest_settings_file});
}

result<std::optional<payslip_workspace>> load_settings(const std::filesystem::path& file,
                                                       const payslip_workspace& base) {
    // A missing file is no error: the caller keeps the defaults; the first write creates the file.
    return load_one_value_a_line<payslip_workspace>(
        file, settings_values, largest_settings_file,
        [&](field_reader& r) { return read_settings(r, base); });
}
