// Listing a folder by patterns, and looking up a name before saving under it.
#include "storage/folder_names.h"

#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "storage/safe_file.h"

std::vector<std::string> files_matching(const std::filesystem::path& folder,
                                        const std::vector<std::string>& patterns) {
    std::vector<std::string> names;
    std::error_code ec;
    // The loop stops at the first error, whether from opening or from stepping. A folder that
    // cannot be read gives an empty list, and a failure partway keeps the names found so far.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end;
         it.increment(ec)) {
        std::error_code type_ec;
        // is_regular_file follows links, so a link to a regular file is listed. An entry whose
        // type cannot be read is skipped.
        if (!it->is_regular_file(type_ec)) continue;
        const std::string name = it->path().filename().string();
        for (const std::string& pattern : patterns) {
            // FNM_CASEFOLD lets "*.dat" match "HELP.DAT". The break lists a name once even when
            // two patterns match it.
            if (::fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD) == 0) {
                names.push_back(name);
                break;
            }
        }
    }
    return names;
}

result<name_holds> look_up_name(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? name_holds::folder : name_holds::file;
    // errno is kept before pathconf and the string calls can change it.
    const int error = errno;
    if (error == ENOENT) return name_holds::nothing;
    if (error == ENAMETOOLONG) {
        // pathconf gives -1 when the limit is unknown; the message then leaves the limit out.
        const long longest = ::pathconf(file.parent_path().c_str(), _PC_NAME_MAX);
        const std::string bytes = std::to_string(file.filename().string().size());
        return failure{"ファイル名が長すぎます（" + bytes + " バイト" +
                       (longest > 0
                            ? "。このフォルダでは " + std::to_string(longest) + " バイトまでです"
                            : std::string()) +
                       "。日本語の文字は一字 3 バイトです）。短い名前を入力して下さい。"};
    }
    return failure{file_name(file) + " を確かめられませんでした: " + disk_error_text(error)};
}
