// Conversion between UTF-8 and Shift_JIS (code page 932, Windows-31J: ～ is U+FF5E), the
// character set of every data file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The Shift_JIS bytes of a UTF-8 text; nullopt when a character has no Shift_JIS form (or the
// text is not valid UTF-8). `bad_character`, when given, receives the first such character.
[[nodiscard]] std::optional<std::string> to_shift_jis(std::string_view utf8,
                                                      std::string* bad_character = nullptr);

// The UTF-8 text of Shift_JIS bytes; nullopt when the bytes are not valid Shift_JIS.
[[nodiscard]] std::optional<std::string> from_shift_jis(std::string_view sjis);
