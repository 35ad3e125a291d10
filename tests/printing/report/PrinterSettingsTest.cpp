// The printer record of a job applied: which printer prints, with which paper, copies and
// duplex; the orientation every report page takes; matrix mode; and a printer index the
// system's list does not hold, refused with the reason.

#include "printing/report/PrinterSettings.h"

#include <gtest/gtest.h>

#include "exchange/PrinterTables.h"

using namespace printing;
using engine::Orientation;
using exchange::INFORM_PRINTER_DATA;

namespace {

INFORM_PRINTER_DATA Record(std::int32_t index, std::uint8_t landscape) {
    INFORM_PRINTER_DATA d;
    d.PrinterIndex = index;
    d.Landscape = landscape;
    d.SimplePrint = 1;
    d.dm[INFORM_PRINTER_DATA::dmPaperSize] = 9;
    d.dm[INFORM_PRINTER_DATA::dmCopies] = 3;
    d.dm[INFORM_PRINTER_DATA::dmDuplex] = 1;
    return d;
}

std::vector<std::optional<Orientation>> Orientations(const TVizeroPrintDataModule& m) {
    return {m.CalcGost.PageOrientation, m.GradReport.PageOrientation, m.ACCReport.PageOrientation,
            m.CompPropertyReport.PageOrientation};
}

}  // namespace

TEST(PrinterSettings, ThePrinterRecordChoosesThePrinterAndTurnsThePages) {
    const std::vector<std::string> two = {"Canon", "VentrixPDF"};
    const PrintParameters a4{PaperChoice{9, 210, 297}, 3, DuplexMode::Simplex};
    struct Case {
        const char* what;
        std::vector<std::string> printers;
        INFORM_PRINTER_DATA record;
        PrinterChoice choice;
        std::optional<Orientation> orientation;
    };
    const Case cases[] = {
        {"the second printer, landscape", two, Record(1, 1), {true, "VentrixPDF", a4}, Orientation::Landscape},
        {"the first, portrait", two, Record(0, 0), {true, "Canon", a4}, Orientation::Portrait},
        {"only 1 is landscape", two, Record(0, 2), {true, "Canon", a4}, Orientation::Portrait},
        // No printer: no print button, the pages as designed.
        {"index -2", two, Record(-2, 1), {false, "", std::nullopt}, std::nullopt},
        {"no printer installed", {}, Record(0, 1), {false, "", std::nullopt}, std::nullopt},
        {"no printer installed, index beyond", {}, Record(5, 1), {false, "", std::nullopt}, std::nullopt},
        // Another negative index: the default printer as it is set up, the pages turned.
        {"index -1", two, Record(-1, 1), {true, "", std::nullopt}, Orientation::Landscape},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVizeroPrintDataModule m;
        m.Job.PrinterData = c.record;
        PrinterChoice choice;
        std::string error;
        ASSERT_TRUE(ApplyPrinterSettings(m, c.printers, choice, error)) << error;
        EXPECT_EQ(choice, c.choice);
        EXPECT_EQ(Orientations(m), std::vector<std::optional<Orientation>>(4, c.orientation));
        EXPECT_TRUE(m.MatrixMode);
    }
}

TEST(PrinterSettings, AnIndexBeyondThePrinterListIsRefusedWithTheReason) {
    TVizeroPrintDataModule m;
    m.Job.PrinterData = Record(2, 1);
    PrinterChoice choice;
    choice.printerAvailable = true;
    std::string error;
    EXPECT_FALSE(ApplyPrinterSettings(m, {"Canon", "VentrixPDF"}, choice, error));
    EXPECT_EQ(error, "принтер с номером 2 отсутствует в списке принтеров системы (принтеров: 2)");
    EXPECT_TRUE(choice.printerAvailable);  // untouched
    EXPECT_FALSE(m.MatrixMode);
    EXPECT_EQ(Orientations(m), std::vector<std::optional<Orientation>>(4, std::nullopt));

    std::string name = "before";
    EXPECT_FALSE(SelectPrinterByIndex({"a"}, 1, name, error));
    EXPECT_FALSE(SelectPrinterByIndex({"a"}, -1, name, error));
    EXPECT_EQ(name, "before");
    EXPECT_TRUE(SelectPrinterByIndex({"a", "b"}, 1, name, error));
    EXPECT_EQ(name, "b");
}

TEST(PrinterSettings, PaperCopiesAndDuplexFromTheDeviceMode) {
    struct Case {
        std::int16_t paper, width, length, copies, duplex;
        std::optional<PaperChoice> expectedPaper;
        int expectedCopies;
        DuplexMode expectedDuplex;
    };
    const Case cases[] = {
        // A known code wins over the record's own sizes.
        {9, 2159, 2794, 1, 1, PaperChoice{9, 210, 297}, 1, DuplexMode::Simplex},
        {1, 0, 0, 2, 2, PaperChoice{1, 215.9, 279.4}, 2, DuplexMode::Vertical},
        {8, 0, 0, 1, 3, PaperChoice{8, 297, 420}, 1, DuplexMode::Horizontal},
        // A size of the user's own, or an unknown code with sizes: tenths of a millimetre.
        {256, 2100, 2970, 1, 0, PaperChoice{256, 210, 297}, 1, DuplexMode::PrinterDefault},
        {999, 1000, 1500, 1, 7, PaperChoice{256, 100, 150}, 1, DuplexMode::PrinterDefault},
        // Nothing usable: each page keeps its own paper.
        {0, 0, 0, 0, 0, std::nullopt, 1, DuplexMode::PrinterDefault},
        {256, 2100, 0, -4, -1, std::nullopt, 1, DuplexMode::PrinterDefault},
        {256, -2100, -2970, 32767, 1, std::nullopt, kMaxCopies, DuplexMode::Simplex},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + " " + std::to_string(c.width) + "x" + std::to_string(c.length));
        INFORM_PRINTER_DATA d;
        d.dm[INFORM_PRINTER_DATA::dmPaperSize] = c.paper;
        d.dm[INFORM_PRINTER_DATA::dmPaperWidth] = c.width;
        d.dm[INFORM_PRINTER_DATA::dmPaperLength] = c.length;
        d.dm[INFORM_PRINTER_DATA::dmCopies] = c.copies;
        d.dm[INFORM_PRINTER_DATA::dmDuplex] = c.duplex;
        const PrintParameters p = PrintParametersOf(d);
        EXPECT_EQ(p.paper, c.expectedPaper);
        EXPECT_EQ(p.copies, c.expectedCopies);
        EXPECT_EQ(p.duplex, c.expectedDuplex);
    }
}
