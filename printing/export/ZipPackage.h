#pragma once
// A zip archive built in memory (libzip), entries in the order given: what the OpenDocument
// package is made of.

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

#include "base/Result.h"

namespace printing {

struct ZipEntry {
    std::string name;
    std::string data;
    bool stored = false;  // kept uncompressed
};

// The archive's bytes; every entry dated `modified`, so the same entries give the same bytes.
base::Result buildZipArchive(const std::vector<ZipEntry>& entries, std::time_t modified,
                             std::vector<std::uint8_t>& out);

}  // namespace printing
