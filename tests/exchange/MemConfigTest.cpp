/*
 * Pins the byte layout of TMemConfig, the 380-byte control record. The first test fills every
 * field of a zeroed record with a distinct value and compares its raw bytes with a buffer written
 * by hand through ByteView at the listed offsets. The second checks that memConfigSizeField and
 * memConfigReadyField point each kind at the same offsets, or return null where a kind has no such
 * field. Together the tests tie field names, offsets and kinds to one another.
 */
#include "exchange/MemConfig.h"

#include <gtest/gtest.h>
#include <cstring>
#include <vector>

#include "base/ByteRecord.h"

using namespace exchange;

// Every field gets a value of its own; the expected bytes are laid out by hand at the
// offsets of the control record's table.
TEST(MemConfig, FieldsLieAtTheRecordsOffsets) {
    struct SizeAt {
        std::size_t off;
        std::int32_t value;
    };
    // Twenty 32-bit sizes; the gaps between them, such as 32 to 39, hold the one-byte flags.
    const std::vector<SizeAt> sizes = {
        {0, 1001},  {4, 1002},  {8, 1003},   {12, 1004},  {16, 1005},  {20, 1006},  {24, 1007},
        {28, 1008}, {40, 1009}, {48, 1010},  {56, 1011},  {60, 1012},  {68, 1013},  {76, 1014},
        {84, 1015}, {92, 1016}, {100, 1017}, {104, 1018}, {368, 1019}, {376, 1020},
    };
    // Flag i gets 0x40 + i, so two fields swapped in the layout would show up as differing bytes.
    const std::vector<std::size_t> flags = {32, 33, 34, 35, 36, 37, 38, 44, 52, 64, 65, 72, 80, 88, 96, 108, 372, 373};

    // Bytes not written stay zero, so padding and unused space must also be zero in the record.
    std::vector<std::uint8_t> expected(380, 0);
    base::ByteView v(expected);
    for (const auto& s : sizes)
        v.writeI32(s.off, s.value);
    for (std::size_t i = 0; i < flags.size(); ++i)
        v.writeU8(flags[i], static_cast<std::uint8_t>(0x40 + i));
    // The name field runs from 109 for 259 bytes, ending at 368, where PrinterDataFileSize begins.
    v.writeRawText(109, 259, "C:\\chrom.chr");

    TMemConfig c;
    // Zeroing first makes padding and the unused tail of the name field deterministic for the byte
    // comparison.
    std::memset(&c, 0, sizeof c);
    c.MethodFileSize = 1001;
    c.ChromFileSize = 1002;
    c.BitmapFileSize = 1003;
    c.NoiseFileSize = 1004;
    c.StatistFileSize = 1005;
    c.PrintInfoFileSize = 1006;
    c.RTLFileSize = 1007;
    c.GradFileSize = 1008;
    c.GradBitmapsFileSize = 1009;
    c.ProtocolSize = 1010;
    c.ProtocolType = 1011;
    c.GradBitmapsFileSize2 = 1012;
    c.RTLBitmapsFileSize = 1013;
    c.PacketFileSize = 1014;
    c.ShodFileSize = 1015;
    c.PeakFileSize = 1016;
    c.GroupPrintFileSize = 1017;
    c.ChromSingleFileSize = 1018;
    c.PrinterDataFileSize = 1019;
    c.PasportProbeFileSize = 1020;
    // The order must match the flags offsets one for one, because both loops index them with the
    // same i.
    std::uint8_t* const flagFields[] = {
        &c.NoiseReady,       &c.StatistReady,     &c.MethodReady,      &c.ChromReady,    &c.BitmapReady,
        &c.RTLReady,         &c.GradReady,        &c.GradBitmapsReady, &c.ProtocolReady, &c.GradBitmapsReady2,
        &c.RTLBitmapsReady,  &c.PacketReady,      &c.ShodReady,        &c.PeakReady,     &c.GroupPrintReady,
        &c.ChromSingleReady, &c.PrinterDataReady, &c.PasportProbeReady};
    for (std::size_t i = 0; i < flags.size(); ++i)
        *flagFields[i] = static_cast<std::uint8_t>(0x40 + i);
    // Only the 12 characters are copied; the zeroed tail already holds the terminator.
    std::memcpy(c.ChromSingleDiskFileName, "C:\\chrom.chr", 12);

    std::vector<std::uint8_t> actual(sizeof c);
    std::memcpy(actual.data(), &c, sizeof c);
    // Vector equality also compares lengths, so this fails if sizeof(TMemConfig) is not 380.
    EXPECT_EQ(actual, expected);
}

// Which size and flag belong to which kind, as the kinds table gives them.
TEST(MemConfig, EachKindHasItsOwnSizeAndFlag) {
    struct Row {
        TMMFFileType kind;
        int sizeOffset;   // -1: none
        int readyOffset;  // -1: none
    };
    // mmf_CONFIG has neither field because it is the record itself, and mmf_PRINTINFO has a size
    // but no flag. Flag offsets do not follow size order; for example mmf_BITMAP_RTL has its size
    // at 68 but its flag at 65.
    const Row rows[] = {
        {.kind = mmf_NONE, .sizeOffset = -1, .readyOffset = -1},
        {.kind = mmf_CHROM, .sizeOffset = 4, .readyOffset = 35},
        {.kind = mmf_METHOD, .sizeOffset = 0, .readyOffset = 34},
        {.kind = mmf_STATIST, .sizeOffset = 16, .readyOffset = 33},
        {.kind = mmf_NOISE, .sizeOffset = 12, .readyOffset = 32},
        {.kind = mmf_RTL, .sizeOffset = 24, .readyOffset = 37},
        {.kind = mmf_GRAD, .sizeOffset = 28, .readyOffset = 38},
        {.kind = mmf_PROTOCOL, .sizeOffset = 48, .readyOffset = 52},
        {.kind = mmf_CONFIG, .sizeOffset = -1, .readyOffset = -1},
        {.kind = mmf_BITMAP, .sizeOffset = 8, .readyOffset = 36},
        {.kind = mmf_PRINTINFO, .sizeOffset = 20, .readyOffset = -1},
        {.kind = mmf_BITMAPGRAD_COMPS, .sizeOffset = 40, .readyOffset = 44},
        {.kind = mmf_BITMAPGRAD_GROUPS, .sizeOffset = 60, .readyOffset = 64},
        {.kind = mmf_BITMAP_RTL, .sizeOffset = 68, .readyOffset = 65},
        {.kind = mmf_PACKET, .sizeOffset = 76, .readyOffset = 72},
        {.kind = mmf_SHOD, .sizeOffset = 84, .readyOffset = 80},
        {.kind = mmf_PEAK, .sizeOffset = 92, .readyOffset = 88},
        {.kind = mmf_GROUPPRINT, .sizeOffset = 100, .readyOffset = 96},
        {.kind = mmf_CHROM_SINGLE, .sizeOffset = 104, .readyOffset = 108},
        {.kind = mmf_PRINTER_DATA, .sizeOffset = 368, .readyOffset = 372},
        {.kind = mmf_PASPORT_PROBE, .sizeOffset = 376, .readyOffset = 373},
    };
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kMMFFileTypeCount));
    // Only the addresses of fields matter here, not their values.
    TMemConfig c{};
    const auto* base = reinterpret_cast<const std::uint8_t*>(&c);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(mmfKindName(r.kind)));
        const auto* size = memConfigSizeField(c, r.kind);
        const auto* ready = memConfigReadyField(c, r.kind);
        // The distance from the record's start is the byte offset; mmf_CHROM's size pointer lands
        // 4 bytes in.
        EXPECT_EQ(size ? reinterpret_cast<const std::uint8_t*>(size) - base : -1, r.sizeOffset);
        EXPECT_EQ(ready ? ready - base : -1, r.readyOffset);
    }
}
