// Names in the folder the file dialog shows: which files its list holds, and what stands at a
// name a file is about to be saved under.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "model/result.h"

// The names (as the file system holds them, in any encoding) of every regular file in `folder`,
// or link to one, that matches one of `patterns` ("*.dat", "*"; shell wildcards, whatever the
// case), hidden ones too; none when the folder cannot be read.
[[nodiscard]] std::vector<std::string> files_matching(const std::filesystem::path& folder,
                                                      const std::vector<std::string>& patterns);

// What stands at a name a file is to be saved under.
enum class name_holds { nothing, file, folder };

// Looks at `file` without following a link (a link counts as a file). Fails, saying why in
// Japanese, when the file system refuses the name itself (too long for it) or cannot look.
[[nodiscard]] result<name_holds> look_up_name(const std::filesystem::path& file);
