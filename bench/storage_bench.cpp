// Storage timings: writing and reading back jyoho.dat and settei.dat (90 + 70 values, the shape
// of a payslip file) in memory, and saving and loading them through the program folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "model/payslip.h"
#include "storage/field_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"

namespace {

// A month as a shop fills it in: Japanese names and labels, amounts, totals, some flags.
payslip_workspace typical_month() {
    // Every field not set below keeps its value from initial_workspace(), so each benchmark writes
    // the same month and the file size stays the same from run to run.
    payslip_workspace ws = initial_workspace();
    ws.period = {1, 2, "３", "１", "３", "３１"};
    const char* const names[] = {"山田　太郎", "髙橋　花子", "佐藤　ｹﾝｼﾞ"};
    // Panel p takes names[p] and a dependents index of p + 1, so the panels do not all hold the
    // same texts.
    for (int p = 0; p < payslip_count; ++p) {
        payslip& slip = ws.payslips[p];
        slip.shop_name = "有限会社　やまだ商店～本店";
        slip.employee_name = names[p];
        slip.earnings[0].amount = "250000";
        slip.earnings[1].amount = "12,500";  // needs quotes
        slip.earnings[2].label = "家族手当①";
        slip.earnings[2].amount = "10000";
        slip.earnings[4].amount = "8000";
        slip.deductions[0].amount = "6530";
        slip.deductions[1].amount = "1130";
        slip.deductions[2].amount = "12300";
        slip.deductions[3].label = "住民税";
        slip.deductions[3].amount = "9000";
        slip.gross_total = "280500";
        slip.deduction_total = "28960";
        slip.net_pay = "251540";
        slip.dependents_index = static_cast<std::int16_t>(p + 1);
    }
    ws.mem[1][0][2] = 1;
    ws.jido_hyo3 = 1;
    return ws;
}

// Times a full round trip in memory. Both files are written into one stream back to back, then
// read with a single reader in the same order, so the settings are read from where the workspace
// read stopped.
void write_then_read_in_memory(benchmark::State& state) {
    const payslip_workspace ws = typical_month();
    // Declared outside the loop so that building the starting workspace is not timed; the reads
    // refill it on every iteration.
    payslip_workspace back = initial_workspace();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::ostringstream out;
        if (!write_workspace(out, ws).ok() || !write_settings(out, ws).ok())
            state.SkipWithError("write failed");
        // Taking str() from an rvalue stream moves the buffer out rather than copying it, so the
        // copy is not timed.
        field_reader r = reader_of_bytes(std::move(out).str());
        bytes = r.bytes.size();
        if (!read_workspace(r, back).ok() || !read_settings(r, back).ok())
            state.SkipWithError("read failed");
        benchmark::DoNotOptimize(back);
    }
    // Records the combined size of both files from the last iteration; every iteration writes the
    // same bytes.
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(write_then_read_in_memory)->Unit(benchmark::kMicrosecond);

// Writing alone: its difference from write_then_read_in_memory is the cost of reading.
void write_only_in_memory(benchmark::State& state) {
    const payslip_workspace ws = typical_month();
    for (auto _ : state) {
        std::ostringstream out;
        if (!write_workspace(out, ws).ok() || !write_settings(out, ws).ok())
            state.SkipWithError("write failed");
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(write_only_in_memory)->Unit(benchmark::kMicrosecond);

// A program folder under the system's temp folder, for as long as one benchmark runs.
struct bench_folder {
    std::filesystem::path path;
    bench_folder() {
        // mkdtemp replaces the XXXXXX in place. On failure, path stays empty, and each benchmark
        // checks for that before it runs.
        std::string pattern = (std::filesystem::temp_directory_path() / "payslip-bench-XXXXXX");
        if (mkdtemp(pattern.data())) path = pattern;
    }
    ~bench_folder() {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing when removal fails.
        if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
};

// What confirm and start-up do: both files replaced on disk (each flushed), then both loaded.
void save_then_load_through_files(benchmark::State& state) {
    // Made once per call of the benchmark function, outside the timed loop, so creating and
    // removing the folder is not timed.
    const bench_folder folder;
    if (folder.path.empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    const payslip_workspace ws = typical_month();
    payslip_workspace back = initial_workspace();
    for (auto _ : state) {
        // Each iteration replaces the same two files, so the folder does not grow between
        // iterations.
        if (!save_workspace(folder.path / "jyoho.dat", ws).ok() ||
            !save_settings(folder.path / "settei.dat", ws).ok())
            state.SkipWithError("save failed");
        if (!load_workspace(folder.path / "jyoho.dat", back).ok() ||
            !load_settings(folder.path / "settei.dat", back).ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(save_then_load_through_files)->Unit(benchmark::kMicrosecond);

void load_only_through_files(benchmark::State& state) {
    const bench_folder folder;
    const payslip_workspace ws = typical_month();
    // Both files are saved once before the loop, so only loading is timed; a failed preparation
    // skips the whole benchmark.
    if (folder.path.empty() || !save_workspace(folder.path / "jyoho.dat", ws).ok() ||
        !save_settings(folder.path / "settei.dat", ws).ok()) {
        state.SkipWithError("cannot prepare the files");
        return;
    }
    payslip_workspace back = initial_workspace();
    for (auto _ : state) {
        if (!load_workspace(folder.path / "jyoho.dat", back).ok() ||
            !load_settings(folder.path / "settei.dat", back).ok())
            state.SkipWithError("load failed");
        benchmark::DoNotOptimize(back);
    }
}
BENCHMARK(load_only_through_files)->Unit(benchmark::kMicrosecond);

// The floor under save_then_load_through_files: the same bytes written to two files the same
// safe way (write, fsync, rename, fsync of the folder) with no field writing or Shift_JIS at all.
void flushed_replace_floor(benchmark::State& state) {
    const bench_folder folder;
    if (folder.path.empty()) {
        state.SkipWithError("no temp folder");
        return;
    }
    const payslip_workspace ws = typical_month();
    // The bytes are produced once, outside the loop, and the writers' results are ignored because
    // the loop only copies these bytes to disk.
    std::ostringstream out;
    (void)write_workspace(out, ws);
    (void)write_settings(out, ws);
    const std::string bytes = std::move(out).str();
    for (auto _ : state) {
        for (const char* name : {"jyoho.dat", "settei.dat"}) {
            const std::filesystem::path file = folder.path / name;
            // Data goes to name.new first and is renamed over name after fsync, so the file at
            // name is replaced in one step by flushed contents.
            const std::filesystem::path temp = folder.path / (std::string(name) + ".new");
            const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
            // Each file gets half of the combined bytes, so the two files together hold as many
            // bytes as the two writers produced.
            if (fd < 0 || ::write(fd, bytes.data(), bytes.size() / 2) < 0 || ::fsync(fd) != 0)
                state.SkipWithError("write failed");
            ::close(fd);
            ::rename(temp.c_str(), file.c_str());
            // Flushing the folder itself makes the rename durable, not just the file contents.
            const int dir = ::open(folder.path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::fsync(dir);
            ::close(dir);
        }
    }
}
BENCHMARK(flushed_replace_floor)->Unit(benchmark::kMicrosecond);

}  // namespace
