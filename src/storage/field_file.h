// Field files: one value per line, CR LF line ends, Shift_JIS text. The writer puts integers as
// sign position, digits and a trailing blank; texts as they are, quoted only when the reader
// would otherwise split or change them. The reader returns fields in file order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "storage/io_result.h"

// Writes values to a stream. The first failure (a stream error, a text that cannot be stored)
// sticks: later writes do nothing and `result` tells what went wrong.
struct field_writer {
    std::ostream& out;
    io_result result{};
    // Names the value being written, for the user's message ("中の明細の氏名"); may be empty.
    std::string what{};
};

// Writes " 12 \r\n" / "-1 \r\n".
void write_integer(field_writer& w, std::int16_t value);
// Writes the text in Shift_JIS and CR LF. A text with a character that Shift_JIS cannot hold,
// a line break, or a double quote where the text would need quotes fails the writer.
void write_text(field_writer& w, std::string_view utf8);

// Reads the fields of a whole file held in memory. Errors stick like the writer's.
struct field_reader {
    std::string bytes;  // the file's Shift_JIS bytes
    std::size_t position = 0;
    int line = 1;  // the line the next field starts on, for messages
    io_result result{};
};

[[nodiscard]] field_reader reader_of_bytes(std::string bytes);
// nullopt (and `error` set) when the file is missing or cannot be read.
[[nodiscard]] std::optional<field_reader> open_field_file(const std::filesystem::path& file,
                                                          io_result* error);

// Each read returns nullopt when no field is left or the field does not hold what is asked for;
// the reader's result then says which line and why.
[[nodiscard]] std::optional<std::int16_t> read_integer(field_reader& r);
[[nodiscard]] std::optional<float> read_number(field_reader& r);
[[nodiscard]] std::optional<std::string> read_text(field_reader& r);  // UTF-8
// True when no field is left.
[[nodiscard]] bool at_end(const field_reader& r);

// A reader's or writer's detail with the file's name put in front, as the user reads it:
// "jyoho.dat の 12 行目: 数値がありません".
[[nodiscard]] std::string about_file(const std::filesystem::path& file, std::string_view detail);

// Reads a data file the program keeps between runs with `read`. A missing file is no error
// (`existed` tells the caller so); any other failure names the file.
[[nodiscard]] io_result load_field_file(const std::filesystem::path& file, bool* existed,
                                        const std::function<io_result(field_reader&)>& read);

// Writes a whole file safely: `write` fills a stream; the bytes go to a new file beside the
// old one, which is flushed to disk and then renamed over it. On any failure the old file is
// left byte for byte as it was and the result says why.
[[nodiscard]] io_result replace_file(const std::filesystem::path& file,
                                     const std::function<io_result(std::ostream&)>& write);

// Moves a file that could not be read out of the way, to a new name beside it (jyoho.dat
// becomes jyoho.dat.bad1, or .bad2 if that exists, and so on), so that the next save cannot
// overwrite what it held. Returns the new path, or nullopt (and `error` set) when the move fails.
[[nodiscard]] std::optional<std::filesystem::path> set_aside_file(const std::filesystem::path& file,
                                                                  io_result* error);
