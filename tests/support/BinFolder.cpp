#include "tests/support/BinFolder.h"

#include <cstdlib>

namespace testsupport {

std::string binFolder() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    if (bin && *bin) return bin;
    return VENTRIX_BIN_DIR_DEFAULT;
}

}  // namespace testsupport
