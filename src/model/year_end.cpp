// The year-end adjustment, one function a step, in whole yen: integer arithmetic throughout,
// every rounding where the law puts it (⑩ and the insurance formulas up, ㉒ down to 1,000 yen,
// ㉖ down to 100 yen).
#include "model/year_end.h"

#include <algorithm>
#include <cassert>

#include "model/number_text.h"

// --- dates and names --------------------------------------------------------------------------

namespace {

// Gregorian leap rule: 2024 and 2000 are leap years, 1900 is not.
bool is_leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Takes month in 1..12 only, because it indexes the table with month - 1; is_valid_date checks the
// month before calling it.
int days_in_month(int year, int month) {
    constexpr std::array<int, 12> days{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && is_leap(year) ? 29 : days[static_cast<std::size_t>(month - 1)];
}

}  // namespace

// The day is tested last, so the && chain short-circuits and days_in_month is reached only with a
// month already known to be 1..12; 2025-02-29 fails, 2024-02-29 passes.
bool is_valid_date(calendar_date d) {
    return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= days_in_month(d.year, d.month);
}

// Empty means equal to a default-constructed calendar_date, and birth_problem tests this before
// validity so a blank entry gets its own message.
bool is_empty_date(calendar_date d) { return d == calendar_date{}; }

// Compares the birth date with 1 January of tax_year - age + 1, using calendar_date's ordering.
// For age 70 in 2025 the cutoff is 1956-01-01: a birth on 1956-01-01 counts as reached, one on
// 1956-01-02 does not.
bool has_reached_age(calendar_date birth, int age, int tax_year) {
    return birth <= calendar_date{tax_year - age + 1, 1, 1};
}

std::string name_key(std::string_view utf8) {
    constexpr std::string_view ideographic_space = "\u3000";
    std::string key;
    key.reserve(utf8.size());
    // The index is advanced by hand because the ideographic space is three bytes; substr near the
    // end just returns a shorter piece, so the comparison never reads past the input.
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == ' ') {
            ++i;
        } else if (utf8.substr(i, ideographic_space.size()) == ideographic_space) {
            i += ideographic_space.size();
        } else {
            key += utf8[i++];
        }
    }
    return key;
}

// Both the shop and the name must match after spaces are removed; any other difference, such as
// another width of letter, makes them different employees.
bool same_employee(std::string_view shop_a, std::string_view name_a, std::string_view shop_b,
                   std::string_view name_b) {
    return name_key(shop_a) == name_key(shop_b) && name_key(name_a) == name_key(name_b);
}

// --- the declarations -------------------------------------------------------------------------

const std::array<declared_amount, 18> declared_amounts{{
    {"給料・手当等の支給額", &year_end_declarations::pay},
    {"賞与等の支給額", &year_end_declarations::bonuses},
    {"給与・賞与から控除した社会保険料等", &year_end_declarations::social_insurance},
    {"給与・賞与から徴収した所得税", &year_end_declarations::tax_withheld},
    {"前職の給与等の支給額", &year_end_declarations::earlier_pay},
    {"前職の社会保険料等", &year_end_declarations::earlier_social_insurance},
    {"前職の徴収税額", &year_end_declarations::earlier_tax_withheld},
    {"給与所得以外の所得の見積額", &year_end_declarations::other_income},
    {"一般の生命保険料（新契約）", &year_end_declarations::life_general_new},
    {"一般の生命保険料（旧契約）", &year_end_declarations::life_general_old},
    {"介護医療保険料", &year_end_declarations::life_care_medical},
    {"個人年金保険料（新契約）", &year_end_declarations::life_pension_new},
    {"個人年金保険料（旧契約）", &year_end_declarations::life_pension_old},
    {"地震保険料", &year_end_declarations::earthquake},
    {"旧長期損害保険料", &year_end_declarations::old_long_term_damage},
    {"申告による社会保険料", &year_end_declarations::social_insurance_declared},
    {"小規模企業共済等掛金", &year_end_declarations::small_business_mutual_aid},
    {"住宅借入金等特別控除額", &year_end_declarations::housing_loan_credit},
}};

// --- the law of each year ---------------------------------------------------------------------

std::optional<year_end_law> year_end_law_of(int year) {
    // 令和7年度改正 (in force 2025-12-01, for the whole of 令和7年分) and 令和8年度改正 (in force
    // 2026-12-01, for the whole of 令和8年分, settled at this year-end).
    if (year == 2025)
        return year_end_law{2025, 651'000, 650'000, 1'900'000, 580'000, 850'000, false};
    if (year == 2026)
        return year_end_law{2026, 741'000, 740'000, 2'191'000, 620'000, 890'000, true};
    // Any other year gives nullopt, which calculate_year_end turns into year_not_carried before
    // any table is touched.
    return std::nullopt;
}

// Must list the same years that year_end_law_of accepts, since year_not_carried_text tells the
// user these are the years that can be calculated.
std::vector<int> year_end_years() { return {2025, 2026}; }

std::string year_not_carried_text(int year) {
    std::string text = std::to_string(year) +
                       "年分の年末調整は、このプログラムでは計算できません。" + "計算できるのは";
    const std::vector<int> years = year_end_years();
    for (std::size_t i = 0; i < years.size(); ++i) {
        // Joins the years with "と", giving "2025年（令和7年）分と2026年（令和8年）分" for the two years listed.
        if (i > 0) text += "と";
        // Subtracting 2018 gives the 令和 year: 2025 becomes 令和7年.
        text += std::to_string(years[i]) + "年（令和" + std::to_string(years[i] - 2018) + "年）分";
    }
    return text + "です。";
}

// --- the steps --------------------------------------------------------------------------------

namespace {

// Rules the same in both years carried.
constexpr std::int64_t adjustment_from = 8'500'000;  // ⑩: pay over this
constexpr std::int64_t adjustment_to = 10'000'000;   // ⑩: counted up to this
// Steps for premium_deduction: each kind of premium is deducted in full up to one step and is
// capped at twice the step.
constexpr std::int64_t new_contract_step = 20'000;
constexpr std::int64_t old_contract_step = 25'000;
constexpr std::int64_t special_contract_step = 30'000;
// Cap on ⑮ as a whole, the sum of the general, care-medical and pension parts.
constexpr std::int64_t life_insurance_cap = 120'000;
constexpr std::int64_t earthquake_cap = 50'000;
// Columns of the spouse tables by the employee's own 合計所得金額. Incomes up to 9,000,000 use column 0,
// up to 9,500,000 column 1 and up to 10,000,000 column 2; above that spouse_deduction reaches
// column 3 and gives nothing.
constexpr std::int64_t spouse_own_income_columns[] = {9'000'000, 9'500'000, 10'000'000};
constexpr std::int64_t general_dependant = 380'000;
constexpr std::int64_t specified_dependant = 630'000;
constexpr std::int64_t elderly_dependant = 480'000;
constexpr std::int64_t elderly_living_with = 580'000;
constexpr std::int64_t disabled = 270'000;
constexpr std::int64_t specially_disabled = 400'000;
constexpr std::int64_t specially_disabled_living_with = 750'000;
constexpr std::int64_t widow_amount = 270'000;
constexpr std::int64_t single_parent_amount = 350'000;
constexpr std::int64_t widow_income_limit = 5'000'000;
constexpr std::int64_t working_student_amount = 270'000;
constexpr std::int64_t working_student_other_income_limit = 100'000;

// a / b rounded up, for a ≥ 0 and b > 0.
std::int64_t up(std::int64_t a, std::int64_t b) { return (a + b - 1) / b; }

// The first band of bands without gap, in order, whose upper end holds `amount`.
template <class Band>
const Band* band_of(const std::vector<Band>& bands, std::int64_t amount) {
    // Requires bands in ascending order of upto. An amount above the last upto yields nullptr,
    // which callers treat as no band found.
    for (const Band& b : bands)
        if (amount <= b.upto) return &b;
    return nullptr;
}
// Non-template overload chosen for income_band vectors: a band without upto is open-ended and
// matches any amount, so a list ending in such a band never yields nullptr.
const income_band* band_of(const std::vector<income_band>& bands, std::int64_t amount) {
    for (const income_band& b : bands)
        if (!b.upto || amount <= *b.upto) return &b;
    return nullptr;
}

// The deduction of one kind with new and old contracts: the old ones alone, or both together up
// to the new contracts' cap, whichever is larger.
std::int64_t new_and_old(std::int64_t new_premium, std::int64_t old_premium,
                         std::int64_t new_step) {
    // Example with step 20,000: a new premium of 100,000 gives 40,000, an old premium of 10,000
    // gives 10,000, and the sum capped at 40,000 wins. An old premium of 200,000 alone gives
    // 50,000, which beats the capped 40,000.
    const std::int64_t by_new = premium_deduction(new_premium, new_step);
    const std::int64_t by_old = premium_deduction(old_premium, old_contract_step);
    return std::max(by_old, std::min(by_new + by_old, 2 * new_step));
}

}  // namespace

std::int64_t salary_income(const year_end_law& law, const year_end_tables& tables,
                           std::int64_t pay) {
    // Precondition; calculate_year_end also refuses empty tables at run time, so builds without
    // asserts still never reach front() on an empty table.
    assert(!tables.salary.empty());
    // Pays below zero_below give no salary income; from there up to the first table row, pay less
    // minimum_deduction.
    if (pay < law.zero_below) return 0;
    if (pay < tables.salary.front().from) return pay - law.minimum_deduction;
    // In the table's range, upper_bound finds the first row whose from exceeds pay, and the row
    // before it is the one holding pay. It always exists because pay is at least front().from
    // here. Rows must be sorted by from.
    if (pay < salary_table_to) {
        auto after =
            std::upper_bound(tables.salary.begin(), tables.salary.end(), pay,
                             [](std::int64_t p, const salary_row& r) { return p < r.from; });
        return std::prev(after)->amount;
    }
    // Example: pay 7,000,000 gives 6,300,000 - 1,100,000 = 5,200,000. Pay is non-negative, so
    // integer division drops the fraction downward.
    if (pay < 8'500'000) return pay * 9 / 10 - 1'100'000;  // the fraction below 1 yen dropped
    // Example: pay 9,000,000 gives 7,050,000.
    return pay - 1'950'000;
}

// Pay 9,000,000 gives (9,000,000 - 8,500,000) / 10 = 50,000. Pay above 10,000,000 is counted as
// 10,000,000, so the most is 150,000. Pay 8,500,005 gives 5 / 10 rounded up, which is 1.
std::int64_t income_adjustment(std::int64_t pay, bool qualifies) {
    if (!qualifies || pay <= adjustment_from) return 0;
    return up(std::min(pay, adjustment_to) - adjustment_from, 10);
}

// Example with step 20,000: 30,000 gives 15,000 + 10,000 = 25,000, and 60,000 gives 15,000 +
// 20,000 = 35,000. Anything over 80,000 gives 40,000. The pieces meet at the breakpoints, since
// 40,000 gives 30,000 by either formula. Negative premiums are rejected earlier by
// check_declarations.
std::int64_t premium_deduction(std::int64_t premium, std::int64_t step) {
    if (premium <= step) return premium;
    if (premium <= 2 * step) return up(premium, 2) + step / 2;
    if (premium <= 4 * step) return up(premium, 4) + step;
    return 2 * step;
}

life_insurance_detail life_insurance_deduction(const year_end_declarations& d, bool special) {
    life_insurance_detail l;
    // The flag is shown only when a new general premium exists. With none, the larger step cannot
    // change the result, because new_and_old's max then picks the old-contract deduction alone.
    l.special = special && d.life_general_new > 0;
    // With the special step of 30,000 a new general premium of 150,000 reaches the cap of 60,000
    // instead of 40,000.
    l.general = new_and_old(d.life_general_new, d.life_general_old,
                            special ? special_contract_step : new_contract_step);
    l.care_medical = premium_deduction(d.life_care_medical, new_contract_step);
    l.pension = new_and_old(d.life_pension_new, d.life_pension_old, new_contract_step);
    l.deduction = std::min(l.general + l.care_medical + l.pension, life_insurance_cap);
    return l;
}

std::int64_t earthquake_deduction(const year_end_declarations& d) {
    const std::int64_t p = d.old_long_term_damage;
    // Old long-term premiums: 15,000 gives 7,500 + 5,000 = 12,500, and anything over 20,000 gives
    // 15,000.
    const std::int64_t old_long_term = p <= 10'000 ? p : p <= 20'000 ? up(p, 2) + 5'000 : 15'000;
    // The earthquake premium is capped alone and the total is capped again: 45,000 plus 12,500
    // becomes 50,000.
    return std::min(std::min(d.earthquake, earthquake_cap) + old_long_term, earthquake_cap);
}

std::int64_t basic_deduction(const year_end_tables& tables, std::int64_t total_income) {
    const income_band* band = band_of(tables.basic, total_income);
    // No matching band, as when the income is above every bounded band, gives a basic deduction of
    // 0.
    return band ? band->amount : 0;
}

spouse_outcome spouse_deduction(const year_end_law& law, const year_end_tables& tables,
                                const spouse_declaration& spouse, std::int64_t own_total_income) {
    spouse_outcome o;
    // An undeclared spouse leaves the outcome as default-constructed, with no amount.
    if (!spouse.declared) return o;
    // Set before the own-income test, so it survives the own_income_over return. relatives_lines
    // reads it to grant the spouse's disability deduction even when ⑰ gives nothing.
    o.same_household = spouse.income <= law.income_limit;
    std::size_t column = 0;
    while (column < 3 && own_total_income > spouse_own_income_columns[column]) ++column;
    if (column == 3) {
        o.kind = spouse_kind::own_income_over;
        return o;
    }
    if (o.same_household) {
        const bool elderly = has_reached_age(spouse.birth, 70, law.year);
        o.kind = elderly ? spouse_kind::elderly : spouse_kind::general;
        o.amount = (elderly ? tables.spouse.elderly : tables.spouse.general).amount[column];
        return o;
    }
    // A spouse above income_limit falls to the 配偶者特別控除 bands by the spouse's own income. Past the
    // last band, the spouse is spouse_income_over with 0.
    const spouse_band* band = band_of(tables.spouse.special, spouse.income);
    o.kind = band ? spouse_kind::special : spouse_kind::spouse_income_over;
    o.amount = band ? band->amount[column] : 0;
    return o;
}

dependant_outcome dependant_deduction(const year_end_law& law, const year_end_tables& tables,
                                      const dependant_declaration& dependant) {
    dependant_outcome o;
    auto reached = [&](int age) { return has_reached_age(dependant.birth, age, law.year); };
    const bool nineteen_to_22 = reached(19) && !reached(23);
    // Above income_limit only a 19-to-22-year-old can get anything, and only from a band with a
    // positive amount. This branch returns before under_23 and the disability deduction are set.
    if (dependant.income > law.income_limit) {
        const income_band* band =
            nineteen_to_22 ? band_of(tables.specified_relative, dependant.income) : nullptr;
        if (band && band->amount > 0) {
            o.kind = dependant_kind::specified_relative;
            o.specified_relative = band->amount;
        }
        return o;
    }
    o.under_23 = !reached(23);
    o.disability_deduction = disability_deduction(dependant.disability, dependant.living_together);
    // Branch order matters: a dependant aged 19 to 22 is specified before the age-70 test. An
    // under-16 dependant gets no dependant deduction but keeps any disability deduction set above.
    if (!reached(16)) {
        o.kind = dependant_kind::under_16;
    } else if (nineteen_to_22) {
        o.kind = dependant_kind::specified;
        o.dependant_deduction = specified_dependant;
    } else if (reached(70)) {
        // The higher amount needs both lineal_ascendant and living_together; either alone gives
        // the plain elderly amount.
        const bool with = dependant.lineal_ascendant && dependant.living_together;
        o.kind = with ? dependant_kind::elderly_living_with : dependant_kind::elderly;
        o.dependant_deduction = with ? elderly_living_with : elderly_dependant;
    } else {
        o.kind = dependant_kind::general;
        o.dependant_deduction = general_dependant;
    }
    return o;
}

const char* spouse_kind_text(spouse_kind kind) {
    switch (kind) {
        case spouse_kind::none:
            return "配偶者なし";
        case spouse_kind::general:
            return "配偶者控除（一般の控除対象配偶者）";
        case spouse_kind::elderly:
            return "配偶者控除（老人控除対象配偶者）";
        case spouse_kind::special:
            return "配偶者特別控除";
        case spouse_kind::own_income_over:
            return "対象外（本人の合計所得金額が1,000万円超）";
        case spouse_kind::spouse_income_over:
            return "対象外（配偶者の合計所得金額が控除の限度を超える）";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* dependant_kind_text(dependant_kind kind) {
    switch (kind) {
        case dependant_kind::under_16:
            return "年少扶養親族（16歳未満）";
        case dependant_kind::general:
            return "一般の控除対象扶養親族";
        case dependant_kind::specified:
            return "特定扶養親族";
        case dependant_kind::elderly:
            return "老人扶養親族";
        case dependant_kind::elderly_living_with:
            return "老人扶養親族（同居老親等）";
        case dependant_kind::specified_relative:
            return "特定親族";
        case dependant_kind::not_dependant:
            return "対象外";
    }
    return "";
}

std::int64_t disability_deduction(disability_kind kind, bool living_together) {
    switch (kind) {
        case disability_kind::none:
            return 0;
        case disability_kind::ordinary:
            return disabled;
        case disability_kind::special:
            return living_together ? specially_disabled_living_with : specially_disabled;
    }
    return 0;
}

std::optional<std::int64_t> computed_tax(const std::vector<rate_band>& rates,
                                         std::int64_t taxable) {
    // A taxable amount above every band yields nullopt, which tax_steps reports as a refusal.
    const rate_band* band = band_of(rates, taxable);
    if (!band) return std::nullopt;
    // Example with a band of 20 percent and subtract 427,500: taxable 5,000,000 gives 1,000,000 -
    // 427,500 = 572,500. Taxable is a multiple of 1,000, so the percentage divides exactly.
    return taxable * band->rate_percent / 100 - band->subtract;
}

std::int64_t annual_tax_with_surtax(std::int64_t income_tax) {
    // Multiplies by 1021 and drops everything below 100 yen in one integer division: 572,500 gives
    // 584,522,500 / 100,000 = 5,845, then 584,500.
    return income_tax * 1021 / 100'000 * 100;
}

// --- checking the declarations ----------------------------------------------------------------

namespace {

// `what` as the message names it: "「地震保険料」", "配偶者の合計所得金額".
std::optional<std::string> amount_problem(std::int64_t amount, const std::string& what) {
    if (amount < 0) return what + "が負の数です。";
    // Bounds every amount by largest_declared_amount, which keeps the sums and products later on
    // within int64.
    if (amount > largest_declared_amount) return what + "が大きすぎます。";
    return std::nullopt;
}

std::optional<std::string> birth_problem(calendar_date birth, int year, const std::string& whose) {
    // Blank is tested first so it gets its own message instead of the invalid-date one.
    if (is_empty_date(birth)) return whose + "の生年月日が入力されていません。";
    if (!is_valid_date(birth)) return whose + "の生年月日が正しい日付ではありません。";
    // A birth after 31 December of the tax year is refused, because has_reached_age and the age
    // bands assume a person born by year end.
    if (birth > calendar_date{year, 12, 31})
        return whose + "の生年月日が" + std::to_string(year) + "年の年末より後です。";
    return std::nullopt;
}

// "扶養親族「山田花子」", or "2人目の扶養親族" for a dependant without a name.
std::string dependant_named(const dependant_declaration& dep, std::size_t index) {
    // A name of only spaces counts as no name, because the test uses name_key. The first unnamed
    // dependant becomes "1人目の扶養親族".
    if (!name_key(dep.name).empty()) return "扶養親族「" + dep.name + "」";
    return std::to_string(index + 1) + "人目の扶養親族";
}

std::string dependant_whom(const dependant_declaration& dep, std::size_t index) {
    // Short form for lines and remarks: the first unnamed dependant becomes "扶養親族1".
    if (!name_key(dep.name).empty()) return dep.name;
    return "扶養親族" + std::to_string(index + 1);
}

}  // namespace

// Returns the first problem only. The order is the 18 amounts in declared_amounts order, then the
// spouse, then each dependant in turn; d.*a.value reads the field through the table's pointer to
// member.
std::optional<std::string> check_declarations(const year_end_declarations& d) {
    for (const declared_amount& a : declared_amounts)
        if (auto p = amount_problem(d.*a.value, "「" + std::string(a.caption) + "」")) return p;
    // The spouse's income and birth are checked only when a spouse is declared, so blank spouse
    // fields do not block anyone else.
    if (d.spouse.declared) {
        if (auto p = amount_problem(d.spouse.income, "配偶者の合計所得金額")) return p;
        if (auto p = birth_problem(d.spouse.birth, d.year, "配偶者")) return p;
    }
    for (std::size_t i = 0; i < d.dependants.size(); ++i) {
        const dependant_declaration& dep = d.dependants[i];
        const std::string who = dependant_named(dep, i);
        if (auto p = amount_problem(dep.income, who + "の合計所得金額")) return p;
        if (auto p = birth_problem(dep.birth, d.year, who)) return p;
    }
    return std::nullopt;
}

// --- the calculation --------------------------------------------------------------------------

namespace {

// Every other field keeps its default, so boxes_of on such a result shows defaults.
year_end_result not_adjusted(year_end_outcome outcome, std::string note) {
    year_end_result r;
    r.outcome = outcome;
    r.note = std::move(note);
    return r;
}

// ⑩'s conditions other than pay: the employee a 特別障害者, a 扶養親族 under 23, or a
// 同一生計配偶者 or 扶養親族 who is a 特別障害者.
bool adjustment_qualifies(const year_end_declarations& d, const year_end_result& r) {
    // Needs r.dependants filled in the same order as d.dependants and
    // r.spouse_detail.same_household already set; income_steps does both before calling.
    if (d.own_disability == disability_kind::special) return true;
    if (r.spouse_detail.same_household && d.spouse.disability == disability_kind::special)
        return true;
    for (std::size_t i = 0; i < d.dependants.size(); ++i) {
        const dependant_outcome& o = r.dependants[i];
        // Dependants over the income limit do not count toward ⑩, even when they are under 23 or
        // specially disabled.
        const bool is_dependant =
            o.kind != dependant_kind::specified_relative && o.kind != dependant_kind::not_dependant;
        if (is_dependant && (o.under_23 || d.dependants[i].disability == disability_kind::special))
            return true;
    }
    return false;
}

// ⑨ ⑩ ⑪ and the employee's 合計所得金額. The spouse's outcome is worked out here only for
// ⑩'s conditions; ⑰ comes again once the employee's income is known.
void income_steps(const year_end_law& law, const year_end_tables& tables,
                  const year_end_declarations& d, year_end_result& r) {
    // Dependants are classified first because ⑩'s conditions need their ages and kinds.
    for (const dependant_declaration& dep : d.dependants)
        r.dependants.push_back(dependant_deduction(law, tables, dep));
    // Only same_household is filled here; deduction_steps later replaces the whole spouse_detail
    // from spouse_deduction.
    r.spouse_detail.same_household = d.spouse.declared && d.spouse.income <= law.income_limit;
    r.adjustment_qualifies = adjustment_qualifies(d, r);
    r.salary_income = salary_income(law, tables, r.total_pay);
    r.income_adjustment = income_adjustment(r.total_pay, r.adjustment_qualifies);
    // ⑪ is what tax_steps taxes; total_income adds other_income only for the income tests on
    // deductions.
    r.adjusted_income = r.salary_income - r.income_adjustment;
    r.total_income = r.adjusted_income + d.other_income;
}

const char* disability_text(disability_kind kind, bool living_together) {
    // Callers pass only a kind other than none, so the fallback text is the ordinary 障害者.
    if (kind == disability_kind::special) return living_together ? "同居特別障害者" : "特別障害者";
    return "障害者";
}

// One dependant's parts of ⑲, or a remark when the dependant's income leaves nothing.
void dependant_lines(const year_end_law& law, const dependant_declaration& dep,
                     const dependant_outcome& o, const std::string& whom, year_end_result& r) {
    // Each deduction is its own line, so one dependant can give two lines, and the sum in
    // deduction_steps picks up both.
    if (o.dependant_deduction > 0)
        r.lines.push_back({whom, dependant_kind_text(o.kind), o.dependant_deduction});
    if (o.disability_deduction > 0)
        r.lines.push_back(
            {whom, disability_text(dep.disability, dep.living_together), o.disability_deduction});
    if (o.kind == dependant_kind::not_dependant)
        r.remarks.push_back(whom + ": 合計所得金額が" + grouped_number(law.income_limit) +
                            "円を超えるため、扶養控除" +
                            (dep.disability != disability_kind::none ? "と障害者控除" : "") +
                            "の対象になりません。");
    else if (o.kind == dependant_kind::specified_relative &&
             dep.disability != disability_kind::none)
        r.remarks.push_back(whom + ": 合計所得金額が" + grouped_number(law.income_limit) +
                            "円を超えるため、障害者控除の対象になりません。");
}

// The parts of ⑲ from the dependants and the spouse's disability.
void relatives_lines(const year_end_law& law, const year_end_declarations& d, year_end_result& r) {
    for (std::size_t i = 0; i < d.dependants.size(); ++i)
        dependant_lines(law, d.dependants[i], r.dependants[i], dependant_whom(d.dependants[i], i),
                        r);
    // The spouse's disability counts only for a same-household spouse; a spouse above the limit
    // gets a remark instead.
    if (!d.spouse.declared || d.spouse.disability == disability_kind::none) return;
    if (r.spouse_detail.same_household)
        r.lines.push_back({"配偶者", disability_text(d.spouse.disability, d.spouse.living_together),
                           disability_deduction(d.spouse.disability, d.spouse.living_together)});
    else
        r.remarks.push_back("配偶者: 合計所得金額が" + grouped_number(law.income_limit) +
                            "円を超えるため、障害者控除の対象になりません。");
}

// The employee's own parts of ⑲: 障害者, 寡婦 or ひとり親, 勤労学生, each by its conditions on the
// employee's 合計所得金額.
void own_lines(const year_end_law& law, const year_end_declarations& d, year_end_result& r) {
    // The employee's own disability never uses the living-together amount.
    if (d.own_disability != disability_kind::none)
        r.lines.push_back({"本人", disability_text(d.own_disability, false),
                           disability_deduction(d.own_disability, false)});
    if (d.widow != widow_kind::none) {
        const bool widow = d.widow == widow_kind::widow;
        const char* what = widow ? "寡婦" : "ひとり親";
        // Example: a 寡婦 with 合計所得金額 5,000,000 gets 270,000; at 5,000,001 only the remark is added.
        if (r.total_income <= widow_income_limit)
            r.lines.push_back({"本人", what, widow ? widow_amount : single_parent_amount});
        else
            r.remarks.push_back(std::string("本人: 合計所得金額が") +
                                grouped_number(widow_income_limit) + "円を超えるため、" + what +
                                "控除は受けられません。");
    }
    if (d.working_student) {
        // Both limits must hold; the remark names both, because it does not say which one failed.
        if (r.total_income <= law.working_student_limit &&
            d.other_income <= working_student_other_income_limit)
            r.lines.push_back({"本人", "勤労学生", working_student_amount});
        else
            r.remarks.push_back("本人: 合計所得金額が" + grouped_number(law.working_student_limit) +
                                "円を超えるか給与所得以外の所得が" +
                                grouped_number(working_student_other_income_limit) +
                                "円を超えるため、勤労学生控除は受けられません。");
    }
}

// ⑫ to ㉑.
void deduction_steps(const year_end_law& law, const year_end_tables& tables,
                     const year_end_declarations& d, year_end_result& r) {
    r.social_insurance = d.social_insurance + d.earlier_social_insurance;
    r.social_insurance_declared = d.social_insurance_declared;
    r.small_business_mutual_aid = d.small_business_mutual_aid;
    // ⑮'s special step needs the law's flag and at least one dependant flagged under 23.
    const bool under_23 = std::any_of(r.dependants.begin(), r.dependants.end(),
                                      [](const dependant_outcome& o) { return o.under_23; });
    r.life = life_insurance_deduction(d, law.life_insurance_special && under_23);
    r.life_insurance = r.life.deduction;
    r.earthquake = earthquake_deduction(d);
    // Recomputed now that total_income is known, replacing the partial outcome from income_steps.
    r.spouse_detail = spouse_deduction(law, tables, d.spouse, r.total_income);
    r.spouse = r.spouse_detail.amount;
    for (const dependant_outcome& o : r.dependants) r.specified_relative += o.specified_relative;
    relatives_lines(law, d, r);
    own_lines(law, d, r);
    // Must run after relatives_lines and own_lines, since ⑲ is the sum of every line they add.
    for (const deduction_line& l : r.lines) r.dependants_and_others += l.amount;
    r.basic = basic_deduction(tables, r.total_income);
    r.deductions_total = r.social_insurance + r.social_insurance_declared +
                         r.small_business_mutual_aid + r.life_insurance + r.earthquake + r.spouse +
                         r.specified_relative + r.dependants_and_others + r.basic;
}

// A remark on a spouse declared for nothing.
void spouse_remark(year_end_result& r) {
    if (r.spouse_detail.kind == spouse_kind::own_income_over)
        r.remarks.push_back("配偶者: 本人の合計所得金額が" +
                            grouped_number(spouse_own_income_columns[2]) +
                            "円を超えるため、配偶者控除・配偶者特別控除は受けられません。");
    else if (r.spouse_detail.kind == spouse_kind::spouse_income_over)
        r.remarks.push_back(
            "配偶者: 合計所得金額が控除の限度を超えるため、配偶者特別控除は受けられません。");
}

// ㉒ to ㉗. False when the 速算表 holds no band for ㉒.
bool tax_steps(const year_end_tables& tables, const year_end_declarations& d, year_end_result& r) {
    // Deducts from ⑪ and truncates to 1,000 yen: 5,200,000 - 1,234,567 = 3,965,433 gives
    // 3,965,000. Deductions above income give 0.
    r.taxable = std::max<std::int64_t>(0, r.adjusted_income - r.deductions_total) / 1000 * 1000;
    const std::optional<std::int64_t> tax = computed_tax(tables.rates, r.taxable);
    if (!tax) return false;
    r.computed_tax = *tax;
    r.housing_loan_credit = d.housing_loan_credit;
    // The housing loan credit cannot take ㉕ below zero; the part it cannot use is kept apart and
    // reported.
    r.income_tax = std::max<std::int64_t>(0, r.computed_tax - r.housing_loan_credit);
    r.housing_credit_unused = std::max<std::int64_t>(0, r.housing_loan_credit - r.computed_tax);
    if (r.housing_credit_unused > 0)
        r.remarks.push_back("住宅借入金等特別控除額のうち" +
                            grouped_number(r.housing_credit_unused) +
                            "円は、算出所得税額を超えるため年末調整では控除されません。");
    r.annual_tax = annual_tax_with_surtax(r.income_tax);
    // Positive means tax still owed, negative means tax to refund.
    r.difference = r.annual_tax - r.tax_withheld;
    return true;
}

}  // namespace

// Checks run in order: the year has a law, the tables match the year, the declarations are sound,
// and pay is within the limit. Only then do the steps run, each reading fields the earlier ones
// filled.
year_end_result calculate_year_end(const year_end_declarations& d, const year_end_tables& tables) {
    const std::optional<year_end_law> law = year_end_law_of(d.year);
    if (!law)
        return not_adjusted(year_end_outcome::year_not_carried, year_not_carried_text(d.year));
    assert(tables.year == d.year && !tables.salary.empty() && !tables.rates.empty());
    // Repeats the assert's test so release builds refuse instead of reading empty tables.
    if (tables.year != d.year || tables.salary.empty() || tables.rates.empty())
        return not_adjusted(year_end_outcome::refused,
                            std::to_string(d.year) + "年分の表が読み込まれていません。");
    if (const std::optional<std::string> problem = check_declarations(d))
        return not_adjusted(year_end_outcome::refused, *problem);
    year_end_result r;
    r.total_pay = d.pay + d.bonuses + d.earlier_pay;
    r.tax_withheld = d.tax_withheld + d.earlier_tax_withheld;
    // This result keeps ⑦ and ⑧ filled, unlike not_adjusted, while every later box stays at its
    // default.
    if (r.total_pay > year_end_pay_limit) {
        r.outcome = year_end_outcome::pay_over_limit;
        r.note = "給与等の総額が" + grouped_number(year_end_pay_limit) +
                 "円を超えるため、年末調整の対象になりません。";
        return r;
    }
    income_steps(*law, tables, d, r);
    deduction_steps(*law, tables, d, r);
    spouse_remark(r);
    // On failure the partly filled result is dropped and a bare refusal is returned.
    if (!tax_steps(tables, d, r))
        return not_adjusted(year_end_outcome::refused,
                            "課税給与所得金額が算出所得税額の速算表にありません。");
    r.outcome = year_end_outcome::adjusted;
    return r;
}

// Boxes in the form's order ⑦ to ㉗, each paired with the result field that holds its amount.
std::vector<year_end_box> boxes_of(const year_end_result& r) {
    return {
        {"⑦", "給与等の総額", r.total_pay},
        {"⑧", "年間の徴収税額", r.tax_withheld},
        {"⑨", "給与所得控除後の給与等の金額", r.salary_income},
        {"⑩", "所得金額調整控除額", r.income_adjustment},
        {"⑪", "給与所得控除後の給与等の金額（調整控除後）", r.adjusted_income},
        {"⑫", "社会保険料等控除額（給与等からの控除分）", r.social_insurance},
        {"⑬", "社会保険料控除額（申告による分）", r.social_insurance_declared},
        {"⑭", "小規模企業共済等掛金控除額（申告による分）", r.small_business_mutual_aid},
        {"⑮", "生命保険料控除額", r.life_insurance},
        {"⑯", "地震保険料控除額", r.earthquake},
        {"⑰", "配偶者（特別）控除額", r.spouse},
        {"⑱", "特定親族特別控除額", r.specified_relative},
        {"⑲", "扶養控除額及び障害者等の控除額の合計額", r.dependants_and_others},
        {"⑳", "基礎控除額", r.basic},
        {"㉑", "所得控除額の合計額", r.deductions_total},
        {"㉒", "課税給与所得金額（1,000円未満切捨て）", r.taxable},
        {"㉓", "算出所得税額", r.computed_tax},
        {"㉔", "住宅借入金等特別控除額", r.housing_loan_credit},
        {"㉕", "年調所得税額", r.income_tax},
        {"㉖", "年調年税額（102.1%、100円未満切捨て）", r.annual_tax},
        {"㉗", "差引超過額又は不足額", r.difference},
    };
}
