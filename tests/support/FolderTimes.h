#pragma once
// Setting a folder's modification time, so a test decides whether a stamp taken of it now
// is believed (platform::folderUnchanged) instead of leaving that to how fast it runs.

#include <chrono>
#include <string>

namespace testsupport {

// Sets the modification time of `path` to now plus `offset` (negative: in the past).
// Throws std::runtime_error when it cannot.
void setModifiedFromNow(const std::string& path, std::chrono::seconds offset);

}  // namespace testsupport
