// What a printed payslip page shows, and the PDF file name proposed for it.
#include "model/print_texts.h"

#include <algorithm>
#include <cassert>

#include "model/law.h"
#include "model/number_text.h"

namespace {

// A period text as it prints: half-width, without blanks around it ("　１２ " gives "12").
std::string period_part(std::string_view text) { return std::string(trimmed(half_width(text))); }

bool starts_with_at(std::string_view text, std::size_t at, std::string_view part) {
    return text.substr(at, part.size()) == part;
}

}  // namespace

print_choice print_choice_of_button(int index) {
    assert(index >= 0 && index <= 3);
    constexpr std::array<print_choice, 4> choices{print_choice::all, print_choice::left,
                                                  print_choice::middle, print_choice::right};
    return choices[index];
}

int single_payslip(print_choice choice) {
    switch (choice) {
        case print_choice::left:
            return 0;
        case print_choice::middle:
            return 1;
        case print_choice::right:
            return 2;
        case print_choice::all:
        case print_choice::screen:
            break;
    }
    return -1;
}

std::string print_title(int year_index, int month_index) {
    const int year = first_list_year + std::max(year_index, 0);
    const int month = std::max(month_index + 1, 1);
    return std::to_string(year) + "年" + std::to_string(month);
}

std::string period_line(const pay_period& period) {
    return "期間 " + period_part(period.from_month) + "月" + period_part(period.from_day) +
           "日 ～ " + period_part(period.to_month) + "月" + period_part(period.to_day) + "日";
}

print_texts print_texts_of(const payslip_workspace& ws) {
    print_texts texts;
    texts.title = print_title(ws.period.year_index, ws.period.month_index);
    texts.period_line = period_line(ws.period);
    texts.payslips = ws.payslips;
    return texts;
}

std::string file_name_part(std::string_view text) {
    std::string part;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unfit = byte < 0x20 || byte == 0x7F ||
                           std::string_view(R"(/\:*?"<>|)").find(c) != std::string_view::npos;
        part += unfit ? '_' : c;
    }
    // Blanks around the name, the ideographic space among them, and dots at its end (which some
    // systems drop from a file name) are left out.
    constexpr std::string_view ideographic_space = "\u3000";
    std::size_t begin = 0;
    while (begin < part.size()) {
        if (part[begin] == ' ') {
            ++begin;
        } else if (starts_with_at(part, begin, ideographic_space)) {
            begin += ideographic_space.size();
        } else {
            break;
        }
    }
    std::size_t end = part.size();
    while (end > begin) {
        if (part[end - 1] == ' ' || part[end - 1] == '.') {
            --end;
        } else if (end - begin >= ideographic_space.size() &&
                   starts_with_at(part, end - ideographic_space.size(), ideographic_space)) {
            end -= ideographic_space.size();
        } else {
            break;
        }
    }
    return part.substr(begin, end - begin);
}

std::string pdf_title(const print_texts& texts, print_choice choice) {
    std::string name = texts.title + "月分給与";
    if (choice == print_choice::screen) {
        name += "_画面";
    } else if (const int p = single_payslip(choice); p >= 0) {
        const std::string employee = file_name_part(texts.payslips[p].employee_name);
        if (!employee.empty()) name += "_" + employee;
    }
    // The name with ".pdf" must fit the file system's limit; a long employee name is cut at a
    // whole character and marked "…" (3 bytes).
    constexpr std::size_t longest_title = longest_file_name - 4;
    if (name.size() > longest_title) {
        std::size_t cut = longest_title - 3;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name = name.substr(0, cut) + "…";
    }
    return name;
}

std::string pdf_file_name(const print_texts& texts, print_choice choice) {
    return pdf_title(texts, choice) + ".pdf";
}
