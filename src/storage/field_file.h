// Field files: one value per line, CR LF line ends, Shift_JIS text. The writer puts integers as
// sign position, digits and a trailing blank; texts as they are, quoted only when the reader
// would otherwise split or change them. The reader returns fields in file order. Also the forms
// in which messages quote a value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "model/result.h"
#include "storage/safe_file.h"

// Writes values to a stream. The first failure (a stream error, a text that cannot be stored)
// stands: later writes do nothing and `status` tells what went wrong.
struct field_writer {
    std::ostream& out;
    io_result status{};
    // Names the value being written, for the user's message ("中の明細の氏名"); may be empty.
    std::string what{};
    std::size_t written = 0;  // bytes put on `out` so far
};

// Writes " 12 \r\n" / "-1 \r\n".
void write_integer(field_writer& w, std::int16_t value);
// Writes the text in Shift_JIS and CR LF. A text with a character that Shift_JIS cannot hold,
// a line break, or a double quote where the text would need quotes fails the writer.
void write_text(field_writer& w, std::string_view utf8);

// The text as the writer can store it: each character Shift_JIS cannot hold becomes its storable
// lookalike (〜 becomes ～) or, when it has none, the stand-in 〓; so do a line break and bytes
// that are not UTF-8, and a double quote where the text needs quotes. A storable text comes back
// as it is.
[[nodiscard]] std::string storable_text(std::string_view utf8);
// The stand-in for a character that cannot be stored.
inline constexpr std::string_view stand_in = "〓";

// A text that had to be stored otherwise than typed (see storable_text), for the user to hear of.
struct replaced_text {
    std::string where;   // the box: "左の明細の氏名"
    std::string typed;   // as it was typed, UTF-8
    std::string stored;  // as the file holds it
};

// Reads the fields of a whole file held in memory. After a failed read every later read fails
// with the same reason, so a reader of many values may check once at the end.
struct field_reader {
    std::string bytes;  // the file's Shift_JIS bytes
    std::size_t position = 0;
    int line = 1;         // the line the next field starts on, for messages
    std::string error{};  // the first failure; empty while all is well
};

[[nodiscard]] field_reader reader_of_bytes(std::string bytes);
// Fails when the file is missing ("help.dat が見つかりません") or cannot be read, and when it is
// not a regular file of at most `largest` bytes (see read_whole_file).
[[nodiscard]] result<field_reader> open_field_file(const std::filesystem::path& file,
                                                   std::size_t largest);

// Each read fails when no field is left or the field does not hold what is asked for, naming the
// line and why. An empty line read as a number gives 0; an empty field between commas, or one
// that holds no number, is an error.
[[nodiscard]] result<std::int16_t> read_integer(field_reader& r);
[[nodiscard]] result<float> read_number(field_reader& r);
[[nodiscard]] result<std::string> read_text(field_reader& r);  // UTF-8
// True when no field is left.
[[nodiscard]] bool at_end(const field_reader& r);
// Fails when a file that the program writes one value a line does not look like one, naming the
// line: a line that holds two values (a comma outside quotes), or a line end unlike the first
// one (CR LF, LF or CR: a file of any one of them throughout is read; a lone CR or LF among
// CR LFs is not). A damaged byte that splits or joins lines shows this way, even where the values
// that moved along are empty.
[[nodiscard]] io_result expect_one_value_a_line(std::string_view bytes);
// Fails when anything but blanks and empty lines follows the `values` values a file holds, naming
// the line: a value too many means every value after a damaged spot moved along by one.
[[nodiscard]] io_result expect_end(const field_reader& r, int values);

// The start of a message about one line of a file: "12 行目: ".
[[nodiscard]] std::string line_text(int line);

// The first line of `bytes` without its line end (CR LF, LF or a lone CR), taken off `bytes`;
// the last line may have none. For the tables read line by line.
[[nodiscard]] std::string_view take_line(std::string_view& bytes);

// The longest a value is quoted in a message, in characters: a longer one shows its start and …
inline constexpr std::size_t longest_quote = 40;
// A UTF-8 text as a message quotes it: whole, or its first longest_quote characters and "…".
[[nodiscard]] std::string shortened(std::string_view utf8);
// A field as the user would recognise it in a message: "（「山田」）", shortened; nothing when its
// bytes are not Shift_JIS text.
[[nodiscard]] std::string quoted_field(std::string_view sjis);
// The same for a UTF-8 text: "（「山田」）", shortened.
[[nodiscard]] std::string quoted_text(std::string_view utf8);
// "値が足りません（90 個のうち 12 個）": a file that ended after `read` of its `total` values.
[[nodiscard]] std::string too_few_values(int total, int read);

// A reader's or writer's detail with the file's name put in front, as the user reads it:
// "jyoho.dat の 12 行目: 数値がありません".
[[nodiscard]] std::string about_file(const std::filesystem::path& file, std::string_view detail);

// Reads a data file of at most `largest` bytes that the program keeps between runs with `read`. A
// missing file is no error: the result holds nullopt. Any other failure names the file.
template <class T>
[[nodiscard]] result<std::optional<T>> load_field_file(
    const std::filesystem::path& file, std::size_t largest,
    const std::function<result<T>(field_reader&)>& read);

// Reads a data file the program writes one value a line and that holds `values` values, with
// `read`, as load_field_file does; the file also fails as expect_one_value_a_line and expect_end
// say.
template <class T>
[[nodiscard]] result<std::optional<T>> load_one_value_a_line(
    const std::filesystem::path& file, int values, std::size_t largest,
    const std::function<result<T>(field_reader&)>& read);

// --- implementation of the templates above ---

template <class T>
result<std::optional<T>> load_field_file(const std::filesystem::path& file, std::size_t largest,
                                         const std::function<result<T>(field_reader&)>& read) {
    if (!something_is_at(file)) return std::optional<T>();
    result<field_reader> r = open_field_file(file, largest);
    if (!r) return r.why();
    result<T> value = read(*r);
    if (!value) return failure{about_file(file, value.detail())};
    return std::optional<T>(std::move(value).value());
}

template <class T>
result<std::optional<T>> load_one_value_a_line(
    const std::filesystem::path& file, int values, std::size_t largest,
    const std::function<result<T>(field_reader&)>& read) {
    return load_field_file<T>(file, largest, [&](field_reader& r) -> result<T> {
        if (const io_result layout = expect_one_value_a_line(r.bytes); !layout) return layout.why();
        result<T> value = read(r);
        if (!value) return value;
        if (const io_result end = expect_end(r, values); !end) return end.why();
        return value;
    });
}
