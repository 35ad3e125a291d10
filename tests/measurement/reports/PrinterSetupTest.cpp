#include "measurement/core/reports/PrinterSetup.h"

#include <gtest/gtest.h>

using namespace measurement;
namespace dm = exchange::devmode;
using V = exchange::INFORM_PRINTER_DATA::DevModeValue;

namespace {

std::int16_t value(const PrinterDescription& d, V v) { return d.dm[static_cast<std::size_t>(v)]; }

}  // namespace

TEST(PrinterSetup, NoPrinterDescribesNothing) {
    PrinterSetup s;
    s.printerCount = 0;
    const PrinterDescription d = DescribePrinter(s);
    EXPECT_FALSE(d.anyPrinter);
    EXPECT_EQ(BuildPrinterData(d, false).PrinterIndex, exchange::kNoPrinterIndex);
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
        std::int16_t paperCode, tenthsWide, tenthsLong, orientation, copiesOut, duplexOut;
    } cases[] = {
        {"A4 portrait", PaperKind::A4, 210, 297, false, 1, DuplexKind::None, 9, 2100, 2970, 1, 1, 1},
        {"A4 landscape, two copies", PaperKind::A4, 210, 297, true, 2, DuplexKind::LongSide, 9, 2100, 2970, 2, 2, 2},
        {"A3 short-side duplex", PaperKind::A3, 297, 420, false, 1, DuplexKind::ShortSide, 8, 2970, 4200, 1, 1, 3},
        {"Letter", PaperKind::Letter, 215.9, 279.4, false, 0, DuplexKind::None, 1, 2159, 2794, 1, 1, 1},
        {"A5", PaperKind::A5, 148, 210, false, 1, DuplexKind::None, 11, 1480, 2100, 1, 1, 1},
        {"a user size", PaperKind::Custom, 100, 150.04, false, 1, DuplexKind::None, 256, 1000, 1500, 1, 1, 1},
        {"longer than 16 bits hold", PaperKind::Custom, 5000, 4000, false, 1, DuplexKind::None, 256, 32767, 32767, 1, 1,
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrinterSetup s;
        s.printerCount = 3;
        s.index = 1;
        s.paper = c.paper;
        s.paperWidthMm = c.width;
        s.paperLengthMm = c.length;
        s.landscape = c.landscape;
        s.copies = c.copies;
        s.duplex = c.duplex;
        s.resolutionDpi = 600;
        const PrinterDescription d = DescribePrinter(s);
        EXPECT_TRUE(d.anyPrinter);
        EXPECT_EQ(d.index, 1);
        EXPECT_EQ(d.landscape, c.landscape);
        EXPECT_EQ(value(d, V::dmPaperSize), c.paperCode);
        EXPECT_EQ(value(d, V::dmPaperWidth), c.tenthsWide);
        EXPECT_EQ(value(d, V::dmPaperLength), c.tenthsLong);
        EXPECT_EQ(value(d, V::dmOrientation), c.orientation);
        EXPECT_EQ(value(d, V::dmCopies), c.copiesOut);
        EXPECT_EQ(value(d, V::dmDuplex), c.duplexOut);
        EXPECT_EQ(value(d, V::dmScale), 100);
        EXPECT_EQ(value(d, V::dmYResolution), 600);
        EXPECT_TRUE(d.dmFields & dm::DM_PAPERSIZE);
        EXPECT_TRUE(d.dmFields & dm::DM_DUPLEX);
        EXPECT_FALSE(d.dmFields & dm::DM_TTOPTION);
    }
}

TEST(PrinterSetup, RecordBytesOfAnA4Printer) {
    PrinterSetup s;
    s.printerCount = 2;
    s.index = 5;  // beyond the list: the last printer
    const exchange::INFORM_PRINTER_DATA rec = BuildPrinterData(DescribePrinter(s), true);
    const auto bytes = rec.toRecord();
    const base::ConstByteView v = bytes.view();
    EXPECT_EQ(v.readI32(0), 1);
    EXPECT_EQ(v.readU8(4), 0);
    EXPECT_EQ(v.readU8(5), 1);
    EXPECT_EQ(v.readI16(10), 1) << "portrait";
    EXPECT_EQ(v.readI16(12), 9) << "A4";
    EXPECT_EQ(v.readI16(14), 2970);
    EXPECT_EQ(v.readI16(16), 2100);
    EXPECT_EQ(v.readI16(28), 1) << "simplex";
    EXPECT_EQ(v.readI16(20), 1) << "one copy";
}
