/*
 * Tests base::FixedRecord through its view. It checks little-endian numbers at unaligned offsets,
 * range checks that throw std::out_of_range, and fixed-width text fields that are zero-filled and
 * truncated.
 */
#include "base/ByteRecord.h"

#include <gtest/gtest.h>

using namespace base;

TEST(ByteRecord, LittleEndianAtOddOffsets) {
    FixedRecord<16> r;
    // -2 as a 32-bit value fills bytes 1 to 4 with FE FF FF FF, lowest byte first.
    r.view().writeI32(1, -2);
    r.view().writeI16(5, 0x1234);
    r.view().writeF64(7, 1.5);
    EXPECT_EQ(r.bytes[1], 0xFE);
    EXPECT_EQ(r.bytes[4], 0xFF);
    EXPECT_EQ(r.bytes[5], 0x34);
    EXPECT_EQ(r.bytes[6], 0x12);
    EXPECT_EQ(r.view().readI32(1), -2);
    EXPECT_EQ(r.view().readF64(7), 1.5);
    EXPECT_EQ(r.bytes[13], 0xF8);  // 1.5 = 0x3FF8000000000000
    EXPECT_EQ(r.bytes[14], 0x3F);
}

TEST(ByteRecord, AccessOutsideTheRecordThrows) {
    FixedRecord<8> r;
    EXPECT_THROW(r.view().readI32(5), std::out_of_range);
    EXPECT_THROW(r.view().writeF64(1, 0), std::out_of_range);
    EXPECT_THROW(r.view().readText(4, 5), std::out_of_range);
    // A four-byte read at offset 4 ends exactly at byte 7, the last byte of the record.
    EXPECT_NO_THROW(r.view().readI32(4));
}

TEST(ByteRecord, TextFields) {
    FixedRecord<12> r;
    r.bytes.fill(0xAA);
    EXPECT_TRUE(r.view().writeText(1, 6, "Азот"));
    EXPECT_EQ(r.bytes[0], 0xAA);
    // The four letters take bytes 1 to 4, one byte each, so the zero lands at byte 5.
    EXPECT_EQ(r.bytes[1], 0xC0);
    EXPECT_EQ(r.bytes[5], 0);
    EXPECT_EQ(r.bytes[6], 0);  // the field is zero-filled to its width
    EXPECT_EQ(r.bytes[7], 0xAA);
    EXPECT_EQ(r.view().readText(1, 6), "Азот");

    // a text holds at most width-1 bytes
    EXPECT_FALSE(r.view().writeText(1, 6, "Кислород"));
    // Width 6 leaves room for five letters plus the terminating zero at byte 6.
    EXPECT_EQ(r.view().readText(1, 6), "Кисло");
    EXPECT_EQ(r.bytes[6], 0);

    // an unterminated field is read only to its width
    for (int i = 0; i < 12; ++i)
        r.bytes[i] = 'x';
    EXPECT_EQ(r.view().readText(2, 4), "xxxx");
}
