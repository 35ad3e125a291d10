/*
 * Returns the running executable's folder from /proc/self/exe, kept up to and including its last
 * '/', or "./" when that fails.
 */
#include "platform/ProgramFolder.h"

#include <climits>
#include <cstdlib>

namespace platform {

std::string executableFolder() {
    char buf[PATH_MAX];
    const char* real = ::realpath("/proc/self/exe", buf);
    if (!real) return "./";
    std::string p(real);
    const auto slash = p.rfind('/');
    return slash == std::string::npos ? std::string("./") : p.substr(0, slash + 1);
}

}  // namespace platform
