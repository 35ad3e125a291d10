/*
 * Checks how describePrinter turns a PrinterSetup into a PrinterDescription, and how
 * buildPrinterData packs that description into the exchange printer record. The table test sets
 * the current printer's paper, orientation, copies and duplex. It then reads back the device-mode
 * values the description carries, indexed by the DevModeValue enumeration. The last test reads the
 * serialized record bytes at fixed offsets instead of through the record's fields.
 */
#include "measurement/core/reports/PrinterSetup.h"

#include <gtest/gtest.h>

using namespace measurement;
namespace dm = exchange::devmode;
using V = exchange::INFORM_PRINTER_DATA::DevModeValue;

namespace {

// Reads one device-mode slot of the description; the enumerator's numeric value is used as the
// index into dm.
std::int16_t value(const PrinterDescription& d, V v) { return d.dm[static_cast<std::size_t>(v)]; }

}  // namespace

TEST(PrinterSetup, NoPrinterDescribesNothing) {
    PrinterSetup s;
    s.printerCount = 0;
    // With zero printers the description has no printer, so the record gets the no-printer index
    // and no device-mode field is flagged.
    const PrinterDescription d = describePrinter(s);
    EXPECT_FALSE(d.anyPrinter);
    EXPECT_EQ(buildPrinterData(d, false).PrinterIndex, exchange::kNoPrinterIndex);
    EXPECT_EQ(d.dmFields, 0u);
}

TEST(PrinterSetup, DevModeValuesOfTheCurrentPrinter) {
    const struct {
        const char* what;
        PaperKind paper;
        double width, length;
        bool landscape;
        int copies;
        DuplexKind duplex;
        // Expected device-mode values as describePrinter writes them: paper code, width and length
        // in tenths of a millimetre, orientation, copies and duplex.
        std::int16_t paperCode, tenthsWide, tenthsLong, orientation, copiesOut, duplexOut;
    } cases[] = {
        {.what = "A4 portrait",
         .paper = PaperKind::A4,
         .width = 210,
         .length = 297,
         .landscape = false,
         .copies = 1,
         .duplex = DuplexKind::None,
         .paperCode = 9,
         .tenthsWide = 2100,
         .tenthsLong = 2970,
         .orientation = 1,
         .copiesOut = 1,
         .duplexOut = 1},
        {.what = "A4 landscape, two copies",
         .paper = PaperKind::A4,
         .width = 210,
         .length = 297,
         .landscape = true,
         .copies = 2,
         .duplex = DuplexKind::LongSide,
         .paperCode = 9,
         .tenthsWide = 2100,
         .tenthsLong = 2970,
         .orientation = 2,
         .copiesOut = 2,
         .duplexOut = 2},
        {.what = "A3 short-side duplex",
         .paper = PaperKind::A3,
         .width = 297,
         .length = 420,
         .landscape = false,
         .copies = 1,
         .duplex = DuplexKind::ShortSide,
         .paperCode = 8,
         .tenthsWide = 2970,
         .tenthsLong = 4200,
         .orientation = 1,
         .copiesOut = 1,
         .duplexOut = 3},
        {.what = "Letter",
         .paper = PaperKind::Letter,
         .width = 215.9,
         .length = 279.4,
         .landscape = false,
         .copies = 0,
         .duplex = DuplexKind::None,
         .paperCode = 1,
         .tenthsWide = 2159,
         .tenthsLong = 2794,
         .orientation = 1,
         .copiesOut = 1,
         .duplexOut = 1},
        {.what = "A5",
         .paper = PaperKind::A5,
         .width = 148,
         .length = 210,
         .landscape = false,
         .copies = 1,
         .duplex = DuplexKind::None,
         .paperCode = 11,
         .tenthsWide = 1480,
         .tenthsLong = 2100,
         .orientation = 1,
         .copiesOut = 1,
         .duplexOut = 1},
        {.what = "a user size",
         .paper = PaperKind::Custom,
         .width = 100,
         .length = 150.04,
         .landscape = false,
         .copies = 1,
         .duplex = DuplexKind::None,
         .paperCode = 256,
         .tenthsWide = 1000,
         .tenthsLong = 1500,
         .orientation = 1,
         .copiesOut = 1,
         .duplexOut = 1},
        {.what = "longer than 16 bits hold",
         .paper = PaperKind::Custom,
         .width = 5000,
         .length = 4000,
         .landscape = false,
         .copies = 1,
         .duplex = DuplexKind::None,
         .paperCode = 256,
         .tenthsWide = 32767,
         .tenthsLong = 32767,
         .orientation = 1,
         .copiesOut = 1,
         .duplexOut = 1},
    };
    // Cases worth tracing: 150.04 mm comes out as 1500 tenths, so the value is rounded to whole
    // tenths. 5000 mm would be 50000 tenths, beyond int16, and is held at 32767. Zero copies are
    // written as one. Landscape A4 still reports 2100 wide and 2970 long; only the orientation
    // slot changes to 2.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterSetup s;
        // Index 1 lies inside the three printers, so it is expected back unchanged.
        s.printerCount = 3;
        s.index = 1;
        s.paper = c.paper;
        s.paperWidthMm = c.width;
        s.paperLengthMm = c.length;
        s.landscape = c.landscape;
        s.copies = c.copies;
        s.duplex = c.duplex;
        // The resolution goes straight into the Y-resolution slot checked below.
        s.resolutionDpi = 600;
        const PrinterDescription d = describePrinter(s);
        EXPECT_TRUE(d.anyPrinter);
        EXPECT_EQ(d.index, 1);
        EXPECT_EQ(d.landscape, c.landscape);
        EXPECT_EQ(value(d, V::dmPaperSize), c.paperCode);
        EXPECT_EQ(value(d, V::dmPaperWidth), c.tenthsWide);
        EXPECT_EQ(value(d, V::dmPaperLength), c.tenthsLong);
        EXPECT_EQ(value(d, V::dmOrientation), c.orientation);
        EXPECT_EQ(value(d, V::dmCopies), c.copiesOut);
        EXPECT_EQ(value(d, V::dmDuplex), c.duplexOut);
        // Scale does not depend on the case: it is expected to be 100 every time.
        EXPECT_EQ(value(d, V::dmScale), 100);
        EXPECT_EQ(value(d, V::dmYResolution), 600);
        // Paper size and duplex must be flagged in dmFields, while the TrueType option stays
        // unflagged.
        EXPECT_TRUE(d.dmFields & dm::DM_PAPERSIZE);
        EXPECT_TRUE(d.dmFields & dm::DM_DUPLEX);
        EXPECT_FALSE(d.dmFields & dm::DM_TTOPTION);
    }
}

TEST(PrinterSetup, RecordBytesOfAnA4Printer) {
    PrinterSetup s;
    s.printerCount = 2;
    s.index = 5;  // beyond the list: the last printer
    // Default setup fields with the flag argument true; the record is checked through its byte
    // serialization.
    const exchange::INFORM_PRINTER_DATA rec = buildPrinterData(describePrinter(s), true);
    const auto bytes = rec.toRecord();
    const base::ConstByteView v = bytes.view();
    // Index 5 beyond two printers comes out as 1, the last one.
    EXPECT_EQ(v.readI32(0), 1);
    EXPECT_EQ(v.readU8(4), 0);
    EXPECT_EQ(v.readU8(5), 1);
    EXPECT_EQ(v.readI16(10), 1) << "portrait";
    EXPECT_EQ(v.readI16(12), 9) << "A4";
    // Length and width land at offsets 14 and 16: 297 and 210 mm in tenths.
    EXPECT_EQ(v.readI16(14), 2970);
    EXPECT_EQ(v.readI16(16), 2100);
    EXPECT_EQ(v.readI16(28), 1) << "simplex";
    EXPECT_EQ(v.readI16(20), 1) << "one copy";
}
