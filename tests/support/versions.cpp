// Two versions of everything the program writes.
#include "support/versions.h"

#include "storage/payslip_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "support/files.h"

payslip_workspace version(int which) {
    payslip_workspace ws = initial_workspace();
    // Version 0 is marked 甲, and every other value of `which` is marked 乙.
    const std::string mark = which == 0 ? "甲" : "乙";
    ws.period.year_index = std::int16_t(which);
    ws.period.month_index = std::int16_t(3 + which);
    for (int p = 0; p < payslip_count; ++p) {
        payslip& slip = ws.payslips[p];
        slip.shop_name = mark + "商店";
        slip.employee_name = mark + "野" + std::to_string(p);
        for (int r = 0; r < row_count; ++r) {
            // Amounts grow with both version and row. Row index 2 is 3000 in version 0 and 6000 in
            // version 1.
            slip.earnings[r].amount = std::to_string((which + 1) * 1000 * (r + 1));
            slip.deductions[r].label = mark + std::to_string(r);
        }
        slip.net_pay = std::to_string((which + 1) * 12345);
        // Version 0 gives dependents 0 and 1, alternating by panel. Version 1 gives 2 and 3, so no
        // panel's index is shared.
        slip.dependents_index = std::int16_t(which * 2 + p % 2);
    }
    ws.a_b2 = std::int16_t(which);
    // Set opposite to a_b2, so both values still differ between the versions.
    ws.jido_hyo3 = std::int16_t(1 - which);
    ws.mem[1][0][2] = std::int16_t(which);
    ws.mem_rock = std::int16_t(which);
    return ws;
}

bool save_version(const std::filesystem::path& folder, int which) {
    const payslip_workspace ws = version(which);
    std::error_code ec;
    // The error_code form does not throw; a missing folder is left to the saves below.
    std::filesystem::create_directories(folder / "files", ec);
    // && stops at the first failed save, so no later file is written after a failure.
    return save_workspace(folder / "jyoho.dat", ws).ok() &&
           save_settings(folder / "settei.dat", ws).ok() &&
           save_payslip_file(folder / kept_payslip, ws, true).ok() &&
           keep_open_backup(folder / "files" / "backup", ws, {2026, 12, 13, 10, 0, which}).ok();
}

std::string version_bytes(const std::string& file_name, int which) {
    const result<std::string> written = written_bytes(file_name, version(which));
    // A failed write gives an empty string.
    return written ? *written : std::string();
}
