// The year's sheet of one employee from a payslip folder of 600 files (fifteen years of a shop
// that saves three or four files a month), against the floor of reading and decoding the same
// files alone. Rounds alternate A (the sheet: the folder read, the months gathered, the sheet of
// one employee's year) and B (each file loaded, nothing more); the figure is the median of the
// per-round ratios A / B. Pin it to one core: taskset -c 0 build/bench/year_books_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "model/year_books.h"
#include "storage/payslip_file.h"
#include "storage/payslip_folder.h"
#include "storage/program_files.h"

namespace fs = std::filesystem;

namespace {

constexpr int first_year = 2011, years = 15;

payslip_workspace month_of(int year, int month, int save) {
    payslip_workspace ws = initial_workspace();
    ws.period.year_index = static_cast<std::int16_t>(year - first_list_year);
    ws.period.month_index = static_cast<std::int16_t>(month - 1);
    const char* const names[] = {"山田　太郎", "佐藤　花子", "鈴木　一郎"};
    for (int p = 0; p < payslip_count; ++p) {
        payslip& slip = ws.payslips[p];
        slip.shop_name = "有限会社　やまだ商店";
        slip.employee_name = names[(p + month) % 3];  // employees move between panels
        slip.earnings[0].amount = std::to_string(200000 + 1000 * p + save);
        slip.earnings[1].amount = "12,500";
        slip.earnings[4].amount = "8000";
        slip.deductions[0].amount = "4500";
        slip.deductions[1].amount = "1130";
        slip.deductions[2].amount = "12300.50";
        slip.gross_total = "220500";
        slip.deduction_total = "17930.5";
        slip.net_pay = "202569.5";
        slip.dependents_index = 1;
    }
    return ws;
}

// 600 files: each month saved three times, and once more in every third month: 40 a year.
std::vector<fs::path> write_folder(const fs::path& folder) {
    std::vector<fs::path> files;
    for (int y = first_year; y < first_year + years; ++y) {
        const fs::path year_folder = folder / std::to_string(y);
        fs::create_directories(year_folder);
        for (int m = 1; m <= 12; ++m) {
            const int saves = m % 3 == 0 ? 4 : 3;
            for (int s = 0; s < saves; ++s) {
                const fs::path file =
                    year_folder / (std::to_string(y) + "-" + std::to_string(m) +
                                   (s == 0 ? "" : "_" + std::to_string(s)) + ".dat");
                if (!save_payslip_file(file, month_of(y, m, s), false).ok()) std::abort();
                files.push_back(file);
            }
        }
    }
    return files;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    const fs::path folder = fs::temp_directory_path() / "payslip-year-books-bench";
    fs::remove_all(folder);
    const std::vector<fs::path> files = write_folder(folder);
    const start_files tables =
        load_program_files(program_places{folder / "no-data", fs::path(SHIPPED_DATA_DIR)});
    const pay_tables calc = calculation_tables(tables);

    std::vector<double> sheet_s, floor_s, ratios;
    std::size_t lines = 0;
    for (int r = 0; r < rounds; ++r) {
        auto start = std::chrono::steady_clock::now();
        payslip_folder_scan scan = scan_payslip_folder(folder);
        const std::size_t scanned = scan.sources.size();
        const year_books books = gather_books(std::move(scan.sources), paid_in::next_month);
        const year_sheet sheet = sheet_of(books, 0, 2020, {}, calc, paid_in::next_month);
        const double a = seconds_since(start);
        lines = sheet.lines.size();
        if (scanned != files.size()) std::abort();

        start = std::chrono::steady_clock::now();
        std::size_t read = 0;
        for (const fs::path& file : files) read += load_payslip_file(file).ok() ? 1 : 0;
        const double b = seconds_since(start);
        if (read != files.size()) std::abort();

        sheet_s.push_back(a);
        floor_s.push_back(b);
        ratios.push_back(a / b);
    }
    std::printf("files: %zu, months on the sheet: %zu, rounds: %d\n", files.size(), lines, rounds);
    std::printf("A  the sheet of one employee (read, gathered, laid out): median %.1f ms\n",
                median(sheet_s) * 1000);
    std::printf("B  the same files loaded alone (the floor):              median %.1f ms\n",
                median(floor_s) * 1000);
    std::printf("A / B: median of the per-round ratios %.3f (target at most 1.5)\n",
                median(ratios));
    fs::remove_all(folder);
    return 0;
}
