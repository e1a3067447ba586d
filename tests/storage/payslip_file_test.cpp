// Payslip files: the workspace file and the settings file on one stream, the counting pass, a
// loading pass that uses nothing of a bad file, the backup beside a replaced file, names that
// would leave the folder, and the copies of the workspace kept before a file is opened.
#include "storage/payslip_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <sstream>

#include "storage/safe_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "support/files.h"

namespace {

// Renders the workspace as the bytes a save under "2010-3.dat" would write. On failure the test is
// marked failed and an empty string is returned, so comparisons fail visibly.
std::string payslip_bytes(const payslip_workspace& ws) {
    const result<std::string> written = written_bytes("2010-3.dat", ws);
    EXPECT_TRUE(written.ok()) << written.detail();
    return written ? *written : std::string();
}

// The 160 lines of a full workspace's payslip file, undecoded.
std::vector<std::string> payslip_lines() { return split_lines(payslip_bytes(varied_workspace())); }

// Returns the permission bits of the file, including setuid, setgid and sticky, with the file-type
// bits masked off by 07777.
mode_t mode_of(const std::filesystem::path& file) {
    struct stat st {};
    EXPECT_EQ(::stat(file.c_str(), &st), 0) << file;
    return st.st_mode & 07777;
}

// The payslip file is the workspace part immediately followed by the settings part, 160 lines in
// all; the count test below shows these as 90 and 70.
TEST(payslip_file, is_the_workspace_file_followed_by_the_settings_file) {
    const payslip_workspace ws = varied_workspace();
    std::ostringstream texts, settings;
    ASSERT_TRUE(write_workspace(texts, ws).ok());
    ASSERT_TRUE(write_settings(settings, ws).ok());
    const std::string bytes = payslip_bytes(ws);
    EXPECT_EQ(bytes, texts.str() + settings.str());
    EXPECT_EQ(split_lines(bytes).size(), 160u);
}

// A backup is requested but there is no old file, so no .bak appears. dump() is compared first so
// a mismatch prints readable text; operator== then checks full equality.
TEST(payslip_file, saved_and_loaded_gives_back_every_field) {
    temp_folder folder;
    const payslip_workspace ws = varied_workspace();
    ASSERT_TRUE(save_payslip_file(folder / "2010-3.dat", ws, true).ok());
    EXPECT_EQ(folder.names(), std::vector<std::string>{"2010-3.dat"});  // nothing to back up

    const result<payslip_workspace> loaded = load_payslip_file(folder / "2010-3.dat");
    ASSERT_TRUE(loaded.ok()) << loaded.detail();
    EXPECT_EQ(dump(*loaded), dump(ws));
    EXPECT_TRUE(*loaded == ws);
}

// count_payslip_values counts values to the end of the file and stops at 201: two whole files (320
// values) report 201. An extra empty line counts as one value, and a comma splits a text into two,
// the same way the loading pass splits it.
TEST(payslip_file, the_count_reads_texts_to_the_end_and_stops_at_201) {
    struct row {
        const char* name;
        std::function<std::string()> bytes;
        int count;
    };
    std::ostringstream texts, settings;
    ASSERT_TRUE(write_workspace(texts, varied_workspace()).ok());
    ASSERT_TRUE(write_settings(settings, varied_workspace()).ok());
    const std::string whole = payslip_bytes(varied_workspace());
    // The lambdas capture the streams by reference and run only inside the loop, after both
    // streams have been filled.
    const row rows[] = {
        {"a payslip file", [&] { return whole; }, 160},
        {"a lone workspace file", [&] { return texts.str(); }, 90},
        {"a lone settings file", [&] { return settings.str(); }, 70},
        {"one value more", [&] { return whole + " 0 \r\n"; }, 161},
        {"an empty line more", [&] { return whole + "\r\n"; }, 161},
        {"two payslip files", [&] { return whole + whole; }, 201},
        {"an empty file", [] { return std::string(); }, 0},
        // A comma splits a text the way the loading pass would split it.
        {"a comma in the last line", [&] { return whole + "a,b\r\n"; }, 162},
    };
    for (const row& r : rows) {
        // A fresh folder for each row, so no row sees another's file.
        temp_folder folder;
        write_bytes(folder / "x.dat", r.bytes());
        const result<int> count = count_payslip_values(folder / "x.dat");
        ASSERT_TRUE(count.ok()) << r.name << ": " << count.detail();
        EXPECT_EQ(*count, r.count) << r.name;
    }

    temp_folder folder;
    // A missing file fails with the file name; it does not count as zero.
    EXPECT_EQ(count_payslip_values(folder / "gone.dat").detail(), "gone.dat が見つかりません");
    std::vector<std::string> lines = payslip_lines();
    lines[49] = "\x82";
    write_bytes(folder / "bad.dat", join_lines(lines));
    EXPECT_EQ(count_payslip_values(folder / "bad.dat").detail(),
              "bad.dat の 50 行目: Shift_JIS として読めない文字があります");
}

// Each row swaps one line of the 160-line file and checks the loader's exact detail. Ranges
// checked include year -1 to 18, check flags 0 or 1, and dependents -1 to 7. Flag messages name
// the payslip, the section, the row and its label.
TEST(payslip_file, a_file_with_one_bad_value_gives_nothing_and_names_the_line) {
    struct row {
        const char* name;
        int line;
        std::string value;  // the line's new bytes
        const char* detail;
    };
    const row rows[] = {
        {"year outside its list", 1, " 19 ", "x.dat の 1 行目: 年の値 19 は範囲外です（-1～18）"},
        {"month a text", 2, sjis("三月"), "x.dat の 2 行目: 数値ではありません（「三月」）"},
        {"not Shift_JIS", 50, "\x82", "x.dat の 50 行目: Shift_JIS として読めない文字があります"},
        {"class not whole", 91, "1.5", "x.dat の 91 行目: 整数ではありません（「1.5」）"},
        {"method a text", 96, "x", "x.dat の 96 行目: 数値ではありません（「x」）"},
        {"flag 2", 97, " 2 ",
         "x.dat の 97 行目: 左の明細の支給 行1「課税」のチェックの値 2 は範囲外です（0 か 1）"},
        {"flag -1", 156, "-1 ",
         "x.dat の 156 行目: 右の明細の控除 行5「控除」のチェックの値 -1 は範囲外です（0 か 1）"},
        {"lock 2", 157, " 2 ", "x.dat の 157 行目: 項目のロックの値 2 は範囲外です（0 か 1）"},
        {"dependents 8", 159, " 8 ",
         "x.dat の 159 行目: 中の明細の扶養人数の値 8 は範囲外です（-1～7）"},
        {"dependents a text", 160, sjis("二人"),
         "x.dat の 160 行目: 数値ではありません（「二人」）"},
        // Counted as one text, read as two numbers: everything after it would shift by one.
        {"two numbers on one line", 100, " 0  1 ",
         "x.dat の 160 行目: 160 個より後にも値があります"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        std::vector<std::string> lines = payslip_lines();
        // r.line is 1-based and the vector is 0-based.
        lines[r.line - 1] = r.value;
        write_bytes(folder / "x.dat", join_lines(lines));
        // Bytes that are not Shift_JIS already stop the count; every other file counts 160.
        const result<int> count = count_payslip_values(folder / "x.dat");
        if (r.line == 50)
            EXPECT_EQ(count.detail(), r.detail) << r.name;
        else
            EXPECT_EQ(count, 160) << r.name;
        // Whatever the count said, the loader must refuse the file and return no partial
        // workspace.
        const result<payslip_workspace> loaded = load_payslip_file(folder / "x.dat");
        EXPECT_FALSE(loaded.ok()) << r.name;
        EXPECT_EQ(loaded.detail(), r.detail) << r.name;
    }

    // Values beyond the 160th are not quietly dropped.
    field_reader reader = reader_of_bytes(payslip_bytes(varied_workspace()) + " 1 \r\n");
    // read_payslip_file works on a bare reader, so its detail starts at "161 行目" without the
    // "x.dat の" prefix that load_payslip_file adds.
    EXPECT_EQ(read_payslip_file(reader).detail(), "161 行目: 160 個より後にも値があります");
}

// From the rows: a name without a dot gets ".bak"; otherwise everything from the first dot is
// replaced, so "給与.3月.dat" becomes "給与.bak". A name already ending in lowercase ".bak" gets
// another ".bak", so a file is never its own backup. ".BAK" is handled like any other extension.
TEST(payslip_file, backup_names) {
    const std::pair<const char*, const char*> rows[] = {
        {"2010-3.dat", "2010-3.bak"}, {"2010-3", "2010-3.bak"},
        {"給与.3月.dat", "給与.bak"}, {"2010-3.bak", "2010-3.bak.bak"},
        {"2010-3.BAK", "2010-3.bak"}, {"2010-3.", "2010-3.bak"},
    };
    for (const auto& [name, backup] : rows) EXPECT_EQ(backup_name(name), backup) << name;
}

// Names must be readable UTF-8 without U+FFFD or control characters, not hidden, not blank-only
// (full-width blanks included), and must not contain "/" or "\\" or be just "." or "..". A leading
// space before a letter, a no-break space, an emoji, "a..b.dat" and a trailing dot are all
// accepted.
TEST(payslip_file, names_that_would_leave_the_folder_are_refused) {
    // Also names the file list and other programs would not show plainly: hidden, not readable
    // as UTF-8 (a stray byte, an overlong form, a surrogate), holding U+FFFD, a control
    // character, or blanks only.
    const char* refused[] = {"",
                             ".",
                             "..",
                             "../2010-3.dat",
                             "backup/2010-3.dat",
                             "/tmp/x.dat",
                             "files\\2010-3.dat",
                             ".dat",
                             "...dat",
                             "..a",
                             ".2010-3.dat",
                             "\xff.dat",
                             "\xc0\xae.dat",
                             "\xed\xa0\x80.dat",
                             "\xe3\x81",
                             "\xef\xbf\xbd.dat",
                             "a\tb.dat",
                             "a\nb",
                             "a\rb",
                             "a\x7f",
                             "a\xc2\x85",
                             " ",
                             "   ",
                             "\xe3\x80\x80",
                             " \xe3\x80\x80 "};
    for (const char* name : refused) {
        const io_result r = check_payslip_name(name);
        EXPECT_FALSE(r.ok()) << name;
        EXPECT_FALSE(r.detail().empty()) << name;
    }
    const char* accepted[] = {"2010-3.dat",       "給与 3月", "a..b.dat", " a",
                              "給与\xc2\xa0.dat", "😀.dat",    "2010-3."};
    for (const char* name : accepted) EXPECT_TRUE(check_payslip_name(name).ok()) << name;
    EXPECT_EQ(check_payslip_name("a/b").detail(),
              "ファイル名に「/"
              "」や「\\」は使えません。保存する場所は、ディレクトリリストで選んで下さい。");
    EXPECT_EQ(check_payslip_name("..").detail(), "「.」や「..」だけのファイル名は使えません。");
}

// The old file is 0600 and the umask is 022, so a freshly created file would come out 0644. Both
// the backup and the new file must keep 0600. The umask is restored right after the save so later
// tests are unaffected.
TEST(payslip_file, overwriting_keeps_the_old_content_in_the_backup) {
    temp_folder folder;
    const auto file = folder / "2010-3.dat";
    write_bytes(file, "old content");
    ::chmod(file.c_str(), 0600);
    write_bytes(folder / "2010-3.bak", "older backup");

    const mode_t saved_umask = ::umask(022);
    const io_result saved = save_payslip_file(file, varied_workspace(), true);
    ::umask(saved_umask);
    ASSERT_TRUE(saved.ok()) << saved.detail();
    EXPECT_EQ(file_bytes(file), payslip_bytes(varied_workspace()));
    // The backup now holds the replaced content, and the older backup is gone. Only the two names
    // remain, with no ".bak.old" or temporary file beside them.
    EXPECT_EQ(file_bytes(folder / "2010-3.bak"), "old content");
    EXPECT_EQ(mode_of(folder / "2010-3.bak"), 0600u);  // no more open than what it copies
    EXPECT_EQ(mode_of(file), 0600u);
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"2010-3.bak", "2010-3.dat"}));

    // Without a backup asked for, the old file simply goes.
    ASSERT_TRUE(save_payslip_file(folder / "2010-3.bak", initial_workspace(), false).ok());
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"2010-3.bak", "2010-3.dat"}));
}

// Each row fails at a different step: a text Shift_JIS cannot encode fails before any write; then
// writing the new copy, the backup, or the aside copy "2010-3.bak.old" is blocked. Backup failures
// lead with the note that the file is unchanged. In every case both files keep their bytes and no
// name is added.
TEST(payslip_file, a_failed_save_leaves_the_old_file_and_its_backup_byte_for_byte) {
    struct row {
        const char* name;
        std::vector<std::string> blocked;  // files whose saves fail
        std::function<void(payslip_workspace&)> type;
        const char* detail_start;
    };
    const row rows[] = {
        {"a text Shift_JIS cannot hold",
         {},
         [](payslip_workspace& ws) { ws.payslips[1].employee_name = "山田😀"; },
         "2010-3.dat を保存できませんでした: 「😀」は保存できない文字です（中の明細の氏名: "},
        {"the new copy cannot be written",
         {"2010-3.dat"},
         [](payslip_workspace&) {},
         "2010-3.dat を保存できませんでした: 書き込む権限がありません"},
        {"the backup cannot be written",
         {"2010-3.bak"},
         [](payslip_workspace&) {},
         "バックアップを作れなかったため、2010-3.dat は元のままです。\n2010-3.bak を保存できま"
         "せんでした: 書き込む権限がありません"},
        {"the old backup cannot be copied aside",
         {"2010-3.bak.old"},
         [](payslip_workspace&) {},
         "バックアップを作れなかったため、2010-3.dat は元のままです。\n2010-3.bak の控えを作れ"
         "ませんでした: 書き込む権限がありません"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        write_bytes(folder / "2010-3.dat", "old content");
        write_bytes(folder / "2010-3.bak", "older backup");
        // The block lasts for this row's scope only.
        const blocked_saves blocked(r.blocked);
        const std::vector<std::string> names_before = folder.names();

        payslip_workspace ws = varied_workspace();
        r.type(ws);
        const io_result saved = save_payslip_file(folder / "2010-3.dat", ws, true);
        EXPECT_FALSE(saved.ok()) << r.name;
        EXPECT_TRUE(saved.detail().starts_with(r.detail_start)) << r.name << ": " << saved.detail();
        EXPECT_EQ(file_bytes(folder / "2010-3.dat"), "old content") << r.name;
        EXPECT_EQ(file_bytes(folder / "2010-3.bak"), "older backup") << r.name;
        EXPECT_EQ(folder.names(), names_before) << r.name;  // no new copy left behind
    }
}

// A save that fails at its last step, where the old backup cannot be put back either (the fault
// library refuses both renames): the old backup keeps a name of its own, never one a file of the
// user's has, and the message says which.
TEST(payslip_file, an_old_backup_that_cannot_be_put_back_takes_a_free_name_and_is_told) {
    // The second pass gives the user a file named "2010-3.bak.old", so the set-aside backup has to
    // take "2010-3.bak.old2" instead.
    for (const bool users_old : {false, true}) {
        temp_folder folder;
        write_bytes(folder / "2010-3.dat", "old content");
        write_bytes(folder / "2010-3.bak", "older backup");
        if (users_old) write_bytes(folder / "2010-3.bak.old", "the user's");
        ::setenv("PAYSLIP_FAULT",
                 ("rename:" + temporary_pattern("2010-3.dat") +
                  ":EIO;rename:" + temporary_pattern("2010-3.bak.old") + ":EIO")
                     .c_str(),
                 1);
        // PAYSLIP_FAULT makes both renames fail with EIO; the two targets are matched by the
        // temporary_pattern of each name.
        const io_result saved = save_payslip_file(folder / "2010-3.dat", varied_workspace(), true);
        ::unsetenv("PAYSLIP_FAULT");
        // The outcome shows the backup step completed: .bak holds the old content, the .dat is
        // unchanged, and the previous backup survives under `kept`.
        const std::string kept = users_old ? "2010-3.bak.old2" : "2010-3.bak.old";
        EXPECT_FALSE(saved.ok());
        EXPECT_TRUE(
            saved.detail().ends_with("\n以前のバックアップは " + kept + " に残っています。"))
            << saved.detail();
        EXPECT_EQ(file_bytes(folder / "2010-3.dat"), "old content");
        EXPECT_EQ(file_bytes(folder / "2010-3.bak"), "old content");
        EXPECT_EQ(file_bytes(folder / kept), "older backup");
        if (users_old) {
            EXPECT_EQ(file_bytes(folder / "2010-3.bak.old"), "the user's");
        }
        // No temporary file may be left behind after the failed save.
        for (const std::string& name : folder.names())
            EXPECT_FALSE(is_temporary_name(name)) << name;
    }
}

// The "backup" folder does not exist yet, so keep_open_backup has to create it. The copy is named
// from the local time, zero-padded: {2026,12,13,15,45,1} gives "2026-12-13_154501.dat".
TEST(payslip_file, a_copy_is_kept_before_an_open_named_from_the_time) {
    temp_folder program;
    std::filesystem::create_directory(program / "files");
    const auto folder = program / "files" / "backup";
    const local_time at{2026, 12, 13, 15, 45, 1};

    const result<std::filesystem::path> first = keep_open_backup(folder, varied_workspace(), at);
    ASSERT_TRUE(first.ok()) << first.detail();
    EXPECT_EQ(*first, folder / "2026-12-13_154501.dat");
    EXPECT_EQ(file_bytes(*first), payslip_bytes(varied_workspace()));
    const result<payslip_workspace> opened = load_payslip_file(*first);  // opens like any other
    ASSERT_TRUE(opened.ok()) << opened.detail();
    EXPECT_TRUE(*opened == varied_workspace());

    // Two in one second each get a name of their own.
    const result<std::filesystem::path> second = keep_open_backup(folder, initial_workspace(), at);
    ASSERT_TRUE(second.ok()) << second.detail();
    EXPECT_EQ(*second, folder / "2026-12-13_154501_2.dat");
    EXPECT_EQ(file_bytes(*first), payslip_bytes(varied_workspace()));
    const local_time january{2027, 1, 2, 3, 4, 5};
    EXPECT_EQ(*keep_open_backup(folder, initial_workspace(), january),
              folder / "2027-01-02_030405.dat");
}

TEST(payslip_file, only_the_newest_20_copies_stay_and_nothing_else_is_touched) {
    temp_folder program;
    const auto folder = program / "backup";
    std::filesystem::create_directory(folder);
    // 22 earlier copies, the user's own files, and names that merely look alike.
    std::vector<std::string> copies;
    for (int day = 1; day <= 21; ++day) {
        char name[40];
        std::snprintf(name, sizeof name, "2026-11-%02d_090000.dat", day);
        copies.push_back(name);
    }
    // 22 copies in all, days 1 to 21 plus a "_2" on day 21. The others differ in extension, time
    // length or suffix, so they do not count as copies.
    copies.push_back("2026-11-21_090000_2.dat");
    for (const std::string& name : copies) write_bytes(folder / name, "copy");
    const std::vector<std::string> others{"2026-11-01_090000.bak", "2026-11-01_0900.dat",
                                          "2026-11-01_090000_x.dat", "keep.dat", "notes.txt"};
    for (const std::string& name : others) write_bytes(folder / name, "mine");

    const result<std::filesystem::path> made =
        keep_open_backup(folder, varied_workspace(), {2026, 12, 1, 8, 0, 0});
    ASSERT_TRUE(made.ok()) << made.detail();
    // 22 + 1 = 23 copies must thin to 20: the three oldest by name (copies[0..2]) go, and the 19
    // newest remain beside the new one. The other files stay.
    std::vector<std::string> expected(copies.begin() + 3, copies.end());  // the 19 newest
    expected.push_back("2026-12-01_080000.dat");
    expected.insert(expected.end(), others.begin(), others.end());
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected);

    // A clock set back: the new copy is the oldest by name, yet it is the one that stays.
    const result<std::filesystem::path> early =
        keep_open_backup(folder, varied_workspace(), {2001, 1, 1, 0, 0, 0});
    ASSERT_TRUE(early.ok()) << early.detail();
    EXPECT_TRUE(std::filesystem::exists(*early));
    EXPECT_FALSE(std::filesystem::exists(folder / copies[3]));
    EXPECT_TRUE(std::filesystem::exists(folder / "2026-12-01_080000.dat"));
}

// A full folder and a copy that cannot be written: the user is told that going on without it
// changes nothing, so none of the 20 copies already there may have gone.
TEST(payslip_file, a_full_folder_loses_no_copy_when_the_new_one_cannot_be_written) {
    temp_folder program;
    const auto folder = program / "backup";
    std::filesystem::create_directory(folder);
    // The folder starts full with kept_open_backups copies, each holding distinct content.
    for (int day = 1; day <= kept_open_backups; ++day) {
        char name[40];
        std::snprintf(name, sizeof name, "2026-11-%02d_090000.dat", day);
        write_bytes(folder / name, "copy of day " + std::to_string(day));
    }
    const blocked_saves blocked({"2026-12-01_080000.dat"});
    const auto before = folder_contents(folder);

    const result<std::filesystem::path> made =
        keep_open_backup(folder, varied_workspace(), {2026, 12, 1, 8, 0, 0});
    EXPECT_FALSE(made.ok());
    EXPECT_EQ(made.detail(),
              "2026-12-01_080000.dat を保存できませんでした: 書き込む権限がありません");
    // folder_contents must match exactly, so no old copy was dropped before the new one failed to
    // write.
    EXPECT_EQ(folder_contents(folder), before);
}

TEST(payslip_file, a_copy_that_cannot_be_kept_is_a_failure) {
    temp_folder program;
    // A regular file where the folder should be makes the copy fail with "同じ名前のファイルがあります", and
    // that file keeps its bytes.
    write_bytes(program / "backup", "a file where the folder would be");
    const result<std::filesystem::path> made =
        keep_open_backup(program / "backup", varied_workspace(), {2026, 12, 1, 8, 0, 0});
    EXPECT_FALSE(made.ok());
    EXPECT_EQ(made.detail(), "backup を作れませんでした: 同じ名前のファイルがあります");
    EXPECT_EQ(file_bytes(program / "backup"), "a file where the folder would be");

    temp_folder other;
    std::filesystem::create_directory(other / "backup");
    payslip_workspace ws = varied_workspace();
    // A shop name Shift_JIS cannot encode is refused with the payslip and field named. The
    // existing folder stays empty, with no copy or temporary file.
    ws.payslips[0].shop_name = "店😀";
    const result<std::filesystem::path> refused =
        keep_open_backup(other / "backup", ws, {2026, 12, 1, 8, 0, 0});
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.detail().find("「😀」は保存できない文字です（左の明細の店名"),
              std::string::npos)
        << refused.detail();
    EXPECT_TRUE(other.names() == std::vector<std::string>{"backup"});
    EXPECT_TRUE(std::filesystem::is_empty(other / "backup"));
}

}  // namespace
