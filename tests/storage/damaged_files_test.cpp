// Every data file cut short at every byte, and with single bytes changed, at start-up and opened
// as a payslip file: the program starts (or opens the file), either with the file's values or
// with the file set aside (its bytes kept whole) or refused, and the user told; a damaged byte
// never moves a value to another box, and opening never changes the file.
#include <gtest/gtest.h>

#include <sstream>

#include "storage/payslip_file.h"
#include "storage/program_files.h"
#include "support/files.h"
#include "support/program_folder.h"
#include "support/versions.h"

namespace {

// The values of a file written from `ws`, one a line: jyoho.dat's 90 or settei.dat's 70. When a
// text read from a damaged file cannot be written back, the lines of dump() stand in.
std::vector<std::string> values_of(const std::string& name, const payslip_workspace& ws) {
    if (const result<std::string> written = written_bytes(name, ws)) return split_lines(*written);
    std::vector<std::string> lines;
    std::istringstream in(dump(ws));
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

int values_differing(const std::string& name, const payslip_workspace& a,
                     const payslip_workspace& b) {
    const std::vector<std::string> x = values_of(name, a), y = values_of(name, b);
    int n = 0;
    for (std::size_t i = 0; i < std::max(x.size(), y.size()); ++i)
        if (i >= x.size() || i >= y.size() || x[i] != y[i]) ++n;
    return n;
}

struct tally {
    int held = 0, refused = 0;
};

// Opens `damaged` as a payslip file, as the dialog's 開く does: the counting pass, then the
// loading pass. The file is never changed.
void open_as_payslip_file(const std::string& damaged, const std::string& what, tally& count) {
    temp_folder folder;
    const auto file = folder / "2010-3.dat";
    write_bytes(file, damaged);
    const result<int> counted = count_payslip_values(file);
    const result<payslip_workspace> opened = counted && *counted == payslip_file_values
                                                 ? load_payslip_file(file)
                                                 : result<payslip_workspace>(failure{"count"});
    EXPECT_EQ(file_bytes(file), damaged) << what;
    if (!opened) {
        EXPECT_FALSE(opened.detail().empty()) << what;
        ++count.refused;
        return;
    }
    payslip_workspace expected = version(1);
    copy_memory_to_row_flags(expected);
    EXPECT_LE(values_differing("2010-3.dat", *opened, expected), 1) << what;
    ++count.held;
}

// Starts over a folder whose `name` holds `damaged` (the other file whole) and checks the
// outcome; a payslip file is opened instead.
void start_with(const std::string& name, const std::string& damaged, const std::string& what,
                tally& count) {
    if (name == "2010-3.dat") {
        open_as_payslip_file(damaged, what, count);
        return;
    }
    // The other file whole, as a save writes it, but written as plain bytes: thousands of
    // starts that only read need no flush to disk before each.
    program_folder folder;
    const std::string other = name == "jyoho.dat" ? "settei.dat" : "jyoho.dat";
    const std::string other_bytes = version_bytes(other, 1);
    write_bytes(folder.file(other), other_bytes);
    write_bytes(folder.file(name), damaged);

    const start_files files = load_program_files(folder.path());
    EXPECT_EQ(file_bytes(folder.file(other)), other_bytes) << what;
    if (files.notes.empty()) {
        // Read: the damage may change one value, never move values along.
        payslip_workspace expected = version(1);
        copy_memory_to_row_flags(expected);
        EXPECT_LE(values_differing(name, files.workspace, expected), 1) << what;
        EXPECT_EQ(file_bytes(folder.file(name)), damaged) << what;  // left as it was
        ++count.held;
        return;
    }
    // Refused: the user is told which file, and its bytes are kept whole beside it.
    ASSERT_EQ(files.notes.size(), 1u) << what;
    EXPECT_TRUE(files.notes[0].starts_with(name + " を読み込めませんでした。")) << what;
    EXPECT_EQ(file_bytes(folder.file(name + ".bad1")), damaged) << what;
    EXPECT_FALSE(std::filesystem::exists(folder.file(name))) << what;
    ++count.refused;
}

// How the report names the file: the data files by name, the payslip file as one.
std::string shown_name(const std::string& name) {
    return name == "2010-3.dat" ? "a payslip file, opened," : name + ", at start-up,";
}

class damaged_file : public testing::TestWithParam<const char*> {};

TEST_P(damaged_file, cut_short_at_every_byte) {
    const std::string name = GetParam();
    const std::string whole = version_bytes(name, 1);
    tally count;
    for (std::size_t size = 0; size < whole.size(); ++size)
        start_with(name, whole.substr(0, size), name + " cut to " + std::to_string(size), count);
    EXPECT_GT(count.refused, 0);
    record_outcome(shown_name(name) + " cut short", "every length", "held", count.held);
    record_outcome(shown_name(name) + " cut short", "every length", "refused", count.refused);
}

TEST_P(damaged_file, a_single_byte_changed_anywhere) {
    const std::string name = GetParam();
    const std::string whole = version_bytes(name, 1);
    tally count;
    // Every bit of a byte turned (x ^ 0xFF), a blank where there was none and the reverse, and
    // the two that split a value: a quote turned into a blank and a byte into a line end.
    const auto changes = [](char c) {
        std::vector<char> to{static_cast<char>(c ^ 0xFF), c == ' ' ? ',' : ' ', '\r', '"'};
        std::erase(to, c);
        return to;
    };
    for (std::size_t at = 0; at < whole.size(); ++at)
        for (const char to : changes(whole[at])) {
            std::string damaged = whole;
            damaged[at] = to;
            start_with(name, damaged,
                       name + " byte " + std::to_string(at) + " to " + std::to_string(int(to)),
                       count);
        }
    record_outcome(shown_name(name) + " with one byte changed", "every byte, four ways", "held",
                   count.held);
    record_outcome(shown_name(name) + " with one byte changed", "every byte, four ways", "refused",
                   count.refused);
}

INSTANTIATE_TEST_SUITE_P(data_files, damaged_file,
                         testing::Values("jyoho.dat", "settei.dat", "2010-3.dat"));

}  // namespace
