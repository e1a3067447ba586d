// The calculation of one payslip: what its "計算" button writes into the boxes.
#include "model/pay_calc.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "shipped_table.h"

namespace {

using texts = std::array<const char*, row_count>;

// A payslip as a first start shows it, with these amounts typed.
payslip typed(const texts& earnings, const texts& deductions, int dependents = 0) {
    // Starting from the first payslip of a fresh workspace keeps that payslip's labels and flags.
    // Only the amounts and the dependents choice are overwritten, so each test states just what it
    // changes.
    payslip slip = initial_workspace().payslips[0];
    for (int r = 0; r < row_count; ++r) {
        slip.earnings[r].amount = earnings[r];
        slip.deductions[r].amount = deductions[r];
    }
    // An index into the dependents choice, narrowed to int16_t. Tests elsewhere pass -1 for "none
    // chosen" and 9 for a stored index past the table's columns.
    slip.dependents_index = static_cast<std::int16_t>(dependents);
    return slip;
}

// Copies only the amount text of each row, so a whole section compares with one EXPECT_EQ against
// strings(...).
std::array<std::string, row_count> amounts(const std::array<payslip_row, row_count>& rows) {
    std::array<std::string, row_count> out;
    for (int r = 0; r < row_count; ++r) out[r] = rows[r].amount;
    return out;
}

// Turns the C strings into std::string. Comparing arrays of const char* would compare pointers,
// not text.
std::array<std::string, row_count> strings(const texts& t) {
    std::array<std::string, row_count> out;
    for (int r = 0; r < row_count; ++r) out[r] = t[r];
    return out;
}

// Five empty amounts, one for each of the row_count rows of a section.
constexpr texts none{"", "", "", "", ""};
// Values of the income-tax method argument (jido_hyo). 0 selects the computer special rule; as the
// first test shows, 1 and any other value select the tax table.
constexpr std::int16_t special_rule = 0, by_table = 1;
// Employment-insurance class 0. In the premium test it gives 4/1000, while any other class gives
// 5/1000.
constexpr std::int16_t general = 0;

TEST(calculate_payslip, a_month_by_either_tax_method) {
    // Base pay and overtime are taxable; with the commuting allowance they are insurable:
    // premium 220,000 x 4 / 1000 = 880. Taxable 210,000 less the premium and the health
    // insurance 9,120 gives a base of 200,000, with two dependents.
    const payslip slip = typed({"190000", "20000", "", "", "10000"}, {"", "", "9120", "", ""}, 2);
    // A copy of the table as shipped. Its address is passed below and stays valid for the whole
    // test.
    const tax_table table = shipped_table();

    struct row {
        std::int16_t jido_hyo;
        const char* tax;
        const char* deduction_total;
        const char* net;
        const char* what;
    };
    // The rows differ only in the tax: the rule gives 1,500 and the table 1,530 at a base of
    // 200,000 with two dependents. Total for the rule: 1,500 tax + 880 premium + 9,120 health =
    // 11,500. Net: 220,000 - 11,500 = 208,500.
    const row rows[] = {
        {special_rule, "1500", "11500", "208500", "computer special rule"},
        {by_table, "1530", "11530", "208470", "tax table, line 199,000-201,000"},
        {-1, "1530", "11530", "208470", "any method other than 0 is the table"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The input slip is const and the result carries its own payslip, so the untouched
        // original stays available for the comparison at the end of the loop.
        const calculation_result result = calculate_payslip(slip, general, r.jido_hyo, &table);
        EXPECT_EQ(result.note, calc_note::none);
        // fuyo is the dependents count the calculation used, here read from index 2.
        EXPECT_EQ(result.fuyo, 2);
        EXPECT_EQ(amounts(result.slip.earnings), strings({"190000", "20000", "", "", "10000"}));
        EXPECT_EQ(result.slip.gross_total, "220000");
        // The tax goes into row 1 and the premium into row 2. The typed 9,120 in row 3 is kept,
        // and rows 4 and 5 stay empty.
        EXPECT_EQ(amounts(result.slip.deductions), strings({r.tax, "880", "9120", "", ""}));
        EXPECT_EQ(result.slip.deduction_total, r.deduction_total);
        EXPECT_EQ(result.slip.net_pay, r.net);

        // Only amounts and totals change.
        payslip amounts_back = result.slip;
        for (int i = 0; i < row_count; ++i) {
            amounts_back.earnings[i].amount = slip.earnings[i].amount;
            amounts_back.deductions[i].amount = slip.deductions[i].amount;
        }
        // Chained assignment: all three totals become empty.
        amounts_back.gross_total = amounts_back.deduction_total = amounts_back.net_pay = "";
        EXPECT_EQ(amounts_back, slip);
    }
}

TEST(calculate_payslip, amount_boxes_are_tidied) {
    struct row {
        const char* typed;
        const char* shown;
        const char* gross;
        const char* unread;  // what the box is marked with
        const char* what;
    };
    // 12345678 is shown as 1.234568E+07 (seven digits), while the gross counts all eight. Typing
    // that shown text back reads 12,345,680. 16777217 cannot be held in single precision, so it is
    // held as 16,777,216 and the gross uses that. 3.4028235E38 is within single range and is held
    // as the largest single value, 3.40282346638529E+38 at 15 digits.
    const row rows[] = {
        {"", "", "0", "", "an empty box stays empty"},
        {"0", "", "0", "", "zero is emptied"},
        {"  -0 ", "", "0", "", "negative zero is emptied"},
        {"abc", "abc", "0", "abc", "text without a number is kept as typed, and counts 0"},
        {" 未定 ", " 未定 ", "0", "未定", "kept with its blanks"},
        {"　", "", "0", "", "blanks only are emptied"},
        {"１２３４５", "12345", "12345", "", "full-width digits"},
        {"1,000", "1000", "1000", "", "thousands separators"},
        {"２０，０００円", "20000", "20000", "", "full-width, with 円"},
        {"1,000.5", "1000.5", "1000.5", "", "separators and a fraction"},
        {"1,00", "1", "1", ",00", "an ill-formed group ends the number"},
        {"2万", "2", "2", "万", "万 after the number"},
        {"100 000", "100000", "100000", "", "a blank inside is skipped"},
        {" 1234.50 ", "1234.5", "1234.5", "", "blanks and trailing zeros go"},
        {"12345678", "1.234568E+07", "12345678", "", "seven digits shown, all eight counted"},
        {"1.234568E+07", "1.234568E+07", "12345680", "", "what the next calculation reads"},
        {"16777217", "1.677722E+07", "16777216", "", "single precision holds 16,777,216"},
        {"3.4028235E38", "3.402823E+38", "3.40282346638529E+38", "", "the largest amount"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // The same text in an earnings row and in an untaxed deduction row.
        const payslip slip = typed({r.typed, "", "", "", ""}, {"", "", "", r.typed, ""});
        // No tax table is passed. The special rule needs none, so the calculation must finish;
        // ASSERT_EQ stops this row first if it does not, since the checks after it would mean
        // nothing.
        const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
        ASSERT_EQ(result.note, calc_note::none);
        EXPECT_EQ(result.slip.earnings[0].amount, r.shown);
        EXPECT_EQ(result.slip.deductions[3].amount, r.shown);
        EXPECT_EQ(result.slip.gross_total, r.gross);
        // unread is indexed by section and then by row, matching the payslip's two row arrays.
        EXPECT_EQ(result.unread[earnings_section][0].part, r.unread);
        EXPECT_EQ(result.unread[deductions_section][3].part, r.unread);
    }
}

// 前払金 typed as "20,000" comes off whole; it once came off as 20 yen, without a word.
TEST(calculate_payslip, an_advance_typed_with_a_separator_comes_off_whole) {
    // Both amounts carry thousands separators; each must be read as the whole figure.
    const payslip slip = typed({"300,000", "", "", "", ""}, {"", "", "", "", "20,000"});
    const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
    EXPECT_EQ(result.slip.earnings[0].amount, "300000");
    EXPECT_EQ(result.slip.deductions[4].amount, "20000");
    // Premium 300,000 x 4 / 1000 = 1,200; base 298,800 gives 8,120 by the special rule (as the
    // same month typed without separators does, in the table of the first rules' cases).
    EXPECT_EQ(result.slip.deductions[1].amount, "1200");
    // 8,120 is the special-rule tax on the base of 298,800.
    EXPECT_EQ(result.slip.deductions[0].amount, "8120");
    // 8,120 tax + 1,200 premium + 20,000 advance = 29,320; net is 300,000 - 29,320 = 270,680.
    EXPECT_EQ(result.slip.deduction_total, "29320");
    EXPECT_EQ(result.slip.net_pay, "270680");
}

// The rows the calculation writes are never marked: what was typed there is gone.
TEST(calculate_payslip, written_rows_are_not_marked) {
    // Rows 1 and 2 of the deductions are the ones the calculation writes by default. Row 3 is kept
    // as typed, so only its 3千 is left to be marked.
    const payslip slip = typed({"200000", "", "", "", ""}, {"1,00", "2万", "3千", "", ""});
    const calculation_result written = calculate_payslip(slip, general, special_rule, nullptr);
    EXPECT_EQ(written.unread[deductions_section][0].part, "");
    EXPECT_EQ(written.unread[deductions_section][1].part, "");
    EXPECT_EQ(written.unread[deductions_section][2].part, "千");

    payslip kept = slip;
    kept.deductions[0].flags[0] = kept.deductions[1].flags[0] = 0;  // nothing calculated there
    // With the calculate flags cleared, rows 1 and 2 are kept as typed, so their unread parts are
    // reported as in the amount_value table.
    const calculation_result typed_in = calculate_payslip(kept, general, special_rule, nullptr);
    EXPECT_EQ(typed_in.unread[deductions_section][0].part, ",00");
    EXPECT_EQ(typed_in.unread[deductions_section][1].part, "万");

    // 1E39 is past the single-precision range, so the whole calculation is refused. No row is
    // tidied or marked, including the 2万 that would otherwise report 万.
    const calculation_result refused =
        calculate_payslip(typed({"1E39", "2万", "", "", ""}, none), general, special_rule, nullptr);
    EXPECT_EQ(refused.note, calc_note::amount_out_of_range);
    EXPECT_EQ(refused.unread[earnings_section][1].part, "") << "nothing calculated, nothing told";
}

TEST(calculate_payslip, a_tidied_amount_is_read_again_as_it_is_shown) {
    // The first run reads the eight digits typed and writes 1.234568E+07 back into the box. The
    // second run reads that shown text, so the gross moves to 12,345,680. Each further run reads
    // 1.234568E+07 again and gives the same result.
    const payslip first = typed({"12345678", "", "", "", ""}, none);
    const payslip second = calculate_payslip(first, general, special_rule, nullptr).slip;
    EXPECT_EQ(second.gross_total, "12345678");
    const payslip third = calculate_payslip(second, general, special_rule, nullptr).slip;
    EXPECT_EQ(third.gross_total, "12345680");
}

TEST(calculate_payslip, single_precision_amounts_are_summed_in_double) {
    // Each amount is held in single precision, widened and summed in double. float(0.1) +
    // float(0.2) gives 0.300000004470348 at 15 digits, while each box still shows its own value at
    // seven digits. With nothing taxable beyond these amounts, no tax or premium changes the
    // gross.
    const payslip slip = typed({"0.1", "0.2", "", "", ""}, none);
    const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
    EXPECT_EQ(result.slip.earnings[0].amount, "0.1");
    EXPECT_EQ(result.slip.earnings[1].amount, "0.2");
    EXPECT_EQ(result.slip.gross_total, "0.300000004470348");
}

TEST(calculate_payslip, employment_insurance_premium) {
    struct row {
        std::int16_t a_b;
        std::array<std::int16_t, row_count> insurable;  // earnings flag column 2
        const char* premium;
        const char* what;
    };
    // Earnings 123,456 in row 1 and 1,000 in each other row.
    const row rows[] = {
        {0, {1, 0, 0, 0, 0}, "493", "4 per 1000 of 123,456, fraction dropped"},
        {1, {1, 0, 0, 0, 0}, "617", "5 per 1000"},
        {2, {1, 0, 0, 0, 0}, "617", "any class other than 0 is 5 per 1000"},
        {0, {1, 1, 0, 0, 1}, "501", "three insurable rows: 125,456"},
        {0, {1, 2, 0, 0, 0}, "493", "a stored 2 is not ticked"},
        {0, {0, 0, 0, 0, 0}, "", "nothing insurable: premium 0, box emptied"},
    };
    // Worked values: 123,456 x 4/1000 = 493.824, shown as 493; x 5/1000 = 617.28, shown as 617.
    // With rows 1, 2 and 5 insurable the sum is 125,456, which gives 501.824, shown as 501. Only a
    // flag of exactly 1 counts as ticked.
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Deduction row 2 is typed 777, so an empty or different result shows the calculated
        // premium replaced the typed figure.
        payslip slip = typed({"123456", "1000", "1000", "1000", "1000"}, {"", "777", "", "", ""});
        // flags[1] of an earnings row is its insurable tick.
        for (int i = 0; i < row_count; ++i) slip.earnings[i].flags[1] = r.insurable[i];
        // The row's class is passed as the employment-insurance argument.
        const calculation_result result = calculate_payslip(slip, r.a_b, special_rule, nullptr);
        EXPECT_EQ(result.slip.deductions[1].amount, r.premium);
    }
}

TEST(calculate_payslip, a_cleared_calculate_flag_keeps_the_typed_premium) {
    payslip slip = typed({"200000", "", "", "", ""}, {"", " 777 ", "", "", ""});
    // Clearing flags[0] of deduction row 2 keeps the typed premium. It is still tidied, so " 777 "
    // becomes 777.
    slip.deductions[1].flags[0] = 0;
    const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
    EXPECT_EQ(result.slip.deductions[1].amount, "777");
    // Deducted (its deduct flag is ticked): base 199,223, tax 4,640.
    EXPECT_EQ(result.slip.deductions[0].amount, "4640");
    // 4,640 tax + 777 premium = 5,417.
    EXPECT_EQ(result.slip.deduction_total, "5417");
}

TEST(calculate_payslip, income_tax_row) {
    // Nothing insurable, so no premium; base pay 300,000 is taxable.
    struct row {
        const char* typed_tax;
        std::int16_t calculate, deduct;  // flags of deduction row 1
        const char* shown;
        const char* deduction_total;
        const char* what;
    };
    const row rows[] = {
        {"", 1, 0, "8210", "8210", "the tax of a base of 300,000"},
        {"100000", 1, 1, "4670", "4670", "last month's tax deducted: base 200,000"},
        {"100000", 1, 2, "8210", "8210", "a stored 2 does not deduct"},
        {"100000", 2, 0, "100000", "100000", "a stored 2 does not calculate"},
        {" 1234.50 ", 0, 0, "1234.5", "1234.5", "typed tax tidied, kept and counted"},
        {"abc", 0, 0, "abc", "0", "typed text without a number kept, counted 0"},
    };
    // With both flags at 1, the typed 100,000 comes off the base before the tax is worked out:
    // 300,000 - 100,000 = 200,000 gives 4,670, and then the row is overwritten. A stored 2 in
    // either flag counts as not ticked.
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        payslip slip = typed({"300000", "", "", "", ""}, {r.typed_tax, "", "", "", ""});
        // Clearing the insurable tick removes the premium, so the base is the full 300,000 unless
        // a row deducts from it.
        slip.earnings[0].flags[1] = 0;
        // The row's flag pair is assigned as {calculate, deduct}.
        slip.deductions[0].flags = {r.calculate, r.deduct};
        const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
        EXPECT_EQ(result.slip.deductions[0].amount, r.shown);
        EXPECT_EQ(result.slip.deduction_total, r.deduction_total);
    }
}

// The calculated tax on 50,000 is 0 and is written as 0 rather than emptied, unlike a zero
// premium. The premium is 50,000 x 4/1000 = 200, and the net is 50,000 - 200 = 49,800.
TEST(calculate_payslip, a_tax_of_zero_shows_zero) {
    const payslip slip = typed({"50000", "", "", "", ""}, {"999", "", "", "", ""});
    const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
    EXPECT_EQ(result.slip.deductions[0].amount, "0");
    EXPECT_EQ(result.slip.deductions[1].amount, "200");
    EXPECT_EQ(result.slip.deduction_total, "200");
    EXPECT_EQ(result.slip.net_pay, "49800");
}

TEST(calculate_payslip, a_typed_tax_with_its_deduct_flag_lowers_the_base) {
    // Row 1 keeps a typed figure; whether it comes off the base shows at the table's limit.
    const tax_table table = shipped_table();
    // Row 1 keeps the typed 1,000 in both runs; only whether it is deducted from the base changes.
    for (std::int16_t deduct : {0, 1}) {
        payslip slip = typed({"500500", "", "", "", ""}, {"1000", "", "", "", ""});
        slip.earnings[0].flags[1] = 0;
        slip.deductions[0].flags = {0, deduct};
        const calculation_result result = calculate_payslip(slip, general, by_table, &table);
        // Deducted, the base is 499,500, within the table. Not deducted, it is 500,500, which is
        // past the table's limit, so the warning is set.
        EXPECT_EQ(result.note, deduct ? calc_note::none : calc_note::over_table_limit)
            << "deduct flag " << deduct;
        EXPECT_EQ(result.slip.deductions[0].amount, "1000");
        // The net is 500,500 - 1,000 either way: the kept tax is counted whatever the deduct flag
        // says.
        EXPECT_EQ(result.slip.net_pay, "499500");
    }
}

TEST(calculate_payslip, dependents) {
    const tax_table table = shipped_table();
    struct row {
        int dependents_index;
        std::int16_t jido_hyo;
        // The dependents count the calculation reports. -1 is reported as 0, while a stored 9 is
        // reported as 9 even though the table has no column for it.
        float fuyo;
        const char* tax;
        const char* what;
    };
    // Base 200,000 (nothing insurable).
    const row rows[] = {
        {-1, special_rule, 0, "4670", "none chosen counts as 0"},
        {0, special_rule, 0, "4670", "0 dependents"},
        {2, special_rule, 2, "1500", "2 dependents"},
        {-1, by_table, 0, "4770", "none chosen, from the table"},
        {7, by_table, 7, "0", "7 dependents, from the table"},
        {9, by_table, 9, "0", "a stored 9: no column, no tax"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        // Passes the row's index straight into the slip; -1 and 9 test the choices outside the
        // usual range.
        payslip slip = typed({"200000", "", "", "", ""}, none, r.dependents_index);
        slip.earnings[0].flags[1] = 0;
        const calculation_result result = calculate_payslip(slip, general, r.jido_hyo, &table);
        EXPECT_EQ(result.fuyo, r.fuyo);
        EXPECT_EQ(result.slip.deductions[0].amount, r.tax);
        // Only the count used is adjusted; the stored choice on the slip stays as it was.
        EXPECT_EQ(result.slip.dependents_index, r.dependents_index) << "the choice is kept";
    }
}

TEST(calculate_payslip, deductions_above_the_gross_give_a_negative_net) {
    // 6,000 health insurance against 1,000 gross makes the base negative, so the tax is 0 and the
    // net goes below zero.
    payslip slip = typed({"1000", "", "", "", ""}, {"", "", "6000", "", ""});
    slip.earnings[0].flags[1] = 0;
    const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
    EXPECT_EQ(result.slip.deductions[0].amount, "0");
    EXPECT_EQ(result.slip.deduction_total, "6000");
    // 1,000 - 6,000 = -5,000.
    EXPECT_EQ(result.slip.net_pay, "-5000");
}

TEST(calculate_payslip, the_deduction_total_is_read_from_the_boxes) {
    // 12,345,678 comes off the base as held, but the total reads the shown 1.234568E+07.
    payslip slip = typed({"20000000", "", "", "", ""}, {"", "", "12345678", "", ""});
    // No premium and no calculated tax, so the only deduction is the typed 12,345,678.
    slip.earnings[0].flags[1] = 0;
    slip.deductions[0].flags[0] = 0;
    const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
    // The total reads the box, now shown as 1.234568E+07, so it is 12,345,680; net 20,000,000 -
    // 12,345,680 = 7,654,320.
    EXPECT_EQ(result.slip.deduction_total, "12345680");
    EXPECT_EQ(result.slip.net_pay, "7654320");
}

TEST(calculate_payslip, over_the_table_limit) {
    const tax_table table = shipped_table();
    payslip slip = typed({"600000", "", "", "", ""}, {"12340", "", "", "", ""});
    slip.earnings[0].flags[1] = 0;
    // The totals are set as a previous calculation would have left them, so the state shown while
    // the warning is up can be checked.
    slip.deduction_total = "12340";
    slip.net_pay = "587660";
    const calculation_result result = calculate_payslip(slip, general, by_table, &table);
    EXPECT_EQ(result.note, calc_note::over_table_limit);
    // Over the limit the table gives 0 tax, and the totals follow: total 0 and net equal to the
    // gross.
    EXPECT_EQ(result.slip.deductions[0].amount, "0");
    EXPECT_EQ(result.slip.deduction_total, "0");
    EXPECT_EQ(result.slip.net_pay, "600000");

    // While the warning is up the boxes hold the new gross but still last time's tax and totals.
    const payslip& at_warning = result.shown_at_warning;
    EXPECT_EQ(at_warning.gross_total, "600000");
    EXPECT_EQ(at_warning.deductions[0].amount, "12340");
    EXPECT_EQ(at_warning.deduction_total, "12340");
    EXPECT_EQ(at_warning.net_pay, "587660");
}

TEST(calculate_payslip, without_a_tax_table) {
    // The amount is typed in full-width digits, so a refused run would show it untidied.
    payslip slip = typed({"１０００", "", "", "", ""}, {"500", "", "", "", ""});

    const calculation_result refused = calculate_payslip(slip, general, by_table, nullptr);
    EXPECT_EQ(refused.note, calc_note::table_unavailable);
    // With the table method and no table, the whole result is the input unchanged, full-width
    // digits included.
    EXPECT_EQ(refused.slip, slip) << "nothing changes, not even the tidying";

    const calculation_result by_rule = calculate_payslip(slip, general, special_rule, nullptr);
    EXPECT_EQ(by_rule.note, calc_note::none) << "the special rule needs no table";

    // With row 1's calculate flag cleared no tax is looked up, so the missing table no longer
    // matters.
    slip.deductions[0].flags[0] = 0;
    const calculation_result kept = calculate_payslip(slip, general, by_table, nullptr);
    EXPECT_EQ(kept.note, calc_note::none) << "no tax to look up when row 1 keeps its figure";
    EXPECT_EQ(kept.slip.earnings[0].amount, "1000");
    EXPECT_EQ(kept.slip.deductions[0].amount, "500");
    // 1,000 - 500 kept tax - 4 premium (1,000 x 4/1000) = 496.
    EXPECT_EQ(kept.slip.net_pay, "496");  // premium 4
}

// The rows include a value just past the largest single (about 3.4028235E38), a value past double
// as well, and a negative deduction. Each is refused, and the slip comes back exactly as given.
TEST(calculate_payslip, amounts_beyond_single_precision_change_nothing) {
    struct row {
        texts earnings;
        texts deductions;
        const char* what;
    };
    const row rows[] = {
        {{"1E39", "", "", "", ""}, none, "an earnings amount"},
        {{"3.4028236E38", "", "", "", ""}, none, "just past the largest single"},
        {{"1e400", "", "", "", ""}, none, "beyond double as well"},
        {{"100", "", "", "", ""}, {"", "", "", "", "-1E40"}, "a negative deduction"},
        {{"100", "", "", "", ""}, {"", "", "", "1E39", ""}, "a deduction"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.what);
        const payslip slip = typed(r.earnings, r.deductions);
        const calculation_result result = calculate_payslip(slip, general, special_rule, nullptr);
        EXPECT_EQ(result.note, calc_note::amount_out_of_range);
        EXPECT_EQ(result.slip, slip);
    }

    // A figure in row 2 that the premium replaces is never read.
    const payslip replaced = typed({"100000", "", "", "", ""}, {"", "1E39", "", "", ""});
    // Row 2's calculate flag is ticked, so its typed 1E39 is replaced by the premium and never
    // read; the calculation finishes.
    const calculation_result result = calculate_payslip(replaced, general, special_rule, nullptr);
    EXPECT_EQ(result.note, calc_note::none);
    // 100,000 x 4/1000 = 400.
    EXPECT_EQ(result.slip.deductions[1].amount, "400");
}

}  // namespace
