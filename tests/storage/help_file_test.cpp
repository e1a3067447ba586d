// help.dat: entries read as texts until the end, refused with a reason when unreadable; and the
// help text shipped with the program, entry by entry.
#include "storage/help_file.h"

#include <gtest/gtest.h>

#include "storage/shift_jis.h"
#include "support/files.h"

namespace {

// Wraps the bytes in a field_reader and hands it to read_help, so the table tests exercise the
// parsing rules without any file on disk; the result holds either the entries or a detail text.
result<std::vector<std::string>> read_bytes(const std::string& bytes) {
    field_reader r = reader_of_bytes(bytes);
    return read_help(r);
}

// Each row's bytes must come back as exactly its entries, in order: CRLF, a lone LF or no line end
// closes an entry; an empty line yields an empty entry; quotes keep a comma while a bare comma
// splits; a leading half-width blank is dropped; an empty input gives zero entries.
TEST(help_file, reads_every_entry_until_the_end) {
    struct row {
        const char* what;
        std::string bytes;
        std::vector<std::string> entries;
    };
    const row rows[] = {
        {"three entries",
         sjis("　一つ目\r\n・二つ目\r\nX三つ目\r\n"),
         {"　一つ目", "・二つ目", "X三つ目"}},
        {"an entry of one character", sjis("　\r\n"), {"　"}},
        {"an empty line is an empty entry", sjis("　上\r\n\r\n　下\r\n"), {"　上", "", "　下"}},
        {"no line end after the last entry", sjis("　上\r\n　下"), {"　上", "　下"}},
        {"LF alone ends a line too", sjis("　上\n　下\n"), {"　上", "　下"}},
        {"a quoted entry keeps its comma", sjis("\"　ａ, ｂ\"\r\n　ｃ\r\n"), {"　ａ, ｂ", "　ｃ"}},
        {"an unquoted comma splits an entry", sjis("　ａ,ｂ\r\n"), {"　ａ", "ｂ"}},
        {"a leading blank is not part of an entry", sjis(" 　ａ\r\n"), {"　ａ"}},
        {"an empty file has no entries", "", {}},
    };
    // ASSERT rather than EXPECT, because dereferencing a failed result on the next line would
    // compare nothing useful; `what` names the failing row.
    for (const row& r : rows) {
        const result<std::vector<std::string>> entries = read_bytes(r.bytes);
        ASSERT_TRUE(entries.ok()) << r.what << ": " << entries.detail();
        EXPECT_EQ(*entries, r.entries) << r.what;
    }
}

// The reader has no fixed cap: 250 lines give 250 entries, and the last entry carries the final
// loop index, i = 249.
TEST(help_file, more_than_201_entries_are_all_read) {
    std::string bytes;
    for (int i = 0; i < 250; ++i) bytes += sjis("　項目" + std::to_string(i) + "\r\n");
    const result<std::vector<std::string>> entries = read_bytes(bytes);
    ASSERT_TRUE(entries.ok()) << entries.detail();
    ASSERT_EQ(entries->size(), 250u);
    EXPECT_EQ(entries->back(), "　項目249");
}

TEST(help_file, an_unreadable_entry_is_refused_with_its_line) {
    struct row {
        const char* what;
        std::string bytes;
        const char* detail;
    };
    const row rows[] = {
        {"not Shift_JIS on line 2", sjis("　上\r\n") + "\x81\x20\r\n", "2 行目"},
        {"UTF-8 text", "\xe3\x80\x80\xe3\x83\x98\xe3\x83\xab\xe3\x83\x97\r\n", "1 行目"},
        {"a quote that does not close", sjis("　上\r\n\"　下\r\n　次\r\n"), "2 行目"},
    };
    for (const row& r : rows) {
        const result<std::vector<std::string>> entries = read_bytes(r.bytes);
        ASSERT_FALSE(entries.ok()) << r.what;
        EXPECT_NE(entries.detail().find(r.detail), std::string::npos)
            << r.what << ": " << entries.detail();
    }
}

// load_help has three outcomes. A missing file is success with an empty optional. Any other open
// failure is an error whose detail starts with the file name. A bad byte gives the read_help
// detail prefixed with "help.dat の".
TEST(help_file, a_missing_file_is_no_failure_and_anything_else_names_the_file) {
    temp_folder dir;
    const auto missing = load_help(dir / "help.dat");
    ASSERT_TRUE(missing.ok()) << missing.detail();
    EXPECT_FALSE(missing->has_value());

    // A directory at the path makes the open fail for a reason other than absence; rfind(name, 0)
    // == 0 checks the detail begins with the name. The directory is removed so write_bytes can put
    // a regular file at the same path.
    std::filesystem::create_directory(dir / "help.dat");
    const auto folder = load_help(dir / "help.dat");
    ASSERT_FALSE(folder.ok());
    EXPECT_EQ(folder.detail().rfind("help.dat", 0), 0u) << folder.detail();
    std::filesystem::remove(dir / "help.dat");

    write_bytes(dir / "help.dat", sjis("　上\r\n") + "\x81\x20\r\n");
    const auto bad = load_help(dir / "help.dat");
    ASSERT_FALSE(bad.ok());
    EXPECT_EQ(bad.detail(), "help.dat の 2 行目: Shift_JIS として読めない文字があります");
}

// The help text that ships with the program: one entry on each line, nothing lost to a comma
// or a look-alike character, each starting with the full-width blank the list drops.
TEST(help_file, the_shipped_help_text_reads_back_line_for_line) {
    // SHIPPED_DATA_DIR comes from the build, so this reads the real data file rather than a
    // fixture.
    const std::filesystem::path shipped = std::filesystem::path(SHIPPED_DATA_DIR) / "help.dat";
    const auto entries = load_help(shipped);
    ASSERT_TRUE(entries.ok()) << entries.detail();
    ASSERT_TRUE(entries->has_value());
    const std::vector<std::string>& read = **entries;
    // The raw bytes, split by split_lines, serve as an independent reference. One entry per line
    // means the two counts match, and a comma or join would break that.
    const std::string bytes = file_bytes(shipped);
    const std::vector<std::string> lines = split_lines(bytes);
    // The file must end with CRLF, so its last line is not a partial one.
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n");
    ASSERT_EQ(read.size(), lines.size()) << "an entry was split or lines were joined";
    // A floor on the size, so an empty or cut-short file cannot pass the per-line loop by having
    // few lines.
    ASSERT_GT(read.size(), 100u);
    for (std::size_t i = 0; i < read.size(); ++i) {
        // Labels each failure with the 1-based line number and the entry text.
        const std::string line = "line " + std::to_string(i + 1) + ": " + read[i];
        // Each entry, written back in Shift_JIS, is the line as it stands in the file.
        const std::optional<std::string> back = to_shift_jis(read[i]);
        ASSERT_TRUE(back.has_value()) << line;
        EXPECT_EQ(*back, lines[i]) << line;
        // rfind(marker, 0) == 0 means the entry begins with the full-width blank.
        EXPECT_EQ(read[i].rfind("　", 0), 0u) << line << " does not start with the marker";
        // No raw line may hold a comma or a double quote, so no shipped entry depends on the
        // quoting rules.
        EXPECT_EQ(lines[i].find_first_of(",\""), std::string::npos) << line;
    }
}

}  // namespace
