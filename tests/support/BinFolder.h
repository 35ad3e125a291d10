#pragma once
#include <string>

namespace testsupport {

// The folder the programs were built into: VENTRIX_BIN_DIR when it is set, otherwise the
// folder this build put them in, so a test executable also runs on its own.
std::string binFolder();

}  // namespace testsupport
