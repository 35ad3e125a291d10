#pragma once
// Synthetic chromatogram files, built from named parameters, for tests, benchmarks and
// demo data. The builder keeps its own table of the file layout (it does not borrow the
// reader's), so a test that reads a built file checks the reader against an independent
// statement of the format.
//
// Layout written, in order: header (headerSize bytes), signal, method block, RTF block,
// component records, peak records, group records, per-peak extra records, extra
// records, then `trailer` (bytes a reader must ignore).
//
// Every byte a ChromSpec does not name is filled with a fixed pattern, so tests can see
// that a reader carries unnamed bytes through unchanged.
//
//     testsupport::ChromSpec spec = testsupport::ChromSpec::example();
//     spec.peaks[0].concentration = 12.5;
//     testsupport::ChromBuilder(spec).write(dir.file("a.chr"));

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// Header offsets of the fields the builder sets (the version 14 layout).
namespace chromoff {
inline constexpr std::size_t Version = 0, Signature = 1, HeaderSize = 15, CompRecordSize = 19, PeakRecordSize = 23,
                             GroupRecordSize = 27, RtfSize = 31, ChannelUsed = 59, SignalChannels = 79, TimeText = 352,
                             DateText = 361, SampleText = 537, OperatorName = 1147, MethodBlockSize = 1847,
                             ChannelCompLast = 1851, PeakLast = 1891, GroupLast = 1895, PointCount = 2059,
                             AnalysisDate = 2484, PeakExtraSize = 2506, PeakExtraPresent = 2510, ExtraRecordSize = 2592,
                             ExtraRecordCount = 2596, ListGateA = 3996, StationDate1 = 4038, StationDate2 = 4046,
                             ListGateB = 10082, ListGateC = 10823, ResultNegative = 10824, ResultStored = 10825,
                             PairedFileName = 10826, PairedFileName2 = 11086;
// Peak record fields.
inline constexpr std::size_t PeakConcentration = 0, PeakChannel = 40, PeakCompIndex = 41, PeakMethodComp = 45;
// Component record field.
inline constexpr std::size_t CompArea = 54;
}  // namespace chromoff

inline constexpr std::size_t kChromHeaderSize = 12126;       // the version 14 header
inline constexpr std::size_t kOlderChromHeaderSize = 10824;  // version 13: ends before the result flags

// One detector channel of the file: ChannelUsed and ChannelCompLast = compCount - 1.
struct ChromChannelSpec {
    int index = 0;      // 0..9
    int compCount = 0;  // component records of the channel (0 stores −1)
    bool used = true;   // false stores ChannelUsed 0 with the count kept
};

struct ChromPeakSpec {
    double concentration = 0;
    std::uint8_t channel = 0;
    std::int32_t compIndex = 0;
    std::int32_t methodComp = 0;
};

struct ChromSpec {
    // Header
    std::uint8_t version = 14;
    std::int32_t headerSize = static_cast<std::int32_t>(kChromHeaderSize);  // bytes stored; may exceed 12126
    std::string signature = "Ventrix V14";                                  // at most 13 bytes
    std::int32_t compRecordSize = 191;
    std::int32_t peakRecordSize = 57;
    std::int32_t groupRecordSize = 64;
    std::int32_t peakExtraSize = 128;   // 0 is stored as 0 (readers take 128)
    std::int32_t extraRecordSize = 66;  // 0 is stored as 0 (readers take 66)

    // Signal: pointCount points of signalChannels 4-byte samples, filled with a ramp.
    std::uint8_t signalChannels = 1;
    std::int32_t pointCount = 0;

    std::vector<ChromChannelSpec> channels;  // channels not listed: unused, count −1
    // Areas of the component records, in block order (channel after channel). Missing
    // entries are 0; more entries than records is an error.
    std::vector<double> compAreas;
    std::vector<ChromPeakSpec> peaks;  // PeakLast = size − 1
    int groupCount = 0;                // GroupLast = groupCount − 1
    bool peakExtraPresent = false;     // per-peak extra block, when there are peaks
    int extraRecordCount = 0;

    std::string rtf;                        // RTF block bytes; empty: RtfSize 0
    std::vector<std::uint8_t> methodBlock;  // method block bytes

    double analysisDate = 0;  // day count, day 0 = 30.12.1899
    std::uint8_t listGateA = 0, listGateB = 1, listGateC = 0;
    bool resultNegative = false, resultStored = false;
    // Texts in UTF-8, stored as Windows-1251.
    std::string pairedFileName, pairedFileName2;
    std::string timeText, dateText, sampleText, operatorName;

    std::vector<std::uint8_t> trailer;  // after the last block

    // The analysis date (a day count) with the header's date and time texts written from it,
    // "dd.MM.yyyy" and "hh:mm:ss", so the list and the report tell the same moment.
    void setAnalysisDate(double dayCount);

    // A small complete file of the current layout: channels 0 and 2, peaks on both,
    // groups, per-peak extra and extra records, an RTF block and a method block.
    static ChromSpec example();
    // The same content in the older layout: version 13 with a 10824-byte header.
    static ChromSpec olderExample();
};

// Where the blocks of a built file lie (byte offsets; *End is one past the block).
struct ChromLayout {
    std::size_t headerEnd = 0;  // = headerSize: where the signal starts
    std::size_t methodOffset = 0, rtfOffset = 0, compOffset = 0, peakOffset = 0, groupOffset = 0, peakExtraOffset = 0,
                extraOffset = 0, end = 0;  // end: before the trailer
    std::size_t compRecords = 0;           // records in the component block
};

class ChromBuilder {
public:
    explicit ChromBuilder(ChromSpec spec);

    const ChromSpec& spec() const { return spec_; }
    // The whole file. Throws std::invalid_argument for a ChromSpec the layout cannot hold.
    std::vector<std::uint8_t> bytes() const;
    ChromLayout layout() const;
    // Writes the file; throws std::runtime_error when it cannot.
    void write(const std::string& path) const;

    // The 12126-byte header image (before it is cut or padded to headerSize).
    std::array<std::uint8_t, kChromHeaderSize> headerImage() const;

private:
    ChromSpec spec_;
};

// The filler byte of position i inside a block (header, record, signal): unnamed bytes
// of built files hold fill(salt + i).
std::uint8_t chromFill(std::size_t i);

}  // namespace testsupport
