// Texts between the program's own UTF-8 strings and the windows' QString: one conversion for
// each direction, used wherever a text crosses between the two.
#pragma once

#include <QString>
#include <string>
#include <string_view>

// A UTF-8 text (a model or storage string, or a caption written in the source) as a QString.
[[nodiscard]] inline QString to_qstring(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}
// A QString as the UTF-8 text the model and storage hold.
[[nodiscard]] inline std::string to_utf8(const QString& text) { return text.toStdString(); }
