#pragma once
// The locale of the tools the tests start (LibreOffice, xdotool, python3, unrtf): C.UTF-8,
// which every system has. Without a locale (no LANG, as on a fresh machine) LibreOffice
// cannot name its output after a Cyrillic sheet name and xdotool cannot match a Cyrillic
// window title. The programs under test keep the test's own environment.

#include <string>
#include <vector>

namespace testsupport {

inline constexpr const char* kToolLocale = "LC_ALL=C.UTF-8";

// `env` (NAME=value entries) with LC_ALL set to C.UTF-8 in place of any locale setting.
std::vector<std::string> withToolLocale(std::vector<std::string> env);

// This process's environment with the tools' locale.
std::vector<std::string> toolEnvironment();

}  // namespace testsupport
