#pragma once
// Sets the process's global locale, the C library's (setlocale) and the C++ one
// (std::locale::global), for one scope and restores both.

#include <locale>
#include <string>

namespace testsupport {

class ScopedGlobalLocale {
public:
    // Throws std::runtime_error, naming the locale, when the system does not have it.
    explicit ScopedGlobalLocale(const char* name);
    ~ScopedGlobalLocale();
    ScopedGlobalLocale(const ScopedGlobalLocale&) = delete;
    ScopedGlobalLocale& operator=(const ScopedGlobalLocale&) = delete;

private:
    std::string oldC_;
    std::locale oldCpp_;
};

}  // namespace testsupport
