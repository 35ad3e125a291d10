#include "measurement/core/runs/MethodCalibration.h"

#include "base/NumberText.h"
#include "base/Precondition.h"
#include "base/TextUtil.h"
#include "measurement/core/calc/CalcChecks.h"
#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"
#include "measurement/core/runs/CalcLoader.h"
#include "platform/FileHandle.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace measurement {

namespace {

using namespace calibration_texts;

constexpr std::size_t kMixtures = 3;
constexpr std::size_t kPointNameMax = 20;
constexpr std::uint8_t kVolumePpm = 8;

std::size_t at(std::int32_t i) { return static_cast<std::size_t>(i); }

// A peak of the first chromatogram of mixture 1, and the mean area of its entry per mixture.
struct PeakPlan {
    std::int32_t methodComp = 0;
    int channel = 0;
    std::array<double, kMixtures> meanArea{};
};

// What the method edits need, taken from the loaded calculation before any method is opened.
struct Plan {
    std::vector<PeakPlan> peaks;
    std::array<std::string, kMixtures> pointNames;
    const CALC_CONTEXT* context = nullptr;

    double mixConc(std::size_t m, std::int32_t t) const {
        const auto& conc = m == 0 ? context->MixConc1 : m == 1 ? context->MixConc2 : context->MixConc3;
        return conc[at(t)];
    }
};

// One method component matched to a peak.
struct Match {
    std::int32_t methodComp = 0;
    std::int32_t tableIndex = -1;
    int channel = 0;  // within the method's channels
    std::size_t peak = 0;
};

// Frees the calculation context on every way out of the run.
struct ContextScope {
    explicit ContextScope(std::unique_ptr<CALC_CONTEXT>& slot) : slot_(slot) {}
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;
    ~ContextScope() { FreeCalcContext(slot_); }

private:
    std::unique_ptr<CALC_CONTEXT>& slot_;
};

// Closes the method file (and frees the engine's slot) on every way out of a method's edit.
struct MethodFileScope {
    explicit MethodFileScope(MethodEngine& engine) : engine_(engine) {}
    MethodFileScope(const MethodFileScope&) = delete;
    MethodFileScope& operator=(const MethodFileScope&) = delete;
    ~MethodFileScope() {
        if (engine_.slot() == MethodEngine::Slot::MethodFile) engine_.CloseMethodFile();
    }

private:
    MethodEngine& engine_;
};

// Mixture m's records: where they start in the context and how many there are.
struct MixtureRecords {
    std::size_t first = 0, count = 0;
};

std::optional<std::array<MixtureRecords, kMixtures>> mixtureRecords(const CalcSources& sources) {
    std::array<MixtureRecords, kMixtures> out{};
    std::size_t next = 0;
    for (std::size_t m = 0; m < kMixtures; ++m) {
        const std::int32_t n = sources.mixtureCounts[m];
        if (n <= 0) return std::nullopt;
        out[m] = {next, static_cast<std::size_t>(n)};
        next += static_cast<std::size_t>(n);
    }
    if (next != sources.count()) return std::nullopt;
    return out;
}

// The peaks of the first chromatogram of mixture 1 (whose peak order the context's entries
// keep), with the mean areas of their entries. False when the file can no longer be read or
// does not describe the loaded entries.
bool planPeaks(const ChromSlots& slots, const CALC_CONTEXT& context, const std::string& firstPath,
               const std::array<MixtureRecords, kMixtures>& mixtures, Plan& plan) {
    const MixtureRecords& last = mixtures.back();
    const bool loaded =
        context.CompRecords.size() >= last.first + last.count && LoadChromFile(slots.image, slots.engine, firstPath);
    if (!loaded) {
        ReleaseChromFile(slots.image, slots.engine);
        return false;
    }
    const ChromImage& image = slots.image;
    const std::size_t peaks = std::min(image.peakCount(), static_cast<std::size_t>(kMaxEntries));
    bool ok = peaks == at(context.CompRecords.front().PeakCount);
    for (std::size_t p = 0; ok && p < peaks; ++p) {
        const std::optional<ChromPeak> peak = image.peak(p);
        if (!peak || peak->channel < 0 || peak->channel >= kMethodChannels) {
            ok = false;
            break;
        }
        plan.peaks.push_back({peak->methodComp, peak->channel, {}});
    }
    ReleaseChromFile(slots.image, slots.engine);
    if (!ok) return false;

    for (std::size_t p = 0; p < plan.peaks.size(); ++p) {
        for (std::size_t m = 0; m < kMixtures; ++m) {
            double sum = 0;
            for (std::size_t r = mixtures[m].first; r < mixtures[m].first + mixtures[m].count; ++r) {
                const CALC_COMP_RECORD& record = context.CompRecords[r];
                if (p >= at(record.PeakCount)) return false;
                sum += record.Area[p];
            }
            const double mean = storedMeanArea(sum / static_cast<double>(mixtures[m].count));
            // An area the station could not calibrate with is not written into a method.
            if (!std::isfinite(mean)) return false;
            plan.peaks[p].meanArea[m] = mean;
        }
    }
    return true;
}

// Matches the peaks of method k (1: channels 0 and 1, 2: the others) to its components: the
// peaks of the other method before a peak are not in this method's component list.
bool matchPeaks(MethodEngine& engine, const Plan& plan, int k, std::vector<Match>& matches) {
    std::int32_t skipped = 0;
    for (std::size_t p = 0; p < plan.peaks.size(); ++p) {
        const PeakPlan& peak = plan.peaks[p];
        if ((peak.channel < 2) != (k == 1)) {
            ++skipped;
            continue;
        }
        // MethodComp is the chromatogram's word: counted in 64 bits, and a component outside
        // the method is no match.
        const std::int64_t component64 = std::int64_t{peak.methodComp} - skipped;
        if (component64 < 0 || component64 > std::numeric_limits<std::int32_t>::max()) return false;
        const auto mc = static_cast<std::int32_t>(component64);
        if (engine.LocateComponent(mc) != 1) return false;
        const std::optional<MethodComponent> component = engine.locatedComponent();
        if (!component) return false;
        const int channel = k == 1 ? peak.channel : peak.channel - 2;
        matches.push_back({mc, findTableRow(*plan.context, component->Name()), channel, p});
    }
    return true;
}

// Appends one calibration point of mixture m to the match's component.
bool appendPoint(MethodEngine& engine, const Plan& plan, const Match& match, std::size_t m) {
    if (engine.LocateComponent(match.methodComp) != 1 || !engine.locatedSubHeader()) return false;
    const std::int32_t count = engine.locatedSubHeader()->CalPointCount();
    if (engine.InsertPoint(match.methodComp, count) != 1 || !engine.NewCalibrationPoint()) return false;
    const std::optional<MethodCompSub> sub = engine.locatedSubHeader();
    const std::optional<MethodPoint> point = engine.locatedPoint();
    if (!sub || !point) return false;
    sub->setCalPointCount(count + 1);
    sub->setPointConcUnit(kVolumePpm);
    sub->setCalibrationMark(1);

    point->setManual(0);
    point->setPointConc(plan.mixConc(m, match.tableIndex));
    point->setPointCoef(1.0);
    point->setPointName(plan.pointNames[m]);
    point->setPointTime(CurrentTimeText());
    point->setPointDate(pointDateText());
    const double mean = plan.peaks[match.peak].meanArea[m];
    point->setValue(match.channel, mean == 0 ? 1.0 : mean);
    if (point->Value2(match.channel) == 0) point->setValue2(match.channel, 1.0);
    return true;
}

// Rewrites the points of method k in the engine's image; writes the file back when `write`.
MethodFileFailure calibrateMethod(MethodEngine& engine, const Plan& plan, int k, const std::string& path, bool write) {
    engine.setMethodFilePath(path);
    if (!platform::clearReadOnlyAttribute(path)) return MethodFileFailure::ReadOnly;

    MethodFileScope scope(engine);
    if (engine.OpenMethodFile() != 1 || engine.SelectFileImage() != 1) return MethodFileFailure::Open;
    const std::optional<MethodHeader> header = engine.header();
    if (!header) return MethodFileFailure::Open;
    const std::int32_t compCount = header->CompCount();

    for (std::int32_t c = 0; c < compCount; ++c) {
        if (engine.DeleteComponentPoints(c) != 1 || !engine.locatedSubHeader()) return MethodFileFailure::Edit;
        engine.locatedSubHeader()->setCalPointCount(0);
    }

    std::vector<Match> matches;
    if (!matchPeaks(engine, plan, k, matches)) return MethodFileFailure::Edit;
    for (const Match& match : matches) {
        if (match.tableIndex < 0) continue;
        for (std::size_t m = 0; m < kMixtures; ++m)
            if (plan.mixConc(m, match.tableIndex) > 0 && !appendPoint(engine, plan, match, m))
                return MethodFileFailure::Edit;
    }

    if (write && engine.WriteBackMethodFile() != 1) return MethodFileFailure::Write;
    if (engine.CloseMethodFile() != 1) return MethodFileFailure::Write;
    return MethodFileFailure::None;
}

CalibrationResult methodFailed(const MethodEngine& engine, MethodFileFailure failure, const std::string& path,
                               std::string writtenPath) {
    CalibrationResult r;
    r.code = kCalibrationMethodFailed;
    r.failure = failure;
    r.methodPath = path;
    r.reason = engine.errorString();
    r.writtenPath = std::move(writtenPath);
    return r;
}

CalibrationResult withCode(std::int32_t code, std::string path = {}) {
    CalibrationResult r;
    r.code = code;
    r.methodPath = std::move(path);
    return r;
}

}  // namespace

double storedMeanArea(double mean) {
    if (!std::isfinite(mean)) return mean;
    // 7 significant digits; below 1 the 6 decimals are the tighter bound.
    std::string text = base::formatScientific(mean, 6);
    if (text.find("e-") != std::string::npos) text = base::formatFixed(mean, 6);
    return base::readNumber(text, '.').value_or(mean);
}

std::string calibrationPointName(std::string_view fileName) {
    const std::size_t length = base::utf8Length(fileName);
    return base::utf8Left(base::utf8Left(fileName, length > 4 ? length - 4 : 0), kPointNameMax);
}

CalibrationObjects calibrationObjectsOf(ProgramContext& program) {
    const ChromSlots slots = chromSlotsOf(program);
    return {base::required(program.StateImage, "StateImage"),
            program.Reference,
            slots.image,
            slots.engine,
            program.CalcContext,
            program.LastErrorText,
            program.AutoMode};
}

CalibrationResult CalibrateMethods(ProgramContext& program, const CalibrationSources& sources,
                                   MessageBoxSink& messages) {
    return CalibrateMethods(calibrationObjectsOf(program), sources, messages);
}

CalibrationResult CalibrateMethods(const CalibrationObjects& run, const CalibrationSources& sources,
                                   MessageBoxSink& messages) {
    const std::optional<std::array<MixtureRecords, kMixtures>> mixtures = mixtureRecords(sources.chromatograms);
    if (!mixtures) return withCode(kCalibrationChromUnreadable);

    const ChromSlots slots{run.chromImage, run.engine};
    MethodEngine& engine = slots.engine;
    CALC_CONTEXT& context = CreateCalcContext(run.calcContext);
    ContextScope contextScope(run.calcContext);
    if (!LoadCalcChromatograms({run.state, run.reference, run.engine}, run.lastErrorText, run.autoMode, context,
                               ControlKind::Calibration, sources.chromatograms, messages))
        return withCode(kCalibrationChromUnreadable);

    Plan plan;
    plan.context = &context;
    for (std::size_t m = 0; m < kMixtures; ++m)
        plan.pointNames[m] = calibrationPointName(sources.firstFileNames[m]);

    const std::array<std::string, 2> methodPaths = {run.state.MethodFile1(), run.state.MethodFile2()};
    for (const std::string& path : methodPaths) {
        if (!platform::fileExists(path)) {
            engine.setMethodFilePath(path);
            return withCode(kCalibrationMethodMissing, path);
        }
    }

    // The first chromatogram of mixture 1 is the one the context's entry order comes from.
    if (!planPeaks(slots, context, sources.chromatograms.paths.front(), *mixtures, plan))
        return withCode(kCalibrationChromUnreadable);

    // First both methods are edited without writing: a method that cannot be opened or does
    // not fit the chromatograms stops the run before either file is changed.
    for (int k = 1; k <= 2; ++k) {
        const std::string& path = methodPaths[at(k - 1)];
        const MethodFileFailure failure = calibrateMethod(engine, plan, k, path, false);
        if (failure != MethodFileFailure::None) return methodFailed(engine, failure, path, {});
    }
    std::string written;
    for (int k = 1; k <= 2; ++k) {
        const std::string& path = methodPaths[at(k - 1)];
        const MethodFileFailure failure = calibrateMethod(engine, plan, k, path, true);
        if (failure != MethodFileFailure::None) return methodFailed(engine, failure, path, written);
        written = path;
    }
    return withCode(kCalibrationDone);
}

CalibrationMessage calibrationResultMessage(const CalibrationResult& result) {
    const std::string error(texts::kCaptionError);
    switch (result.code) {
        case kCalibrationDone: return {std::string(kDone), std::string(texts::kCaptionInfo), MessageIcon::Information};
        case kCalibrationMethodMissing:
            return {std::string(kMethodMissing) + result.methodPath, error, MessageIcon::Error};
        case kCalibrationMethodFailed: {
            std::string_view lead = kMethodNotWritten;
            switch (result.failure) {
                case MethodFileFailure::ReadOnly: lead = kReadOnlyKept; break;
                case MethodFileFailure::Open: lead = kMethodUnreadable; break;
                case MethodFileFailure::Edit: lead = kMethodNotEdited; break;
                case MethodFileFailure::None:
                case MethodFileFailure::Write: break;
            }
            std::string text = std::string(lead) + result.methodPath + "\n";
            text += result.writtenPath.empty() ? std::string(kNothingWritten)
                                               : std::string(kOnlyWritten) + result.writtenPath;
            return {text, error, MessageIcon::Error};
        }
        default: return {std::string(kChromUnreadable), error, MessageIcon::Error};
    }
}

void showCalibrationResult(const CalibrationResult& result, MessageBoxSink& messages) {
    const CalibrationMessage m = calibrationResultMessage(result);
    messages.show(m.text, m.caption, m.icon);
}

}  // namespace measurement
