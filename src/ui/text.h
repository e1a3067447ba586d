// Texts between the program's own UTF-8 strings and the windows' QString.
#pragma once

#include <QString>
#include <string>

[[nodiscard]] inline QString text_of(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
[[nodiscard]] inline QString utf8(const char* text) { return QString::fromUtf8(text); }
