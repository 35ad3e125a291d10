#include "measurement/core/runs/ParallelSearch.h"

#include <algorithm>
#include <cmath>

#include "base/TextUtil.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/program/CommandLine.h"
#include "platform/DirectoryList.h"
#include "platform/FileHandle.h"

namespace measurement {
namespace {

constexpr std::size_t kFirstHeaderRead = 1000;
constexpr std::uint8_t kFirstCheckedVersion = 14;
constexpr std::string_view kChromExtension = ".chr";
constexpr double kMsPerDay = 86400000.0;
constexpr std::int64_t kMsPerMinute = 60000;
constexpr std::int64_t kMsPerDayWhole = 86400000;
// The dates the station's clock can hold: 01.01.0001 to 31.12.9999.
constexpr double kFirstDayCount = -693593.0;
constexpr double kLastDayCount = 2958466.0;

bool isPlausibleDayCount(double d) { return std::isfinite(d) && d >= kFirstDayCount && d < kLastDayCount; }

// The difference rounded to whole milliseconds: the day counts of two moments a whole
// number of minutes apart rarely differ by exactly that many 1/1440 days.
std::optional<std::int64_t> millisecondsBetween(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b)) return std::nullopt;
    const double ms = std::fabs(a - b) * kMsPerDay;
    if (!std::isfinite(ms) || ms >= 9.0e18) return std::nullopt;
    return std::llround(ms);
}

// A recorded partner name with the given chromatogram's extension in place of its own:
// the file name from its first ".chr" on is replaced. Empty when the name has no ".chr".
std::string recordedName(const std::string& recorded, const std::string& givenExtension) {
    const std::string name = base::fileNameOf(recorded);
    const std::size_t at = name.find(kChromExtension);
    if (at == std::string::npos) return {};
    return base::folderOf(recorded) + name.substr(0, at) + givenExtension;
}

void setCalcPartners(const ParallelSearchRun& run) {
    run.calcPaths[1] = calcPathOf(run.chromPaths[1]);
    run.calcPaths[2] = calcPathOf(run.chromPaths[2]);
}

// The records taken as entries 1 and 2 so far (indices into the stream).
struct LatestCandidates {
    std::optional<std::size_t> first, second;
};

// Record i against the latest two before it: a later date goes first, an equal one after.
void takeIfLater(LatestCandidates& latest, const CandidateStream& candidates, std::size_t i) {
    const double date = candidates[i].AnalysisDate;
    if (!latest.first) {
        latest.first = i;
    } else if (date > candidates[*latest.first].AnalysisDate) {
        latest.second = latest.first;
        latest.first = i;
    } else if (!latest.second || date > candidates[*latest.second].AnalysisDate) {
        latest.second = i;
    }
}

void setLatestCandidates(const ParallelSearchRun& run, const CandidateStream& candidates,
                         const LatestCandidates& latest) {
    if (latest.first) {
        run.partnerDate1 = candidates[*latest.first].AnalysisDate;
        run.chromPaths[1] = candidates[*latest.first].Path;
    }
    if (latest.second) {
        run.partnerDate2 = candidates[*latest.second].AnalysisDate;
        run.chromPaths[2] = candidates[*latest.second].Path;
    }
    setCalcPartners(run);
}

}  // namespace

ParallelSearchRun parallelSearchRunOf(ProgramContext& program) {
    return {program.InstrumentIndex, program.AfterAnalysis,     program.AdditionalAnalysis,
            program.Station,         program.GivenAnalysisDate, program.ChromPaths,
            program.CalcPaths,       program.PartnerDate1,      program.PartnerDate2};
}

int requiredChromCount(std::uint8_t numChrom) {
    switch (numChrom) {
        case 1: return 2;
        case 2: return 1;
        default: return 3;
    }
}

std::optional<std::int64_t> wholeMinutesBetween(double a, double b) {
    const auto ms = millisecondsBetween(a, b);
    if (!ms) return std::nullopt;
    return *ms / kMsPerMinute;
}

std::optional<std::int64_t> wholeDaysBetween(double a, double b) {
    const auto ms = millisecondsBetween(a, b);
    if (!ms) return std::nullopt;
    return *ms / kMsPerDayWhole;
}

bool checkChromHeader(const std::string& path, bool requireGateA, ChromHeader& header) {
    // One read of the whole record; the first 1000 bytes decide, then the stored size.
    return headerPassesCheck(header, header.readFromFile(path, platform::HeadAccess::ReadWrite), requireGateA);
}

bool headerPassesCheck(ChromHeader& header, std::int64_t got, bool requireGateA) {
    if (got < static_cast<std::int64_t>(kFirstHeaderRead)) return false;
    if (!header.hasVentrixSignature() || header.version() < kFirstCheckedVersion) return false;
    const std::int32_t stored = header.headerSize();
    if (stored <= 0) return false;
    const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(stored), ChromHeader::kSize);
    if (static_cast<std::size_t>(got) < size) return false;
    header.clearFrom(size);  // only the stored header is the header
    if (header.listGateB() == 0 || header.listGateC() != 0) return false;
    return !requireGateA || header.listGateA() == 0;
}

void CheckCandidate(const ParallelSearchRun& run, const std::string& path, CandidateStream& candidates) {
    platform::FileHandle file;
    CheckCandidate(run, path, candidates, file);
}

bool CheckCandidate(const ParallelSearchRun& run, const std::string& path, CandidateStream& candidates,
                    platform::FileHandle& file) {
    ChromHeader header;
    const bool passes =
        headerPassesCheck(header, header.readFromFile(path, platform::HeadAccess::ReadWrite, file), true);
    if (!passes || (header.resultStored() && !(header.resultNegative() && run.additionalAnalysis))) {
        file.close();
        return false;
    }

    std::int64_t window = kParallelWindowMinutes;
    const int i = run.instrumentIndex;
    if (run.afterAnalysis && run.station.isOpen() && i >= 0 && i < platform::StationBlock::kInstruments &&
        run.station.EarliestTimeSet(i) != 0) {
        // The station's value is foreign: one that is no date at all narrows nothing.
        const double earliest = run.station.EarliestTime(i);
        if (isPlausibleDayCount(earliest)) {
            const auto days = wholeDaysBetween(run.givenAnalysisDate, earliest);
            const auto minutes = wholeMinutesBetween(run.givenAnalysisDate, earliest);
            if (days && minutes && *days < kEarliestTimeDays && *minutes < window) window = *minutes;
        }
    }

    const double date = header.analysisDate();
    const auto minutes = wholeMinutesBetween(run.givenAnalysisDate, date);
    if (!(date < run.givenAnalysisDate) || !minutes || *minutes > window) {
        file.close();
        return false;
    }
    candidates.push_back({path, date, 0});
    return true;
}

void SelectLatestCandidates(const ParallelSearchRun& run, const CandidateStream& candidates) {
    bool tagged = false;
    double tagBound = 0;
    for (const CANDIDATE_RECORD& r : candidates) {
        if (r.Tag == 0) continue;
        tagBound = tagged ? std::max(tagBound, r.AnalysisDate) : r.AnalysisDate;
        tagged = true;
    }
    LatestCandidates latest;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (tagged && !(candidates[i].AnalysisDate > tagBound)) continue;
        takeIfLater(latest, candidates, i);
    }
    setLatestCandidates(run, candidates, latest);
}

bool TakeRecordedPartners(const ParallelSearchRun& run) {
    ChromHeader header;
    return checkChromHeader(run.chromPaths[0], false, header) && TakeRecordedPartners(run, header);
}

bool TakeRecordedPartners(const ParallelSearchRun& run, const ChromHeader& header) {
    if (!header.resultStored()) return false;

    const std::string extension = base::extensionOf(run.chromPaths[0]);
    const std::string first = recordedName(header.pairedFileName(), extension);
    const std::string second = recordedName(header.pairedFileName2(), extension);

    // Partners are looked for beside the given chromatogram, by their file names alone: a
    // name recorded with that folder is found there as written, and a header that names
    // another folder (the set was moved or copied, or the header lies) directs no read or
    // report write outside the given chromatogram's folder.
    const std::string folder = base::folderOf(run.chromPaths[0]);
    auto located = [&](const std::string& name) { return folder + base::fileNameOf(name); };

    if (!first.empty()) {
        const std::string path = located(first);
        if (!platform::fileExists(path)) return false;
        run.chromPaths[1] = path;
    }
    if (!second.empty()) {
        const std::string path = located(second);
        if (platform::fileExists(path)) run.chromPaths[2] = path;
    }
    setCalcPartners(run);
    return true;
}

bool FindParallels(const ParallelSearchRun& run, int required, const ChromImage* givenImage,
                   PartnerFiles* partnerFiles) {
    run.chromPaths[1].clear();
    run.chromPaths[2].clear();
    setCalcPartners(run);
    bool recorded = false;
    if (givenImage) {
        // The loaded header, checked as if it had been read from the file once more.
        ChromHeader header = givenImage->header();
        const std::int64_t got = std::min<std::int64_t>(givenImage->lengthAtLoad(), ChromHeader::kSize);
        recorded = headerPassesCheck(header, got, false) && TakeRecordedPartners(run, header);
    } else {
        recorded = TakeRecordedPartners(run);
    }
    if (!recorded) {
        // The folder is the given path up to its last separator; full paths spare a change
        // of the current directory.
        const std::string folder = base::folderOf(run.chromPaths[0]);
        const std::string given = base::fileNameOf(run.chromPaths[0]);
        CandidateStream candidates;
        // Each candidate's file, open while the candidate may still be chosen: the chosen ones
        // are loaded from the descriptor their header was read through.
        std::vector<platform::FileHandle> files;
        LatestCandidates latest;
        for (const std::string& name : platform::listFolderNames(folder)) {
            // Lower-case ".chr" only: ".CHR" files are not the station's.
            if (!base::startsWith(base::extensionOf(name), kChromExtension) || name == given) continue;
            platform::FileHandle file;
            if (!CheckCandidate(run, folder + name, candidates, file)) continue;
            files.push_back(std::move(file));
            // The search tags nothing, so the latest two so far are the selection's.
            const LatestCandidates before = latest;
            const std::size_t added = candidates.size() - 1;
            takeIfLater(latest, candidates, added);
            for (const std::optional<std::size_t> i : {before.first, before.second, std::optional(added)})
                if (i && latest.first != *i && latest.second != *i) files[*i].close();
        }
        setLatestCandidates(run, candidates, latest);
        if (partnerFiles) {
            if (latest.first) (*partnerFiles)[1] = std::move(files[*latest.first]);
            if (latest.second) (*partnerFiles)[2] = std::move(files[*latest.second]);
        }
    }
    const int count = 1 + (run.chromPaths[1].empty() ? 0 : 1) + (run.chromPaths[2].empty() ? 0 : 1);
    return count >= required;
}

}  // namespace measurement
