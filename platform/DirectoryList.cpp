#include "platform/DirectoryList.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>

namespace platform {

std::vector<std::string> listFolderNames(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
        names.emplace_back(entry->d_name);
    }
    ::closedir(dir);
    // std::string compares as unsigned bytes: the order of the names' bytes.
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace platform
