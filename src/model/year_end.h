// The year-end adjustment (年末調整) of one employee for one tax year: what the employee
// declares, the shipped tables of the year as plain structs, and the calculation step by step,
// each step with its box number (⑦ to ㉗) as the 源泉徴収簿 numbers them. Exact integer yen.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// --- dates and names --------------------------------------------------------------------------

// A day of the calendar. {0, 0, 0} stands for a date not yet entered.
struct calendar_date {
    int year = 0, month = 0, day = 0;

    auto operator<=>(const calendar_date&) const = default;
};

// True for a real day of the Gregorian calendar from year 1 to 9999.
[[nodiscard]] bool is_valid_date(calendar_date d);
// True when nothing has been entered: {0, 0, 0}.
[[nodiscard]] bool is_empty_date(calendar_date d);
// Whether someone born on `birth` is `age` years old or more on 31 December of `tax_year`. A
// person reaches an age at the end of the day before the birthday, so this holds exactly when
// `birth` is on or before 1 January of (tax_year - age + 1): born on 1 January 2008, one is 19
// at the end of 2026; born on 2 January 2008, 18.
[[nodiscard]] bool has_reached_age(calendar_date birth, int age, int tax_year);

// A name as employees are told apart: without its half-width and full-width (U+3000) blanks,
// so that "山田 太郎", "山田　太郎" and "山田太郎" are one person.
[[nodiscard]] std::string name_key(std::string_view utf8);
// Whether two (shop, name) pairs name the same employee: both compared by name_key.
[[nodiscard]] bool same_employee(std::string_view shop_a, std::string_view name_a,
                                 std::string_view shop_b, std::string_view name_b);

// --- the declarations -------------------------------------------------------------------------

enum class disability_kind { none = 0, ordinary = 1, special = 2 };  // 障害者, 特別障害者
enum class widow_kind { none = 0, widow = 1, single_parent = 2 };    // 寡婦, ひとり親

// The spouse, from the 扶養控除等申告書 and the 配偶者控除等申告書.
struct spouse_declaration {
    bool declared = false;         // the employee has a spouse to declare
    std::int64_t income = 0;       // the spouse's 合計所得金額 for the year, as estimated
    calendar_date birth;           // decides 老人控除対象配偶者 (70 or more)
    bool living_together = false;  // 同居 (for 同居特別障害者)
    disability_kind disability = disability_kind::none;

    bool operator==(const spouse_declaration&) const = default;
};

// A relative on the employee's budget, from the 扶養控除等申告書 (or the 特定親族特別控除申告書).
struct dependant_declaration {
    std::string name;  // UTF-8
    calendar_date birth;
    std::int64_t income = 0;        // 合計所得金額 for the year, as estimated
    bool living_together = false;   // 同居
    bool lineal_ascendant = false;  // a parent or grandparent of the employee or the spouse
    disability_kind disability = disability_kind::none;

    bool operator==(const dependant_declaration&) const = default;
};

// Everything one employee declares for one tax year, and this employer's figures for it.
// Amounts are whole yen, 0 or more.
struct year_end_declarations {
    int year = 0;  // the tax year: 2025 for 令和7年分

    // This employer's year (from the year's books, editable).
    std::int64_t pay = 0;               // 給料・手当等
    std::int64_t bonuses = 0;           // 賞与等
    std::int64_t social_insurance = 0;  // 社会保険料等 deducted from the pay and bonuses
    std::int64_t tax_withheld = 0;      // income tax withheld from them

    // An earlier employer in the same year (中途入社).
    std::int64_t earlier_pay = 0;
    std::int64_t earlier_social_insurance = 0;
    std::int64_t earlier_tax_withheld = 0;

    // 基礎控除申告書: the employee's income other than pay, as estimated.
    std::int64_t other_income = 0;

    // 保険料控除申告書.
    std::int64_t life_general_new = 0;           // 一般の生命保険料, contracts from 2012
    std::int64_t life_general_old = 0;           // 一般の生命保険料, contracts before 2012
    std::int64_t life_care_medical = 0;          // 介護医療保険料
    std::int64_t life_pension_new = 0;           // 個人年金保険料, contracts from 2012
    std::int64_t life_pension_old = 0;           // 個人年金保険料, contracts before 2012
    std::int64_t earthquake = 0;                 // 地震保険料
    std::int64_t old_long_term_damage = 0;       // 旧長期損害保険料
    std::int64_t social_insurance_declared = 0;  // social insurance the employee paid directly
    std::int64_t small_business_mutual_aid = 0;  // 小規模企業共済等掛金

    // 住宅借入金等特別控除申告書: the credit as declared (the program does not work it out).
    std::int64_t housing_loan_credit = 0;

    // 扶養控除等申告書.
    disability_kind own_disability = disability_kind::none;
    widow_kind widow = widow_kind::none;
    bool working_student = false;  // 勤労学生
    spouse_declaration spouse;
    std::vector<dependant_declaration> dependants;

    bool operator==(const year_end_declarations&) const = default;
};

// The employee's own amounts, in the order a window shows them and the file stores them, each
// with its caption: every int64 member of year_end_declarations above.
struct declared_amount {
    const char* caption;
    std::int64_t year_end_declarations::*value;
};
extern const std::array<declared_amount, 18> declared_amounts;

// The largest amount the program takes in any box (999,999,999,999 yen): far beyond any pay,
// and small enough that no sum of the boxes can overflow.
inline constexpr std::int64_t largest_declared_amount = 999'999'999'999;

// --- the law and tables of a year --------------------------------------------------------------

// What differs between the years carried, beside the shipped tables.
struct year_end_law {
    int year = 0;
    std::int64_t zero_below = 0;         // pay below this gives ⑨ 0: 651,000 / 741,000
    std::int64_t minimum_deduction = 0;  // 給与所得控除's minimum: 650,000 / 740,000
    std::int64_t table_from = 0;    // where the rows of 別表第五 start: 1,900,000 / 2,191,000
    std::int64_t income_limit = 0;  // 同一生計配偶者 and 扶養親族: 580,000 / 620,000
    std::int64_t working_student_limit = 0;  // 850,000 / 890,000
    bool life_insurance_special = false;     // general new contracts with a dependant under 23
};
// The law of a tax year the program carries (2025 and 2026); nullopt for any other year.
[[nodiscard]] std::optional<year_end_law> year_end_law_of(int year);
// The years carried, oldest first.
[[nodiscard]] std::vector<int> year_end_years();
// "2024年分の年末調整は、このプログラムでは計算できません。…": what the user reads for a year
// that is not carried.
[[nodiscard]] std::string year_not_carried_text(int year);

// 別表第五 ends here; from this pay on the formulas apply.
inline constexpr std::int64_t salary_table_to = 6'600'000;
// Pay above this is not adjusted at the year end.
inline constexpr std::int64_t year_end_pay_limit = 20'000'000;
// ⑪ at that pay (20,000,000 − 1,950,000): the 速算表 must reach this far.
inline constexpr std::int64_t largest_adjusted_income = 18'050'000;

// A row of 別表第五: pay from `from` (inclusive) to `to` (exclusive) gives `amount`.
struct salary_row {
    std::int64_t from = 0, to = 0, amount = 0;
    bool operator==(const salary_row&) const = default;
};
// A band of income over `over` up to `upto` (inclusive; none: no upper end) giving `amount`.
struct income_band {
    std::int64_t over = 0;
    std::optional<std::int64_t> upto;
    std::int64_t amount = 0;
    bool operator==(const income_band&) const = default;
};
// A band of the spouse's income with the deduction for the employee's own 合計所得金額 up to
// 9,000,000, up to 9,500,000 and up to 10,000,000.
struct spouse_band {
    std::int64_t over = 0, upto = 0;
    std::array<std::int64_t, 3> amount{};
    bool operator==(const spouse_band&) const = default;
};
struct spouse_table {
    spouse_band general;               // 配偶者控除, 一般の控除対象配偶者
    spouse_band elderly;               // 配偶者控除, 老人控除対象配偶者
    std::vector<spouse_band> special;  // 配偶者特別控除, by the spouse's income
    bool operator==(const spouse_table&) const = default;
};
// A band of the 速算表: tax = taxable × rate_percent % − subtract.
struct rate_band {
    std::int64_t over = 0, upto = 0, rate_percent = 0, subtract = 0;
    bool operator==(const rate_band&) const = default;
};

// The shipped tables of one tax year. The loader guarantees: salary rows without gap from the
// law's table_from to salary_table_to; bands without gap, the first from 0 (the spouse's and the
// relative's from the law's income_limit), the basic deduction's last one open; rate bands
// reaching largest_adjusted_income.
struct year_end_tables {
    int year = 0;
    std::vector<salary_row> salary;               // 別表第五
    std::vector<income_band> basic;               // 基礎控除
    spouse_table spouse;                          // 配偶者控除・配偶者特別控除
    std::vector<income_band> specified_relative;  // 特定親族特別控除
    std::vector<rate_band> rates;                 // 算出所得税額の速算表
    bool operator==(const year_end_tables&) const = default;
};

// --- the steps --------------------------------------------------------------------------------

// ⑨ 給与所得控除後の給与等の金額 for `pay` (⑦): 0 up to the minimum, pay less the minimum up to
// the table, the table's row, then ⌊pay × 0.9⌋ − 1,100,000 and, from 8,500,000, pay − 1,950,000.
[[nodiscard]] std::int64_t salary_income(const year_end_law& law, const year_end_tables& tables,
                                         std::int64_t pay);
// ⑩ 所得金額調整控除: (min(pay, 10,000,000) − 8,500,000) × 10 %, rounded up to the yen, when
// `qualifies` and pay is over 8,500,000; else 0.
[[nodiscard]] std::int64_t income_adjustment(std::int64_t pay, bool qualifies);

// Life-insurance deduction of one kind of premium: up to `step` the premium; up to 2 × step half
// of it plus step / 2; up to 4 × step a quarter plus step; above that 2 × step. Fractions of a
// yen are rounded up. New contracts use step 20,000 (cap 40,000), old ones 25,000 (cap 50,000),
// the special for general new contracts 30,000 (cap 60,000).
[[nodiscard]] std::int64_t premium_deduction(std::int64_t premium, std::int64_t step);

struct life_insurance_detail {
    std::int64_t general = 0;       // 一般の生命保険料
    std::int64_t care_medical = 0;  // 介護医療保険料
    std::int64_t pension = 0;       // 個人年金保険料
    bool special = false;           // the general new contracts went by the special (cap 60,000)
    std::int64_t deduction = 0;     // ⑮: the three, at most 120,000
};
// ⑮ 生命保険料控除. A kind with new and old contracts gives the larger of the old ones alone and
// both together up to the new contracts' cap. `special`: the year has the special and the
// employee a dependant under 23.
[[nodiscard]] life_insurance_detail life_insurance_deduction(const year_end_declarations& d,
                                                             bool special);
// ⑯ 地震保険料控除: 地震保険料 up to 50,000 plus 旧長期損害保険料 (up to 10,000 itself, up to
// 20,000 half plus 5,000, above 15,000), together at most 50,000.
[[nodiscard]] std::int64_t earthquake_deduction(const year_end_declarations& d);

// ⑳ 基礎控除 for the employee's 合計所得金額; 0 when no band holds it.
[[nodiscard]] std::int64_t basic_deduction(const year_end_tables& tables,
                                           std::int64_t total_income);

enum class spouse_kind {
    none,                // no spouse declared
    general,             // 配偶者控除 (一般の控除対象配偶者)
    elderly,             // 配偶者控除 (老人控除対象配偶者)
    special,             // 配偶者特別控除
    own_income_over,     // the employee's 合計所得金額 is over 10,000,000: no deduction
    spouse_income_over,  // the spouse's income is over the last band: no deduction
};
struct spouse_outcome {
    spouse_kind kind = spouse_kind::none;
    std::int64_t amount = 0;  // ⑰
    bool same_household = false;  // 同一生計配偶者 (income within the limit): 障害者控除 applies
};
// ⑰ 配偶者控除 / 配偶者特別控除 for the declared spouse.
[[nodiscard]] spouse_outcome spouse_deduction(const year_end_law& law,
                                              const year_end_tables& tables,
                                              const spouse_declaration& spouse,
                                              std::int64_t own_total_income);

enum class dependant_kind {
    under_16,             // 年少扶養親族: no 扶養控除
    general,              // 一般の控除対象扶養親族 (16–18, 23–69)
    specified,            // 特定扶養親族 (19–22)
    elderly,              // 老人扶養親族 (70 or more)
    elderly_living_with,  // 同居老親等
    specified_relative,   // 特定親族 (19–22, income over the limit): ⑱
    not_dependant,        // income over the limit and no 特定親族特別控除
};
struct dependant_outcome {
    dependant_kind kind = dependant_kind::not_dependant;
    std::int64_t dependant_deduction = 0;   // 扶養控除, part of ⑲
    std::int64_t disability_deduction = 0;  // 障害者控除, part of ⑲
    std::int64_t specified_relative = 0;    // 特定親族特別控除, part of ⑱
    bool under_23 = false;                  // a 扶養親族 under 23 at the year's end
};
// What one dependant gives, by age at 31 December and income. Needs a valid birth date.
[[nodiscard]] dependant_outcome dependant_deduction(const year_end_law& law,
                                                    const year_end_tables& tables,
                                                    const dependant_declaration& dependant);

// What the screen calls a spouse's or a dependant's outcome: "配偶者控除（老人控除対象配偶者）",
// "特定扶養親族" …
[[nodiscard]] const char* spouse_kind_text(spouse_kind kind);
[[nodiscard]] const char* dependant_kind_text(dependant_kind kind);

// 障害者控除 of one person: 270,000 (障害者), 400,000 (特別障害者), 750,000 (特別障害者 living
// with the employee: 同居特別障害者, for a spouse or dependant only).
[[nodiscard]] std::int64_t disability_deduction(disability_kind kind, bool living_together);

// ㉓ 算出所得税額 for ㉒ (a multiple of 1,000); nullopt when no band holds it.
[[nodiscard]] std::optional<std::int64_t> computed_tax(const std::vector<rate_band>& rates,
                                                       std::int64_t taxable);
// ㉖ 年調年税額: ㉕ × 102.1 %, rounded down to 100 yen.
[[nodiscard]] std::int64_t annual_tax_with_surtax(std::int64_t income_tax);

// --- the result -------------------------------------------------------------------------------

enum class year_end_outcome {
    adjusted,          // every box below is filled
    year_not_carried,  // the year is not 2025 or 2026: no figure at all
    pay_over_limit,    // ⑦ is over 20,000,000: not adjusted (⑦ and ⑧ only)
    refused,           // a declaration cannot be used as it stands (see note)
};

// One line of ⑲ or of the remarks: who, what, how much.
struct deduction_line {
    std::string whom;  // "本人", "配偶者", or the dependant's name
    std::string what;  // "特定扶養親族", "障害者", "寡婦" …
    std::int64_t amount = 0;
};

struct year_end_result {
    year_end_outcome outcome = year_end_outcome::refused;
    std::string note;  // why nothing was adjusted; empty when adjusted

    std::int64_t total_pay = 0;          // ⑦ 給与等の総額
    std::int64_t tax_withheld = 0;       // ⑧ 年間の徴収税額
    std::int64_t salary_income = 0;      // ⑨ 給与所得控除後の給与等の金額
    std::int64_t income_adjustment = 0;  // ⑩ 所得金額調整控除額
    std::int64_t adjusted_income = 0;    // ⑪ ⑨ − ⑩
    std::int64_t social_insurance = 0;   // ⑫ 社会保険料等 (給与等からの控除分)
    std::int64_t social_insurance_declared = 0;  // ⑬ 社会保険料 (申告分)
    std::int64_t small_business_mutual_aid = 0;  // ⑭ 小規模企業共済等掛金 (申告分)
    std::int64_t life_insurance = 0;             // ⑮ 生命保険料控除額
    std::int64_t earthquake = 0;                 // ⑯ 地震保険料控除額
    std::int64_t spouse = 0;                     // ⑰ 配偶者（特別）控除額
    std::int64_t specified_relative = 0;         // ⑱ 特定親族特別控除額
    std::int64_t dependants_and_others = 0;  // ⑲ 扶養控除額及び障害者等の控除額の合計額
    std::int64_t basic = 0;                  // ⑳ 基礎控除額
    std::int64_t deductions_total = 0;     // ㉑ 所得控除額の合計額
    std::int64_t taxable = 0;              // ㉒ 課税給与所得金額 (1,000円未満切捨て)
    std::int64_t computed_tax = 0;         // ㉓ 算出所得税額
    std::int64_t housing_loan_credit = 0;  // ㉔ 住宅借入金等特別控除額 (as declared)
    std::int64_t income_tax = 0;           // ㉕ 年調所得税額: max(0, ㉓ − ㉔)
    std::int64_t annual_tax = 0;           // ㉖ 年調年税額 (×102.1 %, 100円未満切捨て)
    std::int64_t difference = 0;           // ㉗ ㉖ − ⑧: below 0 refunded, above 0 collected

    // How the boxes came about, for the screen.
    std::int64_t total_income = 0;      // the employee's 合計所得金額: ⑪ + other income
    bool adjustment_qualifies = false;  // ⑩'s conditions other than pay are met
    life_insurance_detail life;
    spouse_outcome spouse_detail;
    std::vector<dependant_outcome> dependants;  // one for each declared dependant, in order
    std::vector<deduction_line> lines;          // the parts of ⑲
    std::int64_t housing_credit_unused = 0;     // ㉔ beyond ㉓, not given in the adjustment
    std::vector<std::string> remarks;           // a deduction declared but not given, and why

    [[nodiscard]] std::int64_t refund() const { return difference < 0 ? -difference : 0; }
    [[nodiscard]] std::int64_t shortfall() const { return difference > 0 ? difference : 0; }
};

// One box as the screen and the printed sheet show it.
struct year_end_box {
    const char* mark;     // "⑨"
    const char* caption;  // "給与所得控除後の給与等の金額"
    std::int64_t amount = 0;
};
// ⑦ to ㉗ in order, with the amounts of `r` (meaningful when adjusted).
[[nodiscard]] std::vector<year_end_box> boxes_of(const year_end_result& r);

// Why the declarations cannot be calculated as they stand, naming the field: an amount below 0
// or above largest_declared_amount, a birth date not entered or not a real day or after the
// year's end (the spouse's only when a spouse is declared). nullopt when all is usable.
[[nodiscard]] std::optional<std::string> check_declarations(const year_end_declarations& d);

// The year-end adjustment of `d` with the tables of its year, as the loader gives them
// (tables.year must be d.year). A year not carried, pay over 20,000,000 and a declaration that
// cannot be used answer with the outcome and a note instead of figures.
[[nodiscard]] year_end_result calculate_year_end(const year_end_declarations& d,
                                                 const year_end_tables& tables);
