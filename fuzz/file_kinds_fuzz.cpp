// Fuzzing what stands at a data file's name: a regular file of any bytes and of a size about its
// reader's limit, an empty file, a sparse file that claims 100 GB, a named pipe, a folder, a link
// to /dev/zero or a dangling link, read by any reader of a file or at start. Every reader answers
// at once (libFuzzer's -timeout catches a wait on a pipe) in little memory (-rss_limit_mb), a
// refusal always names the file and says why, and at start a file that is refused is set aside
// whole, never deleted.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "storage/help_file.h"
#include "storage/payslip_file.h"
#include "storage/program_files.h"
#include "storage/settings_file.h"
#include "storage/tax_table_file.h"
#include "storage/workspace_file.h"
#include "storage/year_end_file.h"

namespace {

struct reader {
    const char* file;
    std::size_t largest;
    std::function<std::string(const std::filesystem::path&)> read;  // "" when read
};

template <class T>
std::string why(const result<T>& r) {
    return r ? std::string() : r.detail();
}

const reader readers[] = {
    {"jyoho.dat", largest_workspace_file,
     [](const auto& f) { return why(load_workspace(f, initial_workspace())); }},
    {"settei.dat", largest_settings_file,
     [](const auto& f) { return why(load_settings(f, initial_workspace())); }},
    {"2010-3.dat", largest_payslip_file, [](const auto& f) { return why(load_payslip_file(f)); }},
    {"2010-4.dat", largest_payslip_file,
     [](const auto& f) { return why(count_payslip_values(f)); }},
    {"help.dat", largest_help_file, [](const auto& f) { return why(load_help(f)); }},
    {"gensen.csv", largest_table_file, [](const auto& f) { return why(load_tax_table(f)); }},
    {"nencho-2026.dat", largest_year_end_file,
     [](const auto& f) { return why(load_year_end_book(f, 2026)); }},
};

const std::filesystem::path& folder() {
    static const std::filesystem::path made = [] {
        char name[] = "/tmp/file_kinds_fuzz.XXXXXX";
        if (::mkdtemp(name) == nullptr) std::abort();
        return std::filesystem::path(name);
    }();
    return made;
}

void empty_folder() {
    for (const auto& entry : std::filesystem::directory_iterator(folder()))
        std::filesystem::remove_all(entry.path());
}

enum kind : unsigned { regular, near_limit, sparse, pipe, a_folder, to_dev_zero, dangling, kinds };

// Puts something of `k` at `at`; true when it is a regular file the reader may take.
bool make(kind k, const std::filesystem::path& at, std::size_t largest, int over,
          const std::string& bytes) {
    switch (k) {
        case regular: {
            std::ofstream(at, std::ios::binary) << bytes;
            return bytes.size() <= largest;
        }
        case near_limit: {  // the bytes, then blanks up to the limit and `over` more or fewer
            std::string padded = bytes;
            padded.resize(std::size_t(std::int64_t(largest) + over), ' ');
            std::ofstream(at, std::ios::binary) << padded;
            return padded.size() <= largest;
        }
        case sparse:
            std::ofstream{at};
            std::filesystem::resize_file(at, 100ull << 30);
            return false;
        case pipe:
            if (::mkfifo(at.c_str(), 0600) != 0) std::abort();
            return false;
        case a_folder:
            std::filesystem::create_directory(at);
            return false;
        case to_dev_zero:
            std::filesystem::create_symlink("/dev/zero", at);
            return false;
        default:
            std::filesystem::create_symlink("nowhere", at);
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const kind k = kind(data[0] % kinds);
    const bool at_start = data[1] & 0x80;  // else one reader, chosen by the low bits
    const reader& r = at_start ? readers[data[1] % 2] : readers[data[1] % std::size(readers)];
    const int over = int(data[2] % 5) - 2;  // -2 ... +2
    const std::string bytes(reinterpret_cast<const char*>(data) + 3, size - 3);
    empty_folder();
    const std::filesystem::path at = folder() / r.file;
    const bool readable = make(k, at, r.largest, over, bytes);
    const auto made = std::filesystem::symlink_status(at).type();

    if (at_start) {
        const start_files files = load_program_files(program_places{folder(), folder()});
        // A data file that is refused is set aside whole, under a new name, and told.
        if (!readable && k != dangling) {
            std::filesystem::path aside = at;
            aside += ".bad1";
            if (std::filesystem::symlink_status(aside).type() != made) std::abort();
            if (std::filesystem::symlink_status(at).type() != std::filesystem::file_type::not_found)
                std::abort();
            bool told = false;
            for (const std::string& note : files.notes)
                told = told || note.find(std::string(r.file) + ".bad1") != std::string::npos;
            if (!told) std::abort();
        }
        return 0;
    }
    const std::string message = r.read(at);
    if (!readable && message.empty()) std::abort();  // never read as if it were a file
    if (!message.empty() && message.find(r.file) == std::string::npos &&
        message.find("行目") == std::string::npos)
        std::abort();  // a refusal names the file (or, inside a file, the line)
    if (std::filesystem::symlink_status(at).type() != made) std::abort();  // nothing changed
    return 0;
}
