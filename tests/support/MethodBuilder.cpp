/*
 * Serializes a MethodSpec in the order a method is read: the header, then for each component a
 * record, a sub-header and one record per point, then for each group a record, a sub-header and
 * pointCount opaque points, then the trailing bytes. Each record is filled through the typed
 * accessors in a Part at least the current size, and only the layout's size is appended, so a
 * shorter layout cuts off the fields past its end. The offset methods add up the same sequence
 * from the layout sizes without building any bytes, so they must follow the order bytes() uses.
 */
#include "tests/support/MethodBuilder.h"

#include "measurement/core/files/MethodRecords.h"
#include "platform/FileHandle.h"

#include <algorithm>
#include <stdexcept>

namespace testsupport {
namespace {

using measurement::MethodComponent;
using measurement::MethodCompSub;
using measurement::MethodHeader;
using measurement::MethodPoint;

// A record is composed in a buffer of at least the current size, so the typed accessors
// can write every field; only the layout's size of it is stored.
class Part {
public:
    // A negative stored size is clamped to 0, so nothing of that record is appended; the buffer is
    // never smaller than the current size, so every accessor has room to write.
    Part(std::int32_t storedSize, std::int32_t currentSize, bool pattern, std::uint32_t seed)
        : stored_(static_cast<std::size_t>(std::max(storedSize, 0))),
          buf_(std::max(stored_, static_cast<std::size_t>(currentSize)), 0) {
        // Example: seed 2 at offset 3 gives (262 + 21 + 1) & 0xFF = 28, so the same offset holds a
        // different byte in each record.
        if (pattern)
            for (std::size_t i = 0; i < buf_.size(); ++i)
                buf_[i] = static_cast<std::uint8_t>((seed * 131u + static_cast<std::uint32_t>(i) * 7u + 1u) & 0xFFu);
    }
    base::ByteView view() { return base::ByteView(buf_); }
    void appendTo(std::vector<std::uint8_t>& out) const {
        out.insert(out.end(), buf_.begin(), buf_.begin() + static_cast<std::ptrdiff_t>(stored_));
    }

private:
    std::size_t stored_;
    std::vector<std::uint8_t> buf_;
};

std::int32_t componentPoints(const MethodComponentSpec& c) { return static_cast<std::int32_t>(c.points.size()); }

// A channel past the end of the given values reads as 0.
double valueAt(const std::vector<double>& v, int ch) {
    return static_cast<std::size_t>(ch) < v.size() ? v[static_cast<std::size_t>(ch)] : 0.0;
}

// Every named field is written, given or not, so a pattern fill never shows through one.
void fillPoint(MethodPoint p, const MethodPointSpec& s) {
    for (int ch = 0; ch < measurement::kMethodChannels; ++ch) {
        p.setValue(ch, valueAt(s.values, ch));
        p.setValue2(ch, valueAt(s.values2, ch));
    }
    p.setPointConc(s.conc);
    p.setPointCoef(s.coef);
    p.setManual(s.manual ? 1 : 0);
    p.setPointName(s.name);
    p.setPointDate(s.date);
    p.setPointTime(s.time);
}

}  // namespace

std::vector<std::uint8_t> MethodBuilder::bytes() const {
    const MethodLayoutSpec& L = spec_.layout;
    const bool pat = spec_.patternFill;
    // Incremented once per Part in build order: the header gets 1, the first component record 2,
    // its sub-header 3, its first point 4.
    std::uint32_t seed = 1;
    std::vector<std::uint8_t> out;

    Part head(L.headerSize, measurement::kMethodHeaderSize, pat, seed++);
    MethodHeader h(head.view());
    h.setConcUnit(spec_.concUnit);
    h.setCalcType(spec_.calcType);
    h.setCalcSubType(spec_.calcSubType);
    h.setVersion(L.version);
    h.setHeaderSize(L.headerSize);
    h.setCompRecordSize(L.compRecordSize);
    h.setGroupRecordSize(L.groupRecordSize);
    h.setCompSubSize(L.compSubSize);
    h.setGroupSubSize(L.groupSubSize);
    h.setCompPointSize(L.compPointSize);
    h.setGroupPointSize(L.groupPointSize);
    // An override stores a count that disagrees with the records actually written; the loops below
    // always follow the vectors.
    h.setCompCount(spec_.compCountOverride.value_or(static_cast<std::int32_t>(spec_.components.size())));
    h.setGroupCount(spec_.groupCountOverride.value_or(static_cast<std::int32_t>(spec_.groups.size())));
    head.appendTo(out);

    for (const MethodComponentSpec& c : spec_.components) {
        Part rec(L.compRecordSize, measurement::kMethodCompRecordSize, pat, seed++);
        MethodComponent r(rec.view());
        r.setName(c.name);
        r.setCoefSet(static_cast<std::uint8_t>(c.coefSet));
        r.setChannel(static_cast<std::uint8_t>(c.channel));
        rec.appendTo(out);

        Part sub(L.compSubSize, measurement::kMethodCompSubSize, pat, seed++);
        MethodCompSub s(sub.view());
        s.setCalPointCount(c.pointCountOverride.value_or(componentPoints(c)));
        s.setCurveType(static_cast<std::uint8_t>(c.curveType));
        s.setPointConcUnit(c.pointConcUnit);
        s.setCalibrationMark(c.calibrationMark);
        s.setFactor(c.factor);
        // Every channel is cleared first, so channels left out of calibrations hold zeros and not
        // pattern bytes; a channel listed twice takes its last entry.
        for (int ch = 0; ch < measurement::kMethodChannels; ++ch) {
            s.setChannelCalibrated(ch, false);
            for (int k = 0; k < 2; ++k) {
                s.setSlope(ch, k, 0.0);
                s.setIntercept(ch, k, 0.0);
            }
        }
        for (const MethodCalibrationSpec& cal : c.calibrations) {
            s.setChannelCalibrated(cal.channel, true);
            for (int k = 0; k < 2; ++k) {
                s.setSlope(cal.channel, k, cal.slope[k]);
                s.setIntercept(cal.channel, k, cal.intercept[k]);
            }
        }
        sub.appendTo(out);

        for (const MethodPointSpec& ps : c.points) {
            Part pt(L.compPointSize, measurement::kMethodCompPointSize, pat, seed++);
            fillPoint(MethodPoint(pt.view()), ps);
            pt.appendTo(out);
        }
    }

    for (const MethodGroupSpec& g : spec_.groups) {
        Part rec(L.groupRecordSize, measurement::kMethodGroupRecordSize, pat, seed++);
        // Only the name is written, through the component accessor, since a group's name sits at
        // the same offset; the rest of the record stays zero or pattern.
        MethodComponent(rec.view()).setName(g.name);
        rec.appendTo(out);
        Part sub(L.groupSubSize, measurement::kMethodGroupSubSize, pat, seed++);
        MethodCompSub(sub.view()).setCalPointCount(g.pointCountOverride.value_or(g.pointCount));
        sub.appendTo(out);
        // Uses pointCount, not the override, so the override changes only the stored
        // CalPointCount.
        for (std::int32_t p = 0; p < g.pointCount; ++p) {
            Part pt(L.groupPointSize, measurement::kMethodGroupPointSize, pat, seed++);
            pt.appendTo(out);
        }
    }

    out.insert(out.end(), spec_.trailing.begin(), spec_.trailing.end());
    return out;
}

void MethodBuilder::write(const std::string& path) const {
    const std::vector<std::uint8_t> b = bytes();
    if (!platform::writeWholeFile(path, b.data(), b.size()))
        throw std::runtime_error("cannot write method file " + path);
}

// A c past the last component stops at the end of the components. Example in the current layout:
// one component with one point gives componentOffset(1) = 14841 + 733 + 883 + 302 = 16759.
std::int64_t MethodBuilder::componentOffset(int c) const {
    const MethodLayoutSpec& L = spec_.layout;
    std::int64_t at = L.headerSize;
    for (int i = 0; i < c && i < static_cast<int>(spec_.components.size()); ++i)
        at += L.compRecordSize + L.compSubSize +
              static_cast<std::int64_t>(spec_.components[static_cast<std::size_t>(i)].points.size()) * L.compPointSize;
    return at;
}

std::int64_t MethodBuilder::groupOffset(int g) const {
    const MethodLayoutSpec& L = spec_.layout;
    std::int64_t at = componentOffset(static_cast<int>(spec_.components.size()));
    for (int i = 0; i < g && i < static_cast<int>(spec_.groups.size()); ++i)
        at += L.groupRecordSize + L.groupSubSize +
              static_cast<std::int64_t>(spec_.groups[static_cast<std::size_t>(i)].pointCount) * L.groupPointSize;
    return at;
}

// The end of the groups, so the trailing bytes are not counted.
std::int64_t MethodBuilder::contentSize() const { return groupOffset(static_cast<int>(spec_.groups.size())); }

}  // namespace testsupport
