#include "journal/BuildFileList.h"

#include <dirent.h>
#include <sys/stat.h>
#include <algorithm>
#include <cerrno>
#include <string_view>

namespace journal {
namespace {

bool matchesMask(std::string_view name, std::string_view mask) {
    // Iterative wildcard match with back-tracking to the last '*'.
    std::size_t n = 0, m = 0, starM = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == '?' || mask[m] == name[n])) {
            ++n, ++m;
        } else if (m < mask.size() && mask[m] == '*') {
            starM = m++;
            starN = n;
        } else if (starM != std::string_view::npos) {
            m = starM + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == '*')
        ++m;
    return m == mask.size();
}

}  // namespace

bool BuildFileList(const std::string& mask, int attributes, std::vector<std::string>& list) {
    const std::size_t slash = mask.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string(".") : mask.substr(0, slash + 1);
    const std::string pattern = slash == std::string::npos ? mask : mask.substr(slash + 1);

    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return false;
    std::vector<std::string> found;
    bool complete = true;
    for (;;) {
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        const std::string name = entry->d_name;
        if (name == "." || name == ".." || !matchesMask(name, pattern)) continue;
        // A regular file is never a folder: only other entries need their stat (a folder
        // scan meets thousands of files).
        if (entry->d_type != DT_REG) {
            struct stat st {};
            if (::stat((folder + (slash == std::string::npos ? "/" : "") + name).c_str(), &st) != 0) continue;
            if (S_ISDIR(st.st_mode) && !(attributes & kFileAttrDirectory)) continue;
        }
        found.push_back(name);
    }
    ::closedir(dir);
    // The listing order is the name order on every file system, so clean-ups are repeatable.
    std::sort(found.begin(), found.end());
    list.insert(list.end(), found.begin(), found.end());
    return complete && !found.empty();
}

}  // namespace journal
