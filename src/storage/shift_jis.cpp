// Conversion between the UTF-8 texts of the program and the Shift_JIS bytes of its data files,
// through glibc's iconv with the Windows code page (CP932).
#include "storage/shift_jis.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>

namespace {

// One iconv conversion, closed when it goes out of scope.
class converter {
public:
    converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~converter() {
        if (cd_ != invalid()) iconv_close(cd_);
    }
    converter(const converter&) = delete;
    converter& operator=(const converter&) = delete;

    // The whole of `in` converted, or nullopt when any of it has no form on the other side
    // (or is cut off in the middle of a character).
    std::optional<std::string> convert(std::string_view in) {
        if (cd_ == invalid()) return std::nullopt;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
        std::string out(in.size() * 2 + 4, '\0');        // Shift_JIS <-> UTF-8 grows at most 3:2
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        std::size_t done = 0;
        for (;;) {
            char* dst = out.data() + done;
            std::size_t dst_left = out.size() - done;
            const std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
            done = out.size() - dst_left;
            if (r != static_cast<std::size_t>(-1)) break;
            if (errno != E2BIG) return std::nullopt;  // EILSEQ or EINVAL
            out.resize(out.size() * 2);
        }
        out.resize(done);
        return out;
    }

private:
    static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
    iconv_t cd_;
};

constexpr const char* code_page = "CP932";

bool is_ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return (c & 0x80) == 0; });
}

// The length of the UTF-8 character that starts with `lead` (1 for a stray byte, so that a scan
// always moves on).
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

std::optional<std::string> to_shift_jis(std::string_view utf8, std::string* bad_character) {
    if (bad_character) bad_character->clear();
    // ASCII is the same in both; most of what the files hold (numbers, empty amounts) is ASCII.
    if (is_ascii(utf8)) return std::string(utf8);

    converter out(code_page, "UTF-8");
    converter back("UTF-8", code_page);
    // CP932 takes some characters one way only: U+301C (wave dash) is written as 0x8160, which
    // reads back as U+FF5E, and U+00A5 (yen) as 0x5C, which reads back as a backslash. Such a
    // text would come back changed, so a character counts as storable only when its bytes read
    // back as the same character.
    std::optional<std::string> sjis = out.convert(utf8);
    if (sjis) {
        const std::optional<std::string> again = back.convert(*sjis);
        if (again && *again == utf8) return sjis;
    }
    if (bad_character) {
        converter check("UTF-16LE", "UTF-8");
        for (std::size_t i = 0; i < utf8.size();) {
            const std::size_t n =
                std::min(utf8_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
            const std::string_view one = utf8.substr(i, n);
            // Bytes that are no UTF-8 character cannot be shown to the user: leave it empty.
            if (!check.convert(one)) break;
            const std::optional<std::string> b = out.convert(one);
            const std::optional<std::string> c = b ? back.convert(*b) : std::nullopt;
            if (!c || *c != one) {
                *bad_character = one;
                break;
            }
            i += n;
        }
    }
    return std::nullopt;
}

std::string replace_unstorable(std::string_view utf8,
                               const std::function<std::string(std::string_view)>& replace) {
    if (to_shift_jis(utf8)) return std::string(utf8);
    converter out(code_page, "UTF-8");
    converter back("UTF-8", code_page);
    converter check("UTF-16LE", "UTF-8");
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::size_t n =
            std::min(utf8_length(static_cast<unsigned char>(utf8[i])), utf8.size() - i);
        const std::string_view one = utf8.substr(i, n);
        if (!check.convert(one)) {  // a stray byte: only it goes, the next byte is looked at anew
            text += replace({});
            ++i;
            continue;
        }
        const std::optional<std::string> b = out.convert(one);
        const std::optional<std::string> c = b ? back.convert(*b) : std::nullopt;
        if (c && *c == one)
            text += one;
        else
            text += replace(one);
        i += n;
    }
    return text;
}

std::optional<std::string> from_shift_jis(std::string_view sjis) {
    if (is_ascii(sjis)) return std::string(sjis);
    converter in("UTF-8", code_page);
    return in.convert(sjis);
}
