// Where the program keeps its data files and where it finds the files shipped with it.
#include "storage/program_places.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "storage/safe_file.h"

// The share folder as the install lays it out, relative to the executable's folder.
#ifndef PAYSLIP_SHIPPED_FROM_BIN
#define PAYSLIP_SHIPPED_FROM_BIN "../share/payslip"
#endif

namespace {

namespace fs = std::filesystem;

// Only gensen.csv is checked; the edition files need not be there.
bool holds_tax_table(const fs::path& folder) {
    std::error_code error;  // a folder that cannot be looked into holds nothing usable
    return fs::is_regular_file(folder / "gensen.csv", error);
}

// Making files in a folder needs both write and search permission; lacking either, the run is not
// portable.
bool can_write_in(const fs::path& folder) { return ::access(folder.c_str(), W_OK | X_OK) == 0; }

// nencho-2026.dat: a year-end declaration.
bool is_year_end_file(const std::string& name) {
    constexpr std::string_view prefix = "nencho-";
    constexpr std::string_view suffix = ".dat";
    // "nencho-2026.dat" leaves the year "2026" and counts; "nencho-.dat" has no year and stops
    // here; "nencho-20a6.dat" fails the digit test.
    if (name.size() <= prefix.size() + suffix.size()) return false;
    if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
    const std::string_view year(name.data() + prefix.size(),
                                name.size() - prefix.size() - suffix.size());
    return std::ranges::all_of(year, [](char c) { return c >= '0' && c <= '9'; });
}

// The lock and names set aside, such as jyoho.dat.bad1, match none of these.
bool is_data_file(const std::string& name) {
    return name == "jyoho.dat" || name == "settei.dat" || name == "shikyubi.dat" ||
           name == "files" || is_year_end_file(name);
}

}  // namespace

fs::path shipped_files_folder(const fs::path& program_folder) {
    if (holds_tax_table(program_folder)) return program_folder;
    // lexically_normal works on the text alone: /usr/bin/../share/payslip becomes
    // /usr/share/payslip.
    const fs::path installed = (program_folder / PAYSLIP_SHIPPED_FROM_BIN).lexically_normal();
    if (holds_tax_table(installed)) return installed;
    return program_folder;
}

program_places places_by_rule(const fs::path& program_folder, fs::path shipped,
                              bool program_folder_writable, const fs::path& user_data_folder) {
    // shipped also equals program_folder when neither folder held gensen.csv, so such a folder
    // that can be written runs as portable.
    const bool portable = shipped == program_folder && program_folder_writable;
    if (portable || user_data_folder.empty()) return {program_folder, std::move(shipped), false};
    return {user_data_folder, std::move(shipped), true};
}

program_places places_of_program(const fs::path& program_folder, const fs::path& user_data_folder) {
    return places_by_rule(program_folder, shipped_files_folder(program_folder),
                          can_write_in(program_folder), user_data_folder);
}

io_result make_data_folder(const program_places& places) {
    // Anything already at the data path, folder or not, is left as it is and counts as done.
    if (!places.installed || something_is_at(places.data)) return {};
    std::error_code ec;
    // Its error is not checked here; create_folder below fails and says why when the parents are
    // missing.
    fs::create_directories(places.data.parent_path(), ec);  // ~/.local/share, as the umask gives
    if (io_result made = create_folder(places.data); !made) return made;
    if (::chmod(places.data.c_str(), 0700) != 0)
        return failure{file_name(places.data) +
                       " を自分だけのフォルダにできませんでした: " + disk_error_text(errno)};
    return {};
}

std::vector<std::string> data_files_in(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    // Any error ends the listing quietly, giving the names found so far, possibly none.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = it->path().filename().string();
        if (is_data_file(name)) names.push_back(std::move(name));
    }
    // Sorted so the order does not depend on the file system's listing order.
    std::ranges::sort(names);
    return names;
}
