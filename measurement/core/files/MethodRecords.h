/*
 * The current method layout as constants, offset tables and thin typed views over an engine image.
 * Each view class stores the base::ByteView it was built with and turns every getter and setter
 * into one read or write at a fixed offset, so a view changes the image it wraps and keeps no
 * state of its own. Indexed fields get their offsets from detail::channelOffset and
 * detail::pairOffset, which throw before any byte is touched. The static_asserts tie the offset
 * tables to the record sizes, so an offset moved past the end of its record stops the build. The
 * size constants also seed the defaults of MethodLayout in MethodLayout.h.
 */
#pragma once
// The records of a chromatography method (".met" files and the method block of a
// chromatogram): header, component record, component sub-header and calibration point,
// in the current layout (version 12). Each view wraps the bytes of one record of the
// engine's image; every access is bounds-checked by base::ByteView.
//
// Indexed fields take a detector channel 0..kMethodChannels-1 and a coefficient pair
// 0..1. A channel read from a record is untrusted: a value outside the range throws
// std::out_of_range, so callers check it against kMethodChannels first.

#include "base/ByteRecord.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace measurement {

// The current layout.
inline constexpr std::uint8_t kMethodVersion = 12;
// Sizes of the current layout only. A stored method of another version declares its own sizes in
// its header, and loadMethod converts it to these. Component and group sub-header and point sizes
// are equal here but stay separate because the header stores them separately.
inline constexpr std::int32_t kMethodHeaderSize = 14841;
inline constexpr std::int32_t kMethodCompRecordSize = 733;
inline constexpr std::int32_t kMethodGroupRecordSize = 702;
inline constexpr std::int32_t kMethodCompSubSize = 883;
inline constexpr std::int32_t kMethodGroupSubSize = 883;
inline constexpr std::int32_t kMethodCompPointSize = 302;
inline constexpr std::int32_t kMethodGroupPointSize = 302;
// Width of every per-channel array. For example, Value holds 10 doubles, or 80 bytes, which is
// exactly the distance from methodpoint::kValue (0) to methodpoint::kValue2 (80).
inline constexpr int kMethodChannels = 10;

// Header offsets. The layout fields (version, sizes, counts) end at offset 95: a stored
// header of any version holds at least that much.
namespace methodheader {
// The seven size fields are int32 at 15, 19, …, 39, four bytes apart. The two counts follow at 87
// and 91, and kLayoutEnd is 91 + 4, the end of GroupCount.
inline constexpr std::size_t kVersion = 0;
inline constexpr std::size_t kHeaderSize = 15;
inline constexpr std::size_t kCompRecordSize = 19;
inline constexpr std::size_t kGroupRecordSize = 23;
inline constexpr std::size_t kCompSubSize = 27;
inline constexpr std::size_t kGroupSubSize = 31;
inline constexpr std::size_t kCompPointSize = 35;
inline constexpr std::size_t kGroupPointSize = 39;
inline constexpr std::size_t kCompCount = 87;
inline constexpr std::size_t kGroupCount = 91;
inline constexpr std::size_t kLayoutEnd = 95;
// These lie beyond kLayoutEnd, so they exist only in a header as long as the current one; the
// static_assert below checks kCalcSubType against kMethodHeaderSize.
inline constexpr std::size_t kConcUnit = 665;
inline constexpr std::size_t kCalcType = 1018;
inline constexpr std::size_t kCalcSubType = 1019;
}  // namespace methodheader

namespace methodcomp {
// The name spans 1..115, so kCoefSet at 116 follows it directly. As with the point texts, the
// field keeps one byte for the terminator, leaving at most 114 stored bytes.
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kNameWidth = 115;
inline constexpr std::size_t kCoefSet = 116;
inline constexpr std::size_t kChannel = 130;
}  // namespace methodcomp

namespace methodsub {
// The point count is an int32 at 0..3, so the curve type follows at 4. ChannelCalibrated uses one
// flag byte per channel (207..216). Intercept holds 10 channels × 2 pairs × 8 bytes = 160 bytes,
// so kSlope starts at 217 + 160 = 377.
inline constexpr std::size_t kCalPointCount = 0;  // also the point count of a group sub-header
inline constexpr std::size_t kCurveType = 4;
inline constexpr std::size_t kPointConcUnit = 5;
inline constexpr std::size_t kCalibrationMark = 6;
inline constexpr std::size_t kFactor = 183;
inline constexpr std::size_t kChannelCalibrated = 207;
inline constexpr std::size_t kIntercept = 217;
inline constexpr std::size_t kSlope = 377;
}  // namespace methodsub

namespace methodpoint {
// Each field follows the one before it. Value and Value2 are 80 bytes each (0..159), the name runs
// 178..198, the date 199..207 and the time 208..217. The 4-byte mark follows at 218 and the
// 80-byte new values at 222, which ends at 302, the point size.
inline constexpr std::size_t kValue = 0;
inline constexpr std::size_t kValue2 = 80;
inline constexpr std::size_t kPointConc = 160;
inline constexpr std::size_t kPointCoef = 168;
inline constexpr std::size_t kManual = 177;
inline constexpr std::size_t kPointName = 178;
inline constexpr std::size_t kPointNameWidth = 21;
inline constexpr std::size_t kPointDate = 199;
inline constexpr std::size_t kPointDateWidth = 9;
inline constexpr std::size_t kPointTime = 208;
inline constexpr std::size_t kPointTimeWidth = 10;
inline constexpr std::size_t kNewMark = 218;    // int32, -1 in a new point
inline constexpr std::size_t kNewValues = 222;  // double[10], -1.0 in a new point
}  // namespace methodpoint

// These asserts check that each offset table fits its record in the current layout.
static_assert(methodheader::kCalcSubType < static_cast<std::size_t>(kMethodHeaderSize));
static_assert(methodcomp::kChannel < static_cast<std::size_t>(kMethodCompRecordSize));
// 377 + 160 = 537, which is within the 883-byte sub-header.
static_assert(methodsub::kSlope + 8 * 2 * kMethodChannels <= static_cast<std::size_t>(kMethodCompSubSize));
// 222 + 80 = 302, so the new values end exactly at the end of the point record and no byte is left
// after them.
static_assert(methodpoint::kNewValues + 8 * kMethodChannels == static_cast<std::size_t>(kMethodCompPointSize));

namespace detail {
// The offset is computed only after the range check, so an untrusted channel can never address a
// neighbouring field. `width` is the byte size of one element. For example, channelOffset(kValue2,
// 3, 8) = 80 + 24 = 104.
inline std::size_t channelOffset(std::size_t base, int channel, std::size_t width) {
    if (channel < 0 || channel >= kMethodChannels) throw std::out_of_range("method channel out of range");
    return base + static_cast<std::size_t>(channel) * width;
}
// Each channel holds two doubles (16 bytes), and `pair` picks one of them. The pair is checked
// first, then the channel. For example, Slope(2, 1) reads at 377 + 2·16 + 8 = 417.
inline std::size_t pairOffset(std::size_t base, int channel, int pair) {
    if (pair < 0 || pair > 1) throw std::out_of_range("method coefficient pair out of range");
    return channelOffset(base, channel, 16) + static_cast<std::size_t>(pair) * 8;
}
}  // namespace detail

// METHOD_HEADER: the first kMethodHeaderSize bytes of an image.
class MethodHeader {
public:
    // Getters for fields beyond the wrapped bytes fail the bounds check of base::ByteView, so the
    // view must span the whole current header to use ConcUnit, CalcType or CalcSubType.
    explicit MethodHeader(base::ByteView v) : v_(v) {}
    base::ByteView bytes() const { return v_; }

    std::uint8_t Version() const { return v_.readU8(methodheader::kVersion); }
    // The sizes and counts are returned raw from untrusted bytes and may be negative or huge. The
    // layout checks live in MethodLayout::plausible and mapMethod, not here.
    std::int32_t HeaderSize() const { return v_.readI32(methodheader::kHeaderSize); }
    std::int32_t CompRecordSize() const { return v_.readI32(methodheader::kCompRecordSize); }
    std::int32_t GroupRecordSize() const { return v_.readI32(methodheader::kGroupRecordSize); }
    std::int32_t CompSubSize() const { return v_.readI32(methodheader::kCompSubSize); }
    std::int32_t GroupSubSize() const { return v_.readI32(methodheader::kGroupSubSize); }
    std::int32_t CompPointSize() const { return v_.readI32(methodheader::kCompPointSize); }
    std::int32_t GroupPointSize() const { return v_.readI32(methodheader::kGroupPointSize); }
    std::int32_t CompCount() const { return v_.readI32(methodheader::kCompCount); }
    std::int32_t GroupCount() const { return v_.readI32(methodheader::kGroupCount); }
    std::uint8_t ConcUnit() const { return v_.readU8(methodheader::kConcUnit); }
    std::uint8_t CalcType() const { return v_.readU8(methodheader::kCalcType); }
    std::uint8_t CalcSubType() const { return v_.readU8(methodheader::kCalcSubType); }

    // The setters are const because they write through the stored view rather than change it, so a
    // const MethodHeader can still modify the image.
    void setVersion(std::uint8_t x) const { v_.writeU8(methodheader::kVersion, x); }
    void setHeaderSize(std::int32_t x) const { v_.writeI32(methodheader::kHeaderSize, x); }
    void setCompRecordSize(std::int32_t x) const { v_.writeI32(methodheader::kCompRecordSize, x); }
    void setGroupRecordSize(std::int32_t x) const { v_.writeI32(methodheader::kGroupRecordSize, x); }
    void setCompSubSize(std::int32_t x) const { v_.writeI32(methodheader::kCompSubSize, x); }
    void setGroupSubSize(std::int32_t x) const { v_.writeI32(methodheader::kGroupSubSize, x); }
    void setCompPointSize(std::int32_t x) const { v_.writeI32(methodheader::kCompPointSize, x); }
    void setGroupPointSize(std::int32_t x) const { v_.writeI32(methodheader::kGroupPointSize, x); }
    void setCompCount(std::int32_t x) const { v_.writeI32(methodheader::kCompCount, x); }
    void setGroupCount(std::int32_t x) const { v_.writeI32(methodheader::kGroupCount, x); }
    void setConcUnit(std::uint8_t x) const { v_.writeU8(methodheader::kConcUnit, x); }
    void setCalcType(std::uint8_t x) const { v_.writeU8(methodheader::kCalcType, x); }
    void setCalcSubType(std::uint8_t x) const { v_.writeU8(methodheader::kCalcSubType, x); }

private:
    base::ByteView v_;
};

// Component record.
class MethodComponent {
public:
    // The view covers one component record of the current layout (kMethodCompRecordSize bytes).
    explicit MethodComponent(base::ByteView v) : v_(v) {}
    base::ByteView bytes() const { return v_; }

    // Name decodes through readText. rawName returns the stored bytes through readRawText, without
    // that decoding.
    std::string Name() const { return v_.readText(methodcomp::kName, methodcomp::kNameWidth); }
    std::string rawName() const { return v_.readRawText(methodcomp::kName, methodcomp::kNameWidth); }
    std::uint8_t CoefSet() const { return v_.readU8(methodcomp::kCoefSet); }
    // This is one stored byte, so it is never negative, but values from 10 to 255 make every
    // channel-indexed accessor throw. Check it against kMethodChannels first.
    std::uint8_t Channel() const { return v_.readU8(methodcomp::kChannel); }

    // Returns writeText's result: false when the text did not fit the 115-byte field.
    bool setName(std::string_view utf8) const { return v_.writeText(methodcomp::kName, methodcomp::kNameWidth, utf8); }
    void setCoefSet(std::uint8_t x) const { v_.writeU8(methodcomp::kCoefSet, x); }
    void setChannel(std::uint8_t x) const { v_.writeU8(methodcomp::kChannel, x); }

private:
    base::ByteView v_;
};

// Component sub-header (the group sub-header shares its first field, the point count).
class MethodCompSub {
public:
    // Only CalPointCount may be used on a group sub-header; the other fields follow the component
    // layout.
    explicit MethodCompSub(base::ByteView v) : v_(v) {}
    base::ByteView bytes() const { return v_; }

    // A raw int32 that may be negative in a stored method; mapMethod rejects negative counts when
    // it walks.
    std::int32_t CalPointCount() const { return v_.readI32(methodsub::kCalPointCount); }
    std::uint8_t CurveType() const { return v_.readU8(methodsub::kCurveType); }
    std::uint8_t PointConcUnit() const { return v_.readU8(methodsub::kPointConcUnit); }
    std::uint8_t CalibrationMark() const { return v_.readU8(methodsub::kCalibrationMark); }
    double Factor() const { return v_.readF64(methodsub::kFactor); }
    // One flag byte per channel, at 207 + channel.
    bool ChannelCalibrated(int channel) const {
        return v_.readFlag(detail::channelOffset(methodsub::kChannelCalibrated, channel, 1));
    }
    double Intercept(int channel, int pair) const {
        return v_.readF64(detail::pairOffset(methodsub::kIntercept, channel, pair));
    }
    double Slope(int channel, int pair) const {
        return v_.readF64(detail::pairOffset(methodsub::kSlope, channel, pair));
    }

    void setCalPointCount(std::int32_t x) const { v_.writeI32(methodsub::kCalPointCount, x); }
    void setCurveType(std::uint8_t x) const { v_.writeU8(methodsub::kCurveType, x); }
    void setPointConcUnit(std::uint8_t x) const { v_.writeU8(methodsub::kPointConcUnit, x); }
    void setCalibrationMark(std::uint8_t x) const { v_.writeU8(methodsub::kCalibrationMark, x); }
    void setFactor(double x) const { v_.writeF64(methodsub::kFactor, x); }
    void setChannelCalibrated(int channel, bool x) const {
        v_.writeFlag(detail::channelOffset(methodsub::kChannelCalibrated, channel, 1), x);
    }
    void setIntercept(int channel, int pair, double x) const {
        v_.writeF64(detail::pairOffset(methodsub::kIntercept, channel, pair), x);
    }
    void setSlope(int channel, int pair, double x) const {
        v_.writeF64(detail::pairOffset(methodsub::kSlope, channel, pair), x);
    }

private:
    base::ByteView v_;
};

// Calibration point.
class MethodPoint {
public:
    explicit MethodPoint(base::ByteView v) : v_(v) {}
    base::ByteView bytes() const { return v_; }

    // Each per-channel getter goes through channelOffset, so channel 10 throws rather than reading
    // into the next array.
    double Value(int channel) const { return v_.readF64(detail::channelOffset(methodpoint::kValue, channel, 8)); }
    double Value2(int channel) const { return v_.readF64(detail::channelOffset(methodpoint::kValue2, channel, 8)); }
    double PointConc() const { return v_.readF64(methodpoint::kPointConc); }
    double PointCoef() const { return v_.readF64(methodpoint::kPointCoef); }
    std::uint8_t Manual() const { return v_.readU8(methodpoint::kManual); }
    std::string PointName() const { return v_.readText(methodpoint::kPointName, methodpoint::kPointNameWidth); }
    std::string PointDate() const { return v_.readText(methodpoint::kPointDate, methodpoint::kPointDateWidth); }
    std::string PointTime() const { return v_.readText(methodpoint::kPointTime, methodpoint::kPointTimeWidth); }
    // newMark and newValue read the trailing part of the record, 218..301.
    std::int32_t newMark() const { return v_.readI32(methodpoint::kNewMark); }
    double newValue(int channel) const {
        return v_.readF64(detail::channelOffset(methodpoint::kNewValues, channel, 8));
    }

    void setValue(int channel, double x) const {
        v_.writeF64(detail::channelOffset(methodpoint::kValue, channel, 8), x);
    }
    void setValue2(int channel, double x) const {
        v_.writeF64(detail::channelOffset(methodpoint::kValue2, channel, 8), x);
    }
    void setPointConc(double x) const { v_.writeF64(methodpoint::kPointConc, x); }
    void setPointCoef(double x) const { v_.writeF64(methodpoint::kPointCoef, x); }
    void setManual(std::uint8_t x) const { v_.writeU8(methodpoint::kManual, x); }
    // Texts longer than the field are cut (false returned), as the field holds width-1 bytes.
    bool setPointName(std::string_view utf8) const {
        return v_.writeText(methodpoint::kPointName, methodpoint::kPointNameWidth, utf8);
    }
    // The date field is 9 wide and the time field 10 wide, so they hold 8 and 9 bytes of text.
    bool setPointDate(std::string_view utf8) const {
        return v_.writeText(methodpoint::kPointDate, methodpoint::kPointDateWidth, utf8);
    }
    bool setPointTime(std::string_view utf8) const {
        return v_.writeText(methodpoint::kPointTime, methodpoint::kPointTimeWidth, utf8);
    }
    void setNewMark(std::int32_t x) const { v_.writeI32(methodpoint::kNewMark, x); }
    void setNewValue(int channel, double x) const {
        v_.writeF64(detail::channelOffset(methodpoint::kNewValues, channel, 8), x);
    }

private:
    base::ByteView v_;
};

}  // namespace measurement
