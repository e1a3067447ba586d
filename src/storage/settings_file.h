// settei.dat: classes, tax methods, the 60 remembered flags, the lock and the dependents,
// 70 integer lines.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <ostream>

#include "model/payslip.h"
#include "model/result.h"
#include "storage/field_file.h"

// The largest settei.dat that is read: 70 short lines take under 1 KB.
inline constexpr std::size_t largest_settings_file = 16 * 1024;

// Writes the 70 values of `ws`: a_b1..3, jido_hyo1..3, mem flags, mem_rock, three dependents.
[[nodiscard]] io_result write_settings(std::ostream& out, const payslip_workspace& ws);
// `base` with the 70 values that `r` reads. Fails on a short file, a flag other than 0 or 1, or
// dependents outside -1..7. Values after the 70th are not read.
[[nodiscard]] result<payslip_workspace> read_settings(field_reader& r, payslip_workspace base);

[[nodiscard]] io_result save_settings(const std::filesystem::path& file,
                                      const payslip_workspace& ws);
// `base` with the file's values, or nullopt when there is no file (the defaults apply). Fails,
// naming the file, as the reader does, and also when anything but empty lines follows the 70th
// value: the values of such a file have moved along, and none of them can be trusted.
[[nodiscard]] result<std::optional<payslip_workspace>> load_settings(
    const std::filesystem::path& file, const payslip_workspace& base);
