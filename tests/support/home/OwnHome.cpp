// Linked into every test executable: before any test runs, the home and the configuration,
// cache and data folders point into the build tree, so that what the programs and tools
// under test keep there (the file dialogs' history, LibreOffice's profile, font caches)
// never lands in the user's home. Tests that need a folder of their own still set one.

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const bool kOwnHome = [] {
    const std::string home = VENTRIX_TEST_HOME;
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    return true;
}();

}  // namespace
