// The Shift_JIS conversion: which characters the data files can hold, and that none is changed
// on the way to disk and back.
#include "storage/shift_jis.h"

#include <gtest/gtest.h>

namespace {

TEST(shift_jis, stores_the_characters_shop_owners_type_and_reads_them_back) {
    struct row {
        const char* name;
        const char* utf8;
        const char* sjis;
    };
    const row rows[] = {
        {"ASCII with backslash and tilde", "A1 \\~,", "A1 \\~,"},
        {"full-width tilde U+FF5E", "～", "\x81\x60"},
        {"full-width hyphen-minus U+FF0D", "－", "\x81\x7c"},
        {"full-width yen U+FFE5", "￥", "\x81\x8f"},
        {"half-width katakana", "ｶﾞｲｼｬ", "\xb6\xde\xb2\xbc\xac"},
        {"circled digit (NEC special row)", "①", "\x87\x40"},
        {"髙 (IBM extension)", "髙", "\xfb\xfc"},
        {"trail byte 0x5C", "ソ表", "\x83\x5c\x95\x5c"},
        {"full-width blank", "　", "\x81\x40"},
        {"kanji name", "山田太郎", "\x8e\x52\x93\x63\x91\xbe\x98\x59"},
    };
    for (const row& r : rows) {
        std::string bad = "unchanged";
        const std::optional<std::string> sjis = to_shift_jis(r.utf8, &bad);
        ASSERT_TRUE(sjis) << r.name;
        EXPECT_EQ(*sjis, r.sjis) << r.name;
        EXPECT_EQ(bad, "") << r.name;
        EXPECT_EQ(from_shift_jis(r.sjis), std::optional<std::string>(r.utf8)) << r.name;
    }
}

// CP932 writes these one way only: they would read back as another character, so they are
// refused and named rather than changed behind the user's back.
TEST(shift_jis, refuses_characters_that_would_come_back_as_something_else) {
    struct row {
        const char* name;
        const char* utf8;
        const char* bad;
    };
    const row rows[] = {
        {"wave dash U+301C (would read back as U+FF5E)", "１日〜３１日", "〜"},
        {"minus sign U+2212 (would read back as U+FF0D)", "−500", "−"},
        {"yen sign U+00A5 (would read back as a backslash)", "¥1000", "¥"},
        {"em dash U+2014", "a—b", "—"},
        {"emoji, no form at all", "山田😀", "😀"},
        {"hangul, no form at all", "김", "김"},
        {"the first of several is named", "ä😀", "ä"},
    };
    for (const row& r : rows) {
        std::string bad;
        EXPECT_EQ(to_shift_jis(r.utf8, &bad), std::nullopt) << r.name;
        EXPECT_EQ(bad, r.bad) << r.name;
    }
}

TEST(shift_jis, broken_input_is_refused_not_guessed) {
    std::string bad = "unchanged";
    EXPECT_EQ(to_shift_jis("ab\xff", &bad), std::nullopt) << "not UTF-8";
    EXPECT_EQ(bad, "") << "no character to show for broken UTF-8";

    const char* const broken_sjis[] = {
        "\x81",          // a lead byte cut off at the end
        "\x81\x20",      // a lead byte without a valid trail byte
        "abc\xa0",       // a byte no character starts with
        "\x82\xa0\xfd",  // good, then bad
    };
    for (const char* b : broken_sjis)
        EXPECT_EQ(from_shift_jis(b), std::nullopt) << "bytes: " << testing::PrintToString(b);
}

}  // namespace
