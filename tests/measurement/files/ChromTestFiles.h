#pragma once
// Small helpers shared by the chromatogram file tests.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

namespace chromtest {

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::vector<std::uint8_t> out;
    if (!platform::readWholeFile(path, out, std::size_t{1} << 30)) throw std::runtime_error("cannot read " + path);
    return out;
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!platform::writeWholeFile(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
}

// The file is never cut: bytes past the new end stay as they were.
inline std::vector<std::uint8_t> overwritten(const std::vector<std::uint8_t>& before, std::vector<std::uint8_t> after) {
    if (before.size() > after.size())
        after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(after.size()), before.end());
    return after;
}

// The first position where two files differ, or -1.
inline long long firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<long long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long long>(n);
}

}  // namespace chromtest
