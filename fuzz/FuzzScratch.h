#pragma once
// A private folder for fuzzers whose readers take a path: made once per process under
// TMPDIR (or /tmp), so fuzzers running side by side never share a file, and removed with
// everything in it when the fuzzer ends normally.

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fuzzsupport {

// The folder, with a trailing '/'.
inline const std::string& scratchFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/ventrix-fuzz-XXXXXX";
        if (!::mkdtemp(t.data())) std::abort();
        static std::string made;
        made = t;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(made, ignored);
        });
        return t + "/";
    }();
    return folder;
}

}  // namespace fuzzsupport
