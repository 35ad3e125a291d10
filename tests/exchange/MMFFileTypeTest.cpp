/*
 * Pins the numbering of TMMFFileType, one kind per value from 0 to 20, and checks each kind's name
 * and base mapping name from a table looped over by value. It also checks how mmfMappingName
 * builds mapping names from a kind and a handle. Some kinds share a base name, such as mmf_PACKET
 * with mmf_PROTOCOL and mmf_CHROM_SINGLE with mmf_CHROM, so their mappings for one handle share a
 * name.
 */
#include "exchange/MMFFileType.h"

#include <gtest/gtest.h>

using namespace exchange;

TEST(MMFFileType, KindsKeepTheirValuesAndNames) {
    struct Row {
        int value;
        const char* kind;
        const char* base;
    };
    const Row rows[] = {
        {0, "mmf_NONE", ""},
        {1, "mmf_CHROM", "VentrixChrFile"},
        {2, "mmf_METHOD", "VentrixMethodFile"},
        {3, "mmf_STATIST", "VentrixStatistFile"},
        {4, "mmf_NOISE", "VentrixNoiseFile"},
        {5, "mmf_RTL", "VentrixRTLFile"},
        {6, "mmf_GRAD", "VentrixGradFile"},
        {7, "mmf_PROTOCOL", "VentrixProtocolFile"},
        {8, "mmf_CONFIG", "VentrixConfigFile"},
        {9, "mmf_BITMAP", "VentrixBitmapFile"},
        {10, "mmf_PRINTINFO", "VentrixPrintInfoFile"},
        {11, "mmf_BITMAPGRAD_COMPS", "VentrixGradBitmapFile"},
        {12, "mmf_BITMAPGRAD_GROUPS", "VentrixGradBitmapFile2"},
        {13, "mmf_BITMAP_RTL", "VentrixBitmapRTL"},
        {14, "mmf_PACKET", "VentrixProtocolFile"},
        {15, "mmf_SHOD", "VentrixShodFile"},
        {16, "mmf_PEAK", "VentrixPeakFile"},
        {17, "mmf_GROUPPRINT", "VentrixGroupPrintFile"},
        {18, "mmf_CHROM_SINGLE", "VentrixChrFile"},
        {19, "mmf_PRINTER_DATA", "VentrixPrinterData"},
        {20, "mmf_PASPORT_PROBE", "VentrixPasportProbeFile"},
    };
    // The enum must stay one byte wide.
    static_assert(sizeof(TMMFFileType) == 1);
    // A kind added without a row fails here, before the loop can pass on a partial table.
    ASSERT_EQ(std::size(rows), static_cast<std::size_t>(kMMFFileTypeCount));
    for (const Row& r : rows) {
        const auto kind = static_cast<TMMFFileType>(r.value);
        EXPECT_EQ(mmfKindName(kind), r.kind);
        EXPECT_EQ(mmfBaseName(kind), r.base);
    }
    EXPECT_EQ(mmf_PROTOCOL, 7);
    EXPECT_EQ(mmf_CONFIG, 8);
    EXPECT_EQ(mmf_PRINTER_DATA, 19);
    EXPECT_EQ(ZorvPrintLockMutexName, "ZorvPrintLockMutex");
    // The first value past the last kind gets an empty name.
    EXPECT_TRUE(mmfKindName(static_cast<TMMFFileType>(21)).empty());
}

TEST(MMFFileType, MappingNamesEndInTheHandleNumber) {
    EXPECT_EQ(mmfMappingName(mmf_CONFIG, 1312), "VentrixConfigFile1312");
    // The largest 32-bit handle is printed in full as an unsigned decimal.
    EXPECT_EQ(mmfMappingName(mmf_PRINTER_DATA, 4294967295u), "VentrixPrinterData4294967295");
    // Handle 0 adds no digits to the base name.
    EXPECT_EQ(mmfMappingName(mmf_PROTOCOL, 0), "VentrixProtocolFile");  // no handle: the bare name
    // mmf_NONE has an empty base, so the handle is not appended either.
    EXPECT_EQ(mmfMappingName(mmf_NONE, 1312), "");
    // Kinds that share a base name produce the very same mapping name for one handle.
    EXPECT_EQ(mmfMappingName(mmf_PACKET, 77), mmfMappingName(mmf_PROTOCOL, 77));
    EXPECT_EQ(mmfMappingName(mmf_CHROM_SINGLE, 77), mmfMappingName(mmf_CHROM, 77));
}
