// help.dat: reading the help entries.
#include "storage/help_file.h"

result<std::vector<std::string>> read_help(field_reader& r) {
    std::vector<std::string> entries;
    // at_end passes over blanks only, so an empty line after the last entry comes back as an empty
    // entry.
    while (!at_end(r)) {
        result<std::string> entry = read_text(r);
        if (!entry) return entry.why();
        entries.push_back(std::move(entry).value());
    }
    return entries;
}

result<std::optional<std::vector<std::string>>> load_help(const std::filesystem::path& file) {
    return load_field_file<std::vector<std::string>>(file, largest_help_file, read_help);
}
