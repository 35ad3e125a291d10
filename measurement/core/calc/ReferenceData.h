#pragma once
// The laboratory's reference data: the synonym of each component (its name in the
// chromatogram methods) and the concentrations of three calibration mixtures and the control
// mixture. Two files in the program folder; loaded at start, written at exit when changed.

#include "base/Result.h"
#include "measurement/core/calc/ComponentTable.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace measurement {

inline constexpr std::size_t kMixtureCount = 4;  // calibration mixtures 1..3, then the control mixture
inline constexpr std::size_t kMixConcCount = kMixtureCount * kComponentCount;  // 28
inline constexpr std::size_t kGradFileSize = kMixConcCount * sizeof(double);   // 224
inline constexpr std::size_t kSynonymFileMax = 64 * 1024;                      // a synonym file is seven short lines
inline constexpr std::size_t kSynonymWidth = 24;                               // characters of a synonym

struct ReferenceData {
    // Working synonyms, UTF-8; line i belongs to component i (more lines when the file held more).
    std::vector<std::string> SynonymList;
    std::array<std::string, kComponentCount> StoredSynonymList;
    // Working concentrations, volume ppm; index = mixture x 7 + component.
    std::array<double, kMixConcCount> MixConcArray{};
    std::array<double, kMixConcCount> StoredMixConcArray{};

    double mixConc(std::size_t mixture, std::size_t component) const {
        return MixConcArray.at(mixture * kComponentCount + component);
    }
    bool synonymsChanged() const;
    bool concentrationsChanged() const;
};

// Builds the working and stored data from the two files in `folder` (with a trailing '/')
// into `data`. A missing concentration file is created with 28 zeros. Problems leave
// defaults in place and make a failure that says which (an unreadable file, one that could
// not be created); `data` is filled either way.
base::Result LoadReferenceData(const std::string& folder, ReferenceData& data);

// Writes each file whose working data differs from what was loaded; nothing when nothing
// changed. A failure, with the reason, when a changed file could not be written.
base::Result SaveReferenceData(const std::string& folder, const ReferenceData& data);

// Lines of a text file as the class library reads them: CR, LF and CR LF each end a line,
// a last line without an end counts, an empty text has no line.
std::vector<std::string> splitTextLines(const std::string& text);

}  // namespace measurement
