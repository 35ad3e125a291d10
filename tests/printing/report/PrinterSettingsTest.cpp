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

// Builds a printer record with the given index and landscape byte, always with paper code 9, three
// copies and duplex code 1. These device-mode values are what the expected `a4` parameters in the
// first test describe: code 9 becomes 210 × 297 mm and duplex 1 becomes Simplex.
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

// Gathers the page orientation of all four module reports in a fixed order, so one comparison
// checks that every report was turned alike. std::nullopt means the report keeps the orientation
// it was designed with.
std::vector<std::optional<Orientation>> orientations(const TVizeroPrintDataModule& m) {
    return {m.CalcGost.PageOrientation, m.GradReport.PageOrientation, m.ACCReport.PageOrientation,
            m.CompPropertyReport.PageOrientation};
}

}  // namespace

// ApplyPrinterSettings returns true in every case here, including those where no printer is
// chosen. Only a landscape byte of 1 turns the pages (2 leaves them portrait). Index -2, or an
// empty printer list, gives no printer and unturned pages. Index -1 gives an available printer
// with an empty name and no parameters, yet still turns the pages.
TEST(PrinterSettings, ThePrinterRecordChoosesThePrinterAndTurnsThePages) {
    const std::vector<std::string> two = {"Canon", "VentrixPDF"};
    // The printing parameters that Record's device mode yields: paper code 9 at 210 × 297 mm,
    // three copies, duplex code 1 as Simplex.
    const PrintParameters a4{PaperChoice{9, 210, 297}, 3, DuplexMode::Simplex};
    struct Case {
        const char* what;
        std::vector<std::string> printers;
        INFORM_PRINTER_DATA record;
        PrinterChoice choice;
        std::optional<Orientation> orientation;
    };
    const Case cases[] = {
        {.what = "the second printer, landscape",
         .printers = two,
         .record = Record(1, 1),
         .choice = {.printerAvailable = true, .printerName = "VentrixPDF", .parameters = a4},
         .orientation = Orientation::Landscape},
        {.what = "the first, portrait",
         .printers = two,
         .record = Record(0, 0),
         .choice = {.printerAvailable = true, .printerName = "Canon", .parameters = a4},
         .orientation = Orientation::Portrait},
        {.what = "only 1 is landscape",
         .printers = two,
         .record = Record(0, 2),
         .choice = {.printerAvailable = true, .printerName = "Canon", .parameters = a4},
         .orientation = Orientation::Portrait},
        // No printer: no print button, the pages as designed.
        {.what = "index -2",
         .printers = two,
         .record = Record(-2, 1),
         .choice = {.printerAvailable = false, .printerName = "", .parameters = std::nullopt},
         .orientation = std::nullopt},
        {.what = "no printer installed",
         .printers = {},
         .record = Record(0, 1),
         .choice = {.printerAvailable = false, .printerName = "", .parameters = std::nullopt},
         .orientation = std::nullopt},
        {.what = "no printer installed, index beyond",
         .printers = {},
         .record = Record(5, 1),
         .choice = {.printerAvailable = false, .printerName = "", .parameters = std::nullopt},
         .orientation = std::nullopt},
        // Another negative index: the default printer as it is set up, the pages turned.
        {.what = "index -1",
         .printers = two,
         .record = Record(-1, 1),
         .choice = {.printerAvailable = true, .printerName = "", .parameters = std::nullopt},
         .orientation = Orientation::Landscape},
    };
    // Each case starts from a new module, so orientations and matrix mode set by one case cannot
    // carry into the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVizeroPrintDataModule m;
        m.Job.PrinterData = c.record;
        PrinterChoice choice;
        std::string error;
        ASSERT_TRUE(ApplyPrinterSettings(m, c.printers, choice, error)) << error;
        EXPECT_EQ(choice, c.choice);
        // The expected vector holds four copies of the case's orientation, one for each report
        // that orientations() reads.
        EXPECT_EQ(orientations(m), std::vector<std::optional<Orientation>>(4, c.orientation));
        // Matrix mode is switched on whenever the settings are accepted, whether or not a printer
        // was found.
        EXPECT_TRUE(m.MatrixMode);
    }
}

// Index 2 is one past the end of a two-printer list. The refusal must leave everything as it was:
// the caller's choice, matrix mode and all four orientations. The index is therefore checked
// before anything is written. The message gives both the index and the size of the list.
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
    EXPECT_EQ(orientations(m), std::vector<std::optional<Orientation>>(4, std::nullopt));

    // Indices are zero-based. Index 1 in a one-printer list and index -1 are both refused and
    // leave the name as it was. Index 1 in a two-printer list picks the second name.
    std::string name = "before";
    EXPECT_FALSE(SelectPrinterByIndex({"a"}, 1, name, error));
    EXPECT_FALSE(SelectPrinterByIndex({"a"}, -1, name, error));
    EXPECT_EQ(name, "before");
    EXPECT_TRUE(SelectPrinterByIndex({"a", "b"}, 1, name, error));
    EXPECT_EQ(name, "b");
}

// printParametersOf reads only the paper code, width and length, copies and duplex from the device
// mode. Width and length are in tenths of a millimetre.
TEST(PrinterSettings, PaperCopiesAndDuplexFromTheDeviceMode) {
    struct Case {
        std::int16_t paper, width, length, copies, duplex;
        std::optional<PaperChoice> expectedPaper;
        int expectedCopies;
        DuplexMode expectedDuplex;
    };
    // A known code (9, 1, 8) takes its standard size, whatever the record's sizes say. Duplex 1, 2
    // and 3 map to Simplex, Vertical and Horizontal; 0, 7 and -1 map to PrinterDefault. Code 256
    // with 2100 × 2970 gives 210 × 297 mm. Unknown code 999 with sizes is reported as 256. A zero
    // code, or a zero or negative size, gives no paper. Copies of 0 or -4 become 1, and 32767 is
    // clamped to kMaxCopies.
    const Case cases[] = {
        // A known code wins over the record's own sizes.
        {.paper = 9,
         .width = 2159,
         .length = 2794,
         .copies = 1,
         .duplex = 1,
         .expectedPaper = PaperChoice{9, 210, 297},
         .expectedCopies = 1,
         .expectedDuplex = DuplexMode::Simplex},
        {.paper = 1,
         .width = 0,
         .length = 0,
         .copies = 2,
         .duplex = 2,
         .expectedPaper = PaperChoice{1, 215.9, 279.4},
         .expectedCopies = 2,
         .expectedDuplex = DuplexMode::Vertical},
        {.paper = 8,
         .width = 0,
         .length = 0,
         .copies = 1,
         .duplex = 3,
         .expectedPaper = PaperChoice{8, 297, 420},
         .expectedCopies = 1,
         .expectedDuplex = DuplexMode::Horizontal},
        // A size of the user's own, or an unknown code with sizes: tenths of a millimetre.
        {.paper = 256,
         .width = 2100,
         .length = 2970,
         .copies = 1,
         .duplex = 0,
         .expectedPaper = PaperChoice{256, 210, 297},
         .expectedCopies = 1,
         .expectedDuplex = DuplexMode::PrinterDefault},
        {.paper = 999,
         .width = 1000,
         .length = 1500,
         .copies = 1,
         .duplex = 7,
         .expectedPaper = PaperChoice{256, 100, 150},
         .expectedCopies = 1,
         .expectedDuplex = DuplexMode::PrinterDefault},
        // Nothing usable: each page keeps its own paper.
        {.paper = 0,
         .width = 0,
         .length = 0,
         .copies = 0,
         .duplex = 0,
         .expectedPaper = std::nullopt,
         .expectedCopies = 1,
         .expectedDuplex = DuplexMode::PrinterDefault},
        {.paper = 256,
         .width = 2100,
         .length = 0,
         .copies = -4,
         .duplex = -1,
         .expectedPaper = std::nullopt,
         .expectedCopies = 1,
         .expectedDuplex = DuplexMode::PrinterDefault},
        {.paper = 256,
         .width = -2100,
         .length = -2970,
         .copies = 32767,
         .duplex = 1,
         .expectedPaper = std::nullopt,
         .expectedCopies = kMaxCopies,
         .expectedDuplex = DuplexMode::Simplex},
    };
    // A new record for each case; the fields not set here keep INFORM_PRINTER_DATA's defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.paper) + " " + std::to_string(c.width) + "x" + std::to_string(c.length));
        INFORM_PRINTER_DATA d;
        d.dm[INFORM_PRINTER_DATA::dmPaperSize] = c.paper;
        d.dm[INFORM_PRINTER_DATA::dmPaperWidth] = c.width;
        d.dm[INFORM_PRINTER_DATA::dmPaperLength] = c.length;
        d.dm[INFORM_PRINTER_DATA::dmCopies] = c.copies;
        d.dm[INFORM_PRINTER_DATA::dmDuplex] = c.duplex;
        const PrintParameters p = printParametersOf(d);
        EXPECT_EQ(p.paper, c.expectedPaper);
        EXPECT_EQ(p.copies, c.expectedCopies);
        EXPECT_EQ(p.duplex, c.expectedDuplex);
    }
}
