#pragma once
#include <string>

namespace platform {

// The folder holding the running executable (symlinks resolved), with a trailing '/'.
std::string executableFolder();

}  // namespace platform
