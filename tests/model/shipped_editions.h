// The tables of the editions from 2020 that ship with the program, read from data/ with plain
// std code (the program's own loader is storage's business and is tested there).
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/edition_tax.h"

// The comma-separated fields of each non-empty line of a shipped file.
inline std::vector<std::vector<std::string>> shipped_lines(const std::string& name) {
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/" + name);
    std::vector<std::vector<std::string>> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<std::string> fields;
        std::istringstream s(line);
        for (std::string field; std::getline(s, field, ',');) fields.push_back(field);
        if (!line.empty() && line.back() == ',') fields.emplace_back();
        lines.push_back(fields);
    }
    return lines;
}

// "20.42" as thousandths of a percent: 20420.
inline std::int64_t shipped_rate(const std::string& percent) {
    const auto point = percent.find('.');
    std::string fraction = point == std::string::npos ? "" : percent.substr(point + 1);
    fraction.resize(3, '0');
    return std::stoll(percent.substr(0, point)) * 1000 + std::stoll(fraction);
}

// gensen-2020.csv with gensen-2020-over.csv (reiwa2), or the 2026 pair (reiwa8).
inline edition_table shipped_edition(tax_edition edition) {
    const std::string year = edition == tax_edition::reiwa2 ? "2020" : "2026";
    edition_table table;
    for (const auto& f : shipped_lines("gensen-" + year + ".csv")) {
        edition_row row{std::stoll(f.at(0)), std::stoll(f.at(1)), {}};
        for (int d = 0; d < 8; ++d) row.tax[d] = std::stoll(f.at(2 + d));
        table.rows.push_back(row);
    }
    for (const auto& f : shipped_lines("gensen-" + year + "-over.csv")) {
        formula_row row;
        row.from = std::stoll(f.at(0));
        if (!f.at(1).empty()) row.to = std::stoll(f.at(1));
        for (int d = 0; d < 8; ++d) row.tax[d] = std::stoll(f.at(2 + d));
        row.rate = shipped_rate(f.at(10));
        table.over.push_back(row);
    }
    return table;
}
