// Payslip files: writing the workspace and settings values on one stream, counting and loading
// them back with every value checked, the backup beside a replaced file, and the copies of the
// workspace kept before a file is opened.
#include "storage/payslip_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "model/number_text.h"
#include "storage/safe_file.h"
#include "storage/settings_file.h"
#include "storage/workspace_file.h"

namespace {

// "2026-12-13_154501" from the moment `t`.
std::string stamp_of(const local_time& t) {
    char s[40];
    std::snprintf(s, sizeof s, "%04d-%02d-%02d_%02d%02d%02d", t.year, t.month, t.day, t.hour,
                  t.minute, t.second);
    return s;
}

// A copy kept before an open: its stamp and its number among copies of the same second (1 for
// the first, 2 for "_2" ...). Anything else in the folder is the user's and is never touched.
struct open_backup {
    std::filesystem::path path;
    std::string stamp;
    long number = 1;
};

// The copy's name read back: "2026-12-13_154501.dat" or "2026-12-13_154501_2.dat".
bool parse_open_backup(const std::filesystem::path& file, open_backup& out) {
    const std::string name = file_name(file);
    constexpr std::string_view suffix = ".dat";
    if (name.size() < 17 + suffix.size() || !name.ends_with(suffix)) return false;
    const std::string_view stamp = std::string_view(name).substr(0, 17);
    const std::string_view rest =
        std::string_view(name).substr(17, name.size() - 17 - suffix.size());
    if (!(is_all_digits(stamp.substr(0, 4)) && stamp[4] == '-' &&
          is_all_digits(stamp.substr(5, 2)) && stamp[7] == '-' &&
          is_all_digits(stamp.substr(8, 2)) && stamp[10] == '_' &&
          is_all_digits(stamp.substr(11, 6))))
        return false;
    long number = 1;
    if (!rest.empty()) {
        if (rest.front() != '_' || !is_all_digits(rest.substr(1)) || rest.size() > 8) return false;
        number = std::stol(std::string(rest.substr(1)));
    }
    out = {file, std::string(stamp), number};
    return true;
}

// Deletes the oldest copies beyond the newest kept_open_backups, counting `kept` (the copy just
// written) among those that stay whatever its name: a clock set back cannot make it the first to
// go. Names sort by time; copies of one second by number. A copy that cannot be deleted stays.
void thin_open_backups(const std::filesystem::path& folder, const std::filesystem::path& kept) {
    std::error_code ec;
    std::vector<open_backup> others;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        open_backup b;
        if (entry.path() != kept && entry.is_regular_file(ec) && parse_open_backup(entry.path(), b))
            others.push_back(std::move(b));
    }
    std::sort(others.begin(), others.end(), [](const open_backup& a, const open_backup& b) {
        return a.stamp != b.stamp ? a.stamp > b.stamp : a.number > b.number;
    });
    for (std::size_t i = kept_open_backups - 1; i < others.size(); ++i)
        std::filesystem::remove(others[i].path, ec);
}

}  // namespace

io_result write_payslip_file(std::ostream& out, const payslip_workspace& ws) {
    const io_result texts = write_workspace(out, ws);
    if (!texts) return texts;
    return write_settings(out, ws);
}

result<payslip_workspace> read_payslip_file(field_reader& r) {
    result<payslip_workspace> texts = read_workspace(r, initial_workspace());
    if (!texts) return texts.why();
    result<payslip_workspace> all = read_settings(r, std::move(texts).value());
    if (!all) return all.why();
    // A file whose values were counted as 160 texts but read as something else (two numbers on
    // one line, say) has values over: it is not what it seems, so nothing of it is used.
    if (!at_end(r))
        return failure{line_text(r.line) + std::to_string(payslip_file_values) +
                       " 個より後にも値があります"};
    copy_memory_to_row_flags(all.value());
    return all;
}

result<int> count_payslip_values(field_reader& r) {
    int count = 0;
    while (!at_end(r) && count < payslip_count_cap) {
        const result<std::string> value = read_text(r);
        if (!value) return value.why();
        ++count;
    }
    return count;
}

result<int> count_payslip_values(const std::filesystem::path& file) {
    result<field_reader> r = open_field_file(file, largest_payslip_file);
    if (!r) return r.why();
    const result<int> count = count_payslip_values(*r);
    if (!count) return failure{about_file(file, count.detail())};
    return count;
}

result<payslip_workspace> load_payslip_file(const std::filesystem::path& file) {
    result<field_reader> r = open_field_file(file, largest_payslip_file);
    if (!r) return r.why();
    // One value a line, as the program writes it: a damaged byte that split or joined lines
    // would otherwise move values from one box to another.
    if (const io_result layout = expect_one_value_a_line(r->bytes); !layout)
        return failure{about_file(file, layout.detail())};
    result<payslip_workspace> ws = read_payslip_file(*r);
    if (!ws) return failure{about_file(file, ws.detail())};
    return ws;
}

std::string backup_name(std::string_view name) {
    const std::size_t dot = name.find('.');
    std::string backup = dot == std::string_view::npos
                             ? std::string(name) + ".bak"
                             : std::string(name.substr(0, dot + 1)) + "bak";
    if (backup == name) backup += ".bak";
    return backup;
}

namespace {

// Well-formed UTF-8: no stray or overlong bytes, no surrogates, nothing beyond U+10FFFF.
bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto b = static_cast<unsigned char>(text[i]);
        const int length = b < 0x80                ? 1
                           : b >= 0xC2 && b < 0xE0 ? 2
                           : b >= 0xE0 && b < 0xF0 ? 3
                           : b >= 0xF0 && b < 0xF5 ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) return false;
        char32_t c = length == 1 ? b : b & (0x7F >> length);
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            c = (c << 6) | (next & 0x3F);
        }
        if ((length == 3 && (c < 0x800 || (c >= 0xD800 && c < 0xE000))) ||
            (length == 4 && (c < 0x10000 || c > 0x10FFFF)))
            return false;
        i += length;
    }
    return true;
}

// C0 controls, DEL, and the C1 controls (U+0080 to U+009F) of well-formed UTF-8.
bool has_control_character(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x20 || b == 0x7F) return true;
        if (b == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) < 0xA0)
            return true;
    }
    return false;
}

// Blanks only: spaces, and the full-width space U+3000.
bool only_blanks(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (utf8[i] == ' ') {
            ++i;
        } else if (utf8.substr(i, 3) == "\xE3\x80\x80") {
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

io_result check_payslip_name(std::string_view name) {
    if (name.empty()) return failure{"ファイル名を入力して下さい。"};
    if (name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
        return failure{
            "ファイル名に「/"
            "」や「\\」は使えません。保存する場所は、ディレクトリリストで選んで下さい。"};
    if (name == "." || name == "..") return failure{"「.」や「..」だけのファイル名は使えません。"};
    if (name.front() == '.')
        return failure{
            "「.」で始まるファイル名は使えません（隠しファイルになり、"
            "ほかのプログラムのファイル一覧に出ません）。"};
    if (!is_valid_utf8(name) || name.find("\xEF\xBF\xBD") != std::string_view::npos)
        return failure{"ファイル名に使えない文字が含まれています。"};
    if (has_control_character(name))
        return failure{"ファイル名に改行やタブなどの制御文字は使えません。"};
    if (only_blanks(name)) return failure{"空白だけのファイル名は使えません。"};
    return {};
}

io_result save_payslip_file(const std::filesystem::path& file, const payslip_workspace& ws,
                            bool keep_backup, mode_t most_open) {
    const auto write = [&](std::ostream& out) { return write_payslip_file(out, ws); };
    const new_file_rules rules{largest_payslip_file, most_open};
    if (!keep_backup) return replace_file(file, write, {}, rules);

    // The backup beside the file takes the old content only once the new content is safely on
    // disk. The backup before it is first copied aside, so that a save failing at its very last
    // step can put it back, and the backup is never missing, whenever the program might be
    // stopped.
    const std::filesystem::path backup = file.parent_path() / backup_name(file_name(file));
    std::optional<std::filesystem::path> previous;  // the old backup's copy aside
    bool backup_replaced = false;                   // backup holds the file's old content
    const auto cannot_back_up = [&](const std::string& why) {
        return failure{"バックアップを作れなかったため、" + file_name(file) +
                       " は元のままです。\n" + why};
    };
    const auto make_backup = [&]() -> io_result {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) return {};  // nothing to keep
        if (std::filesystem::is_regular_file(backup, ec)) {
            const result<std::filesystem::path> aside = copy_aside(backup, largest_payslip_file);
            if (!aside) return cannot_back_up(aside.detail());
            previous = *aside;
        }
        const io_result copied = copy_file_safely(file, backup, largest_payslip_file);
        if (!copied) return cannot_back_up(copied.detail());
        backup_replaced = true;
        return {};
    };
    const io_result saved = replace_file(file, write, make_backup, rules);
    if (saved || !backup_replaced) {
        // The old backup is either the one replaced or still in its place: its copy is not
        // needed. One left behind by a kill is cleared as a leftover.
        if (previous) ::unlink(previous->c_str());
        return saved;
    }
    if (!previous || ::rename(previous->c_str(), backup.c_str()) == 0) return saved;
    const int error = errno;
    // The file is as it was and its backup now holds the same; the backup before it is only in
    // the copy aside, which as a temporary file would be cleared later: it takes a name of its
    // own (2010-3.bak.old, or 2010-3.bak.old2 ... when that is taken), never one that is taken,
    // and the user hears where it is.
    std::filesystem::path kept;
    bool named = false;
    for (int n = 1; n < 100 && !named; ++n) {
        kept = backup;
        kept += ".old" + (n == 1 ? std::string() : std::to_string(n));
        named =
            ::renameat2(AT_FDCWD, previous->c_str(), AT_FDCWD, kept.c_str(), RENAME_NOREPLACE) == 0;
        if (!named && errno != EEXIST) break;
    }
    if (!named) kept = *previous;
    return failure{saved.detail() + "\nまた、以前のバックアップを " + file_name(backup) +
                   " に戻せませんでした: " + disk_error_text(error) + "\n以前のバックアップは " +
                   file_name(kept) + " に残っています。" +
                   (named ? std::string()
                          : std::string("この名前のままでは後で消されるので、残したいときは名前を"
                                        "変えて下さい。"))};
}

std::filesystem::path stamped_name_in(const std::filesystem::path& folder, const local_time& now,
                                      std::string_view ending) {
    const std::string stamp = stamp_of(now);
    for (int n = 1; n < 1000; ++n) {
        std::filesystem::path candidate =
            folder /
            (stamp + (n == 1 ? std::string() : "_" + std::to_string(n)) + std::string(ending));
        if (!something_is_at(candidate)) return candidate;
    }
    return {};
}

result<std::filesystem::path> keep_open_backup(const std::filesystem::path& folder,
                                               const payslip_workspace& ws, const local_time& now,
                                               mode_t most_open) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        const io_result made = create_folder(folder);
        if (!made) return made.why();
    }

    const std::filesystem::path file = stamped_name_in(folder, now);
    if (file.empty()) return failure{"バックアップの名前が残っていません"};

    // Written first, thinned after: a copy that cannot be written costs no older one. A run
    // stopped in between leaves one copy over, which the next open's thinning takes away.
    const io_result saved = save_payslip_file(file, ws, false, most_open);
    if (!saved) return saved.why();
    thin_open_backups(folder, file);
    return file;
}
