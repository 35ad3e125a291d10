// Truncated, oversized and lying chromatograms are refused whole: a clear error,
// nothing loaded, the file untouched, and the slot free for the next file.

#include <gtest/gtest.h>
#include <functional>
#include <limits>

#include "base/ByteRecord.h"
#include "measurement/core/files/ChromImage.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/TempDir.h"

using measurement::ChromError;
using measurement::ChromImage;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;
namespace off = testsupport::chromoff;

namespace {

using Bytes = std::vector<std::uint8_t>;
// Largest 32-bit field value. Counts and sizes set to it, or to one less, make any size computed
// from them overflow 32 bits, so the load must bound each field before it does arithmetic with it.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// One malformed file. The name shows in test names and failure output, mutate edits the builder's
// good bytes, and expected is the error the load must report.
struct LyingCase {
    const char* name;
    std::function<void(Bytes&)> mutate;
    ChromError expected;
};

// gtest calls PrintTo to print a parameter; without it, a case holding a std::function would print
// as a raw byte dump.
void PrintTo(const LyingCase& c, std::ostream* os) { *os << c.name; }

// Offset and value are captured by copy, so the edit can run after the helper returns; it writes
// through a ByteView over the vector's own bytes.
std::function<void(Bytes&)> setI32(std::size_t offset, std::int32_t value) {
    return [=](Bytes& b) { base::ByteView(b).writeI32(offset, value); };
}

std::function<void(Bytes&)> setU8(std::size_t offset, std::uint8_t value) {
    return [=](Bytes& b) { base::ByteView(b).writeU8(offset, value); };
}

// Cuts to an absolute length, so cutTo(0) leaves an empty file and cutTo(99) leaves 99 bytes.
std::function<void(Bytes&)> cutTo(std::size_t size) {
    return [=](Bytes& b) { b.resize(size); };
}

// Cuts relative to the end: cutBy(1) drops the last byte, so the final block ends one byte short.
std::function<void(Bytes&)> cutBy(std::size_t n) {
    return [=](Bytes& b) { b.resize(b.size() - n); };
}

// Every channel used with the largest count and record size the fields can hold: the
// block size overflows 64 bits unless it is bounded before it is multiplied.
void overflowingComponents(Bytes& b) {
    // The view is const but the bytes it covers are not, so the writes land in b.
    const base::ByteView h(b);
    // Worked number: ten channels each claiming about 2^31 components, times a record size of
    // about 2^31, is about 10 × 2^62 ≈ 4.6e19 bytes, beyond 2^64 ≈ 1.8e19.
    for (std::size_t c = 0; c < 10; ++c) {
        h.writeU8(off::ChannelUsed + c, 1);
        h.writeI32(off::ChannelCompLast + 4 * c, kMax - 1);
    }
    h.writeI32(off::CompRecordSize, kMax);
}

class ChromLyingFile : public ::testing::TestWithParam<LyingCase> {};

// Each case edits a good file and loads it. The load must fail with the expected error and leave
// nothing behind. Saving must then write nothing, and the same image must still load a good file
// afterwards.
TEST_P(ChromLyingFile, IsRefusedCleanly) {
    const LyingCase& c = GetParam();
    testsupport::TempDir dir;
    Bytes bytes = ChromBuilder(ChromSpec::example()).bytes();
    c.mutate(bytes);
    const std::string path = dir.file("lie.chr");
    chromtest::writeFile(path, bytes);

    ChromImage image;
    EXPECT_FALSE(image.load(path));
    EXPECT_EQ(image.error(), c.expected) << image.errorString();
    EXPECT_FALSE(image.errorString().empty());
    EXPECT_FALSE(image.isLoaded());
    EXPECT_TRUE(image.methodBlock().empty());
    EXPECT_EQ(image.peakCount(), 0u);
    EXPECT_EQ(image.compRecordCount(), 0u);
    EXPECT_EQ(image.header().version(), 0);
    // With nothing loaded, saveResult reports success. The byte comparison on the next line proves
    // that the file was not touched.
    EXPECT_TRUE(image.saveResult());  // nothing loaded: nothing written
    EXPECT_EQ(chromtest::readFile(path), bytes);

    // The same image object is reused, so a failed load must not leave it half-filled or holding
    // the slot.
    ChromBuilder(ChromSpec::example()).write(dir.file("good.chr"));
    EXPECT_TRUE(image.load(dir.file("good.chr"))) << image.errorString();
}

// The name generator turns each case's name into its test name, so the names must be unique and
// valid as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChromLyingFile,
    ::testing::Values(LyingCase{"Empty", cutTo(0), ChromError::TooShort},
                      LyingCase{"Only99Bytes", cutTo(99), ChromError::TooShort},
                      LyingCase{"Version15", setU8(off::Version, 15), ChromError::Version},
                      LyingCase{"Version255", setU8(off::Version, 255), ChromError::Version},
                      LyingCase{"CutInsideHeader", cutTo(5000), ChromError::HeaderSize},
                      LyingCase{"HeaderSizeBelowFixedPart", setI32(off::HeaderSize, 50), ChromError::HeaderSize},
                      LyingCase{"HeaderSizeNegative", setI32(off::HeaderSize, -1), ChromError::HeaderSize},
                      LyingCase{"HeaderSizeBeyondFile", setI32(off::HeaderSize, kMax), ChromError::HeaderSize},
                      LyingCase{"CutInsideLastBlock", cutBy(1), ChromError::BeyondFile},
                      LyingCase{"CutInsideMethodBlock", cutTo(12126 + 400 + 100), ChromError::BeyondFile},
                      LyingCase{"PointCountNegative", setI32(off::PointCount, -1), ChromError::BadSize},
                      LyingCase{"PointCountHuge", setI32(off::PointCount, kMax), ChromError::BeyondFile},
                      LyingCase{"MethodBlockNegative", setI32(off::MethodBlockSize, -300), ChromError::BadSize},
                      LyingCase{"MethodBlockHuge", setI32(off::MethodBlockSize, kMax), ChromError::BeyondFile},
                      LyingCase{"RtfSizeNegative", setI32(off::RtfSize, -5), ChromError::BadSize},
                      LyingCase{"RtfSizeHuge", setI32(off::RtfSize, kMax), ChromError::BeyondFile},
                      LyingCase{"ComponentCountOverflows", overflowingComponents, ChromError::BeyondFile},
                      LyingCase{"ComponentCountHuge", setI32(off::ChannelCompLast, 100000), ChromError::BeyondFile},
                      LyingCase{"CompRecordSizeNegative", setI32(off::CompRecordSize, -191), ChromError::BadSize},
                      LyingCase{"CompRecordTooSmallForArea", setI32(off::CompRecordSize, 61), ChromError::BadSize},
                      LyingCase{"PeakLastHuge", setI32(off::PeakLast, kMax - 1), ChromError::BeyondFile},
                      LyingCase{"PeakRecordSizeZero", setI32(off::PeakRecordSize, 0), ChromError::BadSize},
                      LyingCase{"PeakRecordTooSmallForFields", setI32(off::PeakRecordSize, 48), ChromError::BadSize},
                      LyingCase{"GroupLastHuge", setI32(off::GroupLast, kMax - 1), ChromError::BeyondFile},
                      LyingCase{"GroupRecordSizeNegative", setI32(off::GroupRecordSize, -64), ChromError::BadSize},
                      LyingCase{"PeakExtraSizeNegative", setI32(off::PeakExtraSize, -128), ChromError::BadSize},
                      LyingCase{"PeakExtraSizeHuge", setI32(off::PeakExtraSize, kMax), ChromError::BeyondFile},
                      LyingCase{"ExtraCountNegative", setI32(off::ExtraRecordCount, -3), ChromError::BadSize},
                      LyingCase{"ExtraCountHuge", setI32(off::ExtraRecordCount, kMax), ChromError::BeyondFile},
                      LyingCase{"ExtraRecordSizeNegative", setI32(off::ExtraRecordSize, -66), ChromError::BadSize}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

// The acquisition station never writes blocks this large: a sparse file that claims a
// 300 MB method block is refused before anything is allocated.
TEST(ChromLyingFile, OversizedBlocksAreRefusedBeforeAllocation) {
    testsupport::TempDir dir;
    const std::string path = dir.file("big.chr");
    ChromSpec spec = ChromSpec::example();
    spec.methodBlock.clear();
    const ChromBuilder builder(spec);
    Bytes bytes = builder.bytes();
    // 300 << 20 = 314,572,800 bytes, which still fits in int32, so the claim is a valid positive
    // size.
    const std::int32_t claimed = 300 << 20;
    base::ByteView(bytes).writeI32(off::MethodBlockSize, claimed);
    chromtest::writeFile(path, bytes);
    platform::FileHandle f;
    ASSERT_TRUE(f.open(path, platform::FileHandle::Mode::ReadWrite));
    // The file is extended sparsely to the full claimed length. The method block then really fits
    // in the file, so the refusal can come only from the size bound (TooLarge) and not from
    // BeyondFile.
    ASSERT_TRUE(f.truncate(static_cast<std::int64_t>(bytes.size()) + claimed));
    f.close();

    // The load must fail before it allocates room for the claimed 300 MB block.
    ChromImage image;
    EXPECT_FALSE(image.load(path));
    EXPECT_EQ(image.error(), ChromError::TooLarge);
}

// A peak that names a record past the block, read through every accessor.
TEST(ChromLyingFile, PeaksPointingAnywhereNeverReadPastTheRecords) {
    ChromSpec spec = ChromSpec::example();
    // Indices cover both int32 extremes, small values and -1. Channels include values past the ten
    // channels the header describes.
    for (const std::int32_t index : {kMax, std::numeric_limits<std::int32_t>::min(), 5, 3, -1}) {
        for (const std::uint8_t channel : {0, 1, 2, 9, 200, 255})
            spec.peaks.push_back({1.0, channel, index, index});
    }
    testsupport::TempDir dir;
    ChromBuilder(spec).write(dir.file("a.chr"));
    ChromImage image;
    ASSERT_TRUE(image.load(dir.file("a.chr"))) << image.errorString();
    // The check starts at index 4, so it leaves out the first four peaks and tests the added ones.
    for (std::size_t i = 4; i < image.peakCount(); ++i) {
        EXPECT_FALSE(image.peakArea(i)) << i;
        // Each added peak got the same value for both index fields, so the accessor must still
        // report them equal.
        EXPECT_EQ(image.peak(i)->methodComp, image.peak(i)->compIndex);
    }
    // Counts changed in memory after the load do not widen what may be read.
    image.header().view().writeI32(measurement::ChromHeader::kChannelCompLast + 8, kMax - 1);
    for (std::size_t i = 4; i < image.peakCount(); ++i)
        EXPECT_FALSE(image.peakArea(i)) << i;
    // An out-of-range component index and a peak index one past the end both yield no value.
    EXPECT_FALSE(image.compArea(5));
    EXPECT_FALSE(image.peakArea(image.peakCount()));
}

}  // namespace
