#pragma once
// Directory listing with a wildcard mask, as the journal clean-up and viewer use it.

#include <string>
#include <vector>

namespace journal {

// Attribute bit that lets folders into the listing; the other bits of the family's
// attribute masks (read-only, hidden, system, archive) select nothing extra here.
inline constexpr int kFileAttrDirectory = 0x10;
inline constexpr int kFileAttrAny = 63;

// Adds to the list (not cleared) the names, without folder, of the entries of the mask's
// folder that match its last component ('*' and '?' wildcards, case-sensitive), sorted by
// name; "." and ".." never. Folders only when the attributes hold kFileAttrDirectory.
// True when something matched and the listing ran to its end.
bool BuildFileList(const std::string& mask, int attributes, std::vector<std::string>& list);

}  // namespace journal
