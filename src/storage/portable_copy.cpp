// The data files of a portable run copied into the user's data folder, and the note that the
// copy was offered.
#include "storage/portable_copy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "storage/pay_day_file.h"
#include "storage/payslip_file.h"
#include "storage/program_places.h"
#include "storage/safe_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"
#include "storage/year_end_file.h"

namespace {

namespace fs = std::filesystem;

// The note's name in the data folder.
constexpr const char* offered_note = "copy-offered";

// What one copy has made, in the order made, so that a failed copy can take it back.
class made_copies {
public:
    void add(fs::path made) { made_.push_back(std::move(made)); }
    void take_back() {
        std::error_code ec;
        for (auto it = made_.rbegin(); it != made_.rend(); ++it) fs::remove(*it, ec);
        made_.clear();
    }

private:
    std::vector<fs::path> made_;
};

// The largest data file of any kind: nencho-<year>.dat may be the largest.
constexpr std::size_t largest_data_file =
    std::max({largest_workspace_file, largest_settings_file, largest_payslip_file,
              largest_pay_day_file, largest_year_end_file});

io_result copy_one_file(const fs::path& from, const fs::path& to, made_copies& made) {
    if (something_is_at(to)) return {};  // the data folder's own file stays
    if (io_result copied = copy_file_safely(from, to, largest_data_file); !copied) return copied;
    made.add(to);
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0 || ::chmod(to.c_str(), st.st_mode & 0700) != 0)
        return failure{file_name(to) +
                       " を自分だけのファイルにできませんでした: " + disk_error_text(errno)};
    return {};
}

// A folder and everything in it. Links to folders are passed over: they may lead anywhere, even
// back into the folder.
io_result copy_folder(const fs::path& from, const fs::path& to, made_copies& made) {
    std::error_code ec;
    if (!fs::is_directory(to, ec)) {
        if (io_result created = create_folder(to); !created) return created;
        made.add(to);
    }
    fs::directory_iterator it(from, ec);
    if (ec) return failure{file_name(from) + " を読み込めませんでした: " + ec.message()};
    for (const fs::directory_entry& entry : it) {
        const fs::path target = to / entry.path().filename();
        io_result copied;
        if (entry.is_symlink(ec) && entry.is_directory(ec)) continue;
        if (entry.is_directory(ec))
            copied = copy_folder(entry.path(), target, made);
        else if (entry.is_regular_file(ec))
            copied = copy_one_file(entry.path(), target, made);
        if (!copied) return copied;
    }
    return {};
}

}  // namespace

bool holds_portable_data(const fs::path& folder) {
    std::error_code ec;
    return fs::is_regular_file(folder / "jyoho.dat", ec);
}

result<std::vector<std::string>> copy_portable_data(const fs::path& from, const fs::path& to) {
    if (!holds_portable_data(from)) return failure{from.string() + " には jyoho.dat がありません"};
    std::error_code ec;
    if (fs::equivalent(from, to, ec)) return failure{"写し元と写し先が同じフォルダです"};
    made_copies made;
    std::vector<std::string> copied;
    for (const std::string& name : data_files_in(from)) {
        const fs::path source = from / name;
        io_result done = fs::is_directory(source, ec) ? copy_folder(source, to / name, made)
                                                      : copy_one_file(source, to / name, made);
        if (!done) {
            made.take_back();
            return done.why();
        }
        copied.push_back(name);
    }
    return copied;
}

bool copy_was_offered(const fs::path& folder) { return something_is_at(folder / offered_note); }

io_result note_copy_offered(const fs::path& folder, const std::string& answer) {
    return replace_file(folder / offered_note, [&](std::ostream& out) -> io_result {
        out << answer << '\n';
        return {};
    });
}
