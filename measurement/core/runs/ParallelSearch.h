#pragma once
// The search for the parallels of an automatic run: the chromatograms analysed shortly
// before the given one, in its folder, or the partners an earlier evaluation recorded in
// its header. Fills entries 1 and 2 of the run's chromatogram and calculation paths.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "measurement/core/files/ChromHeader.h"
#include "measurement/core/program/ProgramContext.h"
#include "platform/FileHandle.h"
#include "platform/StationBlock.h"

namespace measurement {

// A chromatogram that may be a parallel. The path is held whole: a path cut to a field
// width would name another file.
struct CANDIDATE_RECORD {
    std::string Path;
    double AnalysisDate = 0;
    // Never set by the search; a tagged record bounds the selection (SelectLatestCandidates).
    std::uint8_t Tag = 0;
};
using CandidateStream = std::vector<CANDIDATE_RECORD>;

// The window (whole minutes) in which a parallel must have been analysed.
inline constexpr std::int64_t kParallelWindowMinutes = 90;
// A station time this many whole days or more from the given analysis does not narrow the window.
inline constexpr std::int64_t kEarliestTimeDays = 3;

// What the search reads of an automatic run, and the entries it fills.
struct ParallelSearchRun {
    std::int32_t instrumentIndex;
    bool afterAnalysis;
    bool additionalAnalysis;
    const platform::StationBlock& station;  // the instrument's earliest time narrows the window
    double givenAnalysisDate;
    std::array<std::string, 3>& chromPaths;  // entry 0 the given chromatogram; 1 and 2 filled
    std::array<std::string, 3>& calcPaths;   // 1 and 2 filled
    double& partnerDate1;
    double& partnerDate2;
};

// The run of `program` (ChromPaths, CalcPaths, the analysis dates and what the command line
// asked for).
ParallelSearchRun parallelSearchRunOf(ProgramContext& program);

// Chromatograms a measurement needs by the NumChrom setting: 0 gives 3, 1 gives 2, 2 gives
// 1, any other value 3.
int requiredChromCount(std::uint8_t numChrom);

// Whole minutes and whole days between two day counts (absolute difference, truncated).
// None when either is not a finite number or the difference does not fit a 64-bit count.
std::optional<std::int64_t> wholeMinutesBetween(double a, double b);
std::optional<std::int64_t> wholeDaysBetween(double a, double b);

// The header check of a possible parallel or of the given chromatogram: opened for reading
// and writing, the first 1000 bytes, the signature and version 14 or later, then
// min(HeaderSize, 12126) bytes into `header` (zero-filled first), ListGateB set and
// ListGateC clear. requireGateA adds ListGateA clear.
bool checkChromHeader(const std::string& path, bool requireGateA, ChromHeader& header);
// The checks of checkChromHeader on a header of which `got` bytes were read.
bool headerPassesCheck(ChromHeader& header, std::int64_t got, bool requireGateA);

// Appends a record to `candidates` when the file may be a parallel of the given chromatogram.
void CheckCandidate(const ParallelSearchRun& run, const std::string& path, CandidateStream& candidates);
// The same; true when the record was appended, `file` then holding the candidate as its header
// read opened it (for reading and writing), for its load should the search choose it.
bool CheckCandidate(const ParallelSearchRun& run, const std::string& path, CandidateStream& candidates,
                    platform::FileHandle& file);

// Entry 1: the latest candidate, entry 2: the second latest (the first found keeps its
// place among equal dates); sets their analysis dates and calculation paths.
void SelectLatestCandidates(const ParallelSearchRun& run, const CandidateStream& candidates);

// The partners recorded in the given chromatogram's header by an earlier evaluation. False
// when its header fails the check, it was never evaluated or the first recorded partner is
// missing; true also when it records no usable name (the run then has no parallel). Each
// partner is looked for in the given chromatogram's folder by its recorded file name alone.
bool TakeRecordedPartners(const ParallelSearchRun& run);
// The same from the given chromatogram's header, read and checked already.
bool TakeRecordedPartners(const ParallelSearchRun& run, const ChromHeader& header);

class ChromImage;

// The partners the folder search chose, as its header read opened them, kept for their load
// (entry k for chromPaths entry k). Entry 0, and recorded partners, which the search does not
// open, stay closed.
using PartnerFiles = std::array<platform::FileHandle, 3>;

// Recorded partners, else the folder's latest candidates. True when the given chromatogram
// and its parallels number at least `required`. With `givenImage` (the given chromatogram held
// loaded) its header is taken from there instead of being read again. With `partnerFiles` the
// chosen candidates stay open there; every other candidate is closed once it cannot be chosen.
bool FindParallels(const ParallelSearchRun& run, int required, const ChromImage* givenImage = nullptr,
                   PartnerFiles* partnerFiles = nullptr);

}  // namespace measurement
