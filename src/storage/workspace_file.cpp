// jyoho.dat: the chosen year and month and the 88 texts of the workspace, one value a line.
#include "storage/workspace_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "model/number_text.h"
#include "storage/safe_file.h"

namespace {

constexpr int workspace_values = 90;

// What one text of the file is, so that a refused text can be named to the user.
enum class text_kind {
    from_month,
    from_day,
    to_month,
    to_day,
    shop_name,
    employee_name,
    net_pay_label,
    net_pay,
    earnings_label,
    earnings_amount,
    deductions_label,
    deductions_amount,
    gross_label,
    deduction_label,
    gross_total,
    deduction_total,
};

struct text_place {
    text_kind kind;
    int slip = 0;  // payslip index 0..2
    int row = 0;   // row index 0..4
};

std::string name_of(const text_place& p) {
    switch (p.kind) {
        case text_kind::from_month:
            return "期間（自）の月";
        case text_kind::from_day:
            return "期間（自）の日";
        case text_kind::to_month:
            return "期間（至）の月";
        case text_kind::to_day:
            return "期間（至）の日";
        default:
            break;
    }
    std::string s = payslip_name(p.slip);
    s += "の";
    const std::string row = " 行" + std::to_string(p.row + 1) + " の";
    switch (p.kind) {
        case text_kind::shop_name:
            return s + "店名";
        case text_kind::employee_name:
            return s + "氏名";
        case text_kind::net_pay_label:
            return s + "差引支給額の項目名";
        case text_kind::net_pay:
            return s + "差引支給額";
        case text_kind::earnings_label:
            return s + "支給" + row + "項目名";
        case text_kind::earnings_amount:
            return s + "支給" + row + "金額";
        case text_kind::deductions_label:
            return s + "控除" + row + "項目名";
        case text_kind::deductions_amount:
            return s + "控除" + row + "金額";
        case text_kind::gross_label:
            return s + "支給額合計の項目名";
        case text_kind::deduction_label:
            return s + "控除額合計の項目名";
        case text_kind::gross_total:
            return s + "支給額合計";
        case text_kind::deduction_total:
            return s + "控除額合計";
        default:
            return s;
    }
}

// Visits the 88 texts in file order (lines 3 to 90). The writer and the reader both go
// through here, so the order exists once. `Workspace` is payslip_workspace, const or not.
template <class Workspace, class Visit>
void each_text(Workspace& ws, Visit&& visit) {
    auto& period = ws.period;
    visit(period.from_month, text_place{text_kind::from_month});
    visit(period.from_day, text_place{text_kind::from_day});
    visit(period.to_month, text_place{text_kind::to_month});
    visit(period.to_day, text_place{text_kind::to_day});
    for (int p = 0; p < payslip_count; ++p) {  // lines 7 to 18
        auto& slip = ws.payslips[p];
        visit(slip.shop_name, text_place{text_kind::shop_name, p});
        visit(slip.employee_name, text_place{text_kind::employee_name, p});
        visit(slip.net_pay_label, text_place{text_kind::net_pay_label, p});
        visit(slip.net_pay, text_place{text_kind::net_pay, p});
    }
    // Lines 19 to 78: rows top to bottom in every payslip. (The middle panel's boxes run from
    // the bottom up, but that is the window's business; here row 1 is row 1.)
    for (int p = 0; p < payslip_count; ++p) {
        auto& slip = ws.payslips[p];
        for (int r = 0; r < row_count; ++r) {
            visit(slip.earnings[r].label, text_place{text_kind::earnings_label, p, r});
            visit(slip.earnings[r].amount, text_place{text_kind::earnings_amount, p, r});
            visit(slip.deductions[r].label, text_place{text_kind::deductions_label, p, r});
            visit(slip.deductions[r].amount, text_place{text_kind::deductions_amount, p, r});
        }
    }
    // Lines 79 to 90: labels, then totals. The right payslip stores its deductions before its
    // gross pay, the other two the other way round.
    auto& left = ws.payslips[0];
    auto& middle = ws.payslips[1];
    auto& right = ws.payslips[2];
    visit(left.gross_label, text_place{text_kind::gross_label, 0});
    visit(left.deduction_label, text_place{text_kind::deduction_label, 0});
    visit(middle.gross_label, text_place{text_kind::gross_label, 1});
    visit(middle.deduction_label, text_place{text_kind::deduction_label, 1});
    visit(right.deduction_label, text_place{text_kind::deduction_label, 2});
    visit(right.gross_label, text_place{text_kind::gross_label, 2});
    visit(left.gross_total, text_place{text_kind::gross_total, 0});
    visit(left.deduction_total, text_place{text_kind::deduction_total, 0});
    visit(middle.gross_total, text_place{text_kind::gross_total, 1});
    visit(middle.deduction_total, text_place{text_kind::deduction_total, 1});
    visit(right.deduction_total, text_place{text_kind::deduction_total, 2});
    visit(right.gross_total, text_place{text_kind::gross_total, 2});
}

}  // namespace

namespace {

// The number of characters of a UTF-8 text.
std::size_t characters_of(std::string_view utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// A text cut where a session's end must make room: this many characters at most.
constexpr std::size_t longest_cut_text = 5000;

}  // namespace

io_result write_workspace(std::ostream& out, const payslip_workspace& ws) {
    field_writer w{out};
    write_integer(w, ws.period.year_index);
    write_integer(w, ws.period.month_index);
    // A copy: each place lives only as long as its call.
    std::optional<text_place> longest;
    std::size_t longest_bytes = 0, longest_characters = 0;
    each_text(ws, [&](const std::string& text, const text_place& place) {
        if (!w.status) return;
        w.what = name_of(place);
        const std::size_t before = w.written;
        write_text(w, text);
        if (w.written - before > longest_bytes) {
            longest_bytes = w.written - before;
            longest_characters = characters_of(text);
            longest = place;
        }
    });
    if (w.status && w.written > largest_workspace_file && longest)
        return failure{"文字が多すぎて保存できません（全部で " +
                       grouped_number(largest_workspace_file) + " バイトまで。いちばん長いのは" +
                       name_of(*longest) + "の " + grouped_number(longest_characters) +
                       " 文字です）"};
    return w.status;
}

std::vector<replaced_text> make_storable(payslip_workspace& ws) {
    std::vector<replaced_text> replaced;
    // Shift_JIS never takes more bytes than UTF-8; each value adds its line end and quotes.
    std::size_t total = 2 * 8;
    each_text(ws, [&](std::string& text, const text_place& place) {
        std::string stored = storable_text(text);
        total += stored.size() + 4;
        if (stored == text) return;
        replaced.push_back({name_of(place), text, stored});
        text = std::move(stored);
    });
    if (total <= largest_workspace_file) return replaced;
    // Too much for the file even so: every long text is cut, and its whole kept with the rest.
    each_text(ws, [&](std::string& text, const text_place& place) {
        if (characters_of(text) <= longest_cut_text) return;
        std::size_t cut = 0;
        for (std::size_t kept = 0; cut < text.size(); ++cut) {
            if ((static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) continue;
            if (kept++ == longest_cut_text - 1) break;
        }
        const std::string where = name_of(place);
        auto it = std::find_if(replaced.begin(), replaced.end(),
                               [&](const replaced_text& r) { return r.where == where; });
        if (it == replaced.end()) it = replaced.insert(replaced.end(), {where, text, {}});
        text = text.substr(0, cut) + std::string(stand_in);
        it->stored = text;
    });
    return replaced;
}

result<payslip_workspace> read_workspace(field_reader& r, payslip_workspace base) {
    if (!r.error.empty()) return failure{r.error};
    payslip_workspace& read = base;
    int count = 0;
    auto short_file = [&] { return failure{too_few_values(workspace_values, count)}; };

    // The year and the month are list positions; a position that its box does not have cannot be
    // shown, so it is refused rather than clipped.
    struct position {
        std::int16_t& value;
        const char* name;
        int last;
    };
    const std::array<position, 2> positions{{
        {read.period.year_index, "年", year_count - 1},
        {read.period.month_index, "月", month_count - 1},
    }};
    for (const position& p : positions) {
        if (at_end(r)) return short_file();
        const int line = r.line;
        const result<float> v = read_number(r);
        if (!v) return v.why();
        // Checked as a double, before any conversion to an integer: a stored 1e20 is simply
        // out of range.
        const double rounded = std::round(static_cast<double>(*v));
        if (rounded < -1 || rounded > p.last) {
            const std::string shown = std::fabs(rounded) > 1e6
                                          ? std::string("範囲外の数")
                                          : std::to_string(static_cast<int>(rounded));
            return failure{line_text(line) + p.name + "の値 " + shown + " は範囲外です（-1～" +
                           std::to_string(p.last) + "）"};
        }
        p.value = static_cast<std::int16_t>(rounded);
        ++count;
    }

    std::optional<failure> failed;
    each_text(read, [&](std::string& text, const text_place&) {
        if (failed) return;
        if (at_end(r)) {
            failed = short_file();
            return;
        }
        result<std::string> t = read_text(r);
        if (!t) {
            failed = t.why();
            return;
        }
        text = std::move(t).value();
        ++count;
    });
    if (failed) return *failed;
    return base;
}

io_result save_workspace(const std::filesystem::path& file, const payslip_workspace& ws) {
    return replace_file(file, [&](std::ostream& out) { return write_workspace(out, ws); }, {},
                        {largest_workspace_file});
}

result<std::optional<payslip_workspace>> load_workspace(const std::filesystem::path& file,
                                                        const payslip_workspace& base) {
    // A missing file is no error: a first start: the workspace keeps its initial contents.
    return load_one_value_a_line<payslip_workspace>(
        file, workspace_values, largest_workspace_file,
        [&](field_reader& r) { return read_workspace(r, base); });
}
