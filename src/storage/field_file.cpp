// Field files: writing values one per line, and reading them back field by field.
#include "storage/field_file.h"

#include <array>
#include <charconv>

#include "model/number_text.h"
#include "storage/shift_jis.h"

namespace {

// Lookalikes that a Japanese input method may give for a character the files can hold.
std::string_view storable_lookalike(std::string_view c) {
    struct pair {
        std::string_view typed, storable;
    };
    static constexpr std::array<pair, 8> pairs{{
        {"〜", "～"},  // U+301C wave dash, U+FF5E
        {"−", "－"},   // U+2212 minus sign, U+FF0D
        {"¥", "￥"},   // U+00A5, U+FFE5
        {"‖", "∥"},    // U+2016, U+2225
        {"—", "―"},    // U+2014 em dash, U+2015
        {"¢", "￠"},
        {"£", "￡"},
        {"¬", "￢"},
    }};
    for (const pair& p : pairs)
        if (p.typed == c) return p.storable;
    return {};
}

// --- writing ---------------------------------------------------------------------------------

void fail(field_writer& w, std::string detail) { w.status = failure{std::move(detail)}; }

// "（中の明細の氏名: 「山田😀」）": which value and what it holds, for a refused text.
std::string refused_text(const field_writer& w, std::string_view text) {
    std::string s = "（";
    if (!w.what.empty()) s += w.what + ": ";
    s += "「";
    s += shortened(text);
    s += "」）";
    return s;
}

void put(field_writer& w, std::string_view bytes) {
    w.out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    w.written += bytes.size();
    if (!w.out) fail(w, "書き込みに失敗しました");
}

// Whether the writer puts `utf8` in quotes: the reader would split a text at a comma and drop its
// leading blanks, and would take a leading double quote as the start of a quoted field.
bool needs_quotes(std::string_view utf8) {
    return utf8.find(',') != std::string_view::npos ||
           (!utf8.empty() && (utf8.front() == ' ' || utf8.front() == '"'));
}

// --- reading ---------------------------------------------------------------------------------

// Records the reader's first failure and returns it, so that every later read repeats it.
failure read_failed(field_reader& r, int line, std::string why) {
    if (r.error.empty()) r.error = line_text(line) + why;
    return failure{r.error};
}

void skip_blanks(field_reader& r) {
    while (r.position < r.bytes.size() && r.bytes[r.position] == ' ') ++r.position;
}

bool at_line_end(const field_reader& r) {
    return r.position < r.bytes.size() &&
           (r.bytes[r.position] == '\r' || r.bytes[r.position] == '\n');
}

// A line end is CR LF. A lone LF (a table edited on another system) and a lone CR count as one
// too, so that no text can come back holding a line break that its box cannot show.
void skip_line_end(field_reader& r) {
    if (r.bytes[r.position] == '\r') {
        ++r.position;
        if (r.position < r.bytes.size() && r.bytes[r.position] == '\n') ++r.position;
    } else {
        ++r.position;
    }
    ++r.line;
}

// After a field: one comma or one line end, if that is what comes next.
void skip_separator(field_reader& r) {
    if (r.position >= r.bytes.size()) return;
    if (r.bytes[r.position] == ',')
        ++r.position;
    else if (at_line_end(r))
        skip_line_end(r);
}

enum class field_kind { text, number };

struct raw_field {
    std::string_view bytes;   // Shift_JIS, without quotes
    int line = 0;             // where it starts, for messages
    bool whole_line = false;  // the field was a line of its own: nothing but blanks before it
};

bool at_line_start(const field_reader& r, std::size_t position) {
    return position == 0 || r.bytes[position - 1] == '\n' || r.bytes[position - 1] == '\r';
}

result<raw_field> next_field(field_reader& r, field_kind kind) {
    if (!r.error.empty()) return failure{r.error};
    const std::size_t start = r.position;
    skip_blanks(r);
    raw_field f;
    f.line = r.line;
    const std::string_view all = r.bytes;
    if (r.position >= all.size()) return read_failed(r, f.line, "ファイルが途中で終わっています");
    f.whole_line = at_line_start(r, start) && at_line_end(r);
    if (all[r.position] == '"') {
        // The closing quote must be on the same line: a stray quote would otherwise swallow
        // the following lines into one text and every later value would land in the wrong place.
        const std::size_t close = all.find_first_of("\"\r\n", r.position + 1);
        if (close == std::string_view::npos || all[close] != '"')
            return read_failed(r, f.line, "「\"」が閉じていません");
        f.bytes = all.substr(r.position + 1, close - r.position - 1);
        r.position = close + 1;
        // Whatever follows the closing quote up to the end of the field is not part of it.
        while (r.position < all.size() && all[r.position] != ',' && !at_line_end(r)) ++r.position;
        skip_separator(r);
        return f;
    }
    // Shift_JIS trail bytes are 0x40 and above, so these ASCII stops never split a character.
    const char* stops = kind == field_kind::text ? ",\r\n" : " ,\r\n";
    std::size_t end = all.find_first_of(stops, r.position);
    if (end == std::string_view::npos) end = all.size();
    f.bytes = all.substr(r.position, end - r.position);
    r.position = end;
    if (kind == field_kind::number) skip_blanks(r);
    skip_separator(r);
    return f;
}

}  // namespace

std::string line_text(int line) { return std::to_string(line) + " 行目: "; }

std::string shortened(std::string_view utf8) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if ((static_cast<unsigned char>(utf8[i]) & 0xC0) == 0x80) continue;  // inside a character
        if (characters++ == longest_quote) return std::string(utf8.substr(0, i)) + "…";
    }
    return std::string(utf8);
}

std::string quoted_text(std::string_view utf8) { return "（「" + shortened(utf8) + "」）"; }

std::string quoted_field(std::string_view sjis) {
    // A long field is cut before it is converted: the start is all a message shows. The cut is
    // moved back to a character's first byte, which in Shift_JIS cannot be told from inside,
    // so a cut that leaves a lead byte alone drops that byte.
    constexpr std::size_t enough = longest_quote * 2 + 2;
    std::string_view start = sjis.substr(0, enough + 1);
    std::optional<std::string> text = from_shift_jis(start);
    if (!text && start.size() > enough) text = from_shift_jis(start.substr(0, start.size() - 1));
    if (!text) return std::string();
    return quoted_text(*text);
}

std::string_view take_line(std::string_view& bytes) {
    const std::size_t end = bytes.find_first_of("\r\n");
    const std::string_view line = bytes.substr(0, end);
    if (end == std::string_view::npos)
        bytes = {};
    else
        bytes.remove_prefix(
            end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1));
    return line;
}

std::string too_few_values(int total, int read) {
    return "値が足りません（" + grouped_number(total) + " 個のうち " + grouped_number(read) +
           " 個）";
}

std::string about_file(const std::filesystem::path& file, std::string_view detail) {
    std::string s = file_name(file) + " の";
    if (!detail.empty() && is_digit(detail.front())) s += ' ';
    s += detail;
    return s;
}

void write_integer(field_writer& w, std::int16_t value) {
    if (!w.status) return;
    std::array<char, 16> buffer{};
    char* p = buffer.data();
    *p++ = value < 0 ? '-' : ' ';
    const int magnitude = value < 0 ? -static_cast<int>(value) : value;
    p = std::to_chars(p, buffer.data() + buffer.size(), magnitude).ptr;
    *p++ = ' ';
    *p++ = '\r';
    *p++ = '\n';
    put(w, std::string_view(buffer.data(), static_cast<std::size_t>(p - buffer.data())));
}

void write_text(field_writer& w, std::string_view utf8) {
    if (!w.status) return;
    if (utf8.find_first_of("\r\n") != std::string_view::npos) {
        fail(w, "改行は保存できません" + refused_text(w, utf8));
        return;
    }
    const bool quoted = needs_quotes(utf8);
    if (quoted && utf8.find('"') != std::string_view::npos) {
        fail(w, "「\"」は、「,」を含む文字や空白か「\"」で始まる文字の中では保存できません" +
                    refused_text(w, utf8));
        return;
    }
    std::string bad;
    const std::optional<std::string> sjis = to_shift_jis(utf8, &bad);
    if (!sjis) {
        if (bad.empty()) {
            fail(w, "読み取れない文字があるため保存できません" + refused_text(w, utf8));
        } else {
            std::string detail = "「" + bad + "」は保存できない文字です" + refused_text(w, utf8);
            const std::string_view lookalike = storable_lookalike(bad);
            if (!lookalike.empty())
                detail += "。よく似た「" + std::string(lookalike) + "」なら保存できます";
            fail(w, std::move(detail));
        }
        return;
    }
    std::string line;
    line.reserve(sjis->size() + 4);
    if (quoted) line += '"';
    line += *sjis;
    if (quoted) line += '"';
    line += "\r\n";
    put(w, line);
}

std::string storable_text(std::string_view utf8) {
    std::string text = replace_unstorable(utf8, [](std::string_view c) {
        const std::string_view lookalike = storable_lookalike(c);
        return std::string(lookalike.empty() ? stand_in : lookalike);
    });
    std::string kept;
    kept.reserve(text.size());
    const bool quoted = needs_quotes(text);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;  // CR LF is one
        if (c == '\r' || c == '\n' || (quoted && c == '"'))
            kept += stand_in;
        else
            kept += c;
    }
    return kept;
}

field_reader reader_of_bytes(std::string bytes) {
    field_reader r;
    r.bytes = std::move(bytes);
    return r;
}

result<field_reader> open_field_file(const std::filesystem::path& file, std::size_t largest) {
    result<std::string> bytes = read_whole_file(file, largest);
    if (!bytes) return bytes.why();
    return reader_of_bytes(std::move(bytes).value());
}

namespace {

// The next field where a number must stand. An empty line stands for 0; an empty field between
// commas is an error, never a silent 0.
result<raw_field> next_number_field(field_reader& r) {
    result<raw_field> f = next_field(r, field_kind::number);
    if (f && f->bytes.empty() && !f->whole_line) return read_failed(r, f->line, "数値がありません");
    return f;
}

}  // namespace

result<std::int16_t> read_integer(field_reader& r) {
    const result<raw_field> f = next_number_field(r);
    if (!f) return f.why();
    const std::string_view s = f->bytes;
    if (s.empty()) return std::int16_t{0};
    std::size_t i = s.front() == '-' || s.front() == '+' ? 1 : 0;
    const std::size_t first_digit = i;
    long value = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) {
        value = value * 10 + (s[i] - '0');
        if (value > 32768) value = 32769;  // already beyond 16 bits; stop it growing further
    }
    if (i == first_digit || (i < s.size() && s[i] != '.'))
        return read_failed(r, f->line, "数値ではありません" + quoted_field(s));
    if (i < s.size()) {  // a decimal point: valid only as a number with a fraction
        std::size_t j = i + 1;
        while (j < s.size() && is_digit(s[j])) ++j;
        return read_failed(
            r, f->line,
            (j == s.size() ? "整数ではありません" : "数値ではありません") + quoted_field(s));
    }
    if (s.front() == '-') value = -value;
    if (value < -32768 || value > 32767)
        return read_failed(r, f->line,
                           "数値が扱える範囲（-32768～32767）を超えています" + quoted_field(s));
    return static_cast<std::int16_t>(value);
}

result<float> read_number(field_reader& r) {
    const result<raw_field> f = next_number_field(r);
    if (!f) return f.why();
    const std::string_view s = f->bytes;
    if (s.empty()) return 0.0f;
    // Sign, digits, and an optional decimal point with more digits: nothing else.
    std::size_t i = s.front() == '-' || s.front() == '+' ? 1 : 0;
    const std::size_t start = i;
    std::size_t digits = 0;
    for (; i < s.size() && is_digit(s[i]); ++i) ++digits;
    if (i < s.size() && s[i] == '.')
        for (++i; i < s.size() && is_digit(s[i]); ++i) ++digits;
    if (digits == 0 || i != s.size())
        return read_failed(r, f->line, "数値ではありません" + quoted_field(s));
    float value = 0;
    const std::from_chars_result parsed =
        std::from_chars(s.data() + start, s.data() + s.size(), value, std::chars_format::fixed);
    if (parsed.ec != std::errc() || parsed.ptr != s.data() + s.size())
        return read_failed(r, f->line, "数値が扱える範囲を超えています" + quoted_field(s));
    return s.front() == '-' ? -value : value;
}

result<std::string> read_text(field_reader& r) {
    const result<raw_field> f = next_field(r, field_kind::text);
    if (!f) return f.why();
    std::optional<std::string> text = from_shift_jis(f->bytes);
    if (!text) return read_failed(r, f->line, "Shift_JIS として読めない文字があります");
    return std::move(*text);
}

bool at_end(const field_reader& r) {
    std::size_t p = r.position;
    while (p < r.bytes.size() && r.bytes[p] == ' ') ++p;
    return p >= r.bytes.size();
}

io_result expect_one_value_a_line(std::string_view bytes) {
    // The line end of the file is its first one. In a file of CR LFs the last byte may be a lone
    // CR or LF: a file cut inside its last CR LF is whole.
    const std::size_t first_end = bytes.find_first_of("\r\n");
    const auto crlf_at = [&](std::size_t end) {
        return bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
    };
    const bool crlf = first_end != std::string_view::npos && crlf_at(first_end);
    const char lone = first_end != std::string_view::npos && !crlf ? bytes[first_end] : '\0';
    int line = 1;
    for (std::size_t start = 0; start < bytes.size();) {
        std::size_t end = bytes.find_first_of("\r\n", start);
        const std::string_view text =
            bytes.substr(start, end == std::string_view::npos ? end : end - start);
        // A comma may stand only inside a quoted text that fills the line. (A quote that is
        // never closed is the reader's to tell.)
        if (text.find(',') != std::string_view::npos) {
            const std::size_t open = text.find_first_not_of(' ');
            const std::size_t close = text[open] == '"' ? text.find('"', open + 1) : open;
            const bool unclosed = close == std::string_view::npos;
            if (!unclosed && (text[open] != '"' || close != text.find_last_not_of(' ')))
                return failure{line_text(line) + "一行に二つ以上の値があります"};
        }
        if (end == std::string_view::npos) break;
        const bool is_crlf = crlf_at(end);
        const bool last_byte = end + 1 == bytes.size();
        const bool same = crlf ? is_crlf || last_byte : !is_crlf && bytes[end] == lone;
        if (!same) return failure{line_text(line) + "改行の形がほかの行と違います"};
        start = end + (is_crlf ? 2 : 1);
        ++line;
    }
    return {};
}

io_result expect_end(const field_reader& r, int values) {
    int line = r.line;
    for (std::size_t p = r.position; p < r.bytes.size(); ++p) {
        const char c = r.bytes[p];
        if (c == '\n' || (c == '\r' && (p + 1 >= r.bytes.size() || r.bytes[p + 1] != '\n'))) {
            ++line;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r') continue;
        return failure{line_text(line) + "値が多すぎます（" + std::to_string(values) +
                       " 個のあとにも値があります）"};
    }
    return {};
}
