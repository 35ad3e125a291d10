/*
 * Finds the folder of the built programs and copies the measurement program, and its window
 * program when the source folder has one, into a folder that stands for an installation.
 */
#include "tests/support/BinFolder.h"

#include <cstdlib>
#include <filesystem>

namespace testsupport {

std::string binFolder() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    // An empty value counts as unset, so the folder this build chose is used instead.
    if (bin && *bin) return bin;
    return VENTRIX_BIN_DIR_DEFAULT;
}

std::string installMeasurementProgram(const std::string& folder, const std::string& from) {
    namespace fs = std::filesystem;
    const auto copy = fs::copy_options::overwrite_existing;
    fs::copy_file(fs::path(from) / "VentrixDravik", fs::path(folder) / "VentrixDravik", copy);
    if (fs::exists(fs::path(from) / "VentrixDravikWindow"))
        fs::copy_file(fs::path(from) / "VentrixDravikWindow", fs::path(folder) / "VentrixDravikWindow", copy);
    return (fs::path(folder) / "VentrixDravik").string();
}

}  // namespace testsupport
