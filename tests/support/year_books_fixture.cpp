// The payslip folder of the year's books tests.
#include "support/year_books_fixture.h"

#include <cassert>
#include <chrono>
#include <string>

#include "storage/payslip_file.h"
#include "support/files.h"

#ifndef SHIPPED_DATA_DIR
#error "SHIPPED_DATA_DIR must name the shipped data folder"
#endif

namespace fs = std::filesystem;

namespace {

// Every panel of every month carries this shop name.
constexpr const char* shop = "さくら商店";

// Amounts are text, as a box holds them. A field left at its empty default leaves that row empty.
struct person {
    const char* name;
    const char* base;
    const char* overtime = "";
    const char* allowance = "";  // earnings row 3, 住宅手当
    const char* commute = "";
    const char* health = "";
    const char* advance = "";  // 前払金
};

payslip_workspace month_of(int year, int month) {
    payslip_workspace ws = initial_workspace();
    // Indices count from first_list_year and from month 1, so November is month index 10.
    ws.period.year_index = static_cast<std::int16_t>(year - first_list_year);
    ws.period.month_index = static_cast<std::int16_t>(month - 1);
    for (payslip& slip : ws.payslips) slip.shop_name = shop;
    return ws;
}

// Fills panel `p` and calculates it as 計算 does, for a shop that pays the following month.
void put(payslip_workspace& ws, int p, const person& who, const pay_tables& tables) {
    payslip& slip = ws.payslips[p];
    slip.employee_name = who.name;
    slip.earnings[0].amount = who.base;
    slip.earnings[1].amount = who.overtime;
    // Row 3 is labelled and flagged only when an allowance is given; otherwise it stays as
    // initial_workspace left it.
    if (*who.allowance != '\0') {
        slip.earnings[2].label = "住宅手当";
        slip.earnings[2].amount = who.allowance;
        slip.earnings[2].flags = {1, 1};
    }
    slip.earnings[4].amount = who.commute;
    slip.deductions[2].amount = who.health;
    slip.deductions[4].amount = who.advance;
    slip.dependents_index = 1;
    // Calculated for wages paid the following month, with the panel's own a_b and jido_hyo
    // settings.
    const calculation_result done = calculate_payslip(
        slip, pay_month{ws.period.year_index, ws.period.month_index, paid_in::next_month},
        a_b(ws, p), jido_hyo(ws, p), tables);
    // The assert is dropped under NDEBUG, and then a note from the calculation goes unchecked.
    assert(done.note == calc_note::none);
    slip = done.slip;
}

const person yamada{"山田太郎", "250000", "", "", "10000", "12500"};
const person sato{"佐藤花子", "200000", "15000", "", "", "10000"};
const person suzuki{"鈴木一郎", "180000", "", "5000", "", "9000"};

// Saved as the program saves: the flag boxes as the remembered flags.
void save(const fs::path& file, payslip_workspace ws, int minute) {
    fs::create_directories(file.parent_path());
    // Copies the flag boxes into the remembered flags before writing, as the program's save does.
    copy_row_flags_to_memory(ws);
    const io_result saved = save_payslip_file(file, ws, false);
    assert(saved.ok());
    (void)saved;
    // Every file is set back 30 days and then forward by `minute`, so a larger minute means a
    // newer file. Minutes 3 and 4 make 2026-1修正.dat newer than 2026-1.dat.
    const auto when = fs::file_time_type::clock::now() - std::chrono::hours(24 * 30) +
                      std::chrono::minutes(minute);
    fs::last_write_time(file, when);
}

}  // namespace

program_tables shipped_tables() {
    // The tables come from the shipped folder. The first place is a name under the temp directory
    // that this code never creates.
    const start_files loaded = load_program_files(program_places{
        fs::temp_directory_path() / "payslip-no-data-folder", fs::path(SHIPPED_DATA_DIR)});
    return loaded;
}

void write_year_books_fixture(const fs::path& folder, const pay_tables& tables) {
    payslip_workspace nov = month_of(2025, 11);
    put(nov, 0, yamada, tables);
    put(nov, 1, sato, tables);
    put(nov, 2, suzuki, tables);
    save(folder / "2025" / "2025-11.dat", nov, 1);

    payslip_workspace dec = month_of(2025, 12);
    put(dec, 0, yamada, tables);
    // In December 佐藤花子 has no overtime, unlike November.
    put(dec, 1, {"佐藤花子", "200000", "", "", "", "10000"}, tables);
    put(dec, 2, suzuki, tables);
    save(folder / "2025" / "2025-12.dat", dec, 2);

    payslip_workspace jan = month_of(2026, 1);
    put(jan, 0, sato, tables);
    // The name holds a full-width blank between family and given name.
    put(jan, 1, {"山田　太郎", "250000", "", "", "10000", "12500"}, tables);
    save(folder / "2026-1.dat", jan, 3);
    // The same January workspace is saved again with only this panel's base pay changed.
    put(jan, 1, {"山田　太郎", "260000", "", "", "10000", "12500"}, tables);
    save(folder / "2026-1修正.dat", jan, 4);

    payslip_workspace feb = month_of(2026, 2);
    // Commute and health are written with thousands commas and fractions.
    put(feb, 0, {"山田太郎", "250000", "", "", "10,123.45", "12,500.50"}, tables);
    put(feb, 1, {"佐藤花子", "200000", "", "", "", "10000", "20000"}, tables);
    put(feb, 2, suzuki, tables);
    // Set after put, so this panel's calculated totals no longer match its base pay.
    feb.payslips[2].earnings[0].amount = "190000";  // changed after 計算
    save(folder / "2026-2.dat", feb, 5);
    // The .bak holds the January workspace, not February's.
    save(folder / "2026-2.bak", jan, 6);
    save(folder / "backup" / "2026-03-01_120000.dat", nov, 7);

    const std::string whole = file_bytes(folder / "2026-2.dat");
    // Keeps the first half of the bytes, rounded down. An odd size of 1001 keeps 500.
    write_bytes(folder / "damaged.dat", whole.substr(0, whole.size() / 2));
}
