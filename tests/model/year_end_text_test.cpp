// Amounts and birth dates as a shop owner types them, and the year's CSV text.
#include "model/year_end_text.h"

#include <gtest/gtest.h>

TEST(year_end_text, amounts_as_typed) {
    struct row {
        const char* typed;
        std::optional<std::int64_t> expected;
    };
    // Blank text reads as 0. Full-width digits, commas, spaces and a trailing 円 are accepted.
    // Anything above 999,999,999,999, signed, fractional or carrying other words gives no value.
    const row rows[] = {
        {"", 0},
        {"  ", 0},
        {"1386102", 1'386'102},
        {"1,386,102", 1'386'102},
        {"１，３８６，１０２", 1'386'102},  // full-width, as an input method types
        {"156670円", 156'670},
        {" 80 000 ", 80'000},
        {"0", 0},
        {"000120", 120},
        {"999999999999", 999'999'999'999},
        {"1000000000000", std::nullopt},  // beyond the largest amount
        {"-5000", std::nullopt},          // no negative declarations
        {"1000.5", std::nullopt},         // whole yen only
        {"2万", std::nullopt},
        {"未定", std::nullopt},
        {"円", std::nullopt},
    };
    // Streaming the typed text names the failing row in the report.
    for (const row& r : rows) EXPECT_EQ(read_yen(r.typed), r.expected) << r.typed;
}

TEST(year_end_text, birth_dates_by_the_calendar_and_by_the_era) {
    struct row {
        const char* typed;
        std::optional<calendar_date> expected;
    };
    // An era year adds to the year before the era's first. For example, 昭和55 is 1925 + 55 = 1980,
    // 令和8 is 2018 + 8 = 2026, and 元年 counts as year 1.
    const row rows[] = {
        {"", calendar_date{}},
        {"1980/4/1", calendar_date{1980, 4, 1}},
        {"1980-04-01", calendar_date{1980, 4, 1}},
        {"1980.4.1", calendar_date{1980, 4, 1}},
        {"１９８０年４月１日", calendar_date{1980, 4, 1}},
        {"昭和55年4月1日", calendar_date{1980, 4, 1}},
        {"S55.4.1", calendar_date{1980, 4, 1}},
        {"s55/4/1", calendar_date{1980, 4, 1}},
        {"平成20年1月1日", calendar_date{2008, 1, 1}},
        {"H20.1.2", calendar_date{2008, 1, 2}},
        {"令和元年5月1日", calendar_date{2019, 5, 1}},
        {"R8.12.31", calendar_date{2026, 12, 31}},
        {"大正15年3月3日", calendar_date{1926, 3, 3}},
        {"2008 / 1 / 1", calendar_date{2008, 1, 1}},
        {"2023/2/29", std::nullopt},  // not a real day
        {"1980/4", std::nullopt},
        {"1980年4/1", std::nullopt},  // separators of two kinds
        {"80/4/1", std::nullopt},     // a two-digit year of the calendar
        {"昭和/4/1", std::nullopt},
        {"X55.4.1", std::nullopt},
        {"1980/4/1 頃", std::nullopt},
    };
    for (const row& r : rows) EXPECT_EQ(read_birth_date(r.typed), r.expected) << r.typed;
}

TEST(year_end_text, dates_written_back_read_the_same) {
    // Each date, the empty one included, must read back unchanged from both the calendar and the
    // era text.
    for (const calendar_date d : {calendar_date{1980, 4, 1}, calendar_date{2008, 12, 31},
                                  calendar_date{1926, 12, 25}, calendar_date{}}) {
        EXPECT_EQ(read_birth_date(birth_date_text(d)), d) << birth_date_text(d);
        EXPECT_EQ(read_birth_date(era_date_text(d)), d) << era_date_text(d);
    }
    // The pairs sit on each side of an era change: 1989-01-07 is the last 昭和 day and 1989-01-08 is
    // 平成元年.
    EXPECT_EQ(era_date_text({1989, 1, 7}), "昭和64年1月7日");
    EXPECT_EQ(era_date_text({1989, 1, 8}), "平成元年1月8日");
    EXPECT_EQ(era_date_text({2019, 4, 30}), "平成31年4月30日");
    EXPECT_EQ(era_date_text({2019, 5, 1}), "令和元年5月1日");
    EXPECT_EQ(tax_year_text(2026), "令和8年分（2026年）");
    EXPECT_EQ(tax_year_text(2024), "令和6年分（2024年）");
}

TEST(year_end_text, the_csv_quotes_what_a_spreadsheet_would_split) {
    year_end_result adjusted;
    adjusted.outcome = year_end_outcome::adjusted;
    adjusted.total_pay = 3'000'000;
    adjusted.difference = -1'234;
    // The over-limit row leaves every calculated column empty rather than zero, so only its pay,
    // tax withheld and note appear.
    year_end_result over;
    over.outcome = year_end_outcome::pay_over_limit;
    over.total_pay = 25'000'000;
    over.tax_withheld = 3'000'000;
    over.note = "給与等の総額が2,000万円を超えるため、年末調整の対象になりません。";
    // The first employee's name holds a comma and quotes, so it must come out quoted with each
    // inner quote doubled.
    const std::string csv =
        year_end_csv({{"佐藤商店", "山田, \"太郎\"", adjusted}, {"佐藤商店", "鈴木 一郎", over}});
    // The text begins with the three-byte UTF-8 byte order mark, so splitting into lines starts
    // after it.
    ASSERT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    std::vector<std::string> lines;
    // Lines are cut only at CRLF, so text after the last CRLF is never collected; the check on the
    // final byte below makes sure nothing trails.
    for (std::size_t from = 3, end; (end = csv.find("\r\n", from)) != std::string::npos;
         from = end + 2)
        lines.push_back(csv.substr(from, end - from));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("店名,氏名,⑦給与等の総額,⑧年間の徴収税額,", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find(",㉗差引超過額又は不足額,還付額,徴収額,備考"), std::string::npos)
        << lines[0];
    EXPECT_NE(lines[0].find(",\"㉒課税給与所得金額（1,000円未満切捨て）\","), std::string::npos)
        << "a caption with a comma is quoted";
    // The adjusted row writes unset amounts as 0; a difference of -1234 shows as -1234, then 1234
    // under 還付額 and 0 under 徴収額.
    EXPECT_EQ(lines[1],
              "佐藤商店,\"山田, \"\"太郎\"\"\",3000000,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,"
              "-1234,1234,0,");
    EXPECT_EQ(lines[2],
              "佐藤商店,鈴木 一郎,25000000,3000000,,,,,,,,,,,,,,,,,,,,,,"
              "\"給与等の総額が2,000万円を超えるため、年末調整の対象になりません。\"");
    EXPECT_EQ(csv.back(), '\n');
}
