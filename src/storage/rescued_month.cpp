// A month kept in a folder of the user's when the data files could not be written as the session
// ended, and the notes that make the next start tell the user where it is.
#include "storage/rescued_month.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "storage/safe_file.h"

namespace {

constexpr std::string_view note_suffix = ".untold";

// .2026-12-13_154501.dat.untold beside 2026-12-13_154501.dat: hidden, so the file list of the
// payslip file dialog never shows it.
std::filesystem::path note_of(const std::filesystem::path& file) {
    return file.parent_path() / ("." + file_name(file) + std::string(note_suffix));
}

io_result make_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {};
    const std::string cannot = file_name(folder) + " を作れませんでした: ";
    if (something_is_at(folder)) return failure{cannot + "同じ名前のファイルがあります"};
    std::filesystem::create_directories(folder, ec);
    if (!ec) return {};
    return failure{cannot + disk_error_text(ec.value())};
}

result<rescued_month> rescue_in(const std::filesystem::path& folder, const payslip_workspace& ws,
                                const local_time& now) {
    if (const io_result made = make_folder(folder); !made) return made.why();
    const std::filesystem::path file = stamped_name_in(folder, now);
    if (file.empty()) return failure{folder.string() + " に空いている名前がありません"};
    if (const io_result saved = save_payslip_file(file, ws, false); !saved) return saved.why();
    const io_result noted = replace_file(note_of(file), [](std::ostream&) { return io_result{}; });
    return rescued_month{file, noted ? std::string() : noted.detail()};
}

}  // namespace

result<rescued_month> rescue_month(const std::vector<std::filesystem::path>& folders,
                                   const payslip_workspace& ws, const local_time& now) {
    std::string reasons;
    for (const std::filesystem::path& folder : folders) {
        result<rescued_month> kept = rescue_in(folder, ws, now);
        if (kept) return kept;
        reasons += (reasons.empty() ? "" : "\n") + folder.string() + ": " + kept.detail();
    }
    if (reasons.empty()) return failure{"残せるフォルダがありません"};
    return failure{reasons};
}

std::vector<std::filesystem::path> untold_rescued_months(
    const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> untold;
    for (const std::filesystem::path& folder : folders) {
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = file_name(entry.path());
            if (name.size() <= 1 + note_suffix.size() || name.front() != '.' ||
                !name.ends_with(note_suffix))
                continue;
            const std::filesystem::path file =
                folder / name.substr(1, name.size() - 1 - note_suffix.size());
            if (std::filesystem::is_regular_file(file, ec))
                untold.push_back(file);
            else
                ::unlink(entry.path().c_str());
        }
    }
    // Names are stamps: in name order they are in time order, whichever folder holds them.
    std::sort(untold.begin(), untold.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    return untold;
}

io_result told_about_rescued_month(const std::filesystem::path& file) {
    const std::filesystem::path note = note_of(file);
    if (::unlink(note.c_str()) == 0 || errno == ENOENT) return {};
    const int error = errno;
    return failure{file_name(note) + " を消せませんでした: " + disk_error_text(error)};
}
