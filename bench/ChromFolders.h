#pragma once
// A folder of the benchmarks: `count` chromatograms of one example, with a sample text in
// Russian on two lines as the lists show it, named 00000.chr, 00001.chr, ... (at most 100,000).

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/FileHandle.h"
#include "tests/support/ChromBuilder.h"

namespace benchsupport {

inline void writeChromFolder(const std::string& folder, int count) {
    if (count < 0 || count > 100000)
        throw std::invalid_argument("a benchmark folder holds at most 100,000 chromatograms");
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) throw std::runtime_error("cannot make the benchmark folder");
    testsupport::ChromSpec spec = testsupport::ChromSpec::example();
    spec.sampleText = "Гелий марки 6.0,\r\nбаллон № 12";
    const std::vector<std::uint8_t> bytes = testsupport::ChromBuilder(spec).bytes();
    const std::string prefix = folder.empty() || folder.back() != '/' ? folder + "/" : folder;
    for (int i = 0; i < count; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "%05d.chr", i);
        if (!platform::writeWholeFile(prefix + name, bytes.data(), bytes.size()))
            throw std::runtime_error("cannot write the benchmark folder");
    }
}

}  // namespace benchsupport
