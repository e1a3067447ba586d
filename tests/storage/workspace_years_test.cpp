// The years 2020 to 2027 in the workspace file: every position of the year list is stored and
// read back, in jyoho.dat and in the payslip file's stream of workspace and settings values.
#include <gtest/gtest.h>

#include <sstream>

#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "support/files.h"

namespace {

TEST(workspace_years, every_year_of_the_list_round_trips_through_jyoho_dat) {
    for (std::int16_t position = -1; position < year_count; ++position) {
        temp_folder folder;
        payslip_workspace ws = initial_workspace();
        ws.period.year_index = position;
        ws.period.month_index = 11;
        ASSERT_TRUE(save_workspace(folder / "jyoho.dat", ws).ok());
        const std::vector<std::string> lines = file_lines(folder / "jyoho.dat");
        ASSERT_EQ(lines.size(), 90u);
        EXPECT_EQ(lines[0], (position < 0 ? "-" : " ") + std::to_string(std::abs(position)) + " ");
        const auto loaded = load_workspace(folder / "jyoho.dat", initial_workspace());
        ASSERT_TRUE(loaded.ok()) << position << ": " << loaded.detail();
        ASSERT_TRUE(loaded->has_value());
        EXPECT_EQ((*loaded)->period.year_index, position);
        EXPECT_EQ((*loaded)->period.month_index, 11);
    }
}

// A payslip file is the workspace's 90 values followed by the settings' 70, read by the same
// readers: 2027 (position 18) comes back from it too.
TEST(workspace_years, the_last_year_round_trips_through_a_payslip_files_stream) {
    payslip_workspace ws = initial_workspace();
    ws.period.year_index = 18;
    ws.period.month_index = 0;
    ws.a_b2 = 1;
    std::ostringstream out;
    ASSERT_TRUE(write_workspace(out, ws).ok());
    ASSERT_TRUE(write_settings(out, ws).ok());
    const std::vector<std::string> lines = split_lines(out.str());
    ASSERT_EQ(lines.size(), 160u);
    EXPECT_EQ(lines[0], " 18 ");

    field_reader r = reader_of_bytes(out.str());
    const result<payslip_workspace> texts = read_workspace(r, initial_workspace());
    ASSERT_TRUE(texts.ok()) << texts.detail();
    const result<payslip_workspace> back = read_settings(r, *texts);
    ASSERT_TRUE(back.ok()) << back.detail();
    EXPECT_TRUE(at_end(r));
    EXPECT_EQ(dump(*back), dump(ws));
}

}  // namespace
