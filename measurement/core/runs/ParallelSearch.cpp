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

void setCalcPartners(ProgramContext& ctx) {
    ctx.CalcPaths[1] = CalcPathOf(ctx.ChromPaths[1]);
    ctx.CalcPaths[2] = CalcPathOf(ctx.ChromPaths[2]);
}

}  // namespace

int RequiredChromCount(std::uint8_t numChrom) {
    switch (numChrom) {
        case 1: return 2;
        case 2: return 1;
        default: return 3;
    }
}

std::optional<std::int64_t> WholeMinutesBetween(double a, double b) {
    const auto ms = millisecondsBetween(a, b);
    if (!ms) return std::nullopt;
    return *ms / kMsPerMinute;
}

std::optional<std::int64_t> WholeDaysBetween(double a, double b) {
    const auto ms = millisecondsBetween(a, b);
    if (!ms) return std::nullopt;
    return *ms / kMsPerDayWhole;
}

bool CheckChromHeader(const std::string& path, bool requireGateA, ChromHeader& header) {
    // One read of the whole record; the first 1000 bytes decide, then the stored size.
    return HeaderPassesCheck(header, header.readFromFile(path, platform::HeadAccess::ReadWrite), requireGateA);
}

bool HeaderPassesCheck(ChromHeader& header, std::int64_t got, bool requireGateA) {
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

void CheckCandidate(const ProgramContext& ctx, const std::string& path, CandidateStream& candidates) {
    ChromHeader header;
    if (!CheckChromHeader(path, true, header)) return;
    if (header.resultStored() && !(header.resultNegative() && ctx.AdditionalAnalysis)) return;

    std::int64_t window = kParallelWindowMinutes;
    const int i = ctx.InstrumentIndex;
    if (ctx.AfterAnalysis && ctx.Station.isOpen() && i >= 0 && i < platform::StationBlock::kInstruments &&
        ctx.Station.EarliestTimeSet(i) != 0) {
        // The station's value is foreign: one that is no date at all narrows nothing.
        const double earliest = ctx.Station.EarliestTime(i);
        if (isPlausibleDayCount(earliest)) {
            const auto days = WholeDaysBetween(ctx.GivenAnalysisDate, earliest);
            const auto minutes = WholeMinutesBetween(ctx.GivenAnalysisDate, earliest);
            if (days && minutes && *days < kEarliestTimeDays && *minutes < window) window = *minutes;
        }
    }

    const double date = header.analysisDate();
    if (!(date < ctx.GivenAnalysisDate)) return;
    const auto minutes = WholeMinutesBetween(ctx.GivenAnalysisDate, date);
    if (minutes && *minutes <= window) candidates.push_back({path, date, 0});
}

void SelectLatestCandidates(ProgramContext& ctx, const CandidateStream& candidates) {
    bool tagged = false;
    double tagBound = 0;
    for (const CANDIDATE_RECORD& r : candidates) {
        if (r.Tag == 0) continue;
        tagBound = tagged ? std::max(tagBound, r.AnalysisDate) : r.AnalysisDate;
        tagged = true;
    }
    for (const CANDIDATE_RECORD& r : candidates) {
        if (tagged && !(r.AnalysisDate > tagBound)) continue;
        if (ctx.ChromPaths[1].empty()) {
            ctx.PartnerDate1 = r.AnalysisDate;
            ctx.ChromPaths[1] = r.Path;
        } else if (r.AnalysisDate > ctx.PartnerDate1) {
            ctx.PartnerDate2 = ctx.PartnerDate1;
            ctx.ChromPaths[2] = ctx.ChromPaths[1];
            ctx.PartnerDate1 = r.AnalysisDate;
            ctx.ChromPaths[1] = r.Path;
        } else if (ctx.ChromPaths[2].empty() || r.AnalysisDate > ctx.PartnerDate2) {
            ctx.PartnerDate2 = r.AnalysisDate;
            ctx.ChromPaths[2] = r.Path;
        }
    }
    setCalcPartners(ctx);
}

bool TakeRecordedPartners(ProgramContext& ctx) {
    ChromHeader header;
    return CheckChromHeader(ctx.ChromPaths[0], false, header) && TakeRecordedPartners(ctx, header);
}

bool TakeRecordedPartners(ProgramContext& ctx, const ChromHeader& header) {
    if (!header.resultStored()) return false;

    const std::string extension = base::extensionOf(ctx.ChromPaths[0]);
    const std::string first = recordedName(header.pairedFileName(), extension);
    const std::string second = recordedName(header.pairedFileName2(), extension);

    // Partners are looked for beside the given chromatogram, by their file names alone: a
    // name recorded with that folder is found there as written, and a header that names
    // another folder (the set was moved or copied, or the header lies) directs no read or
    // report write outside the given chromatogram's folder.
    const std::string folder = base::folderOf(ctx.ChromPaths[0]);
    auto located = [&](const std::string& name) { return folder + base::fileNameOf(name); };

    if (!first.empty()) {
        const std::string path = located(first);
        if (!platform::fileExists(path)) return false;
        ctx.ChromPaths[1] = path;
    }
    if (!second.empty()) {
        const std::string path = located(second);
        if (platform::fileExists(path)) ctx.ChromPaths[2] = path;
    }
    setCalcPartners(ctx);
    return true;
}

bool FindParallels(ProgramContext& ctx, int required, const ChromImage* givenImage) {
    ctx.ChromPaths[1].clear();
    ctx.ChromPaths[2].clear();
    setCalcPartners(ctx);
    bool recorded = false;
    if (givenImage) {
        // The loaded header, checked as if it had been read from the file once more.
        ChromHeader header = givenImage->header();
        const std::int64_t got = std::min<std::int64_t>(givenImage->lengthAtLoad(), ChromHeader::kSize);
        recorded = HeaderPassesCheck(header, got, false) && TakeRecordedPartners(ctx, header);
    } else {
        recorded = TakeRecordedPartners(ctx);
    }
    if (!recorded) {
        // The folder is the given path up to its last separator; full paths spare a change
        // of the current directory.
        const std::string folder = base::folderOf(ctx.ChromPaths[0]);
        const std::string given = base::fileNameOf(ctx.ChromPaths[0]);
        CandidateStream candidates;
        for (const std::string& name : platform::listFolderNames(folder)) {
            // Lower-case ".chr" only: ".CHR" files are not the station's.
            if (!base::startsWith(base::extensionOf(name), kChromExtension) || name == given) continue;
            CheckCandidate(ctx, folder + name, candidates);
        }
        SelectLatestCandidates(ctx, candidates);
    }
    const int count = 1 + (ctx.ChromPaths[1].empty() ? 0 : 1) + (ctx.ChromPaths[2].empty() ? 0 : 1);
    return count >= required;
}

}  // namespace measurement
