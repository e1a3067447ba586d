// A month kept when the data files could not be written as the session ended: in the first
// folder that takes it, whole and readable as any payslip file, and told about once. Likewise the
// texts that had to be stored with stand-ins, kept whole as typed. Both are as private as the
// data files they stand for.
#include "storage/rescued_month.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "support/files.h"

namespace {

// A fixed moment, so every kept name is known ahead: its fields give the stem "2026-12-13_154501",
// year-month-day then hour-minute-second.
const local_time at{2026, 12, 13, 15, 45, 1};

TEST(rescued_month, is_a_payslip_file_in_the_first_folder_that_takes_it_told_about_once) {
    temp_folder home;
    const auto first = home / "給与明細の控え";
    const auto second = home / ".local" / "share" / "payslip" / "控え";
    // The folders are tried in the order given; the first one that can be made and written takes
    // the month.
    const result<rescued_month> kept = rescue_month({first, second}, varied_workspace(), at);
    ASSERT_TRUE(kept.ok()) << kept.detail();
    EXPECT_EQ(kept->file, first / "2026-12-13_154501.dat");
    // An empty note_failure goes with the month being listed as untold further down.
    EXPECT_EQ(kept->note_failure, "");
    const result<payslip_workspace> opened = load_payslip_file(kept->file);
    ASSERT_TRUE(opened.ok()) << opened.detail();
    // Reading the kept file back and comparing dumps shows it opens as any payslip file, with
    // nothing lost.
    EXPECT_EQ(dump(*opened), dump(varied_workspace()));

    // A second one in the same second gets a name of its own; both wait to be told, in order.
    const result<rescued_month> again = rescue_month({first, second}, initial_workspace(), at);
    ASSERT_TRUE(again.ok()) << again.detail();
    // Same folder, same second: "_2" goes before ".dat" rather than overwriting the first month.
    EXPECT_EQ(again->file, first / "2026-12-13_154501_2.dat");
    // Untold months come back in the order they were kept.
    EXPECT_EQ(untold_rescued_months({first, second}),
              (std::vector<std::filesystem::path>{kept->file, again->file}));

    // Telling takes a month off the untold list only; its file stays.
    EXPECT_TRUE(told_about_rescued_month(kept->file).ok());
    EXPECT_EQ(untold_rescued_months({first, second}),
              std::vector<std::filesystem::path>{again->file});
    EXPECT_TRUE(told_about_rescued_month(again->file).ok());
    EXPECT_TRUE(untold_rescued_months({first, second}).empty());
    // The months themselves stay where the user was told they are.
    EXPECT_EQ(file_bytes(kept->file), written_bytes("x.dat", varied_workspace()).value());
    EXPECT_FALSE(std::filesystem::exists(second));
}

TEST(rescued_month, goes_to_the_next_folder_when_one_refuses_and_fails_only_when_all_do) {
    temp_folder home;
    // A plain file under the first folder's name makes that folder refuse, so the month falls
    // through to the second.
    write_bytes(home / "給与明細の控え", "a file where the folder would be");
    const auto second = home / "data" / "控え";
    const result<rescued_month> kept =
        rescue_month({home / "給与明細の控え", second}, varied_workspace(), at);
    ASSERT_TRUE(kept.ok()) << kept.detail();
    EXPECT_EQ(kept->file, second / "2026-12-13_154501.dat");
    EXPECT_EQ(untold_rescued_months({home / "給与明細の控え", second}),
              std::vector<std::filesystem::path>{kept->file});
    // The file in the way is left as it was.
    EXPECT_EQ(file_bytes(home / "給与明細の控え"), "a file where the folder would be");

    write_bytes(home / "other", "a file too");
    const result<rescued_month> none =
        rescue_month({home / "給与明細の控え", home / "other" / "控え"}, varied_workspace(), at);
    ASSERT_FALSE(none.ok());
    // With every folder refusing, the detail gives one line per folder, in the order tried, each
    // with its own reason, and no newline after the last.
    EXPECT_EQ(none.detail(),
              (home / "給与明細の控え").string() +
                  ": 給与明細の控え を作れませんでした: 同じ名前のファイルがあります\n" +
                  (home / "other" / "控え").string() +
                  ": 控え を作れませんでした: フォルダが見つかりません");
}

TEST(rescued_month, replaced_texts_are_kept_whole_with_an_account_told_once) {
    temp_folder home;
    const auto folder = home / "給与明細の控え";
    // 100 letters and a character that cannot be stored, so the account below must cut the text
    // while the kept file holds it whole.
    const std::string long_name = std::string(100, 'a') + "😀";
    const std::vector<replaced_text> replaced = {
        {"中の明細の氏名", "山田😀", "山田〓"},
        {"左の明細の店名", long_name, std::string(100, 'a') + "〓"},
    };
    const result<rescued_month> month = rescue_month({folder}, varied_workspace(), at);
    ASSERT_TRUE(month.ok()) << month.detail();
    // The texts file takes the month's stem with "_元の文字.txt", beside the month.
    const result<rescued_month> kept = keep_replaced_texts({folder}, replaced, at);
    ASSERT_TRUE(kept.ok()) << kept.detail();
    EXPECT_EQ(kept->file, folder / "2026-12-13_154501_元の文字.txt");
    EXPECT_TRUE(holds_replaced_texts(kept->file));
    // holds_replaced_texts tells a texts file from a month file in the same folder.
    EXPECT_FALSE(holds_replaced_texts(month->file));
    // The whole texts, in UTF-8, for the user to copy back.
    const std::string text = file_bytes(kept->file);
    EXPECT_NE(text.find("中の明細の氏名\n入力していた文字: 山田😀\n保存した文字: 山田〓\n"),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("入力していた文字: " + long_name + "\n"), std::string::npos);
    // Each account line reads name: 「typed」を「stored」として保存; a long text is cut to its first 40
    // characters and "…".
    EXPECT_EQ(replaced_texts_account(kept->file),
              "中の明細の氏名: 「山田😀」を「山田〓」として保存\n左の明細の店名: 「" +
                  std::string(40, 'a') + "…」を「" + std::string(40, 'a') + "…」として保存");

    // A texts file waits to be told just as a month does, listed after the month kept before it.
    EXPECT_EQ(untold_rescued_months({folder}),
              (std::vector<std::filesystem::path>{month->file, kept->file}));
    EXPECT_TRUE(told_about_rescued_month(kept->file).ok());
    EXPECT_EQ(untold_rescued_months({folder}), std::vector<std::filesystem::path>{month->file});
    EXPECT_TRUE(std::filesystem::exists(kept->file));
}

TEST(rescued_month, an_account_names_ten_texts_and_how_many_more) {
    std::vector<replaced_text> replaced;
    // Twelve texts: the account names the first ten and ends "ほか 2 か所" for the other two.
    for (int i = 1; i <= 12; ++i) replaced.push_back({"欄" + std::to_string(i), "😀", "〓"});
    const std::string account = account_of(replaced);
    EXPECT_TRUE(account.starts_with("欄1: 「😀」を「〓」として保存\n")) << account;
    EXPECT_TRUE(account.ends_with("\n欄10: 「😀」を「〓」として保存\nほか 2 か所")) << account;
}

// Under umask 022 a month and texts kept from a 0600 jyoho.dat are 0600 too.
TEST(rescued_month, what_is_kept_is_no_more_open_than_the_data_files) {
    temp_folder home;
    // Under umask 022 a plain new file would be 0644; the 0600 passed in must win over it.
    const mode_t saved_umask = ::umask(022);
    const result<rescued_month> month = rescue_month({home / "控え"}, varied_workspace(), at, 0600);
    const result<rescued_month> texts =
        keep_replaced_texts({home / "控え"}, {{"欄", "😀", "〓"}}, at, 0600);
    ::umask(saved_umask);
    ASSERT_TRUE(month.ok()) << month.detail();
    ASSERT_TRUE(texts.ok()) << texts.detail();
    // Every entry the two calls left in the folder is checked, not only the two returned files.
    for (const auto& entry : std::filesystem::directory_iterator(home / "控え")) {
        struct stat st {};
        ASSERT_EQ(::stat(entry.path().c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0600u) << entry.path();
    }
}

TEST(rescued_month, a_note_whose_month_has_gone_is_dropped_and_other_files_are_no_notes) {
    temp_folder home;
    const auto folder = home / "給与明細の控え";
    const result<rescued_month> kept = rescue_month({folder}, varied_workspace(), at);
    ASSERT_TRUE(kept.ok()) << kept.detail();
    // Once the month is moved away, its untold note points at nothing.
    std::filesystem::rename(kept->file, home / "moved.dat");  // the user took it elsewhere
    write_bytes(folder / "2010-3.dat", "the user's own");
    write_bytes(folder / ".untold", "not a note");

    // A folder in the list that does not exist is passed over, and the note whose month has gone
    // is dropped rather than reported.
    EXPECT_TRUE(untold_rescued_months({folder, home / "missing"}).empty());
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    // Only the user's own files remain: the stale note is gone, and files not of the note's form
    // are left alone.
    EXPECT_EQ(left, (std::vector<std::string>{".untold", "2010-3.dat"}));
}

}  // namespace
