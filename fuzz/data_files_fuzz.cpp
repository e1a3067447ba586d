// Fuzzing the workspace, settings and payslip file readers: any bytes either fail with a reason,
// or give a workspace that, written out again, reads back exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "storage/payslip_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"

namespace {

// Writes what was read and reads it back: the same workspace, or the writer refused a text.
void round_trip(const payslip_workspace& ws) {
    std::ostringstream out;
    if (!write_workspace(out, ws).ok() || !write_settings(out, ws).ok()) return;
    field_reader again = reader_of_bytes(out.str());
    const result<payslip_workspace> texts = read_workspace(again, initial_workspace());
    if (!texts) std::abort();
    const result<payslip_workspace> back = read_settings(again, *texts);
    if (!back || !(*back == ws) || !expect_end(again, 160).ok()) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    (void)expect_one_value_a_line(bytes);
    {
        field_reader r = reader_of_bytes(bytes);
        const result<payslip_workspace> ws = read_workspace(r, initial_workspace());
        if (!ws && ws.detail().empty()) std::abort();
        if (ws) {
            const result<payslip_workspace> both = read_settings(r, *ws);
            if (both) round_trip(*both);
        }
    }
    {
        field_reader r = reader_of_bytes(bytes);
        const result<payslip_workspace> settings = read_settings(r, initial_workspace());
        if (!settings && settings.detail().empty()) std::abort();
        if (settings) round_trip(*settings);
    }
    {
        // The counting pass, then the loading pass, as opening a payslip file does.
        field_reader counted = reader_of_bytes(bytes);
        const result<int> count = count_payslip_values(counted);
        if (count && (*count < 0 || *count > payslip_count_cap)) std::abort();
        field_reader r = reader_of_bytes(bytes);
        const result<payslip_workspace> opened = read_payslip_file(r);
        if (!opened && opened.detail().empty()) std::abort();
        if (opened) {
            std::ostringstream out;
            if (write_payslip_file(out, *opened).ok()) {
                field_reader again = reader_of_bytes(out.str());
                const result<payslip_workspace> back = read_payslip_file(again);
                if (!back || !(*back == *opened)) std::abort();
            }
        }
    }
    return 0;
}
