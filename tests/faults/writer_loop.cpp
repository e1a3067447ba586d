// Saves the data files over and over, two versions in turn, until it is killed: the test that
// kills it at varied moments then finds every file whole, in one version or the other.
//
// Usage: writer_loop <program folder>
#include <cstdio>
#include <filesystem>

#include "support/versions.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: writer_loop <program folder>\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    for (unsigned n = 0;; ++n) {
        if (!save_version(folder, n % 2)) {
            std::fprintf(stderr, "a save failed\n");
            return 1;
        }
    }
}
