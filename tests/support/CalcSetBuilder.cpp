/*
 * Builds folders of chromatograms for one calculation from a CalcSetSpec. The static factories
 * fill the seven table components, their synonyms and the mixture concentrations. CalcSetBuilder
 * then turns each chromatogram index into a method (methodSpec) and a file description
 * (chromSpec), applying the faults listed for that index and the spec's `adjust` hook. write saves
 * the files in load order and returns their paths with the set's reference data. Per-chromatogram
 * areas and concentrations come from areaOf/concOf, which fall back to the single value.
 */
#include "tests/support/CalcSetBuilder.h"

#include "measurement/core/calc/ComponentTable.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr double kFirstAnalysis = 46008.375;  // 17.12.2025 09:00
// Area of a calibration mixture's chromatograms, relative to the component's base area.
constexpr std::array<double, 3> kMixtureAreaScale = {1.5, 1.0, 0.5};

// A negative or too-large index falls back to `all`. For example, with perChrom {500, 510},
// chromatogram 1 gets 510 and chromatogram 2 gets `all`.
double valueFor(const std::vector<double>& perChrom, double all, int chrom) {
    return chrom >= 0 && static_cast<std::size_t>(chrom) < perChrom.size() ? perChrom[static_cast<std::size_t>(chrom)]
                                                                           : all;
}

CalcSetSpec withTableComponents(CalcSetKind kind, int count) {
    CalcSetSpec s;
    s.kind = kind;
    s.chromCount = count;
    // Channel of each table row in table order, so the rows share channels in pairs and the last
    // row is alone on channel 3.
    constexpr std::array<int, 7> channels = {0, 0, 1, 1, 2, 2, 3};
    for (std::size_t t = 0; t < measurement::kComponentCount; ++t) {
        CalcComponentSpec c;
        c.name = std::string(measurement::ComponentTable[t].Name);
        c.channel = channels[t];
        // Row t gets area 1000+100t and concentration 2+t, so row 4 gets area 1400 and
        // concentration 6. No two components share a value.
        c.area = 1000.0 + 100.0 * static_cast<double>(t);
        c.conc = 2.0 + static_cast<double>(t);
        s.components.push_back(c);
        s.synonyms[t] = std::string(measurement::ComponentTable[t].Formula);
    }
    s.mixConc[0] = {50, 10, 0, 0, 10, 10, 10};
    s.mixConc[1] = {20, 5, 5, 5, 5, 5, 5};
    s.mixConc[2] = {10, 2, 2, 2, 2, 2, 2};
    s.mixConc[3] = {30, 4, 4, 4, 4, 4, 4};
    return s;
}

// Matches the table's methane name, or its synonym when one is set. A component from
// addSecondMethane takes the table name, so the methane faults reach it too.
bool isMethane(const CalcSetSpec& s, const std::string& name) {
    return name == measurement::ComponentTable[measurement::kMethaneIndex].Name ||
           (!s.synonyms[measurement::kMethaneIndex].empty() && name == s.synonyms[measurement::kMethaneIndex]);
}

}  // namespace

double CalcComponentSpec::areaOf(int chrom) const { return valueFor(areas, area, chrom); }
double CalcComponentSpec::concOf(int chrom) const { return valueFor(concs, conc, chrom); }

CalcSetSpec CalcSetSpec::measurement(int count) {
    // Only 1 to 3 chromatograms are accepted; other counts throw before any component is built.
    if (count < 1 || count > 3) throw std::invalid_argument("CalcSetSpec: a measurement takes 1 to 3 chromatograms");
    return withTableComponents(CalcSetKind::Measurement, count);
}

CalcSetSpec CalcSetSpec::helium(int count) {
    CalcSetSpec s = measurement(count);
    // ppm by volume per parallel, in table order: Ne, H2, O2, N2, CH4, CO, CO2.
    constexpr std::array<std::array<double, 3>, 7> kPpm = {{{12.4, 12.6, 12.5},
                                                            {0.42, 0.44, 0.43},
                                                            {0.31, 0.30, 0.32},
                                                            {1.84, 1.88, 1.86},
                                                            {0.15, 0.16, 0.15},
                                                            {0.12, 0.12, 0.13},
                                                            {0.21, 0.22, 0.21}}};
    // Each area is ppm × 2400, so 0.43 ppm gives an area of 1032.
    constexpr double kAreaPerPpm = 2400;
    // Stops at the shorter of the component list and the ppm table. Each list holds three
    // parallels even when `count` is smaller, and indexes past chromCount are never asked for.
    for (std::size_t t = 0; t < s.components.size() && t < kPpm.size(); ++t) {
        CalcComponentSpec& c = s.components[t];
        c.concs.assign(kPpm[t].begin(), kPpm[t].end());
        c.areas.clear();
        for (double ppm : kPpm[t])
            c.areas.push_back(ppm * kAreaPerPpm);
    }
    s.sampleText = "Гелий газообразный марки А, баллон № 4417";
    return s;
}

CalcSetSpec CalcSetSpec::calibration() {
    // Twelve chromatograms, four per mixture. write splits them into mixture counts by this
    // chromCount.
    CalcSetSpec s = withTableComponents(CalcSetKind::Calibration, 12);
    for (CalcComponentSpec& c : s.components) {
        c.calibrated = true;
        c.slope = 0.01;
        c.areas.clear();
        c.pointValues.clear();
        // With base area 1000, pointValues become {1500, 1000, 500} and areas become 1500 four
        // times, then 1000 four times, then 500 four times. These match chromatograms mix1_01
        // through mix3_04 in index order.
        for (double scale : kMixtureAreaScale) {
            c.pointValues.push_back(c.area * scale);
            for (int k = 0; k < 4; ++k)
                c.areas.push_back(c.area * scale);
        }
    }
    return s;
}

CalcSetSpec CalcSetSpec::accuracy() { return withTableComponents(CalcSetKind::Accuracy, 3); }

CalcSetSpec CalcSetSpec::accuracyWithinNorms() {
    CalcSetSpec s = accuracy();
    // Each component's station concentration becomes the control mixture's (row 3), so every
    // measured value equals its reference.
    for (std::size_t t = 0; t < s.components.size(); ++t)
        s.components[t].conc = s.mixConc[3][t];
    return s;
}

// The new component keeps the default `identified` and is appended after the table rows, so its
// index in the method and in the peaks' MethodComp is the last one.
void CalcSetSpec::addSecondMethane(int channel, double area) {
    CalcComponentSpec c;
    c.name = std::string(measurement::ComponentTable[measurement::kMethaneIndex].Name);
    c.channel = channel;
    c.area = area;
    c.conc = 0.5;
    components.push_back(c);
}

// The pointer points into `components`, so adding components afterwards, for example with
// addSecondMethane, may move the element it points at.
CalcComponentSpec* CalcSetSpec::component(std::string_view name) {
    for (CalcComponentSpec& c : components)
        if (c.name == name) return &c;
    return nullptr;
}

// A chromatogram may carry any number of faults. Each is looked up by a linear search over the
// list.
bool CalcSetBuilder::hasFault(int chrom, CalcFault fault) const {
    return std::any_of(spec_.faults.begin(), spec_.faults.end(),
                       [&](const CalcFaultSpec& f) { return f.chrom == chrom && f.fault == fault; });
}

std::string CalcSetBuilder::fileName(int chrom) const {
    // For calibration, the mixture is chrom/4+1 and the number is chrom%4+1, so index 5 gives
    // "mix2_02.chr". Other kinds number from 1, so index 0 gives "chrom01.chr".
    char name[32];
    if (spec_.kind == CalcSetKind::Calibration)
        std::snprintf(name, sizeof name, "mix%d_%02d.chr", chrom / 4 + 1, chrom % 4 + 1);
    else
        std::snprintf(name, sizeof name, "chrom%02d.chr", chrom + 1);
    return name;
}

MethodSpec CalcSetBuilder::methodSpec(int chrom) const {
    MethodSpec method;
    for (const CalcComponentSpec& c : spec_.components) {
        MethodComponentSpec m;
        m.name = c.name;
        // Every methane component, including a second one, is renamed to a name isMethane does not
        // match.
        if (hasFault(chrom, CalcFault::NoMethaneComponent) && isMethane(spec_, c.name)) m.name = "Не метан";
        m.channel = c.channel;
        m.coefSet = c.coefSet;
        m.curveType = c.curveType;
        m.factor = c.factor;
        if (c.calibrated) {
            MethodCalibrationSpec cal;
            cal.channel = c.channel;
            // Only bit 0 of coefSet picks the slope/intercept slot, so coefSet 2 writes slot 0.
            cal.slope[c.coefSet & 1] = c.slope;
            cal.intercept[c.coefSet & 1] = c.intercept;
            m.calibrations.push_back(cal);
        }
        for (double v : c.pointValues) {
            MethodPointSpec p;
            // Each point gets channel+1 values, with only the component's channel set. For
            // example, channel 2 with value 1500 gives {0, 0, 1500}.
            p.values.assign(static_cast<std::size_t>(c.channel) + 1, 0.0);
            p.values.back() = v;
            m.points.push_back(p);
        }
        method.components.push_back(m);
    }
    // These faults set the method's calculation fields to values the loader refuses.
    if (hasFault(chrom, CalcFault::NotExternalStandard)) method.calcType = 1;
    if (hasFault(chrom, CalcFault::SubTypeNotZero)) method.calcSubType = 1;
    if (hasFault(chrom, CalcFault::NotVolumePpm)) method.concUnit = 3;
    return method;
}

ChromSpec CalcSetBuilder::chromSpec(int chrom) const {
    const auto& comps = spec_.components;
    ChromSpec s;
    s.sampleText = spec_.sampleText;
    s.operatorName = spec_.operatorName;
    // Each chromatogram's analysis date is one hour (1/24 of a day) after the previous one. The
    // time and date texts below stay those of the first chromatogram.
    s.analysisDate = kFirstAnalysis + chrom / 24.0;
    s.timeText = "09:00:00";
    s.dateText = "17.12.2025";

    // Component records channel after channel; a peak's CompIndex counts within its channel.
    std::vector<std::int32_t> compIndex(comps.size(), -1);
    // Channels are scanned 0..9 so that component records and compAreas lie channel after channel.
    // For example, the default measurement gives neon index 0 and hydrogen index 1 on channel 0,
    // then oxygen 0 and nitrogen 1 on channel 1. Unidentified components keep index -1 and get no
    // record.
    for (int ch = 0; ch < 10; ++ch) {
        int onChannel = 0;
        for (std::size_t i = 0; i < comps.size(); ++i) {
            if (comps[i].channel != ch || !comps[i].identified) continue;
            compIndex[i] = onChannel++;
            s.compAreas.push_back(comps[i].areaOf(chrom));
        }
        // Only channels that hold at least one identified component are listed, and they are
        // marked used.
        if (onChannel > 0) s.channels.push_back({ch, onChannel, true});
    }

    // Peaks skip unidentified components, and skip methane in chromatograms with the
    // MethaneNotIdentified fault, while methane's component record stays.
    std::vector<std::size_t> order;
    for (std::size_t i = 0; i < comps.size(); ++i) {
        if (!comps[i].identified) continue;
        if (hasFault(chrom, CalcFault::MethaneNotIdentified) && isMethane(spec_, comps[i].name)) continue;
        order.push_back(i);
    }
    // Rotating by chrom % size leaves chromatogram 0 in method order. With seven peaks,
    // chromatogram 2 starts at the third one and chromatogram 7 again at the first.
    if (spec_.shufflePeaks && !order.empty())
        std::rotate(order.begin(),
                    order.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(chrom) % order.size()),
                    order.end());
    // This list is collected after the rotation, so ExtraPeak repeats the first non-methane peak
    // of this chromatogram's own order.
    std::vector<std::size_t> repeatable;
    for (std::size_t i : order)
        if (!isMethane(spec_, comps[i].name)) repeatable.push_back(i);
    if (hasFault(chrom, CalcFault::ExtraPeak) && !repeatable.empty()) order.push_back(repeatable.front());
    // Cycles through the non-methane peaks until there are kTooManyPeaks in all. An order that is
    // already that long is left as it is.
    if (hasFault(chrom, CalcFault::TooManyPeaks) && !repeatable.empty())
        for (std::size_t k = 0; order.size() < static_cast<std::size_t>(kTooManyPeaks); ++k)
            order.push_back(repeatable[k % repeatable.size()]);

    // MethodComp is the component's position in spec_.components. methodSpec keeps that same
    // order, so the peak names its method component.
    for (std::size_t i : order)
        s.peaks.push_back({comps[i].concOf(chrom), static_cast<std::uint8_t>(comps[i].channel), compIndex[i],
                           static_cast<std::int32_t>(i)});

    // `adjust` runs after the faults and before the method is turned into bytes, so its changes to
    // either the method or the file reach the written chromatogram.
    MethodSpec method = methodSpec(chrom);
    if (spec_.adjust) spec_.adjust(chrom, method, s);
    s.methodBlock = MethodBuilder(method).bytes();
    return s;
}

measurement::ReferenceData CalcSetBuilder::reference() const {
    measurement::ReferenceData data;
    data.SynonymList.assign(spec_.synonyms.begin(), spec_.synonyms.end());
    data.StoredSynonymList = spec_.synonyms;
    for (std::size_t m = 0; m < measurement::kMixtureCount; ++m)
        for (std::size_t t = 0; t < measurement::kComponentCount; ++t)
            data.MixConcArray[m * measurement::kComponentCount + t] = spec_.mixConc[m][t];
    // The stored copies equal the working ones, as when nothing has been edited since loading.
    data.StoredMixConcArray = data.MixConcArray;
    return data;
}

CalcSet CalcSetBuilder::write(const std::string& folder) const {
    CalcSet set;
    set.reference = reference();
    if (spec_.kind == CalcSetKind::Calibration) {
        // The remainder goes to the third mixture: 12 gives {4, 4, 4} and 13 would give {4, 4, 5}.
        const std::int32_t perMixture = spec_.chromCount / 3;
        set.sources.mixtureCounts = {perMixture, perMixture, spec_.chromCount - 2 * perMixture};
    }
    // Every index gets a path, including Missing ones, so the loader is given a path with no file
    // behind it.
    for (int i = 0; i < spec_.chromCount; ++i) {
        const std::string path = folder + fileName(i);
        set.sources.paths.push_back(path);
        if (hasFault(i, CalcFault::Missing)) continue;
        if (hasFault(i, CalcFault::Unreadable)) {
            // Truncation replaces any earlier file at the path with just this short text.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << "not a chromatogram";
            if (!out) throw std::runtime_error("CalcSetBuilder: cannot write " + path);
            continue;
        }
        ChromBuilder(chromSpec(i)).write(path);
    }
    return set;
}

}  // namespace testsupport
