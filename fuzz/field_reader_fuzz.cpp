// Fuzzing the field reader: any bytes, read as any mix of integers, numbers and texts, never
// crash, never read past the end, and a failure stands once it has happened.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/field_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte chooses the kinds of the reads, two bits a read, round and round.
    const unsigned kinds = data[0];
    field_reader r = reader_of_bytes(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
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
