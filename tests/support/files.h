// Files in tests, without Qt: a temporary folder, whole-file bytes and lines, a stream that fails
// after N bytes, and a workspace written out field by field for readable comparisons.
#pragma once

#include <filesystem>
#include <map>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "model/payslip.h"
#include "model/result.h"

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class temp_folder {
public:
    temp_folder();
    ~temp_folder();
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::filesystem::path operator/(const std::string& name) const {
        return path_ / name;
    }
    // The names of everything in the folder, sorted: what a run has left behind.
    [[nodiscard]] std::vector<std::string> names() const;

private:
    std::filesystem::path path_;
};

// The bytes of a file; empty when it is missing.
[[nodiscard]] std::string file_bytes(const std::filesystem::path& file);
void write_bytes(const std::filesystem::path& file, const std::string& bytes);
// The fault shim's file name ending (PAYSLIP_FAULT) that matches the temporary files of a save of
// `name`: "/.jyoho.dat.[0-9]*.tmp" for the .jyoho.dat.4711-k3j9x0qa.tmp of jyoho.dat.
[[nodiscard]] std::string temporary_pattern(const std::string& name);
// While it lives, every save of a file named one of `names` (jyoho.dat, 2010-3.bak) fails at its
// first step, creating its temporary file, with "書き込む権限がありません", as in a folder that
// cannot be written, even for root. It works through the preload library fault_shim
// (PAYSLIP_FAULT), under which the test must run: it stops the test otherwise.
class blocked_saves {
public:
    explicit blocked_saves(const std::vector<std::string>& names);
    ~blocked_saves() { lift(); }
    blocked_saves(const blocked_saves&) = delete;
    blocked_saves& operator=(const blocked_saves&) = delete;
    // Saves work again.
    void lift();
};
// The lines of a data file in UTF-8, without their CR LF; a line that is not Shift_JIS comes
// back as "<not Shift_JIS>". A missing file gives no lines.
[[nodiscard]] std::vector<std::string> file_lines(const std::filesystem::path& file);
// A UTF-8 text in Shift_JIS, as the data files hold it; the text must have a Shift_JIS form.
[[nodiscard]] std::string sjis(const std::string& utf8);
// Writes UTF-8 lines as a data file: Shift_JIS, each line ended by CR LF.
void write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines);
// The bytes of the data file `file_name` as the program writes it from `ws`: jyoho.dat,
// settei.dat, or by any other name a payslip file; the reason when `ws` cannot be written.
[[nodiscard]] result<std::string> written_bytes(const std::string& file_name,
                                                const payslip_workspace& ws);

// The lines of some bytes, split at CR LF (a last line without CR LF is kept), not decoded.
[[nodiscard]] std::vector<std::string> split_lines(const std::string& bytes);
// Lines joined with CR LF after each.
[[nodiscard]] std::string join_lines(const std::vector<std::string>& lines);

// A stream buffer that takes `limit` bytes and then refuses, as a full disk would.
class failing_buffer : public std::streambuf {
public:
    explicit failing_buffer(std::size_t limit) : limit_(limit) {}
    [[nodiscard]] const std::string& taken() const { return taken_; }

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* s, std::streamsize n) override;

private:
    std::size_t limit_;
    std::string taken_;
};

// A workspace in which every field differs from a first start's and from its neighbours':
// period, texts, settings, remembered flags (and the rows' flags from them), lock on, and
// dependents 3, none chosen and 7.
[[nodiscard]] payslip_workspace varied_workspace();

// Every file and folder under `folder`, by path relative to it, with each file's bytes
// (folders as "<folder>"): what a test compares before and after to see nothing changed.
[[nodiscard]] std::map<std::string, std::string> folder_contents(
    const std::filesystem::path& folder);

// Every field of a workspace, one per line, so that a test can compare two workspaces and show
// the difference readably.
[[nodiscard]] std::string dump(const payslip_workspace& ws);

// Notes `cases` cases of a fault or a bad input and what became of them ("held": the values came
// back, none lost or moved; "refused": the program said so and kept every file whole; anything
// else is a failure), for docs/RELIABILITY.md (scripts/reliability_report.sh). Appends a line to
// the file RELIABILITY_LOG names, when it is set.
void record_outcome(const std::string& fault, const std::string& case_name,
                    const std::string& outcome, int cases = 1);

// A storage result as a failed check shows it: the value, or the reason.
template <class T>
std::ostream& operator<<(std::ostream& out, const result<T>& r) {
    if (r) return out << *r;
    return out << "failure: " << r.detail();
}
