// Conversion between UTF-8 and Shift_JIS (code page 932, Windows-31J: ～ is U+FF5E), the
// character set of every data file.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// The Shift_JIS bytes of a UTF-8 text; nullopt when a character has no Shift_JIS form (or the
// text is not valid UTF-8). `bad_character`, when given, receives the first such character.
[[nodiscard]] std::optional<std::string> to_shift_jis(std::string_view utf8,
                                                      std::string* bad_character = nullptr);

// The UTF-8 text of Shift_JIS bytes; nullopt when the bytes are not valid Shift_JIS.
[[nodiscard]] std::optional<std::string> from_shift_jis(std::string_view sjis);

// `utf8` with each character that has no Shift_JIS form of its own (as to_shift_jis counts them)
// put as `replace` gives it; `replace` receives the character, or an empty view for a byte that
// is no UTF-8 character. A text that can be stored comes back as it is.
[[nodiscard]] std::string replace_unstorable(
    std::string_view utf8, const std::function<std::string(std::string_view)>& replace);
