/*
 * Turns the chromatograms of a calculation into the context's component records. The context is
 * first reset from the state and reference data. Then each chromatogram's method block is adopted
 * into the method engine in turn, checked, and its peaks copied into one record. The records are
 * then checked together for composition, entry order, and mixture or control concentrations. For a
 * method that measures methane on two channels, its two methane entries are merged and methane's
 * concentration is recomputed. Every step reports failure as a non-empty reason string and stops
 * at the first one; the public wrappers store that reason and show it outside automatic mode.
 */
#include "measurement/core/runs/CalcLoader.h"

#include "base/Precondition.h"
#include "base/TextUtil.h"
#include "measurement/core/calc/CalcChecks.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"

#include <array>
#include <optional>

namespace measurement {

namespace {

using namespace calc_load_texts;

// Entry index to array subscript; every caller passes a non-negative index (loop counters, or a
// MethanePeak already checked to be found).
std::size_t at(std::int32_t e) { return static_cast<std::size_t>(e); }

// A held chromatogram's method block as the method engine's current image, for a scope: the
// engine holds one image at a time.
class AdoptedMethod {
public:
    // Adoption is tried only when an image is held, but the destructor always releases, so the
    // engine is left empty even when adoption failed or was not tried.
    AdoptedMethod(MethodEngine& engine, const ChromImage* image)
        : engine_(engine), adopted_(image && engine.adoptChromMethodBlock(image->methodBlock())) {}
    // Not copyable, so each scope releases the engine exactly once.
    AdoptedMethod(const AdoptedMethod&) = delete;
    AdoptedMethod& operator=(const AdoptedMethod&) = delete;
    ~AdoptedMethod() { engine_.releaseChromMethodBlock(); }
    // False when the chromatogram did not load or the engine cannot walk its method block.
    bool adopted() const { return adopted_; }

private:
    MethodEngine& engine_;
    bool adopted_;
};

// Lead text followed by the file name, the form every read failure in this file returns.
std::string readError(const std::string& fileName) { return std::string(kReadError) + fileName; }

// The components of the loaded method named as methane: the first one, and the last of the
// others (methane measured on a second channel). -1 for none.
struct MethaneComponents {
    // -1 means no such component; callers test first < 0 and second >= 0.
    std::int32_t first = -1, second = -1;
};

// Walks components in index order and matches each name against methane's table name or its
// synonym. The walk ends at the first component the engine cannot locate. With matches at 1, 4 and
// 6, first is 1 and second is 6, because 4 is overwritten. Without a method header, both stay -1.
MethaneComponents findMethaneComponents(MethodEngine& engine, const CALC_CONTEXT& context) {
    MethaneComponents found;
    const std::optional<MethodHeader> header = engine.header();
    if (!header) return found;
    const std::string_view tableName = (*context.CompTable)[kMethaneIndex].Name;
    const std::string& synonym = context.Synonyms[kMethaneIndex];
    const std::int32_t count = header->CompCount();
    for (std::int32_t c = 0; c < count && engine.LocateComponent(c) == 1; ++c) {
        const std::string name = engine.locatedComponent()->Name();
        // An empty synonym is skipped, so it can never match a component with an empty name.
        if (name != tableName && (synonym.empty() || name != synonym)) continue;
        if (found.first < 0)
            found.first = c;
        else
            found.second = c;
    }
    return found;
}

// A method component with its sub-header and a channel the method can hold.
struct LocatedComponent {
    MethodComponent component;
    MethodCompSub sub;
    int channel;
};

// A negative index (no methane, or a peak without a component) gives nothing without asking the
// engine. A channel at or past kMethodChannels also gives nothing, so callers can pass the channel
// straight to the sub-header.
std::optional<LocatedComponent> locate(MethodEngine& engine, std::int32_t c) {
    if (c < 0 || engine.LocateComponent(c) != 1) return std::nullopt;
    const std::optional<MethodComponent> component = engine.locatedComponent();
    const std::optional<MethodCompSub> sub = engine.locatedSubHeader();
    if (!component || !sub || component->Channel() >= kMethodChannels) return std::nullopt;
    return LocatedComponent{*component, *sub, component->Channel()};
}

// One chromatogram turned into a record (steps of reading, checking and taking its peaks).
// `peakCount` is set by the first chromatogram and checked against by every later one.
std::string loadRecord(MethodEngine& engine, CALC_CONTEXT& context, const std::string& path, const ChromImage* held,
                       std::optional<std::int32_t>& peakCount, CALC_COMP_RECORD& record) {
    const std::string fileName = base::fileNameOf(path);
    // Held until return, so every engine call below walks this chromatogram's method.
    const AdoptedMethod adoption(engine, held);
    if (!adoption.adopted()) return readError(fileName);
    // Reached only after adoption succeeded, which needs a non-null image.
    const ChromImage& image = *held;

    const std::string sample = image.header().sampleText();
    // The last loaded chromatogram with a non-empty value wins; an empty one keeps the earlier
    // value.
    if (!sample.empty()) context.SampleText = base::utf8Left(sample, kSampleTextMax);
    const std::string operatorName = image.header().operatorName();
    if (!operatorName.empty()) context.OperatorName = base::utf8Left(operatorName, kOperatorNameMax);

    const std::optional<MethodHeader> method = engine.header();
    if (!method) return readError(fileName);
    // The method checks come before the record is reset, so a refused chromatogram leaves the
    // record as it was.
    if (method->CalcType() != 2 || method->CalcSubType() != 0)
        return std::string(kCalcTypeLead) + fileName + std::string(kCalcTypeTail);
    if (method->ConcUnit() != 8) return std::string(kConcUnitLead) + fileName + std::string(kConcUnitTail);

    const MethaneComponents methane = findMethaneComponents(engine, context);
    if (methane.first < 0) return std::string(kNoMethaneLead) + fileName + std::string(kNoMethaneTail);

    const std::size_t peaks = image.peakCount();
    record = CALC_COMP_RECORD{};
    // -1 marks "not found" until a peak with that component is seen.
    record.MethanePeak = record.MethanePeak2 = -1;
    // First pass only finds the methane peaks and proves every peak readable. If two peaks carry
    // the same component, the later one wins.
    for (std::size_t p = 0; p < peaks; ++p) {
        const std::optional<ChromPeak> peak = image.peak(p);
        if (!peak) return readError(fileName);
        if (peak->methodComp == methane.first) record.MethanePeak = static_cast<std::int32_t>(p);
        if (methane.second >= 0 && peak->methodComp == methane.second)
            record.MethanePeak2 = static_cast<std::int32_t>(p);
    }
    if (record.MethanePeak < 0)
        return std::string(kMethaneNotIdentifiedLead) + fileName + std::string(kMethaneNotIdentifiedTail);

    // A record holds kMaxEntries entries: a chromatogram with more is refused, not cut.
    if (peaks > static_cast<std::size_t>(kMaxEntries)) return tooManyEntriesText(fileName);
    // The first chromatogram fixes the count. With 12 peaks in the first and 11 in the second, the
    // second fails with kPeakCountDiffers, which names no file.
    const auto count = static_cast<std::int32_t>(peaks);
    if (!peakCount) peakCount = count;
    if (*peakCount != count) return std::string(kPeakCountDiffers);

    record.PeakCount = count;
    // Second pass fills the entries in peak order. The unchecked dereference relies on the first
    // pass having read every peak.
    for (std::int32_t p = 0; p < count; ++p) {
        const ChromPeak peak = *image.peak(at(p));
        const std::optional<LocatedComponent> located = locate(engine, peak.methodComp);
        const std::optional<double> area = image.peakArea(at(p));
        if (!located || !area) return readError(fileName);
        const MethodComponent& component = located->component;
        const MethodCompSub& sub = located->sub;
        const int ch = located->channel;

        record.CompNames[at(p)] = base::utf8Left(component.Name(), kCompNameMax);
        record.Conc[at(p)] = peak.concentration;
        // Without channel calibration or with too few points, PointValue keeps the value of the
        // freshly reset record.
        if (sub.ChannelCalibrated(ch) && sub.CalPointCount() > kPointValuePoint) {
            if (engine.LocatePoint(peak.methodComp, kPointValuePoint) != 1 || !engine.locatedPoint())
                return readError(fileName);
            record.PointValue[at(p)] = engine.locatedPoint()->Value(ch);
        }
        record.Area[at(p)] = *area;
    }
    // An empty reason means success.
    return {};
}

// Takes up the record's chromatogram again and computes the methane concentration of the
// summed area from the calibration of its first methane component.
std::string recomputeMethane(MethodEngine& engine, const CALC_CONTEXT& context, const std::string& path,
                             const ChromImage* held, CALC_COMP_RECORD& record) {
    const std::string fileName = base::fileNameOf(path);
    const AdoptedMethod adoption(engine, held);
    if (!adoption.adopted()) return readError(fileName);
    // Methane is searched again because the engine now holds this record's method, not the last
    // one loaded.
    const MethaneComponents methane = findMethaneComponents(engine, context);
    const std::optional<LocatedComponent> located = locate(engine, methane.first);
    // Only coefficient sets up to 1 are used; a larger one is refused as a read error.
    if (!located || located->component.CoefSet() > 1) return readError(fileName);
    const MethodCompSub& sub = located->sub;
    const int ch = located->channel;
    const int pair = located->component.CoefSet();

    // By now this entry holds the summed methane area, written by mergeMethane before the call.
    const double area = record.Area[at(record.MethanePeak)];
    const bool calibrated = sub.ChannelCalibrated(ch);
    // On an uncalibrated channel, the area itself is taken as the concentration.
    double c = area;
    if (calibrated) {
        const double a = sub.Slope(ch, pair);
        const double b = sub.Intercept(ch, pair);
        switch (sub.CurveType()) {
            // Slope 0.002, intercept 0.1 and area 500 give 1.0 for curve 0 and 1.1 for curve 1.
            case 0: c = a * area; break;
            case 1: c = a * area + b; break;
            // Other curves are not linear in the area: the station's own formula is not known
            // here, and a guessed one would give a wrong verdict.
            default: return std::string(kMethaneCurveLead) + fileName + std::string(kMethaneCurveTail);
        }
        // A negative result of the linear curve is clamped to 0.
        if (c < 0) c = 0;
    }
    double f = sub.Factor();
    // A zero factor counts as 1 only when calibrated. Uncalibrated with factor 0, the result is 0.
    if (calibrated && f == 0) f = 1;
    record.Conc[at(record.MethanePeak)] = c * f;
    return {};
}

// Every record in the order and with the entry count the context holds.
bool recordsAgree(const CALC_CONTEXT& context) {
    // front() needs a record; this is reached only after at least one chromatogram loaded, because
    // loadCalcRecords returns earlier on none.
    const CALC_COMP_RECORD& first = context.CompRecords.front();
    for (const CALC_COMP_RECORD& r : context.CompRecords) {
        if (r.PeakCount != first.PeakCount) return false;
        for (std::int32_t e = 0; e < r.PeakCount; ++e)
            if (r.TableIndex[at(e)] != context.TableIndex[at(e)]) return false;
    }
    return true;
}

// The two methane entries of a record become one (measurement and accuracy control), or both
// carry the summed area (calibration, where each channel's entry is calibrated on its own).
std::string mergeMethane(MethodEngine& engine, CALC_CONTEXT& context, CalculationKind mode,
                         const CalcChromatograms& chroms) {
    // The context's TableIndex is shared by all records, so it is shifted only once, by the first
    // record that merges.
    bool contextMerged = false;
    for (std::size_t r = 0; r < context.CompRecords.size(); ++r) {
        CALC_COMP_RECORD& record = context.CompRecords[r];
        const std::int32_t second = record.MethanePeak2;
        // A record without a second methane entry is left as it is.
        if (second < 0) continue;
        const double sum = record.Area[at(record.MethanePeak)] + record.Area[at(second)];
        // Both entries keep their place and each carries the sum, e.g. areas 300 and 200 both
        // become 500.
        if (mode == ControlKind::Calibration) {
            record.Area[at(record.MethanePeak)] = record.Area[at(second)] = sum;
            continue;
        }
        record.Area[at(record.MethanePeak)] = sum;
        // After removal the record has one entry fewer; methane at 0 and 7 leaves entry 0 with the
        // sum and drops 7.
        removeEntry(record, second);
        if (!contextMerged) {
            // Every record has its second methane entry at this place (see AlignEntries).
            for (std::int32_t e = second; e + 1 < kMaxEntries; ++e)
                context.TableIndex[at(e)] = context.TableIndex[at(e + 1)];
            context.TableIndex[at(kMaxEntries - 1)] = -1;
            contextMerged = true;
        }
        // Records were appended in load order, so record r belongs to chromatogram r.
        const std::string why = recomputeMethane(engine, context, chroms.path(r), chroms.image(r), record);
        if (!why.empty()) return why;
    }
    // Records that merged and records that did not no longer line up: not evaluable.
    if (!recordsAgree(context)) return std::string(calc_check_texts::kPeakCountDiffers);
    return {};
}

// Resets everything a run reads: digits by mode, the component table, an all -1 table index, and
// the synonyms and reference concentrations. Records from an earlier run are cleared.
void prepareContext(const CalcLoadInputs& inputs, CALC_CONTEXT& context, CalculationKind mode) {
    const StateImage& state = inputs.state;
    // The array is indexed by mode.index(), so its order must follow CalculationKind's indices.
    const std::array<std::uint8_t, CalculationKind::kCount> digits = {state.NumDigitCalc(), state.NumDigitGrad(),
                                                                      state.NumDigitAccuracy()};
    context.NumDigit = digits[mode.index()];
    context.CalcMVI = state.CalcMVI();
    context.GradMVI = state.GradMVI();
    context.CompCount = static_cast<std::int32_t>(kComponentCount);
    context.CompTable = &ComponentTable;
    context.TableIndex.fill(-1);

    const ReferenceData& reference = inputs.reference;
    for (std::size_t t = 0; t < kComponentCount; ++t) {
        // Components past the synonym list get an empty synonym, which findMethaneComponents never
        // matches.
        context.Synonyms[t] =
            t < reference.SynonymList.size() ? base::utf8Left(reference.SynonymList[t], kSynonymMax) : std::string();
        context.MixConc1[t] = reference.mixConc(0, t);
        context.MixConc2[t] = reference.mixConc(1, t);
        context.MixConc3[t] = reference.mixConc(2, t);
        // Reference mixtures 0 to 2 fill MixConc1 to MixConc3, and mixture 3 gives the control
        // concentrations.
        context.ControlConc[t] = reference.mixConc(3, t);
    }
    context.CompRecords.clear();
}

}  // namespace

std::string loadCalcRecords(const CalcLoadInputs& inputs, CALC_CONTEXT& context, CalculationKind mode,
                            const CalcChromatograms& chroms) {
    // The reset comes before the empty check, so even a refused call leaves a cleared context.
    prepareContext(inputs, context, mode);
    if (chroms.size() == 0) return std::string(kNoChromatograms);

    std::optional<std::int32_t> peakCount;
    for (std::size_t i = 0; i < chroms.size(); ++i) {
        CALC_COMP_RECORD record;
        const std::string why = loadRecord(inputs.engine, context, chroms.path(i), chroms.image(i), peakCount, record);
        if (!why.empty()) return why;
        // Only a loaded record is appended, so the records' indices match the chromatograms'.
        context.CompRecords.push_back(std::move(record));
    }

    std::string why;
    // AlignEntries must run before mergeMethane, which relies on every record's second methane
    // entry being at the same place.
    if (!CheckComposition(context, why) || !AlignEntries(context, why)) return why;
    if (mode == ControlKind::Calibration && !CheckMixtureConc(context, why)) return why;
    if (mode == ControlKind::Accuracy && !CheckControlConc(context, why)) return why;
    return mergeMethane(inputs.engine, context, mode, chroms);
}

CalcLoadInputs calcLoadInputsOf(const ProgramContext& program) {
    // Reference is passed without a check; only the state and engine are required.
    return {base::required(program.StateImage, "StateImage"), program.Reference,
            base::required(program.MethodEngine, "MethodEngine")};
}

namespace {

bool loadCalcChromatograms(const CalcLoadInputs& inputs, std::string& lastErrorText, bool autoMode,
                           CALC_CONTEXT& context, CalculationKind mode, const CalcChromatograms& chroms,
                           MessageBoxSink& messages) {
    lastErrorText = loadCalcRecords(inputs, context, mode, chroms);
    if (lastErrorText.empty()) return true;
    // In automatic mode the reason is only stored, not shown.
    if (!autoMode) messages.show(lastErrorText, std::string(texts::kCaptionError), MessageIcon::Error);
    return false;
}

}  // namespace

bool LoadCalcChromatograms(const CalcLoadInputs& inputs, std::string& lastErrorText, bool autoMode,
                           CALC_CONTEXT& context, CalculationKind mode, const CalcSources& sources,
                           MessageBoxSink& messages) {
    // Holds the chromatograms only for this call; they are released when it returns.
    CalcChromatograms chroms;
    chroms.addAll(sources.paths);
    return loadCalcChromatograms(inputs, lastErrorText, autoMode, context, mode, chroms, messages);
}

bool LoadCalcChromatograms(ProgramContext& program, CALC_CONTEXT& context, CalculationKind mode,
                           const CalcChromatograms& chroms, MessageBoxSink& messages) {
    return loadCalcChromatograms(calcLoadInputsOf(program), program.LastErrorText, program.AutoMode, context, mode,
                                 chroms, messages);
}

bool LoadCalcChromatograms(ProgramContext& program, CALC_CONTEXT& context, CalculationKind mode,
                           const CalcSources& sources, MessageBoxSink& messages) {
    return LoadCalcChromatograms(calcLoadInputsOf(program), program.LastErrorText, program.AutoMode, context, mode,
                                 sources, messages);
}

}  // namespace measurement
