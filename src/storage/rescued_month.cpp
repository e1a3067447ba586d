// A month kept in a folder of the user's when the data files could not be written as the session
// ended, and the notes that make the next start tell the user where it is.
#include "storage/rescued_month.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <system_error>

#include "storage/field_file.h"
#include "storage/safe_file.h"

namespace {

// A hidden note with this suffix beside a kept file means the user has not yet been told of it;
// untold_rescued_months looks for these and told_about_rescued_month removes them.
constexpr std::string_view note_suffix = ".untold";
// holds_replaced_texts recognises the file of replaced texts by this ending alone.
constexpr std::string_view texts_ending = "_元の文字.txt";
constexpr std::size_t accounted_texts = 10;  // lines of an account before "ほか N 件"

// .2026-12-13_154501.dat.untold beside 2026-12-13_154501.dat: hidden, so the file list of the
// payslip file dialog never shows it.
std::filesystem::path note_of(const std::filesystem::path& file) {
    return file.parent_path() / ("." + file_name(file) + std::string(note_suffix));
}

io_result make_folder(const std::filesystem::path& folder) {
    std::error_code ec;
    // A folder already there is used as it is; anything else of that name is refused rather than
    // replaced.
    if (std::filesystem::is_directory(folder, ec)) return {};
    const std::string cannot = file_name(folder) + " を作れませんでした: ";
    if (something_is_at(folder)) return failure{cannot + "同じ名前のファイルがあります"};
    std::filesystem::create_directories(folder, ec);
    if (!ec) return {};
    return failure{cannot + disk_error_text(ec.value())};
}

// Keeps a file named from `now` with `ending` in `folder` (made when missing), written by `save`,
// and the note beside it holding `note`.
result<rescued_month> keep_in(const std::filesystem::path& folder, const local_time& now,
                              std::string_view ending,
                              const std::function<io_result(const std::filesystem::path&)>& save,
                              const std::string& note, mode_t most_open) {
    // The steps run in the order folder, free name, file, note, so a note is only written beside a
    // file that was saved.
    if (const io_result made = make_folder(folder); !made) return made.why();
    const std::filesystem::path file = stamped_name_in(folder, now, ending);
    // An empty path from stamped_name_in means no free name was found.
    if (file.empty()) return failure{folder.string() + " に空いている名前がありません"};
    if (const io_result saved = save(file); !saved) return saved.why();
    // A failed note does not fail the keep: the file stays and the note's reason goes back with
    // it, but without the note untold_rescued_months will not list the file.
    const io_result noted = replace_file(note_of(file),
                                         [&](std::ostream& out) {
                                             out << note;
                                             return io_result{};
                                         },
                                         {}, {largest_note, most_open});
    return rescued_month{file, noted ? std::string() : noted.detail()};
}

// The first of `folders` that keeps the file, or each folder's reason.
result<rescued_month> keep_in_first(
    const std::vector<std::filesystem::path>& folders,
    const std::function<result<rescued_month>(const std::filesystem::path&)>& keep) {
    std::string reasons;
    // Folders are tried in the given order; the first that keeps the file ends the search, and
    // each failure adds one line "folder: reason".
    for (const std::filesystem::path& folder : folders) {
        result<rescued_month> kept = keep(folder);
        if (kept) return kept;
        reasons += (reasons.empty() ? "" : "\n") + folder.string() + ": " + kept.detail();
    }
    // Only an empty list of folders leaves no reason.
    if (reasons.empty()) return failure{"残せるフォルダがありません"};
    return failure{reasons};
}

// The whole of each replaced text, for the user to copy back from.
std::string texts_file_of(const std::vector<replaced_text>& replaced) {
    std::string s =
        "給与明細を終えるときに、保存できない文字を「〓」などに置き換えて保存しました。\n"
        "入力していた元の文字は次のとおりです（欄、入力していた文字、保存した文字の順）。\n";
    // Each replaced text gives a block of three lines: the field, what was typed and what was
    // stored.
    for (const replaced_text& r : replaced)
        s += "\n" + r.where + "\n入力していた文字: " + r.typed + "\n保存した文字: " + r.stored +
             "\n";
    return s;
}

}  // namespace

result<rescued_month> rescue_month(const std::vector<std::filesystem::path>& folders,
                                   const payslip_workspace& ws, const local_time& now,
                                   mode_t most_open) {
    // The rescued month's note is empty: it only marks the file as not yet told.
    return keep_in_first(folders, [&](const std::filesystem::path& folder) {
        return keep_in(
            folder, now, ".dat",
            [&](const std::filesystem::path& file) {
                return save_payslip_file(file, ws, false, most_open);
            },
            std::string(), most_open);
    });
}

result<rescued_month> keep_replaced_texts(const std::vector<std::filesystem::path>& folders,
                                          const std::vector<replaced_text>& replaced,
                                          const local_time& now, mode_t most_open) {
    // Built once, then written unchanged into whichever folder takes it.
    const std::string text = texts_file_of(replaced);
    return keep_in_first(folders, [&](const std::filesystem::path& folder) {
        return keep_in(
            folder, now, texts_ending,
            [&](const std::filesystem::path& file) {
                return replace_file(file,
                                    [&](std::ostream& out) {
                                        out << text;
                                        return io_result{};
                                    },
                                    {}, {0, most_open});
            },
            account_of(replaced), most_open);
    });
}

std::string account_of(const std::vector<replaced_text>& replaced) {
    std::string s;
    for (std::size_t i = 0; i < replaced.size() && i < accounted_texts; ++i)
        s += (i == 0 ? "" : "\n") + replaced[i].where + ": 「" + shortened(replaced[i].typed) +
             "」を「" + shortened(replaced[i].stored) + "」として保存";
    // With 13 replaced texts the loop writes 10 lines and this adds "ほか 3 か所"; with 10 or fewer
    // nothing is added.
    if (replaced.size() > accounted_texts)
        s += "\nほか " + std::to_string(replaced.size() - accounted_texts) + " か所";
    return s;
}

bool holds_replaced_texts(const std::filesystem::path& file) {
    // The name alone decides; the file's content is not read.
    return file_name(file).ends_with(texts_ending);
}

std::string replaced_texts_account(const std::filesystem::path& file) {
    // A note that cannot be read gives an empty account.
    const result<std::string> account = read_whole_file(note_of(file), largest_note);
    return account ? *account : std::string();
}

std::vector<std::filesystem::path> untold_rescued_months(
    const std::vector<std::filesystem::path>& folders) {
    std::vector<std::filesystem::path> untold;
    for (const std::filesystem::path& folder : folders) {
        // A folder that cannot be listed is skipped through the error code.
        std::error_code ec;
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
            const std::string name = file_name(entry.path());
            // Only names of the form .<name>.untold with at least one character of name pass:
            // ".2026-12-13_154501.dat.untold" (29 characters) gives the file
            // 2026-12-13_154501.dat.
            if (name.size() <= 1 + note_suffix.size() || name.front() != '.' ||
                !name.ends_with(note_suffix))
                continue;
            const std::filesystem::path file =
                folder / name.substr(1, name.size() - 1 - note_suffix.size());
            // A note whose file is gone is removed, so it is not looked at again.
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
    // A note already gone counts as told, so telling twice does no harm.
    if (::unlink(note.c_str()) == 0 || errno == ENOENT) return {};
    // errno is saved before the message is built, since building it may change errno.
    const int error = errno;
    return failure{file_name(note) + " を消せませんでした: " + disk_error_text(error)};
}
