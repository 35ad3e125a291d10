#pragma once
// Folders of chromatograms that belong to one calculation, for the tests of loading,
// evaluation, control runs, calibration and automatic mode, for benchmarks and demo data.
// Every chromatogram of a set has one method block (MethodBuilder) whose components are the
// set's components, and one peak with its component record (ChromBuilder) per identified
// component, so the set loads as the procedure expects unless a fault is asked for.
//
//   testsupport::CalcSetSpec spec = testsupport::CalcSetSpec::measurement(3);
//   spec.components[4].areas = {500, 510, 490};      // methane, per chromatogram
//   spec.addSecondMethane(3, 40.0);                  // methane measured on channel 3 too
//   spec.faults.push_back({1, testsupport::CalcFault::NotVolumePpm});
//   testsupport::CalcSet set = testsupport::CalcSetBuilder(spec).write(dir.path());
//   LoadCalcChromatograms(program, context, mode, set.sources, box);   // with set.reference
//
// Peak order: the method's component order, or with `shufflePeaks` rotated by the
// chromatogram's index (chromatogram 0 keeps the method order), so the loader has to align
// the entries. The component records lie channel after channel as the file format asks.

#include "measurement/core/calc/CalcSources.h"
#include "measurement/core/calc/ReferenceData.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/MethodBuilder.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// One component of the sets' method, and its peak in each chromatogram.
struct CalcComponentSpec {
    std::string name;  // method component name: a table name or a synonym, UTF-8
    int channel = 0;   // detector channel of the component and of its peak, 0..9
    // Peak area (of its component record) and the station's concentration; the per-
    // chromatogram lists win where they have an entry for the chromatogram's index.
    double area = 1000.0;
    std::vector<double> areas;
    double conc = 1.0;
    std::vector<double> concs;
    // Calibration of the method component on its channel.
    bool calibrated = false;
    int curveType = 0;  // CurveType of the sub-header
    int coefSet = 0;    // CoefSet: which Slope/Intercept pair of the channel
    double slope = 1.0, intercept = 0.0;
    double factor = 0.0;
    // Stored calibration points: Value[channel] of each (CalPointCount = the count).
    std::vector<double> pointValues;
    bool identified = true;  // false: in the method, but no peak names it

    double areaOf(int chrom) const;
    double concOf(int chrom) const;
};

// What a set is for: its chromatogram count, file names and loading sources follow.
enum class CalcSetKind { Measurement, Calibration, Accuracy };

// Faults of one chromatogram, one for each refusal of the loader.
enum class CalcFault {
    Missing,               // no file at the listed path
    Unreadable,            // the file holds a few bytes that are no chromatogram
    NotExternalStandard,   // CalcType 1
    SubTypeNotZero,        // CalcSubType 1
    NotVolumePpm,          // ConcUnit 3 (mass ppm)
    NoMethaneComponent,    // the method's methane components are renamed
    MethaneNotIdentified,  // no peak of a methane component
    ExtraPeak,             // one peak more: the first non-methane component twice
    TooManyPeaks,          // kTooManyPeaks peaks, by repeating non-methane components
};
inline constexpr int kTooManyPeaks = 21;

struct CalcFaultSpec {
    int chrom = 0;  // index in load order
    CalcFault fault = CalcFault::Missing;
};

struct CalcSetSpec {
    CalcSetKind kind = CalcSetKind::Measurement;
    int chromCount = 3;  // measurement 1..3, calibration 12 (4 per mixture), accuracy 3
    std::vector<CalcComponentSpec> components;
    std::string sampleText = "Гелий марки 6.0";
    std::string operatorName = "Иванова А.С.";
    bool shufflePeaks = false;
    std::vector<CalcFaultSpec> faults;
    // Last word on each chromatogram before it is written (index in load order).
    std::function<void(int index, MethodSpec& method, ChromSpec& file)> adjust;

    // Reference data of the set: synonym of each table component, and the concentrations
    // of calibration mixtures 1..3 (rows 0..2) and of the control mixture (row 3).
    std::array<std::string, 7> synonyms;
    std::array<std::array<double, 7>, 4> mixConc{};

    // The seven table components on channels 0..3 (neon, hydrogen on 0; oxygen, nitrogen
    // on 1; methane, carbon monoxide on 2; carbon dioxide on 3), each with its own area and
    // concentration; synonyms and every concentration given except oxygen and nitrogen in
    // mixture 1 (the procedure calibrates them on mixtures 2 and 3).
    static CalcSetSpec measurement(int count = 3);
    // A measurement of a helium cylinder as the laboratory sees it: impurities of a few
    // tenths of a ppm (neon some ppm), each parallel a little apart, every component within
    // its range and its divergence norm, so the result is positive. Areas follow the values.
    static CalcSetSpec helium(int count = 3);
    // 12 chromatograms; each component calibrated on its channel with 3 points.
    static CalcSetSpec calibration();
    static CalcSetSpec accuracy();
    // An accuracy control within the norms: every concentration is the control mixture's.
    static CalcSetSpec accuracyWithinNorms();

    // A second methane component (named as the table's methane) on `channel`, with a peak
    // of `area` in every chromatogram: methane measured on two channels.
    void addSecondMethane(int channel, double area);
    // The component of the table row's name, or nullptr.
    CalcComponentSpec* component(std::string_view name);
};

struct CalcSet {
    measurement::CalcSources sources;      // paths in load order; mixture counts for calibration
    measurement::ReferenceData reference;  // working data as loaded (synonyms, concentrations)
};

class CalcSetBuilder {
public:
    explicit CalcSetBuilder(CalcSetSpec spec) : spec_(std::move(spec)) {}

    // File name of chromatogram i: "chrom01.chr".. for measurement and accuracy,
    // "mix1_01.chr".."mix3_04.chr" for calibration.
    std::string fileName(int chrom) const;
    // The method of chromatogram i with its faults; chromSpec(i) is the file as written, its
    // method block built from methodSpec(i) after `adjust`.
    MethodSpec methodSpec(int chrom) const;
    ChromSpec chromSpec(int chrom) const;
    // Writes every chromatogram into `folder` (with a trailing '/'); throws std::runtime_error
    // when a file cannot be written.
    CalcSet write(const std::string& folder) const;
    // The reference data of the set, as LoadReferenceData would leave it.
    measurement::ReferenceData reference() const;

    const CalcSetSpec& spec() const { return spec_; }

private:
    bool hasFault(int chrom, CalcFault fault) const;
    CalcSetSpec spec_;
};

}  // namespace testsupport
