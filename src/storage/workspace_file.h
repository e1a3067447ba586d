// jyoho.dat: the workspace's texts with the chosen year and month, 90 values.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>
#include <vector>

#include "model/payslip.h"
#include "model/result.h"
#include "storage/field_file.h"

// The largest jyoho.dat that is read or written: 1 MB, room for a dozen boxes of 40,000 full-width
// characters each.
inline constexpr std::size_t largest_workspace_file = 1024 * 1024;

// Writes the 90 values of `ws` (period, names, rows, totals and labels). Fails, naming the box,
// on a text that cannot be stored, and, naming the longest box, when the texts together come to
// more than largest_workspace_file.
[[nodiscard]] io_result write_workspace(std::ostream& out, const payslip_workspace& ws);
// `base` with its texts, year and month replaced by the 90 values that `r` reads. Fails on a
// short file or a year or month its box cannot take.
[[nodiscard]] result<payslip_workspace> read_workspace(field_reader& r, payslip_workspace base);

// Makes every text of `ws` one that can be stored (see storable_text), and, when the texts
// together would still be too many for the file, cuts each text of more than 5,000 characters
// there, ending it with the stand-in. Returns each text changed, with its box.
[[nodiscard]] std::vector<replaced_text> make_storable(payslip_workspace& ws);

[[nodiscard]] io_result save_workspace(const std::filesystem::path& file,
                                       const payslip_workspace& ws);
// `base` with the file's values, or nullopt when there is no file (a first start). Fails, naming
// the file, as the reader does, and also when anything but empty lines follows the 90th value: the
// values of such a file have moved along, and none of them can be trusted.
[[nodiscard]] result<std::optional<payslip_workspace>> load_workspace(
    const std::filesystem::path& file, const payslip_workspace& base);
