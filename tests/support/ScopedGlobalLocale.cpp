#include "tests/support/ScopedGlobalLocale.h"

#include <clocale>
#include <stdexcept>

namespace testsupport {

ScopedGlobalLocale::ScopedGlobalLocale(const char* name) : oldC_(std::setlocale(LC_ALL, nullptr)) {
    // A missing locale fails the test rather than skipping it: the faults these tests guard
    // against show only in the laboratory's locale.
    if (!std::setlocale(LC_ALL, name))
        throw std::runtime_error(std::string("the locale ") + name +
                                 " is not on this system (scripts/install-deps.sh generates ru_RU.UTF-8)");
    try {
        oldCpp_ = std::locale::global(std::locale(name));
    } catch (...) {
        std::setlocale(LC_ALL, oldC_.c_str());
        throw;
    }
}

ScopedGlobalLocale::~ScopedGlobalLocale() {
    std::locale::global(oldCpp_);
    std::setlocale(LC_ALL, oldC_.c_str());
}

}  // namespace testsupport
