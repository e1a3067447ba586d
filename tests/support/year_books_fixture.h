// A payslip folder for the year's books, written with the program's own calculation and writer:
// three employees of one shop over 2025 and 2026, paid the following month.
#pragma once

#include <filesystem>

#include "model/pay_calc.h"
#include "storage/program_files.h"

// The tables shipped with the program (gensen.csv and the editions from 2020).
[[nodiscard]] program_tables shipped_tables();

// Writes into `folder` (created when missing), for a shop that pays the following month:
//   2025/2025-11.dat  山田太郎 left, 佐藤花子 middle, 鈴木一郎 right (wage month November 2025)
//   2025/2025-12.dat  the same three, December 2025: handed over in January 2026
//   2026-1.dat        佐藤花子 left (moved), 山田　太郎 middle (a full-width blank), right unused
//   2026-1修正.dat    the same month changed later: 山田's base pay 260,000 (a duplicate that
//                     differs; 佐藤's month is the same in both)
//   2026-2.dat        山田 with amounts in sen; 鈴木's base pay changed after 計算 (not
//                     calculated); 佐藤 with 前払金
//   damaged.dat       a payslip file cut short
//   2026-2.bak, backup/2026-03-01_120000.dat   a backup and a copy kept before an open: skipped
// The files' change times are fixed, in the order above, 2026-1修正.dat the latest of the two
// January files.
void write_year_books_fixture(const std::filesystem::path& folder, const pay_tables& tables);
