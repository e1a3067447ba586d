// Every reader of a file, given something that is no file it can read: a sparse file that claims
// 100 GB, a file a byte over the reader's limit, a named pipe, a link to /dev/zero, a folder or a
// socket. Each refuses at once with a message naming the file and what is there, without waiting
// on the pipe or reading the device, in little memory; at start a data file is set aside whole.
// Each case runs in a child process with a time limit, so that a reader that hangs or reads
// without end fails the case instead of the test run.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>

#include "storage/edition_files.h"
#include "storage/help_file.h"
#include "storage/payslip_file.h"
#include "storage/program_files.h"
#include "storage/tax_table_file.h"
#include "storage/year_end_file.h"
#include "storage/year_end_tables_file.h"
#include "support/files.h"
#include "support/program_folder.h"

namespace {

// What a reader made of the file: its message (empty when it read the file as if all were well).
using reader = std::function<std::string(const program_folder&)>;

struct reader_case {
    const char* name;
    std::string file;     // in the program folder
    std::size_t largest;  // the reader's limit
    reader read;
    bool set_aside;  // a data file: start-up moves it to file.bad1
};

std::string start_note(const program_folder& folder) {
    const start_files files = load_program_files(folder.path());
    return files.notes.empty() ? std::string() : files.notes.back();
}

template <class T>
std::string why(const result<T>& r) {
    return r ? std::string() : r.detail();
}

const reader_case readers[] = {
    {"jyoho.dat at start", "jyoho.dat", largest_workspace_file, start_note, true},
    {"settei.dat at start", "settei.dat", largest_settings_file, start_note, true},
    {"a payslip file counted", "files/2010-3.dat", largest_payslip_file,
     [](const program_folder& f) { return why(count_payslip_values(f.file("files/2010-3.dat"))); },
     false},
    {"a payslip file loaded", "files/2010-3.dat", largest_payslip_file,
     [](const program_folder& f) { return why(load_payslip_file(f.file("files/2010-3.dat"))); },
     false},
    {"help.dat", "help.dat", largest_help_file,
     [](const program_folder& f) { return why(load_help(f.file("help.dat"))); }, false},
    {"gensen.csv", "gensen.csv", largest_table_file,
     [](const program_folder& f) { return why(load_tax_table(f.file("gensen.csv"))); }, false},
    {"gensen-2026.csv", "gensen-2026.csv", largest_table_file,
     [](const program_folder& f) { return load_edition(f.path(), tax_edition::reiwa8).detail; },
     false},
    {"a year-end table", "year-end/basic-deduction.csv", largest_year_end_table_file,
     [](const program_folder& f) { return why(load_year_end_tables(f.file("year-end"), 2026)); },
     false},
    {"nencho-2026.dat", "nencho-2026.dat", largest_year_end_file,
     [](const program_folder& f) {
         return why(load_year_end_book(f.file("nencho-2026.dat"), 2026));
     },
     false},
};

struct strange_kind {
    const char* name;
    std::function<void(const std::filesystem::path&, std::size_t largest)> make;
    const char* told;  // what the message says is there
};

void make_socket(const std::filesystem::path& at) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, at.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0)
        << std::strerror(errno);
    ::close(fd);  // the name stays
}

const strange_kind kinds[] = {
    {"a sparse file of 100 GB",
     [](const auto& at, std::size_t) {
         std::ofstream{at};
         std::filesystem::resize_file(at, 100ull << 30);
     },
     "ファイルが大きすぎます（107,374,182,400 バイト。"},
    {"a file a byte over the limit",
     [](const auto& at, std::size_t largest) { write_bytes(at, std::string(largest + 1, ' ')); },
     "ファイルが大きすぎます（"},
    {"a named pipe", [](const auto& at, std::size_t) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); },
     "ファイルではなく名前付きパイプです"},
    {"a link to /dev/zero",
     [](const auto& at, std::size_t) { std::filesystem::create_symlink("/dev/zero", at); },
     "ファイルではなく装置（デバイス）です"},
    {"a folder", [](const auto& at, std::size_t) { std::filesystem::create_directory(at); },
     "ファイルではなくフォルダです"},
    {"a socket", [](const auto& at, std::size_t) { make_socket(at); },
     "ファイルではなくソケットです"},
};

// What happened in the child: its message, whether it ended in time, and its peak memory.
struct outcome {
    std::string message;
    bool in_time = false;
    bool ended_well = false;
    long peak_kb = 0;
};

// Runs `read` in a child process that may take `seconds`, then is killed.
outcome run_in_child(const std::function<std::string()>& read, int seconds) {
    int channel[2];
    if (::pipe(channel) != 0) return {};
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(channel[0]);
        const std::string message = read();
        const char* p = message.data();
        for (std::size_t left = message.size(); left > 0;) {
            const ssize_t n = ::write(channel[1], p, left);
            if (n <= 0) break;
            p += n;
            left -= std::size_t(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    outcome out;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        pollfd p{channel[0], POLLIN, 0};
        if (left.count() <= 0 || ::poll(&p, 1, int(left.count())) <= 0) break;
        char buffer[4096];
        const ssize_t n = ::read(channel[0], buffer, sizeof buffer);
        if (n <= 0) {
            out.in_time = true;
            break;
        }
        out.message.append(buffer, std::size_t(n));
    }
    ::close(channel[0]);
    if (!out.in_time) ::kill(child, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    out.ended_well = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    out.peak_kb = usage.ru_maxrss;
    return out;
}

// The kind of what is at `at`, without following a link: "pipe", "link", ...
std::filesystem::file_type kind_at(const std::filesystem::path& at) {
    std::error_code ec;
    return std::filesystem::symlink_status(at, ec).type();
}

TEST(strange_files, every_reader_refuses_at_once_what_is_no_file_it_can_read) {
    long most_kb = 0;
    int cases = 0;
    for (const reader_case& r : readers) {
        for (const strange_kind& k : kinds) {
            const std::string what = std::string(r.name) + ", " + k.name;
            program_folder folder(program_folder::with_every_table);
            std::filesystem::create_directories(folder.file("files"));
            std::filesystem::create_directories(folder.file("year-end"));
            for (const auto& table : std::filesystem::directory_iterator(
                     std::filesystem::path(SHIPPED_DATA_DIR) / "year-end"))
                std::filesystem::copy_file(table.path(),
                                           folder.file("year-end") / table.path().filename());
            const std::filesystem::path at = folder.file(r.file);
            std::filesystem::remove(at);
            k.make(at, r.largest);
            const std::filesystem::file_type made = kind_at(at);

            const auto started = std::chrono::steady_clock::now();
            const outcome o = run_in_child([&] { return r.read(folder); }, 20);
            const auto took = std::chrono::steady_clock::now() - started;
            ++cases;
            EXPECT_TRUE(o.in_time) << what << ": no answer within 20 s";
            EXPECT_TRUE(o.ended_well) << what << ": the reader did not return";
            const std::string name = at.filename().string();
            EXPECT_NE(o.message.find(name), std::string::npos) << what << ": " << o.message;
            EXPECT_NE(o.message.find(k.told), std::string::npos) << what << ": " << o.message;
            // The refusal comes before the reading: far less memory than the file claims, and no
            // more than a small file takes.
            EXPECT_LT(o.peak_kb, 256 * 1024) << what;
            most_kb = std::max(most_kb, o.peak_kb);
            EXPECT_LT(std::chrono::duration_cast<std::chrono::seconds>(took).count(), 20) << what;

            if (r.set_aside) {
                // Kept whole under a new name, as any damaged data file; nothing left in its place.
                EXPECT_NE(o.message.find(name + ".bad1 という名前で残し"), std::string::npos)
                    << what << ": " << o.message;
                EXPECT_EQ(kind_at(folder.file(r.file + ".bad1")), made) << what;
                EXPECT_EQ(kind_at(at), std::filesystem::file_type::not_found) << what;
            } else {
                EXPECT_EQ(kind_at(at), made) << what << ": the reader changed what is there";
            }
            record_outcome("a file that is no regular file or too big", what,
                           o.in_time && o.ended_well ? "refused" : "failed");
        }
    }
    std::cout << cases << " cases, the largest peak memory of a child " << most_kb / 1024
              << " MB\n";
}

}  // namespace
