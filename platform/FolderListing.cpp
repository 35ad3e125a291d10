/*
 * Reads every entry with readdir, skips . and .., and sorts the names with std::string comparison,
 * which is byte order.
 */
#include "platform/FolderListing.h"

#include <algorithm>
#include <cerrno>
#include <dirent.h>

namespace platform {

bool listFolder(const std::string& folder, std::vector<std::string>& names) {
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    bool complete = true;
    for (;;) {
        // readdir returns null both at the end and on an error; clearing errno first tells the two
        // apart, and an error discards the partial list.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") continue;
        names.emplace_back(name);
    }
    ::closedir(dir);
    if (!complete) {
        names.clear();
        return false;
    }
    std::sort(names.begin(), names.end());
    return true;
}

}  // namespace platform
