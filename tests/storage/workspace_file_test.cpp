// jyoho.dat: each value on its own line, every text back unchanged, and a bad file that never
// costs the user the workspace on screen.
#include "storage/workspace_file.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "storage/settings_file.h"
#include "storage/shift_jis.h"
#include "support/files.h"

namespace {

// Calls f(text, line) for the 88 texts of jyoho.dat with the line each one belongs on.
template <class F>
void each_text_line(payslip_workspace& ws, F f) {
    f(ws.period.from_month, 3);
    f(ws.period.from_day, 4);
    f(ws.period.to_month, 5);
    f(ws.period.to_day, 6);
    for (int p = 0; p < payslip_count; ++p) {
        payslip& slip = ws.payslips[p];
        f(slip.shop_name, 7 + 4 * p);
        f(slip.employee_name, 8 + 4 * p);
        f(slip.net_pay_label, 9 + 4 * p);
        f(slip.net_pay, 10 + 4 * p);
        for (int r = 0; r < row_count; ++r) {
            // Each payslip's rows take 20 lines, four per row: earnings label, earnings amount,
            // deduction label, deduction amount. For example, p = 1 and r = 0 give 19 + 20 + 0 =
            // 39, which the first test reads as lines[38] "基本給". p = 2 and r = 4 give 19 + 40 + 16
            // = 75, read there as lines[74].
            const int first = 19 + 20 * p + 4 * r;  // row r + 1 of payslip p + 1
            f(slip.earnings[r].label, first);
            f(slip.earnings[r].amount, first + 1);
            f(slip.deductions[r].label, first + 2);
            f(slip.deductions[r].amount, first + 3);
        }
    }
    // After the rows come twelve lines, 79 to 90: the labels first, then the totals. In both
    // groups the right payslip puts its deduction before its gross, unlike the other two.
    payslip& left = ws.payslips[0];
    payslip& middle = ws.payslips[1];
    payslip& right = ws.payslips[2];
    f(left.gross_label, 79);
    f(left.deduction_label, 80);
    f(middle.gross_label, 81);
    f(middle.deduction_label, 82);
    f(right.deduction_label, 83);  // the right payslip: deductions first
    f(right.gross_label, 84);
    f(left.gross_total, 85);
    f(left.deduction_total, 86);
    f(middle.gross_total, 87);
    f(middle.deduction_total, 88);
    f(right.deduction_total, 89);
    f(right.gross_total, 90);
}

// A workspace whose every text names its own line: "L3" .. "L90".
payslip_workspace marked_workspace() {
    payslip_workspace ws = initial_workspace();
    ws.period.year_index = 1;
    ws.period.month_index = 2;
    each_text_line(ws, [](std::string& text, int line) { text = "L" + std::to_string(line); });
    return ws;
}

// A failed write is reported as a test failure, but the text written so far is still returned, so
// the caller's own checks also run.
std::string written(const payslip_workspace& ws) {
    std::ostringstream out;
    const io_result r = write_workspace(out, ws);
    EXPECT_TRUE(r.ok()) << r.detail();
    return out.str();
}

// A line that does not decode yields a marker that equals no expected text, so the comparison
// fails and shows it.
std::string text_of(const std::string& sjis_line) {
    return from_shift_jis(sjis_line).value_or("<not Shift_JIS>");
}

// Ninety lines means the two index lines plus the 88 texts. An index of -1 means nothing is chosen
// and is written as "-1 ".
TEST(workspace_file, a_first_start_writes_90_lines_with_no_year_or_month_chosen) {
    const std::vector<std::string> lines = split_lines(written(initial_workspace()));
    ASSERT_EQ(lines.size(), 90u);
    EXPECT_EQ(lines[0], "-1 ");
    EXPECT_EQ(lines[1], "-1 ");
    EXPECT_EQ(text_of(lines[2]), "１");
    EXPECT_EQ(text_of(lines[5]), "３１");
    // Row 1 of the middle payslip, and row 5 of the right one.
    EXPECT_EQ(text_of(lines[38]), "基本給");
    // The amounts of a first start are empty, and an empty text is written as an empty line with
    // no quotes.
    EXPECT_EQ(lines[39], "");
    EXPECT_EQ(text_of(lines[40]), "所得税");
    EXPECT_EQ(lines[41], "");
    EXPECT_EQ(text_of(lines[74]), "通勤手当");
    EXPECT_EQ(lines[75], "");
    EXPECT_EQ(text_of(lines[76]), "前払金");
    EXPECT_EQ(lines[77], "");
    EXPECT_EQ(text_of(lines[82]), "控除額合計");  // right payslip: deductions label first
    EXPECT_EQ(text_of(lines[83]), "支給額合計");
}

TEST(workspace_file, every_value_has_its_own_line_and_comes_back) {
    payslip_workspace ws = marked_workspace();
    ws.payslips[2].deduction_total = "12,345";  // line 89: the right payslip's deductions total
    ws.payslips[2].gross_total = "250000";      // line 90: its gross pay
    const std::string bytes = written(ws);
    const std::vector<std::string> lines = split_lines(bytes);
    ASSERT_EQ(lines.size(), 90u);
    // A non-negative index is written with a leading blank in place of a sign, then a trailing
    // blank.
    EXPECT_EQ(lines[0], " 1 ");
    EXPECT_EQ(lines[1], " 2 ");
    EXPECT_EQ(lines[88], "\"12,345\"");
    EXPECT_EQ(lines[89], "250000");
    ws.payslips[2].deduction_total = "L89";
    ws.payslips[2].gross_total = "L90";
    each_text_line(ws, [&](std::string&, int line) {
        if (line < 89) {
            EXPECT_EQ(lines[line - 1], "L" + std::to_string(line));
        }
    });

    // These are the values that went into the bytes, so ws must equal what is read back.
    ws.payslips[2].deduction_total = "12,345";
    ws.payslips[2].gross_total = "250000";
    field_reader r = reader_of_bytes(bytes);
    // Reading starts from a fresh initial workspace. A text the reader failed to fill would keep
    // its initial value and show in the dump comparison.
    const result<payslip_workspace> read = read_workspace(r, initial_workspace());
    ASSERT_TRUE(read.ok()) << read.detail();
    EXPECT_EQ(dump(*read), dump(ws));
    // The reader must stop exactly after the 90th value, with nothing left over and nothing
    // over-read.
    EXPECT_TRUE(at_end(r));
}

TEST(workspace_file, texts_typed_in_any_box_come_back_unchanged) {
    // The list has 11 entries and there are 88 texts, so the cycle gives each text to exactly 8
    // boxes. The entries mix commas, quotes, leading and trailing blanks, half-width kana and the
    // empty text.
    const std::string typed[] = {
        "", "1,000", " 5万", "特選\"弁当\"", "～", "ｱﾙﾊﾞｲﾄ", "①", "髙島屋", "末尾  ", "a\"b", "   ",
    };
    payslip_workspace ws = initial_workspace();
    // 11 is the largest month index the reader accepts (-1 to 11).
    ws.period.year_index = 10;
    ws.period.month_index = 11;
    int i = 0;
    each_text_line(ws, [&](std::string& text, int) { text = typed[i++ % std::size(typed)]; });
    field_reader r = reader_of_bytes(written(ws));
    const result<payslip_workspace> read = read_workspace(r, initial_workspace());
    ASSERT_TRUE(read.ok()) << read.detail();
    EXPECT_EQ(dump(*read), dump(ws));
}

TEST(workspace_file, a_text_that_cannot_be_stored_is_named_and_the_old_file_kept) {
    struct row {
        const char* name;
        std::function<void(payslip_workspace&)> type;
        const char* detail;  // after "jyoho.dat を保存できませんでした: "
    };
    // Each row breaks a different storage rule in a different box. The expected detail names the
    // offending character and the box with its whole text, and suggests a look-alike character
    // where one can be stored.
    const row rows[] = {
        {"emoji in the middle name", [](auto& ws) { ws.payslips[1].employee_name = "山田😀"; },
         "「😀」は保存できない文字です（中の明細の氏名: 「山田😀」）"},
        {"quote with comma in an amount",
         [](auto& ws) { ws.payslips[2].deductions[2].amount = "1,000\""; },
         "「\"」は、「,」を含む文字や空白か「\"」で始まる文字の中では保存できません"
         "（右の明細の控除 行3 の金額: 「1,000\"」）"},
        {"wave dash in the period", [](auto& ws) { ws.period.to_day = "３１〜"; },
         "「〜」は保存できない文字です（期間（至）の日: "
         "「３１〜」）。よく似た「～」なら保存できます"},
        {"line break in a label", [](auto& ws) { ws.payslips[0].earnings[0].label = "基本\n給"; },
         "改行は保存できません（左の明細の支給 行1 の項目名: 「基本\n給」）"},
        {"the right payslip's deductions total",
         [](auto& ws) { ws.payslips[2].deduction_total = "−1"; },
         "「−」は保存できない文字です（右の明細の控除額合計: "
         "「−1」）。よく似た「－」なら保存できます"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        const auto file = folder / "jyoho.dat";
        // A good file is saved first, so the failed save has a previous file it must leave
        // untouched.
        ASSERT_TRUE(save_workspace(file, marked_workspace()).ok());
        const std::string before = file_bytes(file);

        payslip_workspace ws = marked_workspace();
        r.type(ws);
        const io_result saved = save_workspace(file, ws);
        EXPECT_FALSE(saved.ok()) << r.name;
        EXPECT_EQ(saved.detail(), std::string("jyoho.dat を保存できませんでした: ") + r.detail)
            << r.name;
        // The refused save must leave the old bytes as they were, and no file of any other name
        // behind.
        EXPECT_EQ(file_bytes(file), before) << r.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"jyoho.dat"}) << r.name;
    }
}

TEST(workspace_file, year_and_month_are_rounded_positions_their_boxes_can_take) {
    struct row {
        const char* year;
        const char* month;
        int year_index, month_index;
    };
    const row rows[] = {
        {"-1 ", "-1 ", -1, -1}, {" 0 ", " 0 ", 0, 0},    {" 10 ", " 11 ", 10, 11},
        {"10.4", "2.6", 10, 3}, {"-1.4", "-0.4", -1, 0}, {"", "", 0, 0},  // empty lines: 0
    };
    for (const row& r : rows) {
        std::vector<std::string> lines = split_lines(written(marked_workspace()));
        lines[0] = r.year;
        lines[1] = r.month;
        field_reader reader = reader_of_bytes(join_lines(lines));
        const result<payslip_workspace> read = read_workspace(reader, initial_workspace());
        ASSERT_TRUE(read.ok()) << r.year << " " << r.month << ": " << read.detail();
        EXPECT_EQ(read->period.year_index, r.year_index) << r.year;
        EXPECT_EQ(read->period.month_index, r.month_index) << r.month;
    }
}

TEST(workspace_file, a_bad_file_leaves_the_workspace_as_it_was) {
    struct row {
        const char* name;
        std::function<void(std::vector<std::string>&)> spoil;
        const char* detail;
    };
    const row rows[] = {
        {"ends after 89 values", [](auto& lines) { lines.pop_back(); },
         "jyoho.dat の値が足りません（90 個のうち 89 個）"},
        {"empty file", [](auto& lines) { lines.clear(); },
         "jyoho.dat の値が足りません（90 個のうち 0 個）"},
        {"year 19", [](auto& lines) { lines[0] = " 19 "; },
         "jyoho.dat の 1 行目: 年の値 19 は範囲外です（-1～18）"},
        {"year rounds to 19", [](auto& lines) { lines[0] = "18.6"; },
         "jyoho.dat の 1 行目: 年の値 19 は範囲外です（-1～18）"},
        {"month -2", [](auto& lines) { lines[1] = "-2 "; },
         "jyoho.dat の 2 行目: 月の値 -2 は範囲外です（-1～11）"},
        {"year not a number", [](auto& lines) { lines[0] = to_shift_jis("２０１０").value(); },
         "jyoho.dat の 1 行目: 数値ではありません（「２０１０」）"},
        {"month an empty field", [](auto& lines) { lines[1] = ",2"; },
         "jyoho.dat の 2 行目: 一行に二つ以上の値があります"},
        {"year beyond every integer", [](auto& lines) { lines[0] = "100000000000000000000"; },
         "jyoho.dat の 1 行目: 年の値 範囲外の数 は範囲外です（-1～18）"},
        {"month far below", [](auto& lines) { lines[1] = "-1e20"; },
         "jyoho.dat の 2 行目: 数値ではありません（「-1e20」）"},
        {"broken Shift_JIS on line 50", [](auto& lines) { lines[49] = "\x82"; },
         "jyoho.dat の 50 行目: Shift_JIS として読めない文字があります"},
        {"unclosed quote on line 20", [](auto& lines) { lines[19] = "\"1,000"; },
         "jyoho.dat の 20 行目: 「\"」が閉じていません"},
        {"a value after the 90th", [](auto& lines) { lines.push_back("L91"); },
         "jyoho.dat の 91 行目: 値が多すぎます（90 個のあとにも値があります）"},
        // A damaged byte that splits one value in two moves every later value along by one.
        {"an opening quote turned into a blank", [](auto& lines) { lines[88] = " 12,345\""; },
         "jyoho.dat の 89 行目: 一行に二つ以上の値があります"},
        {"a line end turned into a lone CR", [](auto& lines) { lines[40] += "\rL41b"; },
         "jyoho.dat の 41 行目: 改行の形がほかの行と違います"},
        {"a CR LF turned into a lone LF", [](auto& lines) { lines[40] += "\nL41b"; },
         "jyoho.dat の 41 行目: 改行の形がほかの行と違います"},
        {"a line broken in two", [](auto& lines) { lines.insert(lines.begin() + 30, "L31b"); },
         "jyoho.dat の 91 行目: 値が多すぎます（90 個のあとにも値があります）"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        std::vector<std::string> lines = split_lines(written(marked_workspace()));
        r.spoil(lines);
        // The spoilt lines are written directly, so bytes the writer would never produce reach the
        // loader.
        write_bytes(folder / "jyoho.dat", join_lines(lines));

        const auto loaded = load_workspace(folder / "jyoho.dat", initial_workspace());
        EXPECT_FALSE(loaded.ok()) << r.name;
        EXPECT_EQ(loaded.detail(), r.detail) << r.name;
    }
}

TEST(workspace_file, empty_lines_after_the_last_value_do_no_harm) {
    temp_folder folder;
    // The extra lines are empty or blank only, and they end in both CR LF and a lone LF. Both are
    // accepted after the 90th value, although a non-empty 91st value is refused.
    write_bytes(folder / "jyoho.dat", written(marked_workspace()) + "\r\n  \r\n\n");
    const auto loaded = load_workspace(folder / "jyoho.dat", initial_workspace());
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    // A successful load holds an optional. It is empty only when there was no file, so has_value
    // confirms a workspace was actually read.
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ(dump(**loaded), dump(marked_workspace()));
}

// A file whose line ends were changed throughout by another system's editor still loads.
TEST(workspace_file, a_file_with_other_line_ends_throughout_loads) {
    payslip_workspace ws = marked_workspace();
    ws.payslips[0].employee_name = "";  // an empty line among them
    const std::string crlf = written(ws);
    struct row {
        const char* name;
        const char* line_end;
    };
    // Endings that differ throughout the file are accepted, while one line ending unlike the rest
    // is refused (see the bad-file table). The empty employee name checks that an empty line is
    // still one value under each ending.
    for (const row& r : {row{"LF", "\n"}, row{"CR", "\r"}}) {
        std::string bytes;
        for (const std::string& line : split_lines(crlf)) bytes += line + r.line_end;
        temp_folder folder;
        write_bytes(folder / "jyoho.dat", bytes);
        const auto loaded = load_workspace(folder / "jyoho.dat", initial_workspace());
        ASSERT_TRUE(loaded.ok()) << r.name << ": " << loaded.detail();
        ASSERT_TRUE(loaded->has_value()) << r.name;
        EXPECT_EQ(dump(**loaded), dump(ws)) << r.name;
    }
}

// Texts together beyond what jyoho.dat may hold are refused naming the longest box, so that no
// file is written that the next start would refuse; a save with nobody to ask cuts the long ones.
TEST(workspace_file, texts_beyond_the_files_limit_are_refused_or_cut_when_nobody_can_be_asked) {
    payslip_workspace ws = marked_workspace();
    // Two texts of 600,000 and 600,001 characters together exceed the 1,048,576-byte limit. The
    // message names the longer one, in the right payslip's row 5.
    const std::string long_text(600'000, 'a');
    ws.payslips[0].shop_name = long_text;
    ws.payslips[2].earnings[4].label = long_text + "b";
    temp_folder folder;
    const io_result saved = save_workspace(folder / "jyoho.dat", ws);
    EXPECT_EQ(saved.detail(),
              "jyoho.dat を保存できませんでした: 文字が多すぎて保存できません（全部で 1,048,576 "
              "バイトまで。いちばん長いのは右の明細の支給 行5 の項目名の 600,001 文字です）");
    // The refused save writes no file at all.
    EXPECT_TRUE(folder.names().empty());

    const std::vector<replaced_text> replaced = make_storable(ws);
    ASSERT_EQ(replaced.size(), 2u);
    EXPECT_EQ(replaced[0].where, "左の明細の店名");
    EXPECT_EQ(replaced[0].typed, long_text);
    // Each long text is cut to 4,999 characters followed by 〓, 5,000 in all. The workspace is
    // changed in place, so the next save succeeds.
    EXPECT_EQ(replaced[0].stored, std::string(4999, 'a') + "〓");
    EXPECT_EQ(replaced[1].where, "右の明細の支給 行5 の項目名");
    EXPECT_EQ(ws.payslips[2].earnings[4].label, std::string(4999, 'a') + "〓");
    ASSERT_TRUE(save_workspace(folder / "jyoho.dat", ws).ok());
}

// The stand-ins: each text the files cannot hold is changed, named by its box, and the
// workspace then saves; texts that can be stored are left alone.
TEST(workspace_file, make_storable_names_each_text_it_changes) {
    payslip_workspace ws = marked_workspace();
    // The emoji has no storable form, so it becomes 〓. The wave dash becomes the look-alike ～ that
    // the save error suggests.
    ws.payslips[1].employee_name = "山田😀";
    ws.period.to_day = "３１〜";
    payslip_workspace expected = ws;
    expected.payslips[1].employee_name = "山田〓";
    expected.period.to_day = "３１～";

    const std::vector<replaced_text> replaced = make_storable(ws);
    ASSERT_EQ(replaced.size(), 2u);
    // The changes are listed in the workspace's order, period before payslips, not in the order
    // this test set them.
    EXPECT_EQ(replaced[0].where, "期間（至）の日");
    EXPECT_EQ(replaced[0].typed, "３１〜");
    EXPECT_EQ(replaced[0].stored, "３１～");
    EXPECT_EQ(replaced[1].where, "中の明細の氏名");
    EXPECT_EQ(replaced[1].typed, "山田😀");
    EXPECT_EQ(replaced[1].stored, "山田〓");
    EXPECT_EQ(dump(ws), dump(expected));
    temp_folder folder;
    ASSERT_TRUE(save_workspace(folder / "jyoho.dat", ws).ok());
    // Once made storable, a second call finds nothing to change.
    EXPECT_TRUE(make_storable(ws).empty());
}

TEST(workspace_file, a_missing_file_is_a_first_start_not_an_error) {
    temp_folder folder;
    payslip_workspace ws = initial_workspace();
    // The base workspace has a changed text, yet a missing file returns no workspace at all rather
    // than a copy of the base.
    ws.payslips[2].shop_name = "settei.dat から戻った店";
    const auto loaded = load_workspace(folder / "jyoho.dat", ws);
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    EXPECT_FALSE(loaded->has_value());
}

TEST(workspace_file, saved_and_loaded_through_the_program_folder) {
    temp_folder folder;
    payslip_workspace ws = marked_workspace();
    // The 髙 character, the full-width space and ～ are all storable, so the name comes back
    // unchanged.
    ws.payslips[1].employee_name = "髙橋　～";
    ASSERT_TRUE(save_workspace(folder / "jyoho.dat", ws).ok());
    const auto loaded = load_workspace(folder / "jyoho.dat", initial_workspace());
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ(dump(**loaded), dump(ws));
}

// A payslip file is the workspace's 90 values followed by the settings' 70 on one stream.
TEST(workspace_file, workspace_and_settings_share_one_stream) {
    payslip_workspace ws = marked_workspace();
    // Three settings values differ from the initial workspace, so read_settings has something of
    // its own to restore.
    ws.mem[2][1][9] = 1;
    ws.jido_hyo3 = 1;
    ws.payslips[1].dependents_index = 7;
    std::ostringstream out;
    ASSERT_TRUE(write_workspace(out, ws).ok());
    ASSERT_TRUE(write_settings(out, ws).ok());
    // The 90 workspace values and the 70 settings values make 160 lines.
    ASSERT_EQ(split_lines(out.str()).size(), 160u);

    field_reader r = reader_of_bytes(out.str());
    const result<payslip_workspace> texts = read_workspace(r, initial_workspace());
    ASSERT_TRUE(texts.ok()) << texts.detail();
    const result<payslip_workspace> back = read_settings(r, *texts);
    ASSERT_TRUE(back.ok()) << back.detail();
    EXPECT_TRUE(at_end(r));
    EXPECT_EQ(dump(*back), dump(ws));
}

}  // namespace
