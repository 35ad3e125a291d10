// Any bytes as a chromatogram file: the reader must refuse or load them without reading
// or writing past a buffer, and a loaded image must survive every accessor and a write-back.

#include <sys/mman.h>
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <string>

#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"

namespace {

// The input lives in an anonymous in-memory file, reopened by path as the program does.
struct MemoryFile {
    int fd = memfd_create("chrom", 0);
    std::string path = "/proc/self/fd/" + std::to_string(fd);

    bool fill(const std::uint8_t* data, std::size_t size) const {
        if (fd < 0 || ftruncate(fd, 0) != 0) return false;
        std::size_t done = 0;
        while (done < size) {
            const ssize_t n = pwrite(fd, data + done, size - done, static_cast<off_t>(done));
            if (n <= 0) return false;
            done += static_cast<std::size_t>(n);
        }
        return true;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const MemoryFile file;
    if (!file.fill(data, size)) return 0;

    measurement::ChromImage image;
    measurement::MethodEngine engine;
    if (!measurement::LoadChromFile(image, engine, file.path)) return 0;
    const measurement::ChromHeader& h = image.header();
    volatile double sink = h.analysisDate();
    sink = sink + static_cast<double>(h.sampleText().size() + h.pairedFileName().size() + h.operatorName().size());
    for (std::size_t i = 0; i <= image.peakCount(); ++i) {
        if (const auto p = image.peak(i)) sink = sink + p->concentration;
        if (const auto a = image.peakArea(i)) sink = sink + *a;
    }
    for (std::size_t i = 0; i <= image.compRecordCount(); ++i) {
        if (const auto a = image.compArea(i)) sink = sink + *a;
    }
    (void)sink;

    image.header().setResultStored(true);
    image.header().setPairedFileName("0002.chr");
    static const std::uint8_t report[] = "{\\rtf1\\ansi report}";
    if (size > 0 && (data[size / 2] & 1)) image.replaceRtfBlock(base::ConstByteView(report, sizeof report - 1));
    image.saveResult();
    measurement::ReleaseChromFile(image, engine);
    return 0;
}
