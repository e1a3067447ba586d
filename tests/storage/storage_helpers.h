// Helpers for the storage tests: a temporary program folder, whole-file bytes, a stream that
// fails after N bytes, and a file's lines.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "model/payslip.h"

namespace storage_test {

// A fresh folder under the system's temp folder, removed with everything in it at the end.
class temp_folder {
public:
    temp_folder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "payslip-XXXXXX").string();
        if (!mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temp folder";
        path_ = pattern;
    }
    ~temp_folder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    temp_folder(const temp_folder&) = delete;
    temp_folder& operator=(const temp_folder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

inline std::string bytes_of(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void put_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// The lines of a file's bytes, split at CR LF (a last line without CR LF is kept).
inline std::vector<std::string> lines_of(const std::string& bytes) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    if (start < bytes.size()) lines.push_back(bytes.substr(start));
    return lines;
}

inline std::string joined_lines(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return bytes;
}

// A stream buffer that takes `limit` bytes and then refuses, as a full disk would.
class failing_buffer : public std::streambuf {
public:
    explicit failing_buffer(std::size_t limit) : limit_(limit) {}
    const std::string& taken() const { return taken_; }

protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        if (taken_.size() >= limit_) return traits_type::eof();
        taken_.push_back(traits_type::to_char_type(c));
        return c;
    }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        std::streamsize done = 0;
        while (done < n && taken_.size() < limit_) taken_.push_back(s[done++]);
        return done;
    }

private:
    std::size_t limit_;
    std::string taken_;
};

// Every field of a workspace, one per line, so that a test can compare two workspaces and show
// the difference readably.
inline std::string dump(const payslip_workspace& ws) {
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

}  // namespace storage_test
