// shikyubi.dat: the shop's pay day in two integer lines, written whole and read back only when
// both values fit; at start a missing file means 当月 and a damaged one is set aside.
#include "storage/pay_day_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include "storage/program_files.h"
#include "support/files.h"
#include "support/program_folder.h"

namespace {

// The setting read from `file`; nullopt, with a failed check, when the file could not be read.
std::optional<pay_day> loaded(const std::filesystem::path& file) {
    // load_pay_day gives three cases: an error, nullopt for a missing file, or a value. An error
    // counts as a test failure here and comes back as nullopt, so the caller's comparison fails
    // too.
    const result<std::optional<pay_day>> read = load_pay_day(file);
    EXPECT_TRUE(read.ok()) << read.detail();
    return read ? *read : std::nullopt;
}

// Each setting maps to exact bytes: two CRLF lines, each value with a space before and after it.
// Month same_month is 0 and next_month is 1; last_day_of_month is stored as day 0, and
// latest_fixed_pay_day as 28.
TEST(pay_day_file, each_setting_is_written_as_two_lines_and_read_back) {
    struct row {
        pay_day day;
        const char* bytes;
    };
    const row rows[] = {
        {{paid_in::same_month, last_day_of_month}, " 0 \r\n 0 \r\n"},
        {{paid_in::next_month, 25}, " 1 \r\n 25 \r\n"},
        {{paid_in::same_month, 1}, " 0 \r\n 1 \r\n"},
        {{paid_in::next_month, latest_fixed_pay_day}, " 1 \r\n 28 \r\n"},
        {{paid_in::next_month, last_day_of_month}, " 1 \r\n 0 \r\n"},
    };
    // One folder serves all rows, so every save after the first overwrites the file the previous
    // row wrote.
    temp_folder dir;
    for (const row& r : rows) {
        // Failures inside the loop are labelled with the row's setting as pay_day_text renders it.
        SCOPED_TRACE(pay_day_text(r.day));
        const std::filesystem::path file = dir / "shikyubi.dat";
        ASSERT_TRUE(save_pay_day(file, r.day).ok());
        EXPECT_EQ(file_bytes(file), r.bytes);
        EXPECT_EQ(loaded(file), r.day);
    }
    // After five overwrites only the target name exists: no temporary or backup file remains
    // beside it.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"shikyubi.dat"});  // nothing left beside it
}

// A missing file is nullopt without error. Each damaged row must fail with a detail starting with
// its text and naming the file and, where it applies, the line. Allowed ranges are month 0 or 1
// and day 0 to 28.
TEST(pay_day_file, a_missing_file_is_no_error_and_a_damaged_one_is_refused_naming_the_line) {
    temp_folder dir;
    const std::filesystem::path file = dir / "shikyubi.dat";
    // No file has been written yet, so this is the missing-file case.
    EXPECT_EQ(loaded(file), std::nullopt);

    struct row {
        const char* what;
        std::string bytes;
        const char* detail;
    };
    const row rows[] = {
        {"empty", "", "shikyubi.dat の値が足りません（2 個のうち 0 個）"},
        {"one value", " 1 \r\n", "shikyubi.dat の値が足りません（2 個のうち 1 個）"},
        // An empty line is not 0: it would turn a damaged day into 末日 without a word.
        {"empty month", "\r\n 25 \r\n",
         "shikyubi.dat の 1 行目: 支給する月（当月・翌月）がありません"},
        {"empty day", " 1 \r\n\r\n", "shikyubi.dat の 2 行目: 支給日がありません"},
        {"month 2", " 2 \r\n 25 \r\n",
         "shikyubi.dat の 1 行目: 支給する月（当月・翌月）の値 2 は範囲外です（0 か 1）"},
        {"day 29", " 1 \r\n 29 \r\n",
         "shikyubi.dat の 2 行目: 支給日の値 29 は範囲外です（0～28）"},
        {"day -1", " 0 \r\n-1 \r\n", "shikyubi.dat の 2 行目: 支給日の値 -1 は範囲外です（0～28）"},
        {"a letter", " 1 \r\n 2x \r\n",
         "shikyubi.dat の 2 行目: 支給日が整数ではありません（「2x」）"},
        {"a fraction", " 1.0 \r\n 25 \r\n",
         "shikyubi.dat の 1 行目: 支給する月（当月・翌月）が整数ではありません（「1.0」）"},
        {"a value too many", " 1 \r\n 25 \r\n 3 \r\n", "shikyubi.dat の 3 行目"},
        {"two values a line", " 1 , 25 \r\n",
         "shikyubi.dat の 1 行目: 一行に二つ以上の値があります"},
        {"a line end unlike the others", " 1 \n 25 \r\n",
         "shikyubi.dat の 2 行目: 改行の形がほかの行と違います"},
        {"not Shift_JIS", " 1 \r\n\x82\r\n", "shikyubi.dat の 2 行目"},
    };
    // starts_with lets some rows pin only a prefix: "a value too many" and "not Shift_JIS" check
    // just the file name and the line.
    for (const row& r : rows) {
        write_bytes(file, r.bytes);
        const result<std::optional<pay_day>> read = load_pay_day(file);
        ASSERT_FALSE(read.ok()) << r.what;
        EXPECT_TRUE(read.detail().starts_with(r.detail)) << r.what << ": " << read.detail();
        // Reading never alters or moves the file; setting a damaged file aside is left to
        // load_program_files, tested below.
        EXPECT_EQ(file_bytes(file), r.bytes) << r.what << ": the reader leaves the file as it is";
    }
    // Trailing empty lines are no damage.
    write_bytes(file, " 1 \r\n 25 \r\n\r\n");
    // The trailing empty line is ignored and the two values still read as next_month, 25.
    EXPECT_EQ(loaded(file), (pay_day{paid_in::next_month, 25}));
}

// blocked_saves makes saves of the named file fail while it is in scope. The failed save's detail
// names the file, and the earlier bytes " 1 \r\n 25 \r\n" stay exactly as they were.
TEST(pay_day_file, a_failed_write_leaves_the_old_file_whole) {
    temp_folder dir;
    const std::filesystem::path file = dir / "shikyubi.dat";
    ASSERT_TRUE(save_pay_day(file, {paid_in::next_month, 25}).ok());
    const blocked_saves blocked({"shikyubi.dat"});
    const io_result saved = save_pay_day(file, {paid_in::same_month, 10});
    EXPECT_FALSE(saved.ok());
    EXPECT_NE(saved.detail().find("shikyubi.dat"), std::string::npos) << saved.detail();
    EXPECT_EQ(file_bytes(file), " 1 \r\n 25 \r\n");
}

// With no shikyubi.dat, the start uses the default pay_day, whose month is same_month, adds no
// note and creates no file. The folder still holds only gensen.csv, as the program_folder fixture
// made it.
TEST(program_files, the_pay_day_comes_back_and_a_missing_file_means_the_same_month) {
    program_folder folder;
    start_files files = load_program_files(folder.path());
    EXPECT_EQ(files.day, pay_day{});
    EXPECT_EQ(files.day.month, paid_in::same_month);
    EXPECT_TRUE(files.notes.empty());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"gensen.csv"}) << "nothing is written";

    // Once the file is saved, the next start reads the value back with no note.
    ASSERT_TRUE(save_pay_day(folder.file("shikyubi.dat"), {paid_in::next_month, 25}).ok());
    files = load_program_files(folder.path());
    EXPECT_EQ(files.day, (pay_day{paid_in::next_month, 25}));
    EXPECT_TRUE(files.notes.empty());
}

// Day 31 is outside 0 to 28, so the file is damaged. jyoho.dat is damaged as well, so the order of
// notes can be checked: the other file's note comes first, and the pay-day note follows.
TEST(program_files, a_damaged_pay_day_is_set_aside_and_told_after_the_other_files) {
    program_folder folder;
    const std::string damaged = " 1 \r\n 31 \r\n";
    write_bytes(folder.file("shikyubi.dat"), damaged);
    write_bytes(folder.file("jyoho.dat"), " 1 \r\n");  // damaged too: its note comes first
    const start_files files = load_program_files(folder.path());
    EXPECT_EQ(files.day, pay_day{});
    ASSERT_EQ(files.notes.size(), 2u);
    EXPECT_TRUE(files.notes[0].starts_with("jyoho.dat を読み込めませんでした。")) << files.notes[0];
    EXPECT_EQ(
        files.notes[1],
        "shikyubi.dat を読み込めませんでした。\n"
        "shikyubi.dat の 2 行目: 支給日の値 31 は範囲外です（0～28）\n"
        "元のファイルは shikyubi.dat.bad1 という名前で残し、給与の支給日を当月とする設定"
        "から始めます。\n"
        "翌月に支給しているときは、メニューの「設定」→「給与の支給日…」で選び直してください。");
    // Nothing lost: the damaged file is kept whole under its new name, and the next save cannot
    // overwrite it.
    EXPECT_EQ(file_bytes(folder.file("shikyubi.dat.bad1")), damaged);
    // The original name is gone, so the next save creates a new file. The .bad1 copy still holds
    // the damaged bytes afterwards.
    EXPECT_FALSE(std::filesystem::exists(folder.file("shikyubi.dat")));
    ASSERT_TRUE(save_pay_day(folder.file("shikyubi.dat"), {paid_in::next_month, 28}).ok());
    EXPECT_EQ(file_bytes(folder.file("shikyubi.dat.bad1")), damaged);
}

}  // namespace
