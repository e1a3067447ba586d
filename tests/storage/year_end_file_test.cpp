// The year-end declarations file: every value comes back as saved, the file is Shift_JIS with
// CR LF and honours the umask, what the reader would refuse is never written, and a damaged file
// is refused naming the line, its bytes left as they were.
#include "storage/year_end_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "support/files.h"

namespace {

year_end_entry full_entry() {
    year_end_entry e;
    // The shop name contains a comma, so the writer must quote it.
    e.shop = "山田商店, 本店";  // a comma: written in quotes
    e.employee = "山田　太郎";
    year_end_declarations& d = e.declarations;
    d.year = 2026;
    // Every amount different, so that two values changing places shows.
    std::int64_t amount = 1'000'001;
    for (const declared_amount& a : declared_amounts) d.*a.value = amount += 1'111;
    d.pay = largest_declared_amount;
    d.own_disability = disability_kind::special;
    d.widow = widow_kind::single_parent;
    d.working_student = true;
    d.spouse = {true, 480'000, {1956, 1, 1}, true, disability_kind::ordinary};
    d.dependants = {
        {"一郎", {2009, 6, 10}, 0, false, false, disability_kind::none},
        {" 花子", {2004, 1, 2}, 700'000, true, false, disability_kind::special},
        {"", {}, 1, false, true, disability_kind::ordinary},  // not filled in yet
    };
    return e;
}

// Only the year and pay are set; every other declaration keeps its default.
year_end_entry small_entry(std::string shop, std::string employee) {
    year_end_entry e;
    e.shop = std::move(shop);
    e.employee = std::move(employee);
    e.declarations.year = 2026;
    e.declarations.pay = 3'000'000;
    return e;
}

year_end_book book_of(std::vector<year_end_entry> entries) {
    return year_end_book{2026, std::move(entries)};
}

mode_t mode_of(const std::filesystem::path& file) {
    struct stat st {};
    // Returns only the permission bits, or 0 when stat fails.
    return ::stat(file.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST(year_end_file, every_value_comes_back_as_saved) {
    temp_folder folder;
    const auto file = folder / year_end_file_name(2026);
    const year_end_book book = book_of({full_entry(), small_entry("", "佐藤 花子")});
    ASSERT_TRUE(save_year_end_book(file, book).ok());

    const result<std::optional<year_end_book>> loaded = load_year_end_book(file, 2026);
    ASSERT_TRUE(loaded) << loaded.detail();
    ASSERT_TRUE(loaded->has_value());
    EXPECT_EQ(**loaded, book);

    // Shift_JIS, one value a line, CR LF: the mark, the version, the year, the count, then the
    // first employee's names and amounts.
    const std::vector<std::string> lines = file_lines(file);
    // Four header lines, then each entry's 31 fixed lines plus 8 per dependant: 4 + 31 + 3 × 8 +
    // 31 = 90. The second entry has no dependants.
    EXPECT_EQ(lines.size(), 4u + 31u + 3u * 8u + 31u);
    const std::vector<std::string> start(lines.begin(), lines.begin() + 8);
    EXPECT_EQ(start, (std::vector<std::string>{"年末調整申告", " 1 ", " 2026 ", " 2 ",
                                               "\"山田商店, 本店\"", "山田　太郎", " 999999999999 ",
                                               " 1002223 "}));
    const std::string bytes = file_bytes(file);
    // The Shift_JIS mark is followed directly by CR LF, with no byte order mark.
    EXPECT_EQ(bytes.substr(0, sjis("年末調整申告").size() + 2), sjis("年末調整申告") + "\r\n");
}

TEST(year_end_file, a_new_file_follows_the_umask_and_no_file_is_no_declarations_yet) {
    for (const mode_t umask : {mode_t(077), mode_t(022)}) {
        temp_folder folder;
        const auto file = folder / year_end_file_name(2026);
        // The umask is restored straight after the save, so later tests create files as usual. 077
        // gives 0600 and 022 gives 0644.
        const mode_t saved_umask = ::umask(umask);
        const io_result saved = save_year_end_book(file, book_of({full_entry()}));
        ::umask(saved_umask);
        ASSERT_TRUE(saved.ok()) << saved.detail();
        EXPECT_EQ(mode_of(file), 0666 & ~umask);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"nencho-2026.dat"});
    }
    temp_folder folder;
    const result<std::optional<year_end_book>> none =
        load_year_end_book(folder / year_end_file_name(2025), 2025);
    ASSERT_TRUE(none) << none.detail();
    // A missing file is a successful load with no book, not an error.
    EXPECT_FALSE(none->has_value());
}

TEST(year_end_file, employees_are_found_and_replaced_by_name_without_blanks) {
    year_end_book book =
        book_of({small_entry("山田商店", "山田 太郎"), small_entry("山田商店", "佐藤花子")});
    year_end_entry changed = small_entry("山田 商店", "山田太郎");
    changed.declarations.pay = 4'000'000;
    // Shop and name are compared without blanks, half-width or full-width, so this replaces entry
    // 0 where it stands.
    put_entry(book, changed);
    ASSERT_EQ(book.entries.size(), 2u);
    EXPECT_EQ(book.entries[0].declarations.pay, 4'000'000) << "the same employee, replaced";
    put_entry(book, small_entry("田中商店", "山田太郎"));
    EXPECT_EQ(book.entries.size(), 3u) << "another shop's employee is another employee";

    // The full-width space between the names still finds the same entry.
    const year_end_entry* found = find_entry(book, "山田商店", "山田　太郎");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->declarations.pay, 4'000'000);
    EXPECT_EQ(find_entry(book, "山田商店", "山田次郎"), nullptr);
}

TEST(year_end_file, what_the_reader_would_refuse_is_never_written) {
    struct row {
        const char* name;
        std::function<void(year_end_book&)> spoil;
        const char* detail;
    };
    // The duplicate differs from full_entry only in blanks and is still refused, named by the
    // second entry's own spelling. 2026 is not a leap year, so 29 February does not exist.
    const row rows[] = {
        {"the same employee twice",
         [](year_end_book& b) { b.entries.push_back(small_entry("山田商店,本店", "山田太郎")); },
         "「山田太郎」（山田商店,本店）の申告が二つあります"},
        {"no name", [](year_end_book& b) { b.entries[0].employee = "　"; },
         "氏名のない申告があります"},
        {"a negative amount", [](year_end_book& b) { b.entries[0].declarations.earthquake = -1; },
         "山田　太郎の地震保険料が 0～999,999,999,999 ではありません"},
        {"no such day",
         [](year_end_book& b) {
             b.entries[0].declarations.dependants[0].birth = {2026, 2, 29};
         },
         "山田　太郎の扶養親族の生年月日が正しい日付ではありません"},
        {"a character Shift_JIS cannot hold",
         [](year_end_book& b) { b.entries[0].declarations.dependants[0].name = "一郎😀"; },
         "「😀」は保存できない文字です（山田　太郎の扶養親族の氏名: 「一郎😀」）"},
    };
    for (const row& r : rows) {
        temp_folder folder;
        const auto file = folder / year_end_file_name(2026);
        // Any previous content will do, as long as a refused save must leave it byte for byte.
        write_bytes(file, "the old file");
        year_end_book book = book_of({full_entry()});
        r.spoil(book);
        const io_result saved = save_year_end_book(file, book);
        ASSERT_FALSE(saved.ok()) << r.name;
        EXPECT_EQ(saved.detail(),
                  std::string("nencho-2026.dat を保存できませんでした: ") + r.detail)
            << r.name;
        EXPECT_EQ(file_bytes(file), "the old file") << r.name;
        EXPECT_EQ(folder.names(), std::vector<std::string>{"nencho-2026.dat"}) << r.name;
    }
}

// The lines of the saved file of full_entry() and one small entry, in Shift_JIS.
std::vector<std::string> saved_lines() {
    std::ostringstream out;
    EXPECT_TRUE(write_year_end_book(out, book_of({full_entry(), small_entry("", "佐藤")})).ok());
    return split_lines(out.str());
}

TEST(year_end_file, a_damaged_file_is_refused_naming_the_line_and_left_as_it_is) {
    using lines = std::vector<std::string>;
    struct row {
        const char* name;
        std::function<void(lines&)> spoil;
        const char* detail;
    };
    // Line 7 is the first amount; 25, 26 and 27 own disability, 寡婦 and 勤労学生; 28 to 34 the
    // spouse; 35 the number of dependants; 36 the first dependant's name.
    const row rows[] = {
        {"another kind of file", [](lines& l) { l[0] = sjis("給与明細"); },
         "1 行目: 年末調整の申告のファイルではありません"},
        {"a newer form", [](lines& l) { l[1] = " 2 "; },
         "2 行目: このプログラムでは読めない形式です（版 2）"},
        {"another year", [](lines& l) { l[2] = " 2025 "; },
         "3 行目: 2025年分の申告です（2026年分のはずです）"},
        {"a letter in an amount", [](lines& l) { l[6] = " 99999999999O "; },
         "7 行目: 給料・手当等の支給額が 0 以上の整数ではありません（「99999999999O」）"},
        {"a negative amount", [](lines& l) { l[19] = "-5 "; },
         "20 行目: 地震保険料が 0 以上の整数ではありません（「-5」）"},
        {"an amount with a decimal point", [](lines& l) { l[8] = " 1000.5 "; },
         "9 行目: 給与・賞与から控除した社会保険料等が 0 以上の整数ではありません（「1000.5」）"},
        {"an empty amount", [](lines& l) { l[8] = ""; },
         "9 行目: 給与・賞与から控除した社会保険料等がありません"},
        {"an amount too large", [](lines& l) { l[7] = " 1000000000000 "; },
         "8 行目: 賞与等の支給額が 0～999,999,999,999 ではありません（「1000000000000」）"},
        {"a flag of 2", [](lines& l) { l[26] = " 2 "; },
         "27 行目: 勤労学生が 0～1 ではありません（「2」）"},
        {"a kind of 3", [](lines& l) { l[24] = " 3 "; },
         "25 行目: 本人の障害者の区分が 0～2 ではありません（「3」）"},
        {"no such day",
         [](lines& l) {
             l[30] = " 2 ";
             l[31] = " 30 ";
         },
         "30 行目: 配偶者の生年月日が正しい日付ではありません"},
        {"no name", [](lines& l) { l[5] = sjis("　"); }, "6 行目: 氏名がありません"},
        {"the same employee twice",
         [](lines& l) {
             l[59] = sjis("\"山田 商店, 本店\"");
             l[60] = sjis("山田太郎");
         },
         "60 行目: 「山田太郎」（山田 商店, 本店）の申告が二つあります"},
        {"more dependants than the form takes", [](lines& l) { l[34] = " 100 "; },
         "35 行目: 扶養親族の人数が 0～99 ではありません（「100」）"},
        {"a dependant more than there is", [](lines& l) { l[34] = " 4 "; },
         "61 行目: 扶養親族の生まれた年が 0 以上の整数ではありません（「佐藤」）"},
        {"a dependant less", [](lines& l) { l[34] = " 2 "; },
         "60 行目: 前職の徴収税額がありません"},
        {"a line left out", [](lines& l) { l.erase(l.begin() + 20); },
         "28 行目: 配偶者の有無が 0～1 ではありません（「480000」）"},
        {"a value too many at the end", [](lines& l) { l.push_back(" 0 "); },
         "91 行目: 値が多すぎます（90 個のあとにも値があります）"},
        {"two values on a line", [](lines& l) { l[6] = " 1000,2000 "; },
         "7 行目: 一行に二つ以上の値があります"},
        {"a line end unlike the others", [](lines& l) { l[6] += "\n"; },
         "7 行目: 改行の形がほかの行と違います"},
        {"bytes that are not Shift_JIS", [](lines& l) { l[35] = "\x82\xFF"; },
         "36 行目: Shift_JIS として読めない文字があります"},
        {"an empty file", [](lines& l) { l.clear(); }, "1 行目: ファイルが途中で終わっています"},
    };
    for (const row& r : rows) {
        lines l = saved_lines();
        r.spoil(l);
        // An empty line list is written as no bytes at all.
        const std::string damaged = l.empty() ? std::string() : join_lines(l);
        temp_folder folder;
        const auto file = folder / year_end_file_name(2026);
        write_bytes(file, damaged);
        const result<std::optional<year_end_book>> loaded = load_year_end_book(file, 2026);
        ASSERT_FALSE(loaded) << r.name;
        EXPECT_EQ(loaded.detail(), std::string("nencho-2026.dat の ") + r.detail) << r.name;
        // A refused load must not change the file.
        EXPECT_EQ(file_bytes(file), damaged) << r.name;
    }
}

// Every cut and every changed byte: the reader refuses the file or reads values of which at
// most one differs from what was saved; it never moves values along or reads past the end.
TEST(year_end_file, no_damaged_byte_moves_values_along) {
    const std::string saved = join_lines(saved_lines());
    auto check = [&](const std::string& damaged, const std::string& what) {
        field_reader r = reader_of_bytes(damaged);
        // The line layout is checked first. If it fails, its reason becomes the result and the
        // fields are never read.
        const io_result layout = expect_one_value_a_line(damaged);
        const result<year_end_book> book =
            layout ? read_year_end_book(r) : result<year_end_book>(layout.why());
        if (!book) {
            EXPECT_FALSE(book.detail().empty()) << what;
            return;
        }
        std::ostringstream out;
        // A damaged name that cannot be written back cannot be compared line by line, so that case
        // is skipped.
        if (!write_year_end_book(out, *book).ok()) return;  // a name that cannot go back
        const std::vector<std::string> a = split_lines(saved), b = split_lines(out.str());
        ASSERT_EQ(a.size(), b.size()) << what;
        int differing = 0;
        // At most one line may differ: a single damaged byte may change one value but must never
        // shift the ones after it.
        for (std::size_t i = 0; i < a.size(); ++i) differing += a[i] != b[i];
        EXPECT_LE(differing, 1) << what;
    };
    // The loop stops before the two cuts that remove only the final CR LF or only its LF.
    for (std::size_t cut = 0; cut + 2 < saved.size(); ++cut)
        check(saved.substr(0, cut), "cut at " + std::to_string(cut));
    for (std::size_t at = 0; at < saved.size(); ++at)
        for (const char c : {'\0', '\n', ',', '"', '7', ' ', '\x82'}) {
            std::string damaged = saved;
            // A byte that already holds c would change nothing.
            if (damaged[at] == c) continue;
            damaged[at] = c;
            check(damaged, "byte " + std::to_string(at) + " made " + std::to_string(int(c)));
        }
}

}  // namespace

namespace {

TEST(year_end_file, a_window_opens_a_damaged_book_set_aside_and_empty) {
    temp_folder folder;
    const auto file = folder / year_end_file_name(2026);
    const std::string damaged = "not a declarations file\r\n";
    write_bytes(file, damaged);
    const opened_year_end_book opened = open_year_end_book(folder.path(), 2026);
    // The unreadable file is renamed to .bad1, and the window gets an empty book with a note
    // naming both files.
    EXPECT_EQ(opened.book, book_of({}));
    EXPECT_NE(opened.note.find("nencho-2026.dat を読み込めませんでした。"), std::string::npos)
        << opened.note;
    EXPECT_NE(opened.note.find("nencho-2026.dat.bad1 という名前で残し"), std::string::npos)
        << opened.note;
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(file_bytes(folder / "nencho-2026.dat.bad1"), damaged) << "nothing lost";

    // No file at all: an empty book of the year and nothing to tell.
    const opened_year_end_book none = open_year_end_book(folder.path(), 2025);
    // With no file at all, the book is empty for the year asked and there is nothing to tell.
    EXPECT_EQ(none.book, (year_end_book{2025, {}}));
    EXPECT_EQ(none.note, "");
}

TEST(year_end_file, saving_one_entry_keeps_the_others_and_replaces_its_own) {
    temp_folder folder;
    const auto file = folder / year_end_file_name(2026);
    ASSERT_TRUE(save_year_end_book(file, book_of({small_entry("佐藤商店", "佐藤 花子"),
                                                  small_entry("佐藤商店", "鈴木")}))
                    .ok());
    year_end_entry changed = small_entry("佐藤商店", "佐藤　花子");  // the same person
    changed.declarations.earthquake = 42'000;
    const result<std::string> saved = save_year_end_entry(folder.path(), 2026, changed);
    ASSERT_TRUE(saved.ok()) << saved.detail();
    // An empty note means no damaged file had to be set aside.
    EXPECT_EQ(*saved, "");
    ASSERT_TRUE(
        save_year_end_entry(folder.path(), 2026, small_entry("山田商店", "佐藤 花子")).ok());

    const auto book = load_year_end_book(file, 2026);
    ASSERT_TRUE(book.ok() && *book) << book.detail();
    ASSERT_EQ((*book)->entries.size(), 3u);
    // The replaced entry keeps its place as the first entry, and the untouched one follows it
    // unchanged.
    EXPECT_EQ((*book)->entries[0].declarations.earthquake, 42'000);
    EXPECT_EQ((*book)->entries[1], small_entry("佐藤商店", "鈴木"));
    EXPECT_EQ((*book)->entries[2].shop, "山田商店") << "another shop is another employee";
}

TEST(year_end_file, saving_over_a_damaged_book_sets_it_aside_first) {
    temp_folder folder;
    write_bytes(folder / year_end_file_name(2026), "garbage");
    const result<std::string> saved =
        save_year_end_entry(folder.path(), 2026, small_entry("佐藤商店", "鈴木"));
    ASSERT_TRUE(saved.ok()) << saved.detail();
    // The returned note names the set-aside copy, which keeps the damaged bytes. The new file
    // holds only the saved entry.
    EXPECT_NE(saved->find("nencho-2026.dat.bad1"), std::string::npos) << *saved;
    EXPECT_EQ(file_bytes(folder / "nencho-2026.dat.bad1"), "garbage");
    const auto book = load_year_end_book(folder / year_end_file_name(2026), 2026);
    ASSERT_TRUE(book.ok() && *book);
    EXPECT_EQ((*book)->entries.size(), 1u);
}

TEST(year_end_file, an_entry_that_cannot_be_stored_leaves_the_file_as_it_was) {
    temp_folder folder;
    const auto file = folder / year_end_file_name(2026);
    ASSERT_TRUE(save_year_end_book(file, book_of({small_entry("佐藤商店", "鈴木")})).ok());
    const std::string before = file_bytes(file);
    year_end_entry bad = small_entry("佐藤商店", "髙橋");
    // The dependant's name has no Shift_JIS form, so the save is refused before the existing file
    // is touched.
    bad.declarations.dependants.push_back({"\xF0\x9F\x98\x80", {2010, 1, 1}});  // no Shift_JIS form
    const result<std::string> saved = save_year_end_entry(folder.path(), 2026, bad);
    EXPECT_FALSE(saved.ok());
    EXPECT_EQ(file_bytes(file), before);
}

}  // namespace
