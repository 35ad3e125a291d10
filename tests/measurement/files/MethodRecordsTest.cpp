/*
 * Checks the byte layout of four record views, MethodHeader, MethodComponent, MethodCompSub and
 * MethodPoint, each built over a base::ByteView of a buffer the test owns. A table of field cases
 * drives the first test: each case zero-fills a buffer of its record size, runs one setter, and
 * the span of nonzero bytes must start at the field's offset and end at its last byte. Later tests
 * read values back through the getters and expect std::out_of_range for indices past the arrays
 * and for a view too short to hold a field.
 */
#include "measurement/core/files/MethodRecords.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace measurement;

namespace {

// Each setter must touch exactly the bytes of its field, at the offset of the record table.
struct FieldCase {
    // Label for SCOPED_TRACE, so a failure names the field that missed.
    const char* name;
    // Length of the zeroed buffer; the four sizes in the table go with the four record types.
    std::size_t recordSize;
    // Writes one field through its setter, with a value picked so that the field's first and last
    // bytes come out nonzero.
    std::function<void(base::ByteView)> set;
    // Expected index of the first nonzero byte; width gives the last as offset + width - 1. Bytes
    // between the two are not checked, so a zero inside the field still passes.
    std::size_t offset;
    std::size_t width;
};

// Returns the same table on every call; the vector is built only the first time.
const std::vector<FieldCase>& fieldCases() {
    // The array offsets fit ten entries of two doubles each: Intercept[9][1] sits at 217 + (9 * 2
    // + 1) * 8 = 369, so Slope[0][0] follows at 377 and Slope[9][1] at 377 + 152 = 529. The
    // oversized strings make the span show how many bytes each text field may fill, for example
    // 114 for Name.
    static const std::vector<FieldCase> cases = {
        {"Version", 14841, [](base::ByteView v) { MethodHeader(v).setVersion(0xFF); }, 0, 1},
        {"HeaderSize", 14841, [](base::ByteView v) { MethodHeader(v).setHeaderSize(-1); }, 15, 4},
        {"CompRecordSize", 14841, [](base::ByteView v) { MethodHeader(v).setCompRecordSize(-1); }, 19, 4},
        {"GroupRecordSize", 14841, [](base::ByteView v) { MethodHeader(v).setGroupRecordSize(-1); }, 23, 4},
        {"CompSubSize", 14841, [](base::ByteView v) { MethodHeader(v).setCompSubSize(-1); }, 27, 4},
        {"GroupSubSize", 14841, [](base::ByteView v) { MethodHeader(v).setGroupSubSize(-1); }, 31, 4},
        {"CompPointSize", 14841, [](base::ByteView v) { MethodHeader(v).setCompPointSize(-1); }, 35, 4},
        {"GroupPointSize", 14841, [](base::ByteView v) { MethodHeader(v).setGroupPointSize(-1); }, 39, 4},
        {"CompCount", 14841, [](base::ByteView v) { MethodHeader(v).setCompCount(-1); }, 87, 4},
        {"GroupCount", 14841, [](base::ByteView v) { MethodHeader(v).setGroupCount(-1); }, 91, 4},
        {"ConcUnit", 14841, [](base::ByteView v) { MethodHeader(v).setConcUnit(0xFF); }, 665, 1},
        {"CalcType", 14841, [](base::ByteView v) { MethodHeader(v).setCalcType(0xFF); }, 1018, 1},
        {"CalcSubType", 14841, [](base::ByteView v) { MethodHeader(v).setCalcSubType(0xFF); }, 1019, 1},
        {"Name", 733, [](base::ByteView v) { MethodComponent(v).setName(std::string(200, 'x')); }, 1, 114},
        {"CoefSet", 733, [](base::ByteView v) { MethodComponent(v).setCoefSet(0xFF); }, 116, 1},
        {"Channel", 733, [](base::ByteView v) { MethodComponent(v).setChannel(0xFF); }, 130, 1},
        {"CalPointCount", 883, [](base::ByteView v) { MethodCompSub(v).setCalPointCount(-1); }, 0, 4},
        {"CurveType", 883, [](base::ByteView v) { MethodCompSub(v).setCurveType(0xFF); }, 4, 1},
        {"PointConcUnit", 883, [](base::ByteView v) { MethodCompSub(v).setPointConcUnit(0xFF); }, 5, 1},
        {"CalibrationMark", 883, [](base::ByteView v) { MethodCompSub(v).setCalibrationMark(0xFF); }, 6, 1},
        {"Factor", 883, [](base::ByteView v) { MethodCompSub(v).setFactor(-1.1); }, 183, 8},
        {"ChannelCalibrated[9]", 883, [](base::ByteView v) { MethodCompSub(v).setChannelCalibrated(9, true); }, 216, 1},
        {"Intercept[0][0]", 883, [](base::ByteView v) { MethodCompSub(v).setIntercept(0, 0, -1.1); }, 217, 8},
        {"Intercept[9][1]", 883, [](base::ByteView v) { MethodCompSub(v).setIntercept(9, 1, -1.1); }, 369, 8},
        {"Slope[0][1]", 883, [](base::ByteView v) { MethodCompSub(v).setSlope(0, 1, -1.1); }, 385, 8},
        {"Slope[9][1]", 883, [](base::ByteView v) { MethodCompSub(v).setSlope(9, 1, -1.1); }, 529, 8},
        {"Value[0]", 302, [](base::ByteView v) { MethodPoint(v).setValue(0, -1.1); }, 0, 8},
        {"Value[9]", 302, [](base::ByteView v) { MethodPoint(v).setValue(9, -1.1); }, 72, 8},
        {"Value2[0]", 302, [](base::ByteView v) { MethodPoint(v).setValue2(0, -1.1); }, 80, 8},
        {"PointConc", 302, [](base::ByteView v) { MethodPoint(v).setPointConc(-1.1); }, 160, 8},
        {"PointCoef", 302, [](base::ByteView v) { MethodPoint(v).setPointCoef(-1.1); }, 168, 8},
        {"Manual", 302, [](base::ByteView v) { MethodPoint(v).setManual(0xFF); }, 177, 1},
        {"PointName", 302, [](base::ByteView v) { MethodPoint(v).setPointName(std::string(40, 'x')); }, 178, 20},
        {"PointDate", 302, [](base::ByteView v) { MethodPoint(v).setPointDate(std::string(40, 'x')); }, 199, 8},
        {"PointTime", 302, [](base::ByteView v) { MethodPoint(v).setPointTime(std::string(40, 'x')); }, 208, 9},
        {"NewMark", 302, [](base::ByteView v) { MethodPoint(v).setNewMark(-1); }, 218, 4},
        {"NewValue[9]", 302, [](base::ByteView v) { MethodPoint(v).setNewValue(9, -1.1); }, 294, 8},
    };
    return cases;
}

}  // namespace

TEST(MethodRecords, EverySetterWritesItsFieldAtItsOffset) {
    for (const FieldCase& c : fieldCases()) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> rec(c.recordSize, 0);
        c.set(base::ByteView(rec));
        // first starts past the end and last starts at 0, so a setter that writes nothing fails
        // both checks instead of passing by default.
        std::size_t first = rec.size(), last = 0;
        for (std::size_t i = 0; i < rec.size(); ++i)
            if (rec[i] != 0) {
                first = std::min(first, i);
                last = i;
            }
        EXPECT_EQ(first, c.offset);
        EXPECT_EQ(last, c.offset + c.width - 1);
    }
}

TEST(MethodRecords, GettersReadBackWhatSettersWrote) {
    std::vector<std::uint8_t> bytes(kMethodCompPointSize, 0);
    // The record object is const, yet its setters still write, so const fixes the view itself and
    // not the bytes it points to.
    const MethodPoint p{base::ByteView(bytes)};
    p.setPointName("Ручная точка");
    p.setValue(3, 1234.5);
    p.setPointTime("09:05:03");
    EXPECT_EQ(p.PointName(), "Ручная точка");
    EXPECT_EQ(bytes[178], 0xD0);  // 'Р' in Windows-1251
    EXPECT_EQ(p.Value(3), 1234.5);
    EXPECT_EQ(p.PointTime(), "09:05:03");

    std::vector<std::uint8_t> sub(kMethodCompSubSize, 0);
    const MethodCompSub s{base::ByteView(sub)};
    s.setSlope(4, 1, 2.5);
    s.setIntercept(4, 0, -0.5);
    EXPECT_EQ(s.Slope(4, 1), 2.5);
    // Slope[4][0] stays zero, so the writes to Slope[4][1] and Intercept[4][0] do not spill into
    // the neighbouring element.
    EXPECT_EQ(s.Slope(4, 0), 0.0);
    EXPECT_EQ(s.Intercept(4, 0), -0.5);
}

// Valid first indices run from 0 to 9 and pair indices from 0 to 1; each getter here must throw
// rather than read outside its array.
TEST(MethodRecords, ChannelsAndPairsOutsideTheArraysThrow) {
    std::vector<std::uint8_t> sub(kMethodCompSubSize, 0);
    const MethodCompSub s{base::ByteView(sub)};
    EXPECT_THROW(s.ChannelCalibrated(10), std::out_of_range);
    EXPECT_THROW(s.ChannelCalibrated(-1), std::out_of_range);
    EXPECT_THROW(s.Slope(0, 2), std::out_of_range);
    EXPECT_THROW(s.Intercept(200, 0), std::out_of_range);
    std::vector<std::uint8_t> pt(kMethodCompPointSize, 0);
    EXPECT_THROW(MethodPoint(base::ByteView(pt)).Value(10), std::out_of_range);
    // A view shorter than the record (it cannot be made by the engine) is still never overrun.
    std::vector<std::uint8_t> shortPt(200, 0);
    // PointTime occupies bytes 208 to 216, past the end of this 200-byte view, so the getter must
    // throw instead of reading beyond it.
    EXPECT_THROW(MethodPoint(base::ByteView(shortPt)).PointTime(), std::out_of_range);
}
