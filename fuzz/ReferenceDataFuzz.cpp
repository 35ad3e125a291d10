// Any bytes as the two reference-data files: the synonym text and the 28 doubles of the
// mixture concentrations. Whatever they hold, the page's grids and checks must work on
// the loaded data, and what is saved must load again as it was saved.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz/FuzzScratch.h"
#include "measurement/core/calc/ReferenceChecks.h"
#include "measurement/core/common/ProgramTexts.h"
#include "platform/FileHandle.h"

using namespace measurement;

namespace {

// Writes the file, or removes it so that the reader meets none.
bool place(const std::string& path, bool present, const std::uint8_t* data, std::size_t size) {
    if (!present) {
        std::remove(path.c_str());
        return true;
    }
    return platform::writeWholeFile(path, data, size);
}

}  // namespace

// Input: two bytes (the concentration file's length, low 9 bits; bit 14: no synonym file,
// bit 15: no concentration file), the concentration file, then the synonym file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned control = data[0] | (data[1] << 8);
    data += 2;
    size -= 2;
    const std::size_t gradSize = std::min<std::size_t>(control & 0x1FF, size);
    const std::string& folder = fuzzsupport::scratchFolder();
    if (!place(folder + std::string(texts::kGradFileName), !(control & 0x8000), data, gradSize)) return 0;
    if (!place(folder + std::string(texts::kSynonymFileName), !(control & 0x4000), data + gradSize, size - gradSize))
        return 0;

    ReferenceData loaded;
    static_cast<void>(LoadReferenceData(folder, loaded));  // defaults where the files fail
    if (loaded.SynonymList.size() < kComponentCount) std::abort();
    for (std::size_t m = 0; m < kMixtureCount; ++m)
        for (std::size_t i = 0; i < kComponentCount; ++i)
            static_cast<void>(loaded.mixConc(m, i));

    // The page's round: grids from the data, the checks, the take-over, the save.
    const ReferenceGridTexts grids = makeReferenceGridTexts(loaded);
    ReferenceData edited = loaded;
    int events = 0;
    takeOverReferenceGrids(grids, edited, TakeOverOccasion::LeavePage, [&](int, const std::string&) { ++events; });
    if (!SaveReferenceData(folder, edited)) return 0;

    ReferenceData again;
    static_cast<void>(LoadReferenceData(folder, again));
    for (std::size_t i = 0; i < kComponentCount; ++i)
        if (again.SynonymList[i] != edited.SynonymList[i]) std::abort();
    // Values, not bytes: a stored -0 that the page takes over as 0 is no change, so it is not
    // written again.
    for (std::size_t k = 0; k < edited.MixConcArray.size(); ++k) {
        const double a = again.MixConcArray[k], e = edited.MixConcArray[k];
        if (a != e && !(std::isnan(a) && std::isnan(e))) std::abort();
    }
    return 0;
}
