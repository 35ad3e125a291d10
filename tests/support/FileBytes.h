#pragma once
// Whole files as bytes, and recognisable contents to write into them, for the tests of
// rewritten files.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/FileHandle.h"

namespace testsupport {

// The file's bytes; empty when it cannot be read.
inline std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    platform::readWholeFile(path, bytes, std::size_t{1} << 28);
    return bytes;
}

// n bytes that differ for each seed and never repeat within a few hundred bytes, so a torn
// or shifted copy shows.
inline std::vector<std::uint8_t> bytePattern(std::size_t n, std::uint8_t seed) {
    std::vector<std::uint8_t> v(n);
    for (std::size_t i = 0; i < n; ++i)
        v[i] = static_cast<std::uint8_t>(i * 7 + seed + i / 251);
    return v;
}

}  // namespace testsupport
