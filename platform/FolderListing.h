#pragma once
// Folder enumeration. Every entry is returned (files, folders, hidden names alike), as the
// family's scans ask with the attribute mask 63; the order is the byte order of the names,
// so lists and searches come out the same on every file system.

#include <string>
#include <vector>

namespace platform {

// Fills `names` (cleared first) with the entry names of the folder, without the folder,
// "." and ".." left out, sorted by byte order. False, with `names` empty, when the folder
// cannot be opened or the listing breaks off.
bool listFolder(const std::string& folder, std::vector<std::string>& names);

}  // namespace platform
