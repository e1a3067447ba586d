// Reading and writing the program's data files in tests: Shift_JIS lines with CR LF ends.
#include "support/data_files.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>

#include "storage/shift_jis.h"

std::string file_bytes(const std::filesystem::path& file) {
    // Opened in binary so CR LF and Shift_JIS bytes come back as stored; a file that cannot be
    // opened reads as no bytes.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<std::string> file_lines(const std::filesystem::path& file) {
    const std::string bytes = file_bytes(file);
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Splits at CR LF only: a trailing CR LF adds no empty last line, and a lone LF stays inside
    // its line.
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) end = bytes.size();
        const auto text = from_shift_jis(bytes.substr(start, end - start));
        lines.push_back(text ? *text : "<not Shift_JIS>");
        // Skips the two bytes of CR LF; after a last line without one this passes the end and
        // stops the loop.
        start = end + 2;
    }
    return lines;
}

void write_bytes(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out.flush()) {
        std::cerr << "cannot write " << file << '\n';
        // Aborts, as a test cannot go on from a file it failed to write.
        std::abort();
    }
}

void write_lines(const std::filesystem::path& file, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        const auto sjis = to_shift_jis(line);
        if (!sjis) {
            std::cerr << "not Shift_JIS: " << line << '\n';
            std::abort();
        }
        bytes += *sjis + "\r\n";
    }
    write_bytes(file, bytes);
}
