#pragma once
// Listing a folder. Entries come sorted by name (byte order), so every list built from a
// folder, and every choice made from it, is the same from run to run.

#include <string>
#include <vector>

namespace platform {

// The names of every entry of the folder (files, folders and others alike; "." and ".."
// left out), sorted by byte order. Empty when the folder cannot be read.
std::vector<std::string> listFolderNames(const std::string& folder);

}  // namespace platform
