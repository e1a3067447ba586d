// jyoho.dat: the workspace's texts with the chosen year and month, 90 values.
#pragma once

#include <filesystem>
#include <ostream>

#include "model/payslip.h"
#include "storage/field_file.h"
#include "storage/io_result.h"

// Writes the 90 values of `ws` (period, names, rows, totals and labels).
[[nodiscard]] io_result write_workspace(std::ostream& out, const payslip_workspace& ws);
// Reads the 90 values into the texts and period of `ws`; on failure (short file, a year or month
// its box cannot take) `ws` is left unchanged and the result says why.
[[nodiscard]] io_result read_workspace(field_reader& r, payslip_workspace& ws);

[[nodiscard]] io_result save_workspace(const std::filesystem::path& file,
                                       const payslip_workspace& ws);
// A missing file is no error: `ws` keeps what it holds. Any other failure leaves `ws` unchanged.
// `existed`, when given, tells whether the file was there (also when it could not be read).
[[nodiscard]] io_result load_workspace(const std::filesystem::path& file, payslip_workspace& ws,
                                       bool* existed = nullptr);
