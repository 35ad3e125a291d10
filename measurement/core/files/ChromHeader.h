#pragma once
// The chromatogram file header INFORM_CHROM as the acquisition station writes it.
// The record is held whole (12126 bytes, the version 14 layout); a file may store
// fewer bytes (older layouts) or more (newer stations), and every byte this program
// does not name is carried through unchanged. The same offsets serve every version.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ByteRecord.h"

namespace platform {
class FileHandle;
enum class HeadAccess;
}  // namespace platform

namespace measurement {

class ChromHeader {
public:
    static constexpr std::size_t kSize = 12126;
    static constexpr std::uint8_t kCurrentVersion = 14;
    // The part every layout shares: version, signature and the record sizes.
    static constexpr std::size_t kFixedPartSize = 100;
    static constexpr int kChannelCount = 10;
    // Read as these when the file stores 0.
    static constexpr std::int32_t kDefaultPeakExtraSize = 128;
    static constexpr std::int32_t kDefaultExtraRecordSize = 66;
    static constexpr std::string_view kSignatureMark = "Ventrix V";

    // Field offsets and widths.
    static constexpr std::size_t kVersion = 0;
    static constexpr std::size_t kSignature = 1, kSignatureWidth = 14;
    static constexpr std::size_t kHeaderSize = 15;
    static constexpr std::size_t kCompRecordSize = 19;
    static constexpr std::size_t kPeakRecordSize = 23;
    static constexpr std::size_t kGroupRecordSize = 27;
    static constexpr std::size_t kRtfSize = 31;
    static constexpr std::size_t kChannelUsed = 59;
    static constexpr std::size_t kSignalChannels = 79;
    static constexpr std::size_t kTimeText = 352, kTimeTextWidth = 9;
    static constexpr std::size_t kDateText = 361, kDateTextWidth = 176;
    static constexpr std::size_t kSampleText = 537, kSampleTextWidth = 244;
    static constexpr std::size_t kOperatorName = 1147, kOperatorNameWidth = 61;
    static constexpr std::size_t kMethodBlockSize = 1847;
    static constexpr std::size_t kChannelCompLast = 1851;
    static constexpr std::size_t kPeakLast = 1891;
    static constexpr std::size_t kGroupLast = 1895;
    static constexpr std::size_t kPointCount = 2059;
    static constexpr std::size_t kAnalysisDate = 2484;
    static constexpr std::size_t kPeakExtraSize = 2506;
    static constexpr std::size_t kPeakExtraPresent = 2510;
    static constexpr std::size_t kExtraRecordSize = 2592;
    static constexpr std::size_t kExtraRecordCount = 2596;
    static constexpr std::size_t kListGateA = 3996;
    static constexpr std::size_t kListGateB = 10082;
    static constexpr std::size_t kListGateC = 10823;
    static constexpr std::size_t kResultNegative = 10824;
    static constexpr std::size_t kResultStored = 10825;
    static constexpr std::size_t kPairedFileName = 10826, kPairedFileNameWidth = 260;
    static constexpr std::size_t kPairedFileName2 = 11086;

    static_assert(kDateText + kDateTextWidth == kSampleText);
    static_assert(kChannelCompLast + 4 * kChannelCount == 1891);
    static_assert(kPairedFileName2 + kPairedFileNameWidth <= kSize);

    base::ConstByteView view() const { return record_.view(); }
    base::ByteView view() { return record_.view(); }
    void clear() { record_.clear(); }

    std::uint8_t version() const { return u8(kVersion); }
    // The signature's Windows-1251 bytes up to its NUL.
    std::string signature() const { return view().readRawText(kSignature, kSignatureWidth); }
    bool hasVentrixSignature() const;
    std::int32_t headerSize() const { return i32(kHeaderSize); }
    std::int32_t compRecordSize() const { return i32(kCompRecordSize); }
    std::int32_t peakRecordSize() const { return i32(kPeakRecordSize); }
    std::int32_t groupRecordSize() const { return i32(kGroupRecordSize); }
    std::int32_t rtfSize() const { return i32(kRtfSize); }
    // channel 0..9; any other channel is unused.
    bool channelUsed(int channel) const;
    std::uint8_t signalChannels() const { return u8(kSignalChannels); }
    // Texts, decoded to UTF-8.
    std::string timeText() const { return view().readText(kTimeText, kTimeTextWidth); }
    std::string dateText() const { return view().readText(kDateText, kDateTextWidth); }
    std::string sampleText() const { return view().readText(kSampleText, kSampleTextWidth); }
    std::string operatorName() const { return view().readText(kOperatorName, kOperatorNameWidth); }
    std::int32_t methodBlockSize() const { return i32(kMethodBlockSize); }
    // channel 0..9; any other channel has none (−1).
    std::int32_t channelCompLast(int channel) const;
    std::int32_t peakLast() const { return i32(kPeakLast); }
    std::int32_t groupLast() const { return i32(kGroupLast); }
    std::int32_t pointCount() const { return i32(kPointCount); }
    double analysisDate() const { return view().readF64(kAnalysisDate); }
    std::int32_t peakExtraSize() const { return i32(kPeakExtraSize); }
    bool peakExtraPresent() const { return u8(kPeakExtraPresent) != 0; }
    std::int32_t extraRecordSize() const { return i32(kExtraRecordSize); }
    std::int32_t extraRecordCount() const { return i32(kExtraRecordCount); }
    std::uint8_t listGateA() const { return u8(kListGateA); }
    std::uint8_t listGateB() const { return u8(kListGateB); }
    std::uint8_t listGateC() const { return u8(kListGateC); }
    bool resultNegative() const { return u8(kResultNegative) != 0; }
    bool resultStored() const { return u8(kResultStored) != 0; }
    std::string pairedFileName() const { return view().readText(kPairedFileName, kPairedFileNameWidth); }
    std::string pairedFileName2() const { return view().readText(kPairedFileName2, kPairedFileNameWidth); }

    // What this program writes into a chromatogram.
    void setResultNegative(bool v) { view().writeU8(kResultNegative, v ? 1 : 0); }
    void setResultStored(bool v) { view().writeU8(kResultStored, v ? 1 : 0); }
    // At most 259 Windows-1251 characters; false (and the name cut) when it did not fit
    // or held a character the code page lacks.
    bool setPairedFileName(std::string_view utf8) {
        return view().writeText(kPairedFileName, kPairedFileNameWidth, utf8);
    }
    // Only the chromatogram image sets these: they describe the blocks it holds.
    void setRtfSize(std::int32_t v) { view().writeI32(kRtfSize, v); }
    void setPeakExtraSize(std::int32_t v) { view().writeI32(kPeakExtraSize, v); }
    void setExtraRecordSize(std::int32_t v) { view().writeI32(kExtraRecordSize, v); }

    // The file's first kSize bytes in one read (fewer when the file is shorter); the rest
    // of the record reads as zero. The number of bytes read, or -1 on an error.
    std::int64_t readFrom(const platform::FileHandle& file);
    // The same for a folder scan: the file opened as `access` asks, read once and closed.
    std::int64_t readFromFile(const std::string& path, platform::HeadAccess access);
    // The same, the file kept open in `file` when it was read (closed when not).
    std::int64_t readFromFile(const std::string& path, platform::HeadAccess access, platform::FileHandle& file);
    // readFromFile for the file `name` inside `folder` (platform::FileHandle::openFolder).
    std::int64_t readFromFileIn(const platform::FileHandle& folder, const std::string& name,
                                platform::HeadAccess access);
    // Zeroes the record from `offset` on, as if no more had been read.
    void clearFrom(std::size_t offset);

private:
    std::uint8_t u8(std::size_t off) const { return view().readU8(off); }
    std::int32_t i32(std::size_t off) const { return view().readI32(off); }

    base::FixedRecord<kSize> record_;
};

}  // namespace measurement
