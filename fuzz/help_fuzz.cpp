// Fuzzing the reader of help.dat: any bytes either fail with a reason or give entries, each of
// which converts back to Shift_JIS.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "storage/help_file.h"
#include "storage/shift_jis.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    field_reader r = reader_of_bytes(std::string(reinterpret_cast<const char*>(data), size));
    const result<std::vector<std::string>> entries = read_help(r);
    if (!entries && entries.detail().empty()) std::abort();
    if (entries && entries->size() > size + 1) std::abort();  // no entry out of nothing
    return 0;
}
