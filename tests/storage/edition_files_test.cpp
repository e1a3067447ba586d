// The tables of the editions from 2020: the shipped files load whole, a newer edition of the same
// layout loads too, and a file that would give a wrong tax is refused naming the file and line.
// At start a file that is there but unusable is told; a missing one is left to the calculation.
#include "storage/edition_files.h"

#include <gtest/gtest.h>

#include <functional>

#include "storage/program_files.h"
#include "storage/shift_jis.h"
#include "support/files.h"
#include "support/program_folder.h"

namespace {

// SHIPPED_DATA_DIR comes from the build. The files there are only read; every test that changes a
// file writes an edited copy into a temp folder instead.
const std::filesystem::path shipped_folder(SHIPPED_DATA_DIR);

std::vector<std::string> shipped(const char* name) {
    return split_lines(file_bytes(shipped_folder / name));
}

// The four shipped files in a temp folder, each line changed by `spoil` first.
void put_edition(const std::filesystem::path& folder, tax_edition edition,
                 const std::function<void(std::vector<std::string>&)>& spoil_table = {},
                 const std::function<void(std::vector<std::string>&)>& spoil_over = {}) {
    // Both files named for the edition are read from the shipped folder and handed to their
    // spoiler when one is given; an empty std::function is skipped by the if. Each is then written
    // back with join_lines, so the loader sees the edited lines under the names it expects.
    const edition_file_names names = edition_files_of(edition);
    std::vector<std::string> table = shipped(names.table);
    std::vector<std::string> over = shipped(names.over);
    if (spoil_table) spoil_table(table);
    if (spoil_over) spoil_over(over);
    write_bytes(folder / names.table, join_lines(table));
    write_bytes(folder / names.over, join_lines(over));
}

// Loads the pair that put_edition wrote straight through load_edition_table. Failures therefore
// come back as the loader's own result and detail, without the start-up handling tested further
// down.
result<edition_table> load_from(const temp_folder& folder, tax_edition edition) {
    const edition_file_names names = edition_files_of(edition);
    return load_edition_table(folder / names.table, folder / names.over);
}

TEST(edition_files, the_shipped_tables_load_to_the_end_of_each_file) {
    // Each row gives the edition, the row counts of its table file and its formula file, and the
    // expected last row of each. The last table row covers 737,000 to 740,000 yen with eight
    // taxes. The last formula row starts at 3,500,000 with no upper bound (std::nullopt), has
    // eight base taxes and a rate of 45'945, which on the scale checked below is 45.945 %.
    struct row {
        tax_edition edition;
        std::size_t rows, over;
        edition_row last;
        formula_row top;
    };
    const row rows[] = {
        {tax_edition::reiwa2,
         246,
         8,
         {737'000, 740'000, {73'080, 66'610, 60'150, 53'670, 47'210, 40'750, 34'270, 27'810}},
         {3'500'000,
          std::nullopt,
          {1'125'620, 1'119'150, 1'112'690, 1'106'210, 1'099'750, 1'093'290, 1'086'810, 1'080'350},
          45'945}},
        {tax_edition::reiwa8,
         232,
         9,
         {737'000, 740'000, {71'380, 64'900, 58'440, 51'980, 45'510, 39'040, 32'580, 26'110}},
         {3'500'000,
          std::nullopt,
          {1'125'270, 1'118'800, 1'112'340, 1'105'880, 1'099'400, 1'092'940, 1'086'480, 1'080'000},
          45'945}},
    };
    for (const row& r : rows) {
        const edition_file_names names = edition_files_of(r.edition);
        const result<edition_table> table =
            load_edition_table(shipped_folder / names.table, shipped_folder / names.over);
        // ASSERT_TRUE leaves the whole test on failure, because the checks after it dereference
        // the result; detail() carries the loader's reason.
        ASSERT_TRUE(table) << table.detail();
        EXPECT_EQ(table->rows.size(), r.rows) << names.table;
        EXPECT_EQ(table->over.size(), r.over) << names.over;
        EXPECT_EQ(table->rows.back(), r.last) << names.table;
        EXPECT_EQ(table->over.back(), r.top) << names.over;
        // The formula rows must begin where the table ends, and 740,000 is the upper bound of the
        // last table row above. Rates are held as integers in thousandths of a percent, so 20.42 %
        // is 20'420 and 23.483 % is 23'483, with no rounding.
        EXPECT_EQ(table->over.front().from, 740'000) << "the formula rows go on from the table";
        EXPECT_EQ(table->over.front().rate, 20'420) << "20.42 % exactly";
        EXPECT_EQ(table->over[1].rate, 23'483) << "23.483 % exactly";
    }
    // The first 166 rows of the 2020 table are gensen.csv's.
    const std::vector<std::string> lines_2020 = shipped("gensen-2020.csv");
    // Compares raw lines, so the first 166 lines of the 2020 table must match the older gensen.csv
    // byte for byte, not only in value.
    EXPECT_EQ(std::vector<std::string>(lines_2020.begin(), lines_2020.begin() + 166),
              shipped("gensen.csv"));
}

TEST(edition_files, line_ends_blanks_and_a_newer_edition_of_the_same_layout_load) {
    // The reference is the shipped 2026 pair, loaded unchanged. Each variant rewrites the bytes of
    // both files and must load to an equal table, so the result may not depend on line ends, blank
    // trailing lines or blanks beside the commas.
    const edition_table expected = load_edition_table(shipped_folder / "gensen-2026.csv",
                                                      shipped_folder / "gensen-2026-over.csv")
                                       .value();
    struct variant {
        const char* name;
        std::function<std::string(std::string)> change;
    };
    const variant variants[] = {
        {"LF only",
         [](std::string bytes) {
             // Erasing every CR turns each CR LF into a lone LF.
             std::erase(bytes, '\r');
             return bytes;
         }},
        {"no line end after the last row",
         [](std::string bytes) { return bytes.substr(0, bytes.size() - 2); }},
        {"blank lines at the end", [](std::string bytes) { return bytes + "\r\n  \r\n\r\n"; }},
        {"blanks around the values",
         [](std::string bytes) {
             std::string spaced;
             // Each comma becomes " , ", which puts a blank after every value but the last and
             // before every value but the first.
             for (char c : bytes) spaced += c == ',' ? std::string(" , ") : std::string(1, c);
             return spaced;
         }},
    };
    for (const variant& v : variants) {
        // A new temp folder for each variant, so no file from an earlier variant is read.
        temp_folder folder;
        for (const char* name : {"gensen-2026.csv", "gensen-2026-over.csv"})
            write_bytes(folder / name, v.change(file_bytes(shipped_folder / name)));
        const result<edition_table> table = load_from(folder, tax_edition::reiwa8);
        ASSERT_TRUE(table) << v.name << ": " << table.detail();
        EXPECT_EQ(*table, expected) << v.name;
    }

    // A later edition: the table goes on to 800,000 yen in more rows, the formula rows start
    // there, and every row is read to the end of the file.
    temp_folder folder;
    // The table spoiler appends 20 rows in steps of 3,000, from 740,000–743,000 up to
    // 797,000–800,000, hence 232 + 20 rows. The first formula row is rewritten to run from 800,000
    // to 900,000. The second row's lower bound, its text up to the first comma, becomes 900,000,
    // so every bound still meets the next one.
    put_edition(
        folder.path(), tax_edition::reiwa8,
        [](std::vector<std::string>& table) {
            for (int from = 740'000; from < 800'000; from += 3'000)
                table.push_back(std::to_string(from) + "," + std::to_string(from + 3'000) +
                                ",80000,70000,60000,50000,40000,30000,20000,10000");
        },
        [](std::vector<std::string>& over) {
            over[0] = "800000,900000,90000,80000,70000,60000,50000,40000,30000,20000,20.42";
            over[1].replace(0, over[1].find(','), "900000");
        });
    const result<edition_table> newer = load_from(folder, tax_edition::reiwa8);
    ASSERT_TRUE(newer) << newer.detail();
    EXPECT_EQ(newer->rows.size(), 232u + 20u);
    EXPECT_EQ(newer->rows.back().to, 800'000);
    EXPECT_EQ(newer->over.front().from, 800'000);
}

// Each row spoils one file of a fresh 2026 copy, and the load must fail with exactly the detail
// shown, naming the file and a line counted from 1.
TEST(edition_files, a_file_that_would_give_a_wrong_tax_is_refused_naming_file_and_line) {
    using lines = std::vector<std::string>;
    struct row {
        const char* name;
        std::function<void(lines&)> table;
        std::function<void(lines&)> over;
        const char* detail;
    };
    const row rows[] = {
        {"a row left out",
         [](lines& t) { t.erase(t.begin() + 10); },
         {},
         "gensen-2026.csv の 11 行目: 下限 125,000 が前の行の上限 123,000 と続いていません"},
        {"a negative tax",
         [](lines& t) { t[3] = "109000,111000,-10,0,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 4 行目: 税額が負の数です（「-10」）"},
        {"a letter for a digit",
         [](lines& t) { t[4] = "111000,113000,39O,0,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 5 行目: 数値ではありません（「39O」）"},
        {"a full-width digit",
         [](lines& t) { t[4] = "111000,113000,\x82\x50,0,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 5 行目: 数値ではありません（「１」）"},
        {"a decimal point",
         [](lines& t) { t[4] = "111000,113000,390.5,0,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 5 行目: 数値ではありません（「390.5」）"},
        {"a value short",
         [](lines& t) { t[6] = "115000,117000,500,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 7 行目: 値の数が 9 個です（10 個のはずです）"},
        {"an empty value",
         [](lines& t) { t[6] = "115000,117000,500,,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 7 行目: 税額がありません"},
        {"not from 0",
         [](lines& t) { t.erase(t.begin()); },
         {},
         "gensen-2026.csv の 1 行目: 下限 105,000 が 0 ではありません（最初の行は 0 円からです）"},
        {"bounds the wrong way round",
         [](lines& t) { t[0] = "0,0,0,0,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 1 行目: 上限 0 が下限 0 より大きくありません"},
        {"a number too large",
         [](lines& t) { t[0] = "0,1050000000000,0,0,0,0,0,0,0,0"; },
         {},
         "gensen-2026.csv の 1 行目: 数値が大きすぎます（「1050000000000」）"},
        {"an empty table", [](lines& t) { t.clear(); }, {}, "gensen-2026.csv の行がありません"},
        {"the formula rows start elsewhere",
         {},
         [](lines& o) { o[0].replace(0, 6, "750000"); },
         "gensen-2026-over.csv の最初の下限 750,000 が gensen-2026.csv の最後の上限 740,000 "
         "と続いていません"},
        {"the last formula row has an upper bound",
         {},
         [](lines& o) { o.back().replace(8, 0, "9000000"); },
         "gensen-2026-over.csv の 9 行目: 最後の行の上限は空にします（9,000,000 円以上の税額が"
         "求められません）"},
        {"a formula row without an upper bound before the last",
         {},
         [](lines& o) { o[2].replace(7, 7, ""); },
         "gensen-2026-over.csv の 3 行目: 上限がありません"},
        {"a formula row left out",
         {},
         [](lines& o) { o.erase(o.begin() + 3); },
         "gensen-2026-over.csv の 4 行目: 下限 2,130,000 が前の行の上限 1,710,000 "
         "と続いていません"},
        {"a rate in words",
         {},
         [](lines& o) { o[0].replace(o[0].rfind(',') + 1, 5, to_shift_jis("二割").value()); },
         "gensen-2026-over.csv の 1 行目: 率が数値ではありません（「二割」）"},
        {"a rate with four decimals",
         {},
         [](lines& o) { o[0].replace(o[0].rfind(',') + 1, 5, "20.4201"); },
         "gensen-2026-over.csv の 1 行目: 率は小数点以下 3 桁までです（「20.4201」）"},
        {"a rate above 100 %",
         {},
         [](lines& o) { o[0].replace(o[0].rfind(',') + 1, 5, "100.5"); },
         "gensen-2026-over.csv の 1 行目: 率が 100 % を超えています（「100.5」）"},
        {"a negative base tax",
         {},
         [](lines& o) { o[1].replace(o[1].find("81890"), 5, "-81890"); },
         "gensen-2026-over.csv の 2 行目: 税額が負の数です（「-81890」）"},
    };
    // EXPECT rather than ASSERT, so a failing row does not hide the rows after it.
    for (const row& r : rows) {
        temp_folder folder;
        put_edition(folder.path(), tax_edition::reiwa8, r.table, r.over);
        const result<edition_table> table = load_from(folder, tax_edition::reiwa8);
        EXPECT_FALSE(table.ok()) << r.name;
        EXPECT_EQ(table.detail(), r.detail) << r.name;
    }
}

TEST(edition_files, what_start_up_finds_for_an_edition) {
    // A missing file and an unusable one are told apart. missing is set only when a file is
    // absent, while unusable_file and detail name the file in both cases; a loaded pair leaves
    // both empty. An emptied formula file is present but unusable and is refused as having no
    // rows. With one file gone, that file is the one named.
    struct row {
        const char* name;
        bool table, over, bad_over;
        bool loaded, missing;
        const char* unusable;
        const char* detail;
    };
    const row rows[] = {
        {"both files", true, true, false, true, false, "", ""},
        {"no table", false, true, false, false, true, "gensen-2020.csv",
         "gensen-2020.csv が見つかりません"},
        {"no formula file", true, false, false, false, true, "gensen-2020-over.csv",
         "gensen-2020-over.csv が見つかりません"},
        {"a bad formula file", true, true, true, false, false, "gensen-2020-over.csv",
         "gensen-2020-over.csv の行がありません"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        // Every row writes both 2020 files. The over spoiler captures the row by reference and
        // empties the formula file only for the bad case.
        put_edition(folder.path(), tax_edition::reiwa2, {}, [&](std::vector<std::string>& over) {
            if (r.bad_over) over.clear();
        });
        // Files are removed after writing, so each missing case lacks exactly one file.
        if (!r.table) std::filesystem::remove(folder / "gensen-2020.csv");
        if (!r.over) std::filesystem::remove(folder / "gensen-2020-over.csv");
        const loaded_edition loaded = load_edition(folder.path(), tax_edition::reiwa2);
        EXPECT_EQ(loaded.table.has_value(), r.loaded) << r.name;
        EXPECT_EQ(loaded.missing, r.missing) << r.name;
        EXPECT_EQ(loaded.unusable_file, r.unusable) << r.name;
        EXPECT_EQ(loaded.detail, r.detail) << r.name;
    }
}

TEST(program_files, an_unusable_edition_file_is_told_at_start_and_touches_nothing_else) {
    // The fourth row's tax for no dependents made negative.
    const std::function<void(std::vector<std::string>&)> negative_tax = [](auto& t) {
        const std::size_t tax = t[3].find(',', t[3].find(',') + 1) + 1;
        t[3].replace(tax, t[3].find(',', tax) - tax, "-10");
    };
    struct row {
        tax_edition bad;
        const char* note;
    };
    const row rows[] = {
        {tax_edition::reiwa8,
         "税額表ファイル（gensen-2026.csv）を読み込めませんでした。\ngensen-2026.csv の 4 行目: "
         "税額が負の数です（「-10」）\n2026年以降の税額表による所得税の計算はできません。"},
        {tax_edition::reiwa2,
         "税額表ファイル（gensen-2020.csv）を読み込めませんでした。\ngensen-2020.csv の 4 行目: "
         "税額が負の数です（「-10」）\n2020年〜2025年の税額表による所得税の計算はできません。"},
    };
    for (const row& r : rows) {
        program_folder folder;
        // Both editions are written for every row; only the bad one gets negative_tax, and the
        // other gets an empty function and stays as shipped.
        for (tax_edition e : {tax_edition::reiwa2, tax_edition::reiwa8})
            put_edition(
                folder.path(), e,
                e == r.bad ? negative_tax : std::function<void(std::vector<std::string>&)>());
        // A snapshot taken before start-up, compared after it to show that no file was renamed,
        // moved or removed.
        const std::vector<std::string> names_before = folder.names();

        const start_files files = load_program_files(folder.path());
        // ASSERT_EQ: there must be exactly one note, matching in full, before the editions are
        // looked at.
        ASSERT_EQ(files.notes, std::vector<std::string>{r.note});
        const loaded_edition& bad = r.bad == tax_edition::reiwa2 ? files.reiwa2 : files.reiwa8;
        const loaded_edition& good = r.bad == tax_edition::reiwa2 ? files.reiwa8 : files.reiwa2;
        EXPECT_FALSE(bad.table.has_value());
        // missing stays false because the file exists; a present but unusable file is what
        // produces the note.
        EXPECT_FALSE(bad.missing);
        EXPECT_TRUE(good.table.has_value()) << "the other edition is read all the same";
        EXPECT_TRUE(files.table.has_value()) << "gensen.csv is read all the same";
        // The user's file stays where it is, as it is: only read, never set aside.
        EXPECT_EQ(folder.names(), names_before);
    }
}

TEST(program_files, missing_edition_files_are_left_to_the_calculation) {
    // A folder with only gensen.csv gives no notes. The absent edition files are marked missing
    // and left for the calculation to report. With both files of an edition absent, unusable_file
    // names the table rather than the formula file.
    program_folder folder;  // gensen.csv only, as a folder from before the years from 2020
    const start_files files = load_program_files(folder.path());
    EXPECT_TRUE(files.notes.empty());
    EXPECT_TRUE(files.reiwa2.missing);
    EXPECT_EQ(files.reiwa2.unusable_file, "gensen-2020.csv");
    EXPECT_TRUE(files.reiwa8.missing);
    EXPECT_EQ(files.reiwa8.unusable_file, "gensen-2026.csv");

    // with_every_table puts both editions' files in place as well, and both then load without
    // notes.
    program_folder complete(program_folder::with_every_table);
    const start_files all = load_program_files(complete.path());
    EXPECT_TRUE(all.notes.empty());
    EXPECT_TRUE(all.reiwa2.table.has_value());
    EXPECT_TRUE(all.reiwa8.table.has_value());
}

}  // namespace
