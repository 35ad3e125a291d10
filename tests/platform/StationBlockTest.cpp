/*
 * Tests StationBlock, a view over a station block opened by name. Opening succeeds only when the
 * block is at least kMinimumSize bytes, which the cases put at 35224. Accessors read and write
 * fields at fixed offsets, arranged as slots indexed by instrument and, for file names, by
 * instrument times six plus file. StationBlockFixture creates a block of a chosen size and exposes
 * its raw bytes, so each test can plant values and compare the whole buffer. Texts are stored as
 * CP1251, zero-filled to their width. Writing a text too long for its field cuts it to width minus
 * one and returns false. Out-of-range indices throw std::out_of_range.
 */
#include "platform/StationBlock.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/Cp1251.h"
#include "tests/support/StationBlockFixture.h"

using platform::StationBlock;
using testsupport::StationBlockFixture;

TEST(StationBlock, AbsentOrShortBlocksAreNotUsed) {
    struct Case {
        std::size_t size;
        bool used;
    } cases[] = {{0, false}, {1, false}, {35223, false}, {35224, true}, {40000, true}};
    for (const Case& c : cases) {
        StationBlockFixture station(c.size);
        StationBlock block;
        EXPECT_EQ(block.open(station.name()), c.used) << c.size;
        EXPECT_EQ(block.isOpen(), c.used) << c.size;
        if (c.used) {
            EXPECT_EQ(block.size(), c.size);
        }
    }
}

TEST(StationBlock, ReadsTheStationsFieldsAtTheirOffsets) {
    StationBlockFixture station(StationBlock::kMinimumSize);
    const base::ByteView raw = station.bytes();
    raw.writeI32(0, 5);
    raw.writeI32(4, 7);
    // File-name slots are 260 bytes wide starting at 8048, so slot 3 starts at 8048 + 780 = 8828.
    raw.writeRawText(8048 + 3 * 260, 260, base::toCp1251("/хром/Проба 1.chr3"));
    // One-byte flags start at 35152 and doubles at 35160, both indexed by instrument. Slot 6 is at
    // 35158 and at 35160 + 48 = 35208.
    raw.writeU8(35152 + 6, 1);
    raw.writeF64(35160 + 6 * 8, 44197.5);

    StationBlock block;
    ASSERT_TRUE(block.open(station.name()));
    EXPECT_EQ(block.StationInstrument(), 5);
    EXPECT_EQ(block.StationInstrumentCount(), 7);
    EXPECT_EQ(block.currentFileName(3), "/хром/Проба 1.chr3");
    EXPECT_EQ(block.currentFileNameRaw(3), base::toCp1251("/хром/Проба 1.chr3"));
    // A slot left as zeros reads as an empty name.
    EXPECT_EQ(block.currentFileName(2), "");
    EXPECT_EQ(block.EarliestTimeSet(6), 1);
    EXPECT_EQ(block.EarliestTimeSet(5), 0);
    EXPECT_EQ(block.EarliestTime(6), 44197.5);
}

TEST(StationBlock, WritesOnlyTheOutcomeFieldsOfTheGivenInstrument) {
    StationBlockFixture station(StationBlock::kMinimumSize + 16);
    const base::ByteView raw = station.bytes();
    // Filling every byte with 0xAA makes any write outside the expected fields show up as a
    // mismatch in the full comparison.
    raw.fill(0, raw.size(), 0xAA);  // the station's own bytes must survive
    std::vector<std::uint8_t> expected(raw.data(), raw.data() + raw.size());
    auto expect = [&](std::size_t off, std::initializer_list<std::uint8_t> bytes) {
        std::copy(bytes.begin(), bytes.end(), expected.begin() + static_cast<std::ptrdiff_t>(off));
    };
    // A text write clears its whole slot before copying, so none of the old 0xAA bytes survive
    // after the text.
    auto expectText = [&](std::size_t off, std::size_t width, const std::string& cp1251) {
        std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>(off), width, 0);
        std::copy(cp1251.begin(), cp1251.end(), expected.begin() + static_cast<std::ptrdiff_t>(off));
    };

    StationBlock block;
    ASSERT_TRUE(block.open(station.name()));
    const int i = 2;
    // The done flags are one byte each at offset 8, so instrument 2 is at 10.
    block.setDoneFlag(i, 1);
    expect(8 + 2, {1});
    block.setStateCode(i, -3);
    // The state codes are int32 at 16 + 4i = 24. The value -3 is stored little-endian in two's
    // complement as FD FF FF FF.
    expect(16 + 2 * 4, {0xFD, 0xFF, 0xFF, 0xFF});
    EXPECT_TRUE(block.setResultText(i, "Ошибка"));
    // The result texts are 1000-byte slots from offset 48, so instrument 2 starts at 2048.
    expectText(48 + 2 * 1000, 1000, base::toCp1251("Ошибка"));
    block.setCurrentFileUsed(i, 1);
    expect(10128 + 2, {1});
    block.setNameChanged(i, 1, 1);
    // The name-changed flags are six per instrument: index 2*6 + 1 = 13 puts the byte at 10157.
    expect(10144 + 2 * 6 + 1, {1});
    EXPECT_TRUE(block.setInputFileName(i, 1, "/data/A.chr3"));
    // The input names use 260-byte slots from 10192, so slot 13 starts at 10192 + 3380 = 13572.
    // The output names use the same layout from 22672, so slot 13 starts at 26052.
    expectText(10192 + (2 * 6 + 1) * 260, 260, "/data/A.chr3");
    EXPECT_TRUE(block.setOutputFileName(i, 1, "/data/A.chr"));
    expectText(22672 + (2 * 6 + 1) * 260, 260, "/data/A.chr");

    // Comparing the whole buffer proves that no other byte changed, including the 16 bytes past
    // the minimum size.
    EXPECT_EQ(std::vector<std::uint8_t>(raw.data(), raw.data() + raw.size()), expected);
    EXPECT_EQ(block.ResultText(i), "Ошибка");
    EXPECT_EQ(block.inputFileName(i, 1), "/data/A.chr3");
    EXPECT_EQ(block.outputFileName(i, 1), "/data/A.chr");
    EXPECT_EQ(block.NameChanged(i, 1), 1);
    EXPECT_EQ(block.stateCode(i), -3);
}

TEST(StationBlock, TextsAreCutToTheirFieldAndIndicesAreBounded) {
    StationBlockFixture station(StationBlock::kMinimumSize);
    StationBlock block;
    ASSERT_TRUE(block.open(station.name()));

    // 1500 characters overflow the 1000-byte slot. 999 are kept and the last byte is a terminator,
    // so the call returns false.
    EXPECT_FALSE(block.setResultText(7, std::string(1500, 'x')));
    EXPECT_EQ(block.ResultText(7), std::string(999, 'x'));
    // The terminator sits at 48 + 7000 + 999 = 8047, and 8048 is where the file-name slots begin.
    EXPECT_EQ(station.bytes().readU8(48 + 7 * 1000 + 999), 0);
    EXPECT_EQ(station.bytes().readU8(8048), 0) << "the next field is untouched";

    EXPECT_FALSE(block.setOutputFileName(7, 5, std::string(300, 'p')));
    EXPECT_EQ(block.outputFileName(7, 5), std::string(259, 'p'));

    // Instrument indices run from 0 to 7 and file indices from 0 to 5. Anything outside those
    // ranges throws.
    for (int bad : {-1, 8, 1000}) {
        EXPECT_THROW(block.setDoneFlag(bad, 1), std::out_of_range);
        EXPECT_THROW(block.stateCode(bad), std::out_of_range);
        EXPECT_THROW(block.EarliestTime(bad), std::out_of_range);
        EXPECT_THROW(block.setInputFileName(bad, 0, "x"), std::out_of_range);
    }
    for (int bad : {-1, 6}) {
        EXPECT_THROW(block.setNameChanged(0, bad, 1), std::out_of_range);
        EXPECT_THROW(block.outputFileName(0, bad), std::out_of_range);
    }
}
