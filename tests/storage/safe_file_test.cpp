// Safe saving: a save that fails in any way leaves the old file byte for byte and no half-written
// file behind; a file that cannot be read can be moved out of the way.
#include "storage/safe_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <functional>

#include "storage/field_file.h"
#include "support/files.h"

namespace {

const std::string old_bytes = " 1 \r\n山田\r\n";

io_result write_lines(std::ostream& out, int lines) {
    field_writer w{out};
    for (int i = 0; i < lines; ++i) write_text(w, "明細の一行 " + std::to_string(i));
    return w.status;
}

TEST(replace_file, puts_the_new_bytes_in_place_and_leaves_nothing_beside_them) {
    temp_folder folder;
    const auto file = folder / "jyoho.dat";
    write_bytes(file, old_bytes);
    write_bytes(folder / "jyoho.dat.new", "left over from a crash");

    const io_result r = replace_file(file, [](std::ostream& out) {
        field_writer w{out};
        write_integer(w, -1);
        write_text(w, "店名");
        return w.status;
    });
    EXPECT_TRUE(r.ok()) << r.detail();
    EXPECT_EQ(file_bytes(file), "-1 \r\n\x93\x58\x96\xbc\r\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "jyoho.dat.new"));
}

// Each way to fail: what is on disk before, what to break, and the reason the user reads.
struct failed_write {
    const char* name;
    std::function<void(const temp_folder&)> arrange;
    std::function<io_result(const std::filesystem::path&)> save;
    const char* reason;  // after "jyoho.dat を保存できませんでした: "
};

io_result save_lines(const std::filesystem::path& file, int lines) {
    return replace_file(file, [lines](std::ostream& out) { return write_lines(out, lines); });
}

// A disk that fills up: writes beyond `limit` bytes fail with EFBIG instead of killing us.
class file_size_limit {
public:
    explicit file_size_limit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        old_handler_ = signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved_;
        small.rlim_cur = limit;
        setrlimit(RLIMIT_FSIZE, &small);
    }
    ~file_size_limit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        signal(SIGXFSZ, old_handler_);
    }

private:
    rlimit saved_{};
    sighandler_t old_handler_{};
};

TEST(replace_file, a_failed_save_leaves_the_old_file_byte_for_byte) {
    const failed_write cases[] = {
        {"a folder where the new file would go",
         [](const temp_folder& f) { std::filesystem::create_directory(f / "jyoho.dat.new"); },
         [](const auto& file) { return save_lines(file, 3); }, "同じ名前のフォルダがあります"},
        {"disk full after 100 bytes", [](const temp_folder&) {},
         [](const auto& file) {
             file_size_limit limit(100);
             return save_lines(file, 50);
         },
         "ファイルが大きすぎます（ディスクの空きか書き込みの上限が足りません）"},
        {"a text that cannot be stored", [](const temp_folder&) {},
         [](const auto& file) {
             return replace_file(file, [](std::ostream& out) {
                 field_writer w{out};
                 write_text(w, "ok");
                 w.what = "左の明細の氏名";
                 write_text(w, "😀");
                 return w.status;
             });
         },
         "「😀」は保存できない文字です（左の明細の氏名: 「😀」）"},
    };
    for (const failed_write& c : cases) {
        temp_folder folder;
        const auto file = folder / "jyoho.dat";
        write_bytes(file, old_bytes);
        c.arrange(folder);

        const io_result r = c.save(file);
        EXPECT_FALSE(r.ok()) << c.name;
        EXPECT_EQ(r.detail(), std::string("jyoho.dat を保存できませんでした: ") + c.reason)
            << c.name;
        EXPECT_EQ(file_bytes(file), old_bytes) << c.name;
        EXPECT_FALSE(std::filesystem::is_regular_file(folder / "jyoho.dat.new")) << c.name;
    }
}

TEST(replace_file, a_save_that_cannot_take_the_old_files_place_removes_the_new_file) {
    temp_folder folder;
    // A non-empty folder of the file's own name: the new file is written, the rename fails.
    std::filesystem::create_directories(folder / "settei.dat" / "inside");
    const io_result r = save_lines(folder / "settei.dat", 2);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.detail().starts_with("settei.dat を保存できませんでした: ")) << r.detail();
    EXPECT_TRUE(std::filesystem::is_directory(folder / "settei.dat" / "inside"));
    EXPECT_FALSE(std::filesystem::exists(folder / "settei.dat.new"));
}

TEST(replace_file, a_folder_that_does_not_exist_is_an_error_not_a_new_folder) {
    temp_folder folder;
    const io_result r = save_lines(folder / "gone" / "jyoho.dat", 2);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.detail(), "jyoho.dat を保存できませんでした: フォルダが見つかりません");
    EXPECT_FALSE(std::filesystem::exists(folder / "gone"));
}

// Names and pay are private: a new data file gets the mode the user's umask gives, as any new
// file would; a file that is replaced keeps the mode it had.
TEST(replace_file, a_new_file_follows_the_umask_and_a_replaced_one_keeps_its_mode) {
    struct row {
        const char* name;
        mode_t umask;
        int old_mode;     // -1: no file yet
        bool stale_copy;  // a new copy left over by a crash, world-writable
        mode_t expected;
    };
    const row rows[] = {
        {"new file, umask 077", 077, -1, false, 0600},
        {"new file, umask 022", 022, -1, false, 0644},
        {"new file over a left-over copy, umask 077", 077, -1, true, 0600},
        {"existing 0640 file, umask 022", 022, 0640, false, 0640},
        {"existing 0600 file, umask 000", 000, 0600, true, 0600},
    };
    for (const row& r : rows) {
        temp_folder folder;
        const auto file = folder / "settei.dat";
        if (r.old_mode >= 0) {
            write_bytes(file, old_bytes);
            ::chmod(file.c_str(), mode_t(r.old_mode));
        }
        if (r.stale_copy) {
            write_bytes(folder / "settei.dat.new", "left over");
            ::chmod((folder / "settei.dat.new").c_str(), 0666);
        }
        const mode_t saved_umask = ::umask(r.umask);
        const io_result saved = save_lines(file, 2);
        ::umask(saved_umask);
        ASSERT_TRUE(saved.ok()) << r.name << ": " << saved.detail();
        struct stat st {};
        ASSERT_EQ(::stat(file.c_str(), &st), 0) << r.name;
        EXPECT_EQ(st.st_mode & 07777, r.expected) << r.name;
    }
}

TEST(set_aside_file, moves_an_unreadable_file_to_the_first_free_name) {
    temp_folder folder;
    const auto file = folder / "jyoho.dat";
    write_bytes(file, "broken");
    write_bytes(folder / "jyoho.dat.bad1", "an earlier one");

    const result<std::filesystem::path> moved = set_aside_file(file);
    ASSERT_TRUE(moved) << moved.detail();
    EXPECT_EQ(*moved, folder / "jyoho.dat.bad2");
    EXPECT_EQ(file_bytes(*moved), "broken");
    EXPECT_EQ(file_bytes(folder / "jyoho.dat.bad1"), "an earlier one");
    EXPECT_FALSE(std::filesystem::exists(file));

    const result<std::filesystem::path> again = set_aside_file(file);  // nothing left to move
    EXPECT_FALSE(again.ok());
    EXPECT_EQ(again.detail(),
              "jyoho.dat を jyoho.dat.bad3 に移せませんでした: ファイルが見つかりません");
}

}  // namespace
