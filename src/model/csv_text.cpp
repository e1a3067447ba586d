/*
 * Builds CSV field text: csv_quoted always wraps a field in quotes, and csv_field quotes only
 * fields that need it.
 */
#include "model/csv_text.h"

std::string csv_quoted(std::string_view field) {
    std::string out = "\"";
    for (char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + "\"";
}

std::string csv_field(std::string_view field) {
    if (field.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(field);
    return csv_quoted(field);
}
