// Fuzzing the field reader: any bytes, read as any mix of integers, numbers and texts, never
// crash, never read past the end, and a failure stands once it has happened. Also the forms a
// text takes when it must be stored whatever it holds (storable_text: the writer takes it, the
// reader gives it back) and when a message quotes it (shortened: at most 40 characters and …).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "storage/field_file.h"

namespace {

std::size_t characters_of(const std::string& utf8) {
    std::size_t n = 0;
    for (const char c : utf8) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

void check_stored_and_quoted_forms(const std::string& typed) {
    const std::string stored = storable_text(typed);
    if (storable_text(stored) != stored) std::abort();
    std::ostringstream out;
    field_writer w{out};
    write_text(w, stored);
    if (!w.status) std::abort();  // whatever was typed, its storable form is stored
    field_reader back = reader_of_bytes(out.str());
    const result<std::string> read = read_text(back);
    if (!read || *read != stored || !at_end(back)) std::abort();

    const std::string quoted = shortened(typed);
    if (quoted == typed) return;
    if (characters_of(quoted) > longest_quote + 1 || !quoted.ends_with("…") ||
        typed.compare(0, quoted.size() - 3, quoted, 0, quoted.size() - 3) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    check_stored_and_quoted_forms(std::string(reinterpret_cast<const char*>(data), size));
    // The first byte chooses the kinds of the reads, two bits a read, round and round.
    const unsigned kinds = data[0];
    field_reader r =
        reader_of_bytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    bool failed = false;
    for (int i = 0; i < 256 && !at_end(r); ++i) {
        bool ok = false;
        switch ((kinds >> (2 * (i % 4))) & 3u) {
            case 0:
                ok = read_integer(r).ok();
                break;
            case 1:
                ok = read_number(r).ok();
                break;
            default:
                ok = read_text(r).ok();
                break;
        }
        if (r.position > r.bytes.size()) std::abort();
        if (failed && ok) std::abort();  // after a failure nothing more may be read
        if (!ok) {
            if (r.error.empty()) std::abort();  // a failure always says why
            failed = true;
        }
    }
    (void)expect_end(r, 1);
    return 0;
}
