#pragma once
// Writes synthetic chromatography methods: ".met" files, and the same bytes as the method
// block of a chromatogram. Any layout can be built: the current one (version 12, header
// 14841, records 733/702, sub-headers 883/883, points 302/302), the older one of
// MethodLayoutSpec::older(), or sizes of a test's own. Fields that do not fit into a
// layout's shorter record are left out, as an older writer would have had no room for them.
//
//   testsupport::MethodComponentSpec n2;
//   n2.name = "Азот";
//   n2.channel = 1;
//   n2.points.push_back({});
//   n2.points[0].conc = 10.0;
//   n2.points[0].values = {0, 1234.5};          // Value[0], Value[1]
//   testsupport::MethodSpec spec;               // the current layout
//   spec.components.push_back(n2);
//   testsupport::MethodBuilder(spec).write(dir.file("a.met"));
//
// Lying files for tests of the readers: override any count, or any size of the layout.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

struct MethodLayoutSpec {
    std::uint8_t version = 12;
    std::int32_t headerSize = 14841;
    std::int32_t compRecordSize = 733;
    std::int32_t groupRecordSize = 702;
    std::int32_t compSubSize = 883;
    std::int32_t groupSubSize = 883;
    std::int32_t compPointSize = 302;
    std::int32_t groupPointSize = 302;

    static MethodLayoutSpec current() { return {}; }
    // An older layout: every part shorter than now. Its points end before the ten doubles
    // at offset 222; its header still holds the calculation fields.
    static MethodLayoutSpec older() { return {10, 12000, 600, 580, 700, 700, 222, 222}; }
    // A layout with every part longer than now (what a newer writer might store).
    static MethodLayoutSpec newer() { return {13, 15000, 800, 760, 900, 920, 320, 330}; }
};

struct MethodPointSpec {
    double conc = 1.0;            // PointConc
    double coef = 1.0;            // PointCoef
    std::vector<double> values;   // Value per channel from 0 (at most 10)
    std::vector<double> values2;  // Value2 per channel from 0 (at most 10)
    bool manual = false;          // Manual
    std::string name;             // PointName, UTF-8
    std::string date;             // PointDate, e.g. "05.03.21"
    std::string time;             // PointTime, e.g. "09:15:00"
};

struct MethodCalibrationSpec {
    int channel = 0;                   // ChannelCalibrated[channel] is set
    double slope[2] = {1.0, 1.0};      // Slope[channel][0..1]
    double intercept[2] = {0.0, 0.0};  // Intercept[channel][0..1]
};

struct MethodComponentSpec {
    std::string name;                  // Name, UTF-8
    int channel = 0;                   // Channel
    int coefSet = 0;                   // CoefSet
    int curveType = 0;                 // CurveType
    std::uint8_t pointConcUnit = 8;    // PointConcUnit
    std::uint8_t calibrationMark = 0;  // CalibrationMark
    double factor = 0.0;               // Factor
    std::vector<MethodCalibrationSpec> calibrations;
    std::vector<MethodPointSpec> points;
    std::optional<std::int32_t> pointCountOverride;  // CalPointCount stored instead of points.size()
};

// Groups are opaque to the program: a name (at offset 1 of the record, as a component's)
// and a number of points, filled like every other opaque byte.
struct MethodGroupSpec {
    std::string name;
    std::int32_t pointCount = 0;
    std::optional<std::int32_t> pointCountOverride;
};

struct MethodSpec {
    MethodLayoutSpec layout;
    std::uint8_t concUnit = 8;     // ConcUnit: volume ppm
    std::uint8_t calcType = 2;     // CalcType: external standard
    std::uint8_t calcSubType = 0;  // CalcSubType
    std::vector<MethodComponentSpec> components;
    std::vector<MethodGroupSpec> groups;
    // Opaque bytes get a pattern that differs per record and per offset instead of zeros,
    // so a test sees any byte that lands in the wrong place.
    bool patternFill = false;
    std::optional<std::int32_t> compCountOverride;   // CompCount stored instead of components.size()
    std::optional<std::int32_t> groupCountOverride;  // GroupCount stored instead of groups.size()
    std::vector<std::uint8_t> trailing;              // bytes behind the content
};

class MethodBuilder {
public:
    explicit MethodBuilder(MethodSpec spec) : spec_(std::move(spec)) {}

    // The whole method: header, components with sub-headers and points, groups, trailing bytes.
    std::vector<std::uint8_t> bytes() const;
    // Writes bytes() as a file (created or emptied); throws std::runtime_error on failure.
    void write(const std::string& path) const;

    // Offsets in bytes(), in the layout the method is built in.
    std::int64_t componentOffset(int c) const;
    std::int64_t groupOffset(int g) const;
    std::int64_t contentSize() const;

    const MethodSpec& spec() const { return spec_; }

private:
    MethodSpec spec_;
};

}  // namespace testsupport
