// Feeds arbitrary bytes to the method-file engine as a method file and as a chromatogram's
// method block, then walks, edits and writes back whatever opened. Nothing may read or write
// past a buffer, whatever the bytes claim.

#include "fuzz/FuzzScratch.h"
#include "measurement/core/files/MethodEngine.h"
#include "platform/FileHandle.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using measurement::MethodEngine;
using measurement::MethodOp;

namespace {

const std::string& scratchFile() {
    static const std::string path = fuzzsupport::scratchFolder() + "method.met";
    return path;
}

// Locates and edits with indexes taken from the input, inside and outside the image.
void exercise(MethodEngine& e, std::uint8_t seed) {
    const auto h = e.header();
    if (!h) return;
    const std::int32_t count = h->CompCount();
    for (std::int32_t c : {0, 1, count - 1, count, static_cast<std::int32_t>(seed) - 128}) {
        e.ComponentBlockSize(c);
        if (e.LocateComponent(c) != 1) continue;
        const std::int32_t points = e.locatedSubHeader()->CalPointCount();
        e.LocatePoint(c, points - 1);
        if (e.LocateComponent(c) == 1 && e.InsertPoint(c, points) == 1) {
            e.NewCalibrationPoint();
            e.locatedSubHeader()->setCalPointCount(points + 1);
        }
        if (seed & 1) {
            if (e.DeletePoint(c, 0) == 1) e.locatedSubHeader()->setCalPointCount(points);
        }
        if (seed & 2) {
            if (e.DeleteComponentPoints(c) == 1) e.locatedSubHeader()->setCalPointCount(0);
        }
    }
    if ((seed & 4) && count > 0 && e.DeleteComponent(0) == 1) e.header()->setCompCount(count - 1);
    e.ImageSize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::uint8_t seed = size ? data[size - 1] : 0;

    // In memory, as a chromatogram's method block.
    {
        MethodEngine e;
        if (e.adoptChromMethodBlock(std::vector<std::uint8_t>(data, data + size))) exercise(e, seed);
        e.releaseChromMethodBlock();
    }

    // As a method file: open, edit, write back in its own layout, and open again.
    const std::string& path = scratchFile();
    if (!platform::writeWholeFile(path, data, size)) return 0;
    MethodEngine e;
    e.setMethodFilePath(path);
    if (e.OpenMethodFile() != 1) return 0;
    e.SelectFileImage();
    exercise(e, seed);
    const bool written = e.WriteBackMethodFile() == 1;
    e.CloseMethodFile();
    // What was written back must open again.
    if (written && e.OpenMethodFile() != 1) std::abort();
    e.CloseMethodFile();
    return 0;
}
