// The outcome of reading or writing a data file: ok, or what went wrong and in which file.
#pragma once

#include <string>

struct io_result {
    bool ok = true;
    std::string detail;  // Japanese, for the user: which file, and why (empty when ok)
};
