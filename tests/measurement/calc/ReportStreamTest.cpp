// The report streams hold one block and exactly its rows.

#include "measurement/core/calc/ReportStream.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace measurement;

namespace {

// A Measurement block alone is 2037 bytes, and each row adds 132. validate returns a non-empty
// message while the block's RowCount differs from the number of rows present.
TEST(ReportStream, HoldsTheBlockThenExactlyItsRows) {
    ReportStream s(ControlKind::Measurement);
    INFORM_REPORT_CALC block;
    block.RowCount = 0;
    s.writeBlock(block);
    EXPECT_EQ(s.bytes().size(), 2037u);  // no entry: the block alone
    EXPECT_EQ(s.validate(), "");

    block.RowCount = 2;
    s.writeBlock(block);
    // Rewriting the block with RowCount 2 announces rows that are not there yet. Two appended rows
    // make it valid.
    EXPECT_NE(s.validate(), "");  // rows announced but not there
    INFORM_CALC_ROW row;
    row.CompName = "Неон";
    s.appendRow(row);
    row.CompName = "Азот";
    s.appendRow(row);
    EXPECT_EQ(s.validate(), "");
    EXPECT_EQ(s.bytes().size(), 2037u + 2 * 132);
    // Byte 2037 + 132 starts the second row, whose name is stored in Windows-1251.
    EXPECT_EQ(s.bytes()[2037 + 132], 0xC0);  // "А" of the second row

    row.ExpandError = "±20";
    s.writeRow(1, row);
    INFORM_CALC_ROW back;
    ASSERT_TRUE(s.readRow(1, back));
    EXPECT_EQ(back.ExpandError, "±20");
    // Past the last row, readRow returns false and writeRow throws out_of_range, so writing a row
    // never grows the stream.
    EXPECT_FALSE(s.readRow(2, back));
    EXPECT_THROW(s.writeRow(2, row), std::out_of_range);

    ReportStream tab(ControlKind::Measurement);
    tab.assign(s);
    EXPECT_EQ(tab.bytes(), s.bytes());
    ReportStream other(ControlKind::Calibration);
    // Copying from, or writing a block of, another control kind throws logic_error.
    EXPECT_THROW(other.assign(s), std::logic_error);
    EXPECT_THROW(other.writeBlock(block), std::logic_error);
}

TEST(ReportStream, ReceivedBytesAreBoundedByTheirRowCount) {
    struct Case {
        const char* what;
        std::int32_t rowCount;
        std::size_t rows;
        bool accepted;
    };
    const Case cases[] = {
        {.what = "whole report", .rowCount = 3, .rows = 3, .accepted = true},
        {.what = "no rows", .rowCount = 0, .rows = 0, .accepted = true},
        {.what = "twenty rows", .rowCount = 20, .rows = 20, .accepted = true},
        {.what = "row missing", .rowCount = 3, .rows = 2, .accepted = false},
        {.what = "row too many", .rowCount = 3, .rows = 4, .accepted = false},
        {.what = "negative count", .rowCount = -1, .rows = 0, .accepted = false},
        {.what = "count past the arrays", .rowCount = 21, .rows = 21, .accepted = false},
        {.what = "huge count", .rowCount = 0x7fffffff, .rows = 1, .accepted = false},
    };
    // The row count is written at byte 1325 of an Accuracy block. Bytes are accepted only when
    // that count is 0 to 20 and exactly that many 132-byte rows follow. A refusal fills why and
    // leaves the stream empty.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes(2336 + c.rows * 132, 0);
        std::memcpy(bytes.data() + 1325, &c.rowCount, 4);
        ReportStream s(ControlKind::Accuracy);
        std::string why;
        EXPECT_EQ(s.assignBytes(bytes, &why), c.accepted) << c.what;
        EXPECT_EQ(why.empty(), c.accepted) << c.what;
        EXPECT_EQ(s.empty(), !c.accepted) << c.what;
    }
    ReportStream s(ControlKind::Calibration);
    std::vector<std::uint8_t> tooShort(100, 0);
    // Bytes too short for a block are refused, and readBlock on the still empty stream returns
    // false.
    EXPECT_FALSE(s.assignBytes(tooShort));
    INFORM_REPORT_GRAD block;
    EXPECT_FALSE(s.readBlock(block));
}

}  // namespace
