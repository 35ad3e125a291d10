// Reading chromatograms block by block and writing the report back.

#include "measurement/core/files/ChromImage.h"

#include <gtest/gtest.h>

#include "base/ByteRecord.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/TempDir.h"

using measurement::ChromError;
using measurement::ChromImage;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;

namespace {

// Copies bytes [from, to) of v into a new vector, so a block read from the image can be compared
// with the exact span the builder wrote; from must not exceed to, and to must not exceed v.size().
std::vector<std::uint8_t> slice(const std::vector<std::uint8_t>& v, std::size_t from, std::size_t to) {
    return {v.begin() + static_cast<std::ptrdiff_t>(from), v.begin() + static_cast<std::ptrdiff_t>(to)};
}

// Expected area of each peak of ChromSpec::example(): channel 0 holds records 0..2,
// channel 1 is unused (its count of 2 does not count), channel 2 holds records 3..4.
const double kExampleAreas[] = {101.5, 103.0, 202.75, 201.5};

// Pairs a spec with a short name; the name becomes the suffix of each instantiated test and is
// what PrintTo shows in failure messages.
struct LayoutCase {
    const char* name;
    ChromSpec spec;
};

// gtest calls this overload to print the parameter, so a failure names the layout instead of
// dumping the struct's bytes.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class ChromReadBack : public ::testing::TestWithParam<LayoutCase> {};

// Builds a file from the spec, loads it, and checks every header field and every block against
// both the spec and the byte offsets the builder reports in its layout.
TEST_P(ChromReadBack, EveryFieldAndBlockReadsBackAsBuilt) {
    const ChromSpec& spec = GetParam().spec;
    testsupport::TempDir dir;
    const ChromBuilder builder(spec);
    builder.write(dir.file("a.chr"));
    const std::vector<std::uint8_t> file = builder.bytes();
    const testsupport::ChromLayout at = builder.layout();

    ChromImage image;
    ASSERT_TRUE(image.load(dir.file("a.chr"))) << image.errorString();
    const measurement::ChromHeader& h = image.header();
    // The result fields exist only when the stored header reaches past PairedFileName2 plus its
    // 260 bytes; for a header that ends at or before that point, both paired names are expected to
    // read as empty.
    const bool holdsResults = spec.headerSize > static_cast<std::int32_t>(testsupport::chromoff::PairedFileName2 + 260);

    EXPECT_EQ(h.version(), spec.version);
    EXPECT_EQ(h.signature(), spec.signature);
    EXPECT_TRUE(h.hasVentrixSignature());
    EXPECT_EQ(h.headerSize(), spec.headerSize);
    EXPECT_EQ(h.compRecordSize(), 191);
    EXPECT_EQ(h.peakRecordSize(), 57);
    EXPECT_EQ(h.groupRecordSize(), spec.groupRecordSize);
    EXPECT_EQ(h.rtfSize(), static_cast<std::int32_t>(spec.rtf.size()));
    EXPECT_EQ(h.signalChannels(), 2);
    EXPECT_EQ(h.pointCount(), 50);
    // Channels 0 and 2 are used. Channel 1 stores a last comp index of 1 but is unused. Channels 3
    // to 9 store -1. Index 10 lies past the ten channels and must read as unused rather than fail.
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(h.channelUsed(c), c == 0 || c == 2) << c;
        EXPECT_EQ(h.channelCompLast(c), c == 0 ? 2 : c == 1 || c == 2 ? 1 : -1) << c;
    }
    EXPECT_FALSE(h.channelUsed(10));
    EXPECT_EQ(h.methodBlockSize(), static_cast<std::int32_t>(spec.methodBlock.size()));
    EXPECT_EQ(h.peakLast(), 3);
    EXPECT_EQ(h.groupLast(), 1);
    EXPECT_EQ(h.analysisDate(), spec.analysisDate);
    EXPECT_EQ(h.peakExtraSize(), 128);
    EXPECT_TRUE(h.peakExtraPresent());
    EXPECT_EQ(h.extraRecordSize(), 66);
    EXPECT_EQ(h.extraRecordCount(), 3);
    EXPECT_EQ(h.timeText(), "10:30:00");
    EXPECT_EQ(h.dateText(), "17.12.2025");
    EXPECT_EQ(h.sampleText(), "Гелий марки 6.0, баллон № 12");
    EXPECT_EQ(h.operatorName(), "Иванова А.С.");
    EXPECT_EQ(h.listGateA(), 0);
    EXPECT_EQ(h.listGateB(), 1);
    EXPECT_EQ(h.listGateC(), 0);
    EXPECT_FALSE(h.resultNegative());
    EXPECT_FALSE(h.resultStored());
    // The older layout stores no result fields: they read as empty.
    EXPECT_EQ(h.pairedFileName(), holdsResults ? spec.pairedFileName : "");
    EXPECT_EQ(h.pairedFileName2(), holdsResults ? spec.pairedFileName2 : "");

    // The header in memory is the stored header, zero beyond it.
    const std::size_t stored = std::min<std::size_t>(static_cast<std::size_t>(spec.headerSize), 12126);
    const base::ConstByteView hv = h.view();
    EXPECT_EQ(std::vector<std::uint8_t>(hv.data(), hv.data() + stored), slice(file, 0, stored));
    for (std::size_t i = stored; i < hv.size(); ++i)
        ASSERT_EQ(hv.readU8(i), 0) << i;

    EXPECT_EQ(image.methodBlock(), spec.methodBlock);
    // rtfBlock holds only a report given through replaceRtfBlock, so right after load it is empty
    // and not marked replaced, whatever rtfSize says.
    EXPECT_TRUE(image.rtfBlock().empty());
    EXPECT_FALSE(image.rtfReplaced());

    ASSERT_EQ(image.compRecordCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(image.compArea(i), spec.compAreas[i]) << i;
        const base::ConstByteView r = image.compRecord(i);
        // Record i must be the 191-byte span at compOffset + i*191; for example, record 2 covers
        // compOffset+382 up to compOffset+573.
        EXPECT_EQ(std::vector<std::uint8_t>(r.data(), r.data() + r.size()),
                  slice(file, at.compOffset + i * 191, at.compOffset + (i + 1) * 191));
    }
    // Index 5 is one past the five records: the area reads as absent and the record as an empty
    // view.
    EXPECT_FALSE(image.compArea(5));
    EXPECT_EQ(image.compRecord(5).size(), 0u);

    ASSERT_EQ(image.peakCount(), 4u);
    for (std::size_t i = 0; i < 4; ++i) {
        const auto p = image.peak(i);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->concentration, spec.peaks[i].concentration);
        EXPECT_EQ(p->channel, spec.peaks[i].channel);
        EXPECT_EQ(p->compIndex, spec.peaks[i].compIndex);
        EXPECT_EQ(p->methodComp, spec.peaks[i].methodComp);
        // Areas come from the comp record each peak points to, giving the expected values in
        // kExampleAreas.
        EXPECT_EQ(image.peakArea(i), kExampleAreas[i]) << i;
    }
    EXPECT_FALSE(image.peak(4));

    // The three trailing blocks are sized from header counts. Groups are 2 (groupLast 1) × 64 =
    // 128 bytes. Per-peak extras are 4 × 128 = 512 bytes. Extra records are 3 × 66 = 198 bytes,
    // ending at layout().end.
    EXPECT_EQ(image.groupBlock(), slice(file, at.groupOffset, at.peakExtraOffset));
    EXPECT_EQ(image.groupBlock().size(), 2u * 64);
    EXPECT_EQ(image.peakExtraBlock(), slice(file, at.peakExtraOffset, at.extraOffset));
    EXPECT_EQ(image.peakExtraBlock().size(), 4u * 128);
    EXPECT_EQ(image.extraBlock(), slice(file, at.extraOffset, at.end));
    EXPECT_EQ(image.extraBlock().size(), 3u * 66);

    // release drops the file and every block, and the header then reads as zeros, so version()
    // returns 0.
    image.release();
    EXPECT_FALSE(image.isLoaded());
    EXPECT_TRUE(image.methodBlock().empty());
    EXPECT_EQ(image.peakCount(), 0u);
    EXPECT_EQ(image.header().version(), 0);
}

// A 20000-byte header is longer than the in-memory cap, so the blocks must still be found after
// all 20000 stored bytes.
ChromSpec longHeader() {
    ChromSpec s = ChromSpec::example();
    s.headerSize = 20000;
    return s;
}

// The lambda names each instance after LayoutCase::name, for example
// EveryFieldAndBlockReadsBackAsBuilt/Version13.
INSTANTIATE_TEST_SUITE_P(Layouts, ChromReadBack,
                         ::testing::Values(LayoutCase{"Current", ChromSpec::example()},
                                           LayoutCase{"Version13", ChromSpec::olderExample()},
                                           LayoutCase{"Header20000", longHeader()}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// compRecordOfPeak turns a peak's channel and per-channel index into a global comp record index.
// Each malformed peak must yield none. The sound one, channel 2 index 1, maps to record 3+1 = 4,
// whose area is 202.75.
TEST(ChromImage, PeakIndexesOutsideTheirChannelFindNoRecord) {
    ChromSpec s = ChromSpec::example();
    s.channels.push_back({3, 0, true});  // used, no records: stores −1
    s.peaks = {
        {1, 1, 0, 0},   // channel 1 is unused although it counts 2
        {1, 0, 3, 0},   // channel 0 has records 0..2 only
        {1, 0, -1, 0},  // negative index
        {1, 3, 0, 0},   // used channel without records
        {1, 12, 0, 0},  // no such channel
        {1, 2, 1, 0},   // sound: the last record
    };
    testsupport::TempDir dir;
    ChromBuilder(s).write(dir.file("a.chr"));
    ChromImage image;
    ASSERT_TRUE(image.load(dir.file("a.chr"))) << image.errorString();
    // The added channel 3 contributes no records, so the count stays at 5.
    EXPECT_EQ(image.compRecordCount(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FALSE(image.compRecordOfPeak(i)) << i;
    EXPECT_EQ(image.compRecordOfPeak(5), 4u);
    EXPECT_EQ(image.peakArea(5), 202.75);
}

// Record strides come from the header, not the 191 and 57 defaults, so peaks and areas still read
// correctly at 250- and 80-byte strides.
TEST(ChromImage, RecordsWithOtherStridesAreReadWithTheFilesOwnStride) {
    ChromSpec s = ChromSpec::example();
    s.compRecordSize = 250;
    s.peakRecordSize = 80;
    testsupport::TempDir dir;
    ChromBuilder(s).write(dir.file("a.chr"));
    ChromImage image;
    ASSERT_TRUE(image.load(dir.file("a.chr"))) << image.errorString();
    EXPECT_EQ(image.compRecord(0).size(), 250u);
    EXPECT_EQ(image.peakRecord(0).size(), 80u);
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(image.peak(i)->concentration, s.peaks[i].concentration);
        EXPECT_EQ(image.peakArea(i), kExampleAreas[i]) << i;
    }
}

// With peakLast at -1 there are no peaks, so the per-peak extra block is empty despite the flag,
// and the extra records start directly after the groups.
TEST(ChromImage, NoPeaksMeansNoPerPeakExtraBlockEvenWhenFlagged) {
    ChromSpec s = ChromSpec::example();
    s.peaks.clear();  // PeakLast −1
    s.peakExtraPresent = true;
    testsupport::TempDir dir;
    const ChromBuilder builder(s);
    builder.write(dir.file("a.chr"));
    ChromImage image;
    ASSERT_TRUE(image.load(dir.file("a.chr"))) << image.errorString();
    EXPECT_EQ(image.header().peakLast(), -1);
    EXPECT_EQ(image.peakCount(), 0u);
    EXPECT_TRUE(image.peakExtraBlock().empty());
    // The extra records follow the groups directly.
    const auto file = builder.bytes();
    EXPECT_EQ(image.extraBlock(), slice(file, builder.layout().extraOffset, builder.layout().end));
    EXPECT_EQ(image.extraBlock().size(), 3u * 66);
}

// A stored size of 0 falls back to 128 and 66, so the blocks still span 4×128 and 3×66 bytes.
TEST(ChromImage, SizesStoredAsZeroReadAsTheDefaults) {
    ChromSpec s = ChromSpec::example();
    s.peakExtraSize = 0;
    s.extraRecordSize = 0;
    testsupport::TempDir dir;
    const ChromBuilder builder(s);
    builder.write(dir.file("a.chr"));
    ChromImage image;
    ASSERT_TRUE(image.load(dir.file("a.chr"))) << image.errorString();
    EXPECT_EQ(image.header().peakExtraSize(), 128);
    EXPECT_EQ(image.header().extraRecordSize(), 66);
    EXPECT_EQ(image.peakExtraBlock().size(), 4u * 128);
    EXPECT_EQ(image.extraBlock().size(), 3u * 66);
}

// The 777 trailing 0xEE bytes lie past the extra records. The block keeps its 3×66 size, and its
// last byte is not taken from the trailer.
TEST(ChromImage, BytesAfterTheLastBlockAreIgnored) {
    ChromSpec s = ChromSpec::example();
    s.trailer.assign(777, 0xEE);
    testsupport::TempDir dir;
    ChromBuilder(s).write(dir.file("a.chr"));
    ChromImage image;
    ASSERT_TRUE(image.load(dir.file("a.chr"))) << image.errorString();
    EXPECT_EQ(image.extraBlock().size(), 3u * 66);
    EXPECT_NE(image.extraBlock().back(), 0xEE);
}

// Nothing loaded: saveResult succeeds with nothing to write, while replaceRtfBlock fails with
// NotLoaded. A second load fails with AlreadyLoaded. A repeated release is harmless.
TEST(ChromImage, OneFileAtATime) {
    testsupport::TempDir dir;
    ChromBuilder(ChromSpec::example()).write(dir.file("a.chr"));
    ChromBuilder(ChromSpec::olderExample()).write(dir.file("b.chr"));
    ChromImage image;
    EXPECT_TRUE(image.saveResult());  // nothing loaded: nothing to write
    EXPECT_FALSE(image.replaceRtfBlock({}));
    EXPECT_EQ(image.error(), ChromError::NotLoaded);
    ASSERT_TRUE(image.load(dir.file("a.chr")));
    EXPECT_FALSE(image.load(dir.file("b.chr")));
    EXPECT_EQ(image.error(), ChromError::AlreadyLoaded);
    // The refused load left the first file loaded as it was.
    EXPECT_TRUE(image.isLoaded());
    EXPECT_EQ(image.header().version(), 14);
    image.release();
    image.release();
    ASSERT_TRUE(image.load(dir.file("b.chr")));
    EXPECT_EQ(image.header().version(), 13);
}

// Both a missing path and a folder are refused, a missing file with the Open error, and neither
// leaves the image loaded.
TEST(ChromImage, MissingFileIsRefused) {
    testsupport::TempDir dir;
    ChromImage image;
    EXPECT_FALSE(image.load(dir.file("none.chr")));
    EXPECT_EQ(image.error(), ChromError::Open);
    EXPECT_FALSE(image.load(dir.path()));  // a folder is not a chromatogram
    EXPECT_FALSE(image.isLoaded());
}

}  // namespace
