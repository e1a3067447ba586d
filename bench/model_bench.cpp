// Timing of the pay calculation: the special-rule tax, number texts and a whole payslip, by the
// first rules (2009–2019) and by the law of the years from 2020 with the shipped tables.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>

#include "model/pay_calc.h"
#include "storage/edition_files.h"
#include "storage/tax_table_file.h"

namespace {

// A table of the shipped table's shape: 166 ascending rows; every lookup tests all of them.
tax_table stepped_table() {
    tax_table table;
    for (int i = 0; i < tax_table_rows; ++i) {
        auto& row = table.rows[i];
        row[0] = 88'000.0f + 2'500.0f * i;
        row[1] = row[0] + 2'500.0f;
        for (int d = 0; d < 8; ++d) row[2 + d] = 100.0f * i - 300.0f * d;
    }
    return table;
}

// A month as a small shop types it, with full-width digits in one box.
payslip realistic_payslip() {
    payslip slip = initial_workspace().payslips[0];
    const std::array<const char*, row_count> earnings{"185000", "２３４５０", "", "5000", "12300"};
    const std::array<const char*, row_count> deductions{"4770", "", "9840", "", "20000"};
    for (int r = 0; r < row_count; ++r) {
        slip.earnings[r].amount = earnings[r];
        slip.deductions[r].amount = deductions[r];
    }
    slip.earnings[3].flags = {1, 1};
    slip.dependents_index = 2;
    return slip;
}

void special_rule_tax_bench(benchmark::State& state) {
    constexpr std::array<double, 8> bases{0,       135'416.5, 149'999,   200'000,
                                          500'000, 789'896,   1'000'000, 2'000'000};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(special_rule_tax(bases[i], static_cast<float>(i)));
        i = (i + 1) % bases.size();
    }
}
BENCHMARK(special_rule_tax_bench);

void number_text_bench(benchmark::State& state) {
    const int digits = static_cast<int>(state.range(0));
    constexpr std::array<double, 4> values{250'000, 1'000.5, 12'345'678, 0.300000004470348};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(number_text(values[i], digits));
        i = (i + 1) % values.size();
    }
}
BENCHMARK(number_text_bench)->Arg(7)->Arg(15);

void amount_value_bench(benchmark::State& state) {
    constexpr std::array<const char*, 4> texts{"185000", "２３４５０", " 1,000 ", "1.234568E+07"};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(amount_value(texts[i]));
        i = (i + 1) % texts.size();
    }
}
BENCHMARK(amount_value_bench);

// Argument: the income-tax method (0 the special rule, 1 the tax table).
void calculate_payslip_bench(benchmark::State& state) {
    const auto jido_hyo = static_cast<std::int16_t>(state.range(0));
    const tax_table table = stepped_table();
    const payslip slip = realistic_payslip();
    for (auto _ : state) {
        calculation_result result = calculate_payslip(slip, 0, jido_hyo, &table);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(calculate_payslip_bench)->Arg(0)->Arg(1);

// The tables shipped with the program, as start-up loads them.
struct shipped_tables {
    tax_table gensen;
    edition_table reiwa2, reiwa8;

    shipped_tables() {
        const std::filesystem::path data(SHIPPED_DATA_DIR);
        gensen = load_tax_table(data / "gensen.csv").value();
        reiwa2 =
            load_edition_table(data / "gensen-2020.csv", data / "gensen-2020-over.csv").value();
        reiwa8 =
            load_edition_table(data / "gensen-2026.csv", data / "gensen-2026-over.csv").value();
    }
    pay_tables all() const { return {&gensen, &reiwa2, &reiwa8}; }
};

// Arguments: the pay year (2015 by the first rules, 2022 and 2026 by the law in force) and the
// income-tax method (0 the special rule, 1 the tax table).
void calculate_payslip_by_year_bench(benchmark::State& state) {
    const shipped_tables tables;
    const pay_month month{static_cast<int>(state.range(0)) - 2009, 11};
    const auto jido_hyo = static_cast<std::int16_t>(state.range(1));
    const payslip slip = realistic_payslip();
    for (auto _ : state) {
        calculation_result result = calculate_payslip(slip, month, 0, jido_hyo, tables.all());
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(calculate_payslip_by_year_bench)
    ->Args({2015, 0})
    ->Args({2015, 1})
    ->Args({2022, 0})
    ->Args({2022, 1})
    ->Args({2026, 0})
    ->Args({2026, 1});

void edition_rule_tax_bench(benchmark::State& state) {
    constexpr std::array<double, 8> bases{0,       135'416.5, 149'999,   200'000,
                                          500'000, 789'896,   1'000'000, 2'000'000};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            edition_rule_tax(tax_edition::reiwa8, bases[i], static_cast<int>(i)));
        i = (i + 1) % bases.size();
    }
}
BENCHMARK(edition_rule_tax_bench);

void edition_table_tax_bench(benchmark::State& state) {
    const shipped_tables tables;
    constexpr std::array<double, 8> bases{0,       135'416.5, 149'999,   200'000,
                                          500'000, 739'999,   1'000'000, 4'000'000};
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(edition_table_tax(tables.reiwa8, bases[i], static_cast<int>(i)));
        i = (i + 1) % bases.size();
    }
}
BENCHMARK(edition_table_tax_bench);

}  // namespace
