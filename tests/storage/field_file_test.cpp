// Field files: the exact bytes the writer produces, how the reader splits fields, and that every
// text a user can type comes back unchanged or is refused with a message.
#include "storage/field_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "storage/shift_jis.h"
#include "support/files.h"

namespace {

// Writes a single integer through a fresh writer and returns the exact bytes. The status is
// checked as well, so a write error shows up next to the byte comparison.
std::string written_integer(std::int16_t value) {
    std::ostringstream out;
    field_writer w{out};
    write_integer(w, value);
    EXPECT_TRUE(w.status.ok());
    return out.str();
}

TEST(field_writer, integers_have_a_sign_position_and_a_trailing_blank) {
    // The first byte is the sign position: a blank for zero and positive values, '-' for negative
    // ones. Then come the digits, one trailing blank and CR LF. Both ends of the int16 range are
    // included.
    struct row {
        std::int16_t value;
        const char* bytes;
    };
    const row rows[] = {
        {0, " 0 \r\n"},   {1, " 1 \r\n"},          {-1, "-1 \r\n"},
        {12, " 12 \r\n"}, {-32768, "-32768 \r\n"}, {32767, " 32767 \r\n"},
    };
    for (const row& r : rows) EXPECT_EQ(written_integer(r.value), r.bytes) << r.value;
}

TEST(field_writer, texts_are_written_as_they_are_unless_the_reader_would_change_them) {
    // Quotes are added only where the reader would otherwise lose something. A comma would split
    // the field, and leading blanks would be skipped, which would leave a text of blanks alone
    // empty. Trailing blanks and a double quote after the start go out as they are, because the
    // reader keeps trailing blanks and only a quote at the start of a field opens a quoted field.
    // Text comes in as UTF-8 and is written as Shift_JIS bytes; an empty text is just the line
    // end.
    struct row {
        const char* name;
        const char* text;
        const char* bytes;
    };
    const row rows[] = {
        {"empty text is an empty line", "", "\r\n"},
        {"inner blank", "a b", "a b\r\n"},
        {"trailing blanks", "ab  ", "ab  \r\n"},
        {"double quote inside", "5\"", "5\"\r\n"},
        {"full-width", "基本給", "\x8a\xee\x96\x7b\x8b\x8b\r\n"},
        {"comma: quoted", "1,000", "\"1,000\"\r\n"},
        {"leading blank: quoted", " a", "\" a\"\r\n"},
        {"blanks only: quoted", "  ", "\"  \"\r\n"},
    };
    for (const row& r : rows) {
        std::ostringstream out;
        field_writer w{out};
        write_text(w, r.text);
        EXPECT_TRUE(w.status.ok()) << r.name << ": " << w.status.detail();
        EXPECT_EQ(out.str(), r.bytes) << r.name;
    }
}

TEST(field_file, every_text_a_user_can_type_comes_back_unchanged) {
    // All texts go through one writer and then one reader in the same order. A text read too far
    // or not far enough would therefore spoil every comparison after it. The integer after them,
    // together with at_end, checks that the reader stops exactly at the last line.
    const std::string texts[] = {
        "",
        "基本給",
        "１日～３１日",  // U+FF5E
        "ｶﾞｿﾘﾝ代",
        "①②③",
        "髙橋",
        "ソ表能",  // trail byte 0x5C
        "　全角の空白で始まる",
        "末尾の空白  ",
        "1,000",
        " 先頭の空白",
        "   ",
        "弁当\"特選\"",
        "a\"b",
        "C:\\tmp~",
        ",",
        "a,b,c",
        "\t",
    };
    std::ostringstream out;
    field_writer w{out};
    for (const std::string& t : texts) write_text(w, t);
    write_integer(w, -5);
    ASSERT_TRUE(w.status.ok()) << w.status.detail();

    // reader_of_bytes reads from bytes in memory, so no file is involved.
    field_reader r = reader_of_bytes(out.str());
    for (const std::string& t : texts) EXPECT_EQ(read_text(r), std::string(t));
    EXPECT_EQ(read_integer(r), std::int16_t(-5));
    EXPECT_TRUE(at_end(r));
    EXPECT_TRUE(r.error.empty()) << r.error;
}

TEST(field_writer, refuses_texts_that_cannot_come_back_and_says_which) {
    // A text that could not come back is refused before any of its bytes are written. w.what, set
    // just before the write, names the field in the message, which also quotes the whole text. A
    // double quote can only go out unquoted, so it is refused in any text that must be quoted: one
    // with a comma, or one starting with a blank or a double quote.
    struct row {
        const char* name;
        const char* text;
        const char* detail;
    };
    const row rows[] = {
        {"emoji", "山田😀", "「😀」は保存できない文字です（中の明細の氏名: 「山田😀」）"},
        {"wave dash has a storable lookalike", "１〜",
         "「〜」は保存できない文字です（中の明細の氏名: "
         "「１〜」）。よく似た「～」なら保存できます"},
        {"line feed", "山田\n太郎", "改行は保存できません（中の明細の氏名: 「山田\n太郎」）"},
        {"carriage return", "a\rb", "改行は保存できません（中の明細の氏名: 「a\rb」）"},
        {"comma and double quote", "a,\"b\"",
         "「\"」は、「,」を含む文字や空白か「\"」で始まる文字の中では保存できません"
         "（中の明細の氏名: 「a,\"b\"」）"},
        {"starts with a double quote", "\"特選\"弁当",
         "「\"」は、「,」を含む文字や空白か「\"」で始まる文字の中では保存できません"
         "（中の明細の氏名: 「\"特選\"弁当」）"},
    };
    for (const row& r : rows) {
        std::ostringstream out;
        field_writer w{out};
        write_text(w, "before");
        w.what = "中の明細の氏名";
        write_text(w, r.text);
        write_text(w, "after");  // the failure sticks: nothing more is written
        EXPECT_FALSE(w.status.ok()) << r.name;
        EXPECT_EQ(w.status.detail(), r.detail) << r.name;
        // The refused text leaves no partial bytes in the stream.
        EXPECT_EQ(out.str(), "before\r\n") << r.name;
    }
}

TEST(field_writer, a_failing_stream_fails_the_writer) {
    // By the counts in the comments below, the buffer takes 7 bytes: "abcd\r\n" is 6 and " 12
    // \r\n" another 6, 12 in all. The stream's failure becomes the writer's status, with a
    // non-empty detail.
    failing_buffer buffer(7);
    std::ostream out(&buffer);
    field_writer w{out};
    write_text(w, "abcd");  // 6 bytes: fits
    EXPECT_TRUE(w.status.ok());
    write_integer(w, 12);  // 6 more: does not
    EXPECT_FALSE(w.status.ok());
    EXPECT_FALSE(w.status.detail().empty());
}

TEST(field_reader, splits_fields_as_the_data_files_need) {
    // Test text is written as UTF-8 and converted with to_shift_jis, since the reader works on
    // Shift_JIS. Each row reads its texts in order and must then be at the end with no error.
    // After a closing quote, the rest of the field up to the comma or line end is skipped.
    struct row {
        const char* name;
        const char* bytes;
        std::vector<std::string> texts;
    };
    const row rows[] = {
        {"two words with a blank", "山田 太郎\r\n次\r\n", {"山田 太郎", "次"}},
        {"empty line is an empty text", "\r\n次\r\n", {"", "次"}},
        {"comma splits an unquoted field", "a,b\r\n", {"a", "b"}},
        {"leading blanks skipped, trailing kept", "  a  \r\n", {"a  "}},
        {"quoted field keeps commas and blanks", "\" a,b \",c\r\n", {" a,b ", "c"}},
        {"after the closing quote, the rest of the field is dropped",
         "\"a\"xyz\r\nb\r\n",
         {"a", "b"}},
        {"lone LF is a line end", "a\nb\n\nc", {"a", "b", "", "c"}},
        {"lone CR is a line end", "a\rb\r\n", {"a", "b"}},
        {"no line end at the end of the file", "a\r\nb", {"a", "b"}},
    };
    for (const row& r : rows) {
        field_reader reader = reader_of_bytes(to_shift_jis(r.bytes).value());
        for (const std::string& t : r.texts) EXPECT_EQ(read_text(reader), std::string(t)) << r.name;
        EXPECT_TRUE(at_end(reader)) << r.name;
        EXPECT_TRUE(reader.error.empty()) << r.name << ": " << reader.error;
    }
}

TEST(field_reader, an_integer_line_leaves_the_reader_at_the_next_line) {
    field_reader r = reader_of_bytes(" 5 \r\n\r\n-1 \r\n 0 ,7\r\n");
    EXPECT_EQ(read_integer(r), std::int16_t(5));
    EXPECT_EQ(r.line, 2);
    EXPECT_EQ(read_text(r), std::string(""));  // not the rest of line 1
    EXPECT_EQ(read_integer(r), std::int16_t(-1));
    EXPECT_EQ(read_integer(r), std::int16_t(0));
    EXPECT_EQ(read_integer(r), std::int16_t(7));
    EXPECT_TRUE(at_end(r));
}

TEST(field_reader, reads_numbers_as_the_table_holds_them) {
    // Accepted forms are a leading plus, a fraction, a leading dot, quotes around the digits and
    // blanks on either side. A number may end at a comma, a blank, the line end or the end of the
    // data. Every value is exact in a float, so EXPECT_EQ needs no tolerance, and at_end holds
    // after each read, even after a trailing comma.
    struct row {
        const char* bytes;
        float value;
    };
    const row rows[] = {
        {"88000,", 88000}, {"0\r\n", 0},     {"-1.5 ", -1.5f}, {"+3\r\n", 3},
        {"12.25", 12.25f}, {"\"7\"\r\n", 7}, {"  9  ,", 9},    {".5", 0.5f},
    };
    for (const row& r : rows) {
        field_reader reader = reader_of_bytes(r.bytes);
        EXPECT_EQ(read_number(reader), r.value) << r.bytes;
        EXPECT_TRUE(at_end(reader)) << r.bytes;
    }
}

TEST(field_reader, a_field_that_is_not_what_is_asked_for_is_an_error_naming_the_line) {
    enum class kind { integer, number, text };
    struct row {
        const char* name;
        kind asked;
        std::string bytes;  // after two good lines, so that the bad field is on line 3
        std::string detail;
    };
    const std::string too_big(50, '9');
    const row rows[] = {
        {"past the end", kind::integer, "", "3 行目: ファイルが途中で終わっています"},
        {"past the end, text", kind::text, "", "3 行目: ファイルが途中で終わっています"},
        {"blanks then the end", kind::number, "   ", "3 行目: ファイルが途中で終わっています"},
        {"empty number before a comma", kind::number, ",5\r\n", "3 行目: 数値がありません"},
        {"letters", kind::integer, "abc\r\n", "3 行目: 数値ではありません（「abc」）"},
        {"full-width digits", kind::number, "\x82\x54\r\n", "3 行目: 数値ではありません（「５」）"},
        {"digits then letters", kind::number, "12abc\r\n",
         "3 行目: 数値ではありません（「12abc」）"},
        {"a sign alone", kind::integer, "-\r\n", "3 行目: 数値ではありません（「-」）"},
        {"two decimal points", kind::number, "1.2.3\r\n",
         "3 行目: 数値ではありません（「1.2.3」）"},
        {"fraction for a whole number", kind::integer, "1.5\r\n",
         "3 行目: 整数ではありません（「1.5」）"},
        {"above 16 bits", kind::integer, "32768\r\n",
         "3 行目: 数値が扱える範囲（-32768～32767）を超えています（「32768」）"},
        {"below 16 bits", kind::integer, "-32769\r\n",
         "3 行目: 数値が扱える範囲（-32768～32767）を超えています（「-32769」）"},
        {"far above 16 bits", kind::integer, "99999999999999999999\r\n",
         "3 行目: 数値が扱える範囲（-32768～32767）を超えています（「99999999999999999999」）"},
        {"beyond single precision", kind::number, too_big + "\r\n",
         "3 行目: 数値が扱える範囲を超えています（「" + too_big.substr(0, 40) + "…」）"},
        {"unterminated quote", kind::text, "\"abc\r\ndef\"\r\n", "3 行目: 「\"」が閉じていません"},
        {"invalid Shift_JIS", kind::text, "ab\xff\r\n",
         "3 行目: Shift_JIS として読めない文字があります"},
    };
    for (const row& r : rows) {
        field_reader reader = reader_of_bytes(std::string(" 1 \r\nok\r\n") + r.bytes);
        ASSERT_EQ(read_integer(reader), std::int16_t(1));
        ASSERT_EQ(read_text(reader), std::string("ok"));
        bool got = false;
        // Reads the kind the row asks for; got records whether that read succeeded.
        switch (r.asked) {
            case kind::integer:
                got = read_integer(reader).ok();
                break;
            case kind::number:
                got = read_number(reader).ok();
                break;
            case kind::text:
                got = read_text(reader).ok();
                break;
        }
        EXPECT_FALSE(got) << r.name;
        EXPECT_FALSE(reader.error.empty()) << r.name;
        EXPECT_EQ(reader.error, r.detail) << r.name;
        // The error sticks: a good field after it is not read as if nothing had happened.
        field_reader again = reader;
        // The copy gets a line end and a good integer appended to its bytes, yet the read must
        // still fail, because the error travels with the copied reader.
        again.bytes += "\r\n 4 \r\n";
        EXPECT_FALSE(read_text(again).ok()) << r.name;
    }
}

TEST(field_reader, an_empty_line_read_as_a_number_is_0_but_an_empty_field_is_not) {
    // A whole line that is empty or holds only blanks reads as 0 for both kinds, but an empty
    // field next to a comma is an error.
    struct row {
        const char* name;
        const char* bytes;
        bool integer;
        const char* detail;  // empty: the field reads as 0
    };
    const row rows[] = {
        {"empty line, integer", "\r\n", true, ""},
        {"empty line, number", "\r\n", false, ""},
        {"blanks only, integer", "   \r\n", true, ""},
        {"lone LF line, number", "\n", false, ""},
        {"empty before a comma", ",5\r\n", false, "3 行目: 数値がありません"},
        {"empty between commas", "4,,5\r\n", true, "3 行目: 数値がありません"},
        {"empty after a comma", "4,\r\n", true, "3 行目: 数値がありません"},
    };
    for (const row& r : rows) {
        field_reader reader = reader_of_bytes(std::string(" 1 \r\nok\r\n") + r.bytes);
        ASSERT_EQ(read_integer(reader), std::int16_t(1));
        ASSERT_EQ(read_text(reader), std::string("ok"));
        // For the rows starting with "4,", the 4 is read first, so the next read meets the empty
        // field.
        if (std::string_view(r.bytes).starts_with("4,")) {
            ASSERT_EQ(read_integer(reader), std::int16_t(4)) << r.name;
        }
        const bool read =
            r.integer ? read_integer(reader) == std::int16_t(0) : read_number(reader) == 0.0f;
        // An empty detail means the read must succeed and give 0.
        EXPECT_EQ(read, *r.detail == '\0') << r.name;
        EXPECT_EQ(reader.error, r.detail) << r.name;
    }
}

TEST(field_file, opening_a_missing_file_says_so) {
    // open_field_file takes the path and a size limit in bytes. A missing path and a folder under
    // the file's name give different messages, and both name only the file, not the folder it is
    // in.
    temp_folder folder;
    const result<field_reader> missing = open_field_file(folder / "help.dat", 100);
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.detail(), "help.dat が見つかりません");

    std::filesystem::create_directory(folder / "jyoho.dat");  // there, but cannot be read
    const result<field_reader> unreadable = open_field_file(folder / "jyoho.dat", 100);
    EXPECT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.detail(),
              "jyoho.dat を読み込めませんでした: ファイルではなくフォルダです");

    // The limit is the reader's: a file of just that size is read, one byte more is refused.
    write_bytes(folder / "settei.dat", std::string(100, ' '));
    EXPECT_TRUE(open_field_file(folder / "settei.dat", 100).ok());
    write_bytes(folder / "settei.dat", std::string(101, ' '));
    EXPECT_EQ(open_field_file(folder / "settei.dat", 100).detail(),
              "settei.dat を読み込めませんでした: ファイルが大きすぎます（101 バイト。100 バイト"
              "までです）");
}

// A file of any one kind of line end throughout is read as the program wrote it; a line end
// unlike the first one is a sign of damage.
TEST(field_file, one_kind_of_line_end_throughout_is_read_and_a_mix_is_refused) {
    struct row {
        const char* name;
        std::string bytes;
        const char* detail;  // empty: read
    };
    const row rows[] = {
        {"CR LF", "a\r\nb\r\nc\r\n", ""},
        {"LF", "a\nb\nc\n", ""},
        {"CR", "a\rb\rc\r", ""},
        {"CR, no end at the end", "a\rb\rc", ""},
        {"CR LF cut inside its last line end", "a\r\nb\r\nc\r", ""},
        {"a lone CR among CR LFs", "a\r\nb\rc\r\n", "2 行目: 改行の形がほかの行と違います"},
        {"a lone LF among CR LFs", "a\r\nb\nc\r\n", "2 行目: 改行の形がほかの行と違います"},
        {"a CR LF among CRs", "a\rb\r\nc\r", "2 行目: 改行の形がほかの行と違います"},
        {"an LF among CRs", "a\rb\nc\r", "2 行目: 改行の形がほかの行と違います"},
        {"a CR among LFs", "a\nb\nc\rd\n", "3 行目: 改行の形がほかの行と違います"},
    };
    for (const row& r : rows) {
        const io_result layout = expect_one_value_a_line(r.bytes);
        EXPECT_EQ(layout.detail(), r.detail) << r.name;
        if (*r.detail != '\0') continue;
        field_reader reader = reader_of_bytes(r.bytes);
        EXPECT_EQ(read_text(reader), std::string("a")) << r.name;
        EXPECT_EQ(read_text(reader), std::string("b")) << r.name;
        EXPECT_EQ(read_text(reader), std::string("c")) << r.name;
        EXPECT_TRUE(at_end(reader)) << r.name;
        EXPECT_TRUE(expect_end(reader, 3).ok()) << r.name;
        const bool ended = r.bytes.back() == '\r' || r.bytes.back() == '\n';
        EXPECT_EQ(reader.line, ended ? 4 : 3) << r.name;
    }
}

TEST(field_file, take_line_ends_a_line_at_cr_lf_lf_or_a_lone_cr) {
    // take_line removes one line and its end from the front of the view and returns the line.
    // "d\r\n" gives d, the lone "\r" after it gives an empty line, and the final "e" with no end
    // is still a line.
    std::string_view bytes = "a\r\nb\nc\rd\r\n\re";
    std::vector<std::string> lines;
    while (!bytes.empty()) lines.emplace_back(take_line(bytes));
    EXPECT_EQ(lines, (std::vector<std::string>{"a", "b", "c", "d", "", "e"}));
}

// A message quotes at most longest_quote characters of a value, whatever the value holds: a 2 MB
// value where a number belongs gives a message of one short line.
TEST(field_file, a_message_quotes_the_start_of_a_long_value) {
    // shortened counts characters, not bytes. Forty kanji of 3 UTF-8 bytes each, 120 bytes, stay
    // whole, while a 41st character is replaced by "…". quoted_field takes Shift_JIS bytes, here
    // made with sjis, and wraps the shortened text in （「 」）.
    const std::string forty(40, '9');
    EXPECT_EQ(shortened(forty), forty);
    EXPECT_EQ(shortened(forty + "9"), forty + "…");
    const std::string kanji =
        "給与明細給与明細給与明細給与明細給与明細給与明細給与明細給与明細給与明細給与明細";
    EXPECT_EQ(shortened(kanji), kanji);  // 40 characters of 3 bytes each
    EXPECT_EQ(shortened(kanji + "😀"), kanji + "…");
    EXPECT_EQ(quoted_field(sjis(kanji) + "\x82\x54"), "（「" + kanji + "…」）");

    // Two million ones followed by an x is not a number, and only its first 40 characters appear
    // in the detail.
    const std::string huge = std::string(2'000'000, '1') + "x";
    field_reader r = reader_of_bytes(huge + "\r\n");
    const result<float> number = read_number(r);
    EXPECT_EQ(number.detail(), "1 行目: 数値ではありません（「" + std::string(40, '1') + "…」）");

    std::ostringstream out;
    // The writer's message shows the refused character in full but quotes only the first 40
    // characters of the text around it.
    field_writer w{out};
    w.what = "左の明細の氏名";
    write_text(w, std::string(2'000'000, 'a') + "😀");
    EXPECT_EQ(w.status.detail(),
              "「😀」は保存できない文字です（左の明細の氏名: 「" + std::string(40, 'a') + "…」）");
}

// What a save with nobody to ask stores for a text the files cannot hold: the text with stand-ins,
// which the writer takes and the reader gives back as stored.
TEST(field_file, storable_text_puts_stand_ins_for_what_cannot_be_stored) {
    struct row {
        // Each character that cannot be stored becomes 〓, with a CR LF pair counting as one line
        // break. A wave dash that has a storable lookalike becomes that lookalike instead. A
        // double quote is replaced only in a text with a comma, where it could not be stored;
        // elsewhere it stays. A byte that is not valid UTF-8 also becomes 〓. Every result must
        // then pass the writer and read back unchanged.
        const char* name;
        std::string typed;
        std::string stored;
    };
    const row rows[] = {
        {"storable", "山田　太郎", "山田　太郎"},
        {"emoji", "山田😀", "山田〓"},
        {"two in a row", "😀😀x", "〓〓x"},
        {"a lookalike", "３１〜", "３１～"},
        {"a line break", "山田\r\n太郎\n", "山田〓太郎〓"},
        {"a quote in a text that needs quotes", "a,\"b\"", "a,〓b〓"},
        {"a quote where none are needed", "特選\"弁当\"", "特選\"弁当\""},
        {"a byte that is no UTF-8",
         "a\xff"
         "b",
         "a〓b"},
    };
    for (const row& r : rows) {
        EXPECT_EQ(storable_text(r.typed), r.stored) << r.name;
        std::ostringstream out;
        field_writer w{out};
        write_text(w, storable_text(r.typed));
        ASSERT_TRUE(w.status.ok()) << r.name << ": " << w.status.detail();
        field_reader back = reader_of_bytes(out.str());
        EXPECT_EQ(read_text(back), r.stored) << r.name;
    }
}

}  // namespace
