// The tax table that ships with the program, read from data/gensen.csv with plain std code.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "model/pay_calc.h"

// The numbers of gensen.csv, one vector per line (ten comma-separated values).
inline std::vector<std::vector<float>> shipped_rows() {
    std::ifstream in(std::string(SHIPPED_DATA_DIR) + "/gensen.csv");
    std::vector<std::vector<float>> rows;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        std::vector<float> values;
        std::istringstream fields(line);
        for (std::string field; std::getline(fields, field, ',');)
            values.push_back(std::stof(field));
        rows.push_back(values);
    }
    return rows;
}

inline tax_table shipped_table() {
    const auto rows = shipped_rows();
    tax_table table;
    for (int i = 0; i < tax_table_rows && i < int(rows.size()); ++i)
        for (int c = 0; c < tax_table_columns && c < int(rows[i].size()); ++c)
            table.rows[i][c] = rows[i][c];
    return table;
}
