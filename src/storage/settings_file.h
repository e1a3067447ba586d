// settei.dat: classes, tax methods, the 60 remembered flags, the lock and the dependents,
// 70 integer lines.
#pragma once

#include <filesystem>
#include <ostream>

#include "model/payslip.h"
#include "storage/field_file.h"
#include "storage/io_result.h"

// Writes the 70 values of `ws`: a_b1..3, jido_hyo1..3, mem flags, mem_rock, three dependents.
[[nodiscard]] io_result write_settings(std::ostream& out, const payslip_workspace& ws);
// Reads the 70 values into `ws`; on failure (short file, a flag other than 0 or 1, dependents
// outside -1..7) `ws` is left unchanged and the result says why. Values after the 70th are
// not read.
[[nodiscard]] io_result read_settings(field_reader& r, payslip_workspace& ws);

[[nodiscard]] io_result save_settings(const std::filesystem::path& file,
                                      const payslip_workspace& ws);
// A missing file is no error: `ws` keeps what it holds. Any other failure leaves `ws` unchanged.
// `existed`, when given, tells whether the file was there (also when it could not be read).
[[nodiscard]] io_result load_settings(const std::filesystem::path& file, payslip_workspace& ws,
                                      bool* existed = nullptr);
