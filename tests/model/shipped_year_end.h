// The year-end tables that ship with the program, read from data/year-end/ with plain std code
// (the program's own loader is storage's business and is tested there).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/year_end.h"

// The comma-separated fields of each line of a shipped table after its heading. Only the first
// fields are used; a quoted note at the end of a line may split into more.
inline std::vector<std::vector<std::string>> year_end_lines(const std::string& name) {
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/year-end/" + name);
    std::vector<std::vector<std::string>> lines;
    bool heading = true;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (heading) {
            heading = false;
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream s(line);
        for (std::string field; std::getline(s, field, ',');) fields.push_back(field);
        if (line.back() == ',') fields.emplace_back();
        lines.push_back(fields);
    }
    return lines;
}

inline std::int64_t yen(const std::string& s) { return std::stoll(s); }

inline year_end_tables shipped_year_end_tables(int year) {
    year_end_tables t;
    t.year = year;
    const std::string y = std::to_string(year);
    for (const auto& f :
         year_end_lines("kyuyo-shotoku-table-r" + std::to_string(year - 2018) + ".csv"))
        t.salary.push_back({yen(f.at(0)), yen(f.at(1)), yen(f.at(2))});
    for (const auto& f : year_end_lines("basic-deduction.csv"))
        if (f.at(0) == y)
            t.basic.push_back({yen(f.at(1)),
                               f.at(2).empty() ? std::nullopt : std::optional(yen(f.at(2))),
                               yen(f.at(3))});
    for (const auto& f : year_end_lines("spouse-deduction.csv")) {
        if (f.at(0) != y) continue;
        const spouse_band band{
            yen(f.at(2)), yen(f.at(3)), {yen(f.at(4)), yen(f.at(5)), yen(f.at(6))}};
        if (f.at(1).find("一般") != std::string::npos)
            t.spouse.general = band;
        else if (f.at(1).find("老人") != std::string::npos)
            t.spouse.elderly = band;
        else
            t.spouse.special.push_back(band);
    }
    for (const auto& f : year_end_lines("specified-relative-deduction.csv"))
        if (f.at(0) == y)
            t.specified_relative.push_back({yen(f.at(1)), yen(f.at(2)), yen(f.at(3))});
    for (const auto& f : year_end_lines("year-end-tax-rates.csv"))
        t.rates.push_back({yen(f.at(0)), yen(f.at(1)), yen(f.at(2)), yen(f.at(3))});
    return t;
}
