#pragma once
#include <string>

namespace testsupport {

// The folder the programs were built into: VENTRIX_BIN_DIR when it is set, otherwise the
// folder this build put them in, so a test executable also runs on its own.
std::string binFolder();

// Copies the measurement program from `from` into `folder`, as an installation holds it:
// VentrixDravik and, where the windows are built, VentrixDravikWindow, which a manual start
// goes on in. Gives the path of VentrixDravik.
std::string installMeasurementProgram(const std::string& folder, const std::string& from = binFolder());

}  // namespace testsupport
