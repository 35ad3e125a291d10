/*
 * Builds the bytes of a chromatogram file from a ChromSpec. layout() derives each block's offset
 * from the spec's sizes and counts. headerImage() fills a fixed-size header with filler and writes
 * the fields over it. bytes() then joins header, signal filler, method block, RTF text and the
 * component, peak, group, peak-extra and extra records, checks the total against the layout and
 * appends the trailer. Filler comes from chromFill with a salt per block, so no two blocks look
 * alike.
 */
#include "tests/support/ChromBuilder.h"

#include "tests/support/MethodBuilder.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/ByteRecord.h"
#include "base/DayDate.h"
#include "platform/FileHandle.h"

namespace testsupport {

namespace {

// Salts that keep the filler of each block distinct.
constexpr std::size_t kSignalSalt = 1000, kCompSalt = 2000, kPeakSalt = 3000, kGroupSalt = 4000, kPeakExtraSalt = 5000,
                      kExtraSalt = 6000, kHeaderTailSalt = 7000;

// Only used channels with a positive count get records. In example(), the unused channel 1 is
// skipped and the total is 3+2=5, although the header still gives channel 1 a count.
std::size_t compRecordTotal(const ChromSpec& s) {
    std::size_t n = 0;
    for (const ChromChannelSpec& c : s.channels) {
        if (c.used && c.compCount > 0) n += static_cast<std::size_t>(c.compCount);
    }
    return n;
}

// Rejected before the cast, where a negative value would wrap to a huge size.
std::size_t nonNegative(std::int64_t v, const char* what) {
    if (v < 0) throw std::invalid_argument(std::string("ChromSpec: negative ") + what);
    return static_cast<std::size_t>(v);
}

void appendFilled(std::vector<std::uint8_t>& out, std::size_t n, std::size_t salt) {
    for (std::size_t i = 0; i < n; ++i)
        out.push_back(chromFill(salt + i));
}

// count records of size bytes, each filled, with the record's fields set by `fields`.
template <typename Fields>
void appendRecords(std::vector<std::uint8_t>& out, std::size_t count, std::size_t size, std::size_t salt,
                   Fields fields) {
    for (std::size_t r = 0; r < count; ++r) {
        const std::size_t start = out.size();
        // Each record's filler starts seven steps further along, so neighbouring records differ.
        appendFilled(out, size, salt + r * 7);
        // The record's fields are written over its own filler after it has been appended.
        fields(base::ByteView(out.data() + start, size), r);
    }
}

}  // namespace

// The result lies in 1..251 and is never 0: i=0 gives 18 and i=1 gives 149. The pattern repeats
// every 251 bytes.
std::uint8_t chromFill(std::size_t i) { return static_cast<std::uint8_t>((i * 131 + 17) % 251 + 1); }

void ChromSpec::setAnalysisDate(double dayCount) {
    analysisDate = dayCount;
    base::DateTimeParts parts;
    // When the day count cannot be decoded, the number is still stored but the time and date texts
    // keep their old values.
    if (!base::decodeDateTime(dayCount, parts)) return;
    // Pads to two digits, so 5 becomes "05".
    auto two = [](int v) { return std::string(v < 10 ? "0" : "") + std::to_string(v); };
    timeText = two(parts.hour) + ":" + two(parts.minute) + ":" + two(parts.second);
    dateText = two(parts.day) + "." + two(parts.month) + "." + std::to_string(parts.year);
}

ChromSpec ChromSpec::example() {
    ChromSpec s;
    s.signalChannels = 2;
    s.pointCount = 50;
    s.channels = {{0, 3, true}, {1, 2, false}, {2, 2, true}};
    s.compAreas = {101.5, 102.25, 103.0, 201.5, 202.75};
    // Each peak is {concentration, channel, index within its channel, method component}. The
    // MethodComp values 0..3 name the four method components built below.
    s.peaks = {{1.25, 0, 0, 0}, {2.5, 0, 2, 1}, {3.75, 2, 1, 2}, {0.5, 2, 0, 3}};
    s.groupCount = 2;
    s.peakExtraPresent = true;
    s.extraRecordCount = 3;
    s.rtf = "{\\rtf1\\ansi\\ansicpg1251 stored report\\par}";
    // A real method of four components, one per peak's MethodComp, in the current layout.
    MethodSpec method;
    for (const char* name : {"Водород", "Азот", "Метан", "Оксид углерода"}) {
        MethodComponentSpec c;
        c.name = name;
        method.components.push_back(c);
    }
    method.patternFill = true;
    s.methodBlock = MethodBuilder(method).bytes();
    s.analysisDate = 46008.4375;  // 17.12.2025 10:30
    s.timeText = "10:30:00";
    s.dateText = "17.12.2025";
    s.sampleText = "Гелий марки 6.0, баллон № 12";
    s.operatorName = "Иванова А.С.";
    s.pairedFileName = "C:\\Chroms\\Chrom1\\0001.chr";
    s.pairedFileName2 = "C:\\Chroms\\Chrom1\\0002.chr";
    return s;
}

ChromSpec ChromSpec::olderExample() {
    ChromSpec s = example();
    // Differs from example() only in version, signature and a shorter stored header.
    s.version = 13;
    s.signature = "Ventrix V13";
    s.headerSize = static_cast<std::int32_t>(kOlderChromHeaderSize);
    return s;
}

ChromBuilder::ChromBuilder(ChromSpec spec) : spec_(std::move(spec)) {}

std::array<std::uint8_t, kChromHeaderSize> ChromBuilder::headerImage() const {
    const ChromSpec& s = spec_;
    // Filler first, so every byte no field covers still has a fixed, nonzero value.
    std::array<std::uint8_t, kChromHeaderSize> image{};
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = chromFill(i);
    const base::ByteView h(image);
    using namespace chromoff;

    // The signature field is 14 bytes wide; a signature over 13 bytes is refused before anything
    // is written.
    if (s.signature.size() > 13) throw std::invalid_argument("ChromSpec: signature longer than 13 bytes");
    h.writeU8(Version, s.version);
    h.writeRawText(Signature, 14, s.signature);
    h.writeI32(HeaderSize, s.headerSize);
    h.writeI32(CompRecordSize, s.compRecordSize);
    h.writeI32(PeakRecordSize, s.peakRecordSize);
    h.writeI32(GroupRecordSize, s.groupRecordSize);
    h.writeI32(RtfSize, static_cast<std::int32_t>(s.rtf.size()));
    h.writeU8(SignalChannels, s.signalChannels);
    h.writeI32(PointCount, s.pointCount);

    // Every channel is first marked unused with last index -1. The spec's channels then overwrite
    // theirs, and a repeated index takes its last entry.
    for (int c = 0; c < 10; ++c) {
        h.writeU8(ChannelUsed + static_cast<std::size_t>(c), 0);
        h.writeI32(ChannelCompLast + 4 * static_cast<std::size_t>(c), -1);
    }
    for (const ChromChannelSpec& c : s.channels) {
        if (c.index < 0 || c.index > 9) throw std::invalid_argument("ChromSpec: channel outside 0..9");
        h.writeU8(ChannelUsed + static_cast<std::size_t>(c.index), c.used ? 1 : 0);
        // Stored as the last index, so a count of 3 is written as 2 and a count of 0 as -1.
        h.writeI32(ChannelCompLast + 4 * static_cast<std::size_t>(c.index), c.compCount > 0 ? c.compCount - 1 : -1);
    }
    h.writeI32(MethodBlockSize, static_cast<std::int32_t>(s.methodBlock.size()));
    // The header stores last indexes, so no peaks gives -1, as does a group count of 0.
    h.writeI32(PeakLast, static_cast<std::int32_t>(s.peaks.size()) - 1);
    h.writeI32(GroupLast, s.groupCount - 1);
    h.writeF64(AnalysisDate, s.analysisDate);
    h.writeI32(PeakExtraSize, s.peakExtraSize);
    h.writeU8(PeakExtraPresent, s.peakExtraPresent ? 1 : 0);
    h.writeI32(ExtraRecordSize, s.extraRecordSize);
    h.writeI32(ExtraRecordCount, s.extraRecordCount);
    h.writeU8(ListGateA, s.listGateA);
    h.writeU8(ListGateB, s.listGateB);
    h.writeU8(ListGateC, s.listGateC);
    h.writeU8(ResultNegative, s.resultNegative ? 1 : 0);
    h.writeU8(ResultStored, s.resultStored ? 1 : 0);

    // writeText reports a text too wide for its field; this turns that into an exception naming
    // the field.
    auto text = [&](std::size_t off, std::size_t width, const std::string& utf8, const char* what) {
        if (!h.writeText(off, width, utf8))
            throw std::invalid_argument(std::string("ChromSpec: ") + what + " does not fit");
    };
    text(TimeText, 9, s.timeText, "timeText");
    text(DateText, 176, s.dateText, "dateText");
    text(SampleText, 244, s.sampleText, "sampleText");
    text(OperatorName, 61, s.operatorName, "operatorName");
    text(PairedFileName, 260, s.pairedFileName, "pairedFileName");
    text(PairedFileName2, 260, s.pairedFileName2, "pairedFileName2");
    return image;
}

ChromLayout ChromBuilder::layout() const {
    const ChromSpec& s = spec_;
    ChromLayout l;
    // A header size below 100 throws before any offset is computed.
    if (s.headerSize < 100) throw std::invalid_argument("ChromSpec: headerSize below 100");
    l.headerEnd = static_cast<std::size_t>(s.headerSize);
    // The signal block is pointCount × signalChannels × 4 bytes: in example() that is 50 × 2 × 4 =
    // 400.
    l.methodOffset = l.headerEnd + nonNegative(s.pointCount, "pointCount") * s.signalChannels * 4;
    l.rtfOffset = l.methodOffset + s.methodBlock.size();
    l.compOffset = l.rtfOffset + s.rtf.size();
    l.compRecords = compRecordTotal(s);
    const std::size_t peaks = s.peaks.size();
    l.peakOffset = l.compOffset + l.compRecords * nonNegative(s.compRecordSize, "compRecordSize");
    l.groupOffset = l.peakOffset + peaks * nonNegative(s.peakRecordSize, "peakRecordSize");
    l.peakExtraOffset =
        l.groupOffset + nonNegative(s.groupCount, "groupCount") * nonNegative(s.groupRecordSize, "groupRecordSize");
    // A size of 0 in the spec lays out 128 bytes per peak-extra record, while the header still
    // records 0.
    const std::size_t peakExtraSize = s.peakExtraSize == 0 ? 128 : nonNegative(s.peakExtraSize, "peakExtraSize");
    l.extraOffset = l.peakExtraOffset + (s.peakExtraPresent ? peaks * peakExtraSize : 0);
    // Likewise, a zero extra record size lays out 66 bytes per record.
    const std::size_t extraSize = s.extraRecordSize == 0 ? 66 : nonNegative(s.extraRecordSize, "extraRecordSize");
    l.end = l.extraOffset + nonNegative(s.extraRecordCount, "extraRecordCount") * extraSize;
    return l;
}

std::vector<std::uint8_t> ChromBuilder::bytes() const {
    const ChromSpec& s = spec_;
    const ChromLayout l = layout();
    if (s.compAreas.size() > l.compRecords) throw std::invalid_argument("ChromSpec: more compAreas than records");
    // The minimum record sizes are checked only when such records exist.
    if (!s.peaks.empty() && s.peakRecordSize < 49) throw std::invalid_argument("ChromSpec: peakRecordSize below 49");
    if (l.compRecords && s.compRecordSize < 62) throw std::invalid_argument("ChromSpec: compRecordSize below 62");

    std::vector<std::uint8_t> out;
    out.reserve(l.end + s.trailer.size());
    const auto header = headerImage();
    // The stored header is headerSize bytes: a smaller size keeps only the front of the image, and
    // a larger one adds filler after it.
    const std::size_t stored = l.headerEnd;
    out.insert(out.end(), header.begin(),
               header.begin() + static_cast<std::ptrdiff_t>(std::min(stored, header.size())));
    if (stored > header.size()) appendFilled(out, stored - header.size(), kHeaderTailSalt);

    // The signal samples are only filler.
    appendFilled(out, l.methodOffset - l.headerEnd, kSignalSalt);
    out.insert(out.end(), s.methodBlock.begin(), s.methodBlock.end());
    out.insert(out.end(), s.rtf.begin(), s.rtf.end());

    appendRecords(out, l.compRecords, static_cast<std::size_t>(s.compRecordSize), kCompSalt,
                  [&](base::ByteView r, std::size_t i) {
                      // Component records beyond compAreas get an area of 0.
                      r.writeF64(chromoff::CompArea, i < s.compAreas.size() ? s.compAreas[i] : 0.0);
                  });
    appendRecords(out, s.peaks.size(), static_cast<std::size_t>(s.peakRecordSize), kPeakSalt,
                  [&](base::ByteView r, std::size_t i) {
                      const ChromPeakSpec& p = s.peaks[i];
                      r.writeF64(chromoff::PeakConcentration, p.concentration);
                      r.writeU8(chromoff::PeakChannel, p.channel);
                      r.writeI32(chromoff::PeakCompIndex, p.compIndex);
                      r.writeI32(chromoff::PeakMethodComp, p.methodComp);
                  });
    // Group, peak-extra and extra records carry only filler.
    auto opaque = [](base::ByteView, std::size_t) {};
    appendRecords(out, static_cast<std::size_t>(s.groupCount), static_cast<std::size_t>(s.groupRecordSize), kGroupSalt,
                  opaque);
    if (s.peakExtraPresent) {
        // The record size is recovered from the layout's block length. The max with 1 avoids a
        // division by zero when there are no peaks, and then no records are appended.
        appendRecords(out, s.peaks.size(),
                      (l.extraOffset - l.peakExtraOffset) / std::max<std::size_t>(s.peaks.size(), 1), kPeakExtraSalt,
                      opaque);
    }
    if (s.extraRecordCount > 0) {
        appendRecords(out, static_cast<std::size_t>(s.extraRecordCount),
                      (l.end - l.extraOffset) / static_cast<std::size_t>(s.extraRecordCount), kExtraSalt, opaque);
    }
    // Catches any step above that appends a different number of bytes than layout() counted.
    if (out.size() != l.end) throw std::logic_error("ChromBuilder: layout and bytes disagree");
    // The trailer lies after the layout's end and is not counted in it.
    out.insert(out.end(), s.trailer.begin(), s.trailer.end());
    return out;
}

void ChromBuilder::write(const std::string& path) const {
    const std::vector<std::uint8_t> data = bytes();
    // A failed write throws std::runtime_error naming the path.
    if (!platform::writeWholeFile(path, data.data(), data.size()))
        throw std::runtime_error("ChromBuilder: cannot write " + path);
}

}  // namespace testsupport
