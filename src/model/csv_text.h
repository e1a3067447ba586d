// The pieces of a CSV file that spreadsheets open as they should: UTF-8 with a byte order mark,
// CR LF line ends, fields quoted with their quotes doubled.
#pragma once

#include <string>
#include <string_view>

// Written first, so that a spreadsheet reads the file as UTF-8.
inline constexpr std::string_view csv_byte_order_mark = "\xEF\xBB\xBF";

// `field` in quotes, each quote in it doubled.
[[nodiscard]] std::string csv_quoted(std::string_view field);
// `field` as it is, or quoted as csv_quoted() does when it holds a comma, a quote or a line end.
[[nodiscard]] std::string csv_field(std::string_view field);
