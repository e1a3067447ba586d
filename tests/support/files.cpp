// Files in tests, without Qt.
#include "support/files.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "storage/payslip_file.h"
#include "storage/settings_file.h"
#include "storage/shift_jis.h"
#include "storage/workspace_file.h"

temp_folder::temp_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "payslip-XXXXXX").string();
    // mkdtemp fills in the six X characters in place, so the pattern must be a writable buffer; a
    // folder that cannot be made stops the run.
    if (!mkdtemp(pattern.data())) {
        std::cerr << "cannot make a temp folder\n";
        std::abort();
    }
    path_ = pattern;
}

temp_folder::~temp_folder() {
    std::error_code ec;
    // The error_code form keeps the destructor from throwing when removal fails.
    std::filesystem::remove_all(path_, ec);
}

std::vector<std::string> temp_folder::names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(path_))
        names.push_back(entry.path().filename().string());
    // Sorted, as directory_iterator gives no fixed order.
    std::sort(names.begin(), names.end());
    return names;
}

std::string file_bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
        std::cerr << "cannot write " << file << '\n';
        std::abort();
    }
}

// Builds the text only: for 2010-3.bak it gives /.2010-3.bak.[0-9]*.tmp, the name going in
// unchanged.
std::string temporary_pattern(const std::string& name) { return "/." + name + ".[0-9]*.tmp"; }

blocked_saves::blocked_saves(const std::vector<std::string>& names) {
    // With no names nothing is set and no preload is required, so an empty list blocks nothing.
    if (names.empty()) return;
    const char* preload = std::getenv("LD_PRELOAD");
    if (preload == nullptr || std::string(preload).find("fault_shim") == std::string::npos) {
        std::cerr << "blocked_saves needs LD_PRELOAD naming libfault_shim.so\n";
        std::abort();
    }
    std::string faults;
    // One rule per name, joined by semicolons: jyoho.dat and 2010-3.bak give
    // open:/.jyoho.dat.[0-9]*.tmp:EACCES;open:/.2010-3.bak.[0-9]*.tmp:EACCES; the 1 below replaces
    // any rules already set.
    for (const std::string& name : names)
        faults += (faults.empty() ? "" : ";") + std::string("open:") + temporary_pattern(name) +
                  ":EACCES";
    ::setenv("PAYSLIP_FAULT", faults.c_str(), 1);
}

// Unsets unconditionally, so lifting twice is harmless, and it also clears rules set by any other
// blocked_saves.
void blocked_saves::lift() { ::unsetenv("PAYSLIP_FAULT"); }

std::vector<std::string> split_lines(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    // Keeps a last line without CR LF: "a\r\nb" gives a and b, and empty bytes give no lines.
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines) {
    std::string bytes;
    // Every line gets CR LF, so join_lines of split_lines gives back the bytes of any file ending
    // in CR LF.
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

std::vector<std::string> file_lines(const std::filesystem::path& file) {
    std::vector<std::string> lines = split_lines(file_bytes(file));
    for (std::string& line : lines) line = from_shift_jis(line).value_or("<not Shift_JIS>");
    return lines;
}

std::string sjis(const std::string& utf8) {
    const auto bytes = to_shift_jis(utf8);
    if (!bytes) {
        std::cerr << "not Shift_JIS: " << utf8 << '\n';
        std::abort();
    }
    return *bytes;
}

void write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += sjis(line) + "\r\n";
    write_bytes(file, bytes);
}

result<std::string> written_bytes(const std::string& file_name, const payslip_workspace& ws) {
    std::ostringstream out;
    // Chosen by exact file name; any other name, such as 2010-3.bak, goes to write_payslip_file.
    const io_result written = file_name == "jyoho.dat"    ? write_workspace(out, ws)
                              : file_name == "settei.dat" ? write_settings(out, ws)
                                                          : write_payslip_file(out, ws);
    // On failure the reason becomes the result, and whatever was written to out is dropped.
    if (!written) return written.why();
    return out.str();
}

failing_buffer::int_type failing_buffer::overflow(int_type c) {
    // An eof argument stores nothing and is answered with success.
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    // Once limit_ bytes are taken every further byte is refused, which sets the stream's error
    // state.
    if (taken_.size() >= limit_) return traits_type::eof();
    taken_.push_back(traits_type::to_char_type(c));
    return c;
}

std::streamsize failing_buffer::xsputn(const char* s, std::streamsize n) {
    std::streamsize done = 0;
    while (done < n && taken_.size() < limit_) taken_.push_back(s[done++]);
    return done;
}

std::string dump(const payslip_workspace& ws) {
    std::ostringstream s;
    const pay_period& p = ws.period;
    s << "year " << p.year_index << "\nmonth " << p.month_index << "\nperiod " << p.from_month
      << "|" << p.from_day << "|" << p.to_month << "|" << p.to_day << "\n";
    for (int i = 0; i < payslip_count; ++i) {
        const payslip& slip = ws.payslips[i];
        s << "payslip " << i + 1 << ": " << slip.shop_name << "|" << slip.employee_name << "|"
          << slip.gross_label << "|" << slip.gross_total << "|" << slip.deduction_label << "|"
          << slip.deduction_total << "|" << slip.net_pay_label << "|" << slip.net_pay
          << " dependents " << slip.dependents_index << "\n";
        for (int r = 0; r < row_count; ++r) {
            // Earnings and deductions of the same row print one after the other, each with its two
            // flags side by side.
            for (const payslip_row* row : {&slip.earnings[r], &slip.deductions[r]})
                s << "  row " << r + 1 << ": " << row->label << "|" << row->amount << "|"
                  << row->flags[0] << row->flags[1] << "\n";
        }
    }
    s << "a_b " << ws.a_b1 << ws.a_b2 << ws.a_b3 << " jido_hyo " << ws.jido_hyo1 << ws.jido_hyo2
      << ws.jido_hyo3 << " mem_rock " << ws.mem_rock << "\nmem ";
    for (const auto& slip : ws.mem)
        for (const auto& section : slip)
            for (const std::int16_t flag : section) s << flag << ",";
    return s.str();
}

void record_outcome(const std::string& fault, const std::string& case_name,
                    const std::string& outcome, int cases) {
    const char* log = std::getenv("RELIABILITY_LOG");
    // An unset or empty RELIABILITY_LOG records nothing.
    if (log == nullptr || *log == '\0') return;
    std::filesystem::create_directories(std::filesystem::path(log).parent_path());
    std::ofstream out(log, std::ios::app);
    out << fault << '\t' << case_name << '\t' << outcome << '\t' << cases << '\n';
}

payslip_workspace varied_workspace() {
    payslip_workspace ws = initial_workspace();
    ws.period = {10, 11, "２", "３", "４", "３０"};
    int n = 0;
    for (payslip& slip : ws.payslips) {
        // Payslips are numbered from 1, so payslip 2 row 3 holds 支給項目2-3 and 102-3, unlike any
        // other field.
        const std::string p = std::to_string(++n);
        slip.shop_name = "店" + p;
        slip.employee_name = "氏名 " + p;
        slip.gross_label = "支給計" + p;
        slip.gross_total = "1,00" + p;
        slip.deduction_label = "控除計" + p;
        slip.deduction_total = "2" + p;
        slip.net_pay_label = "差引" + p;
        slip.net_pay = "98" + p;
        for (int r = 0; r < row_count; ++r) {
            const std::string pr = p + "-" + std::to_string(r + 1);
            slip.earnings[r] = {"支給項目" + pr, "10" + pr, {}};
            slip.deductions[r] = {"控除項目" + pr, "20" + pr, {}};
        }
    }
    ws.payslips[0].dependents_index = 3;
    ws.payslips[1].dependents_index = -1;
    ws.payslips[2].dependents_index = 7;
    ws.a_b1 = 1;
    ws.a_b3 = 1;
    ws.jido_hyo2 = 1;
    int i = 0;
    for (auto& slip : ws.mem)
        for (auto& section : slip)
            for (std::int16_t& flag : section) flag = std::int16_t(i++ % 3 == 0);
    ws.mem_rock = 1;
    // Run after mem is filled, so the rows' flags come from it.
    copy_memory_to_row_flags(ws);
    return ws;
}

std::map<std::string, std::string> folder_contents(const std::filesystem::path& folder) {
    std::map<std::string, std::string> contents;
    // Recursive, keyed by relative path, so two maps compare equal only when the same paths hold
    // the same bytes.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        contents[name] = entry.is_directory() ? "<folder>" : file_bytes(entry.path());
    }
    return contents;
}
