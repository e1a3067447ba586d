// What start-up reads from the program's folder: which file wins, which is set aside, and the
// notes the user reads, in the order the files are read.
#include "storage/program_files.h"

#include <gtest/gtest.h>

#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "support/program_folder.h"

namespace {

// A workspace unlike the initial one in fields of both files: the table test below expects the
// employee name to come back only with jyoho.dat and jido_hyo2 only with settei.dat.
payslip_workspace marked() {
    payslip_workspace ws = initial_workspace();
    ws.period.year_index = 3;
    ws.payslips[1].employee_name = "鈴木";
    ws.jido_hyo2 = 1;
    ws.mem[1][0][2] = 1;
    ws.mem_rock = 1;
    ws.payslips[2].dependents_index = 4;
    return ws;
}

// A folder holding only gensen.csv: the table is read, no file is created or noted, and the
// workspace stays the initial one.
TEST(program_files, a_first_start_reads_the_table_and_nothing_else) {
    program_folder folder;
    const start_files files = load_program_files(folder.path());
    EXPECT_TRUE(files.table.has_value());
    EXPECT_FALSE(files.texts_read);
    EXPECT_TRUE(files.notes.empty());
    EXPECT_EQ(dump(files.workspace), dump(initial_workspace()));
    EXPECT_EQ(folder.names(), std::vector<std::string>{"gensen.csv"});
}

// Both files are saved from the same marked workspace, so loading them together must give it back
// unchanged apart from the row flags.
TEST(program_files, both_files_come_back_over_each_other) {
    program_folder folder;
    ASSERT_TRUE(save_settings(folder.file("settei.dat"), marked()).ok());
    ASSERT_TRUE(save_workspace(folder.file("jyoho.dat"), marked()).ok());
    const start_files files = load_program_files(folder.path());
    EXPECT_TRUE(files.texts_read);
    EXPECT_TRUE(files.notes.empty());
    payslip_workspace expected = marked();
    copy_memory_to_row_flags(expected);  // the rows' flags follow the remembered flags
    EXPECT_EQ(dump(files.workspace), dump(expected));
}

// Each row saves both files well, then overwrites the ones meant to be bad with a single value, so
// reading stops short (one value of 70 for settei.dat, one of 90 for jyoho.dat).
TEST(program_files, an_unreadable_file_is_set_aside_and_told_in_order) {
    struct row {
        const char* name;
        bool table, bad_settings, bad_texts;
        std::vector<std::string> note_starts;
        std::vector<std::string> names_after;
    };
    // In the third row the table's note comes first, then settei.dat's, then jyoho.dat's, and
    // without the table gensen.csv is missing from the names after.
    const row rows[] = {
        {"bad settings",
         true,
         true,
         false,
         {"settei.dat を読み込めませんでした。\nsettei.dat の値が足りません（70 個のうち 1 個）\n"
          "元のファイルは settei.dat.bad1 という名前で残し、初期の設定から始めます。"},
         {"gensen.csv", "jyoho.dat", "settei.dat.bad1"}},
        {"bad texts",
         true,
         false,
         true,
         {"jyoho.dat を読み込めませんでした。\njyoho.dat の値が足りません（90 個のうち 1 個）\n"
          "元のファイルは jyoho.dat.bad1 という名前で残し、初期の内容から始めます。"},
         {"gensen.csv", "jyoho.dat.bad1", "settei.dat"}},
        {"no table and both bad",
         false,
         true,
         true,
         {"税額表ファイル（gensen.csv）を読み込めませんでした。\ngensen.csv が見つかりません\n"
          "税額表による所得税の計算はできません。",
          "settei.dat を読み込めませんでした。", "jyoho.dat を読み込めませんでした。"},
         {"jyoho.dat.bad1", "settei.dat.bad1"}},
    };
    for (const row& r : rows) {
        // The folder is made with or without gensen.csv, which decides the table note.
        program_folder folder(r.table ? program_folder::with_tax_table
                                      : program_folder::without_tax_table);
        ASSERT_TRUE(save_settings(folder.file("settei.dat"), marked()).ok());
        ASSERT_TRUE(save_workspace(folder.file("jyoho.dat"), marked()).ok());
        // Overwritten after the save, so the damaged file replaces a good one of the same name.
        if (r.bad_settings) write_bytes(folder.file("settei.dat"), " 1 \r\n");
        if (r.bad_texts) write_bytes(folder.file("jyoho.dat"), " 1 \r\n");

        const start_files files = load_program_files(folder.path());
        // Checked first so that a missing note stops the row before notes[i] is indexed.
        ASSERT_EQ(files.notes.size(), r.note_starts.size()) << r.name;
        for (std::size_t i = 0; i < r.note_starts.size(); ++i)
            EXPECT_TRUE(files.notes[i].starts_with(r.note_starts[i]))
                << r.name << ": " << files.notes[i];
        EXPECT_EQ(files.table.has_value(), r.table) << r.name;
        EXPECT_EQ(files.texts_read, !r.bad_texts) << r.name;
        // The good file is read all the same; the bad one's defaults apply.
        EXPECT_EQ(files.workspace.payslips[1].employee_name, r.bad_texts ? "氏名" : "鈴木")
            << r.name;
        EXPECT_EQ(files.workspace.jido_hyo2, r.bad_settings ? 0 : 1) << r.name;
        // Names are compared sorted as listed: each bad file is gone under its own name and kept
        // as .bad1.
        EXPECT_EQ(folder.names(), r.names_after) << r.name;
    }
}

// With every name from jyoho.dat.bad1 to jyoho.dat.bad9999 taken, no name is left to set the file
// aside.
TEST(program_files, a_file_that_cannot_be_set_aside_is_told_and_left_in_place) {
    program_folder folder;
    write_bytes(folder.file("jyoho.dat"), " 1 \r\n");
    for (int n = 1; n < 10000; ++n)
        write_bytes(folder.file("jyoho.dat.bad" + std::to_string(n)), "");
    // The note then warns that the next save overwrites the original, and the file keeps its
    // bytes.
    const start_files files = load_program_files(folder.path());
    ASSERT_EQ(files.notes.size(), 1u);
    EXPECT_TRUE(files.notes[0].ends_with(
        "\n元のファイルを別の名前で残せませんでした。\njyoho.dat を移せませんでした: "
        "移し先の名前が残っていません\n初期の内容から始めます。次に保存すると、元のファイルは"
        "上書きされます。"))
        << files.notes[0];
    EXPECT_EQ(file_bytes(folder.file("jyoho.dat")), " 1 \r\n");
}

}  // namespace
