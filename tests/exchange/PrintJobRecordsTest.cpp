/*
 * Checks the byte layouts of the printer, print-job header and reference-data records against
 * expected bytes built by hand, then reads each record back with fromRecord. Text goes in as UTF-8
 * and is stored as Windows-1251 in fixed-width, zero-filled slots, and numbers are stored
 * little-endian. The printer record packs its fields with no padding between them. The last two
 * tests pin the block and row sizes of the three result reports, and make sure that a buffer
 * shorter than a record is refused.
 */
#include "exchange/PrintJobRecords.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

using namespace exchange;

namespace {

std::vector<std::uint8_t> bytesOf(base::ConstByteView v) { return {v.data(), v.data() + v.size()}; }

// Writes the low width bytes of v, least significant first, so putLE(b, 20, 7, 4) sets b[20..23]
// to 07 00 00 00.
void putLE(std::vector<std::uint8_t>& b, std::size_t off, std::uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
        b[off + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Copies the double's bit pattern out and stores it little-endian whatever the host's byte order.
void putDouble(std::vector<std::uint8_t>& b, std::size_t off, double d) {
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    putLE(b, off, bits, 8);
}

// The caller passes text already in Windows-1251; no terminator is copied, because the zero-filled
// buffer supplies it.
void putText(std::vector<std::uint8_t>& b, std::size_t off, const std::string& cp1251) {
    std::memcpy(b.data() + off, cp1251.data(), cp1251.size());
}

}  // namespace

TEST(PrintJobRecords, PrinterRecordBytes) {
    INFORM_PRINTER_DATA d;
    d.PrinterIndex = 3;
    d.Landscape = 1;
    d.SimplePrint = 1;
    d.dmFields = devmode::DM_ORIENTATION | devmode::DM_PAPERSIZE | devmode::DM_COPIES | devmode::DM_COLLATE;
    // Value i gets 0x0101 * (i + 1), so both of its bytes equal i + 1 and a value in the wrong
    // slot shows at once; for example, dm[2] is 0x0303, giving bytes 03 03.
    for (int i = 0; i < INFORM_PRINTER_DATA::kDevModeValues; ++i)
        d.dm[i] = static_cast<std::int16_t>(0x0101 * (i + 1));
    d.dm[INFORM_PRINTER_DATA::dmOrientation] = devmode::DMORIENT_LANDSCAPE;
    d.dm[INFORM_PRINTER_DATA::dmPaperSize] = devmode::DMPAPER_A4;
    // -2 checks that a negative 16-bit value goes out in two's complement, as FE FF.
    d.dm[INFORM_PRINTER_DATA::dmCollate] = -2;

    const std::vector<std::uint8_t> expected = {
        0x03, 0x00, 0x00, 0x00,                          // PrinterIndex
        0x01,                                            // Landscape
        0x01,                                            // SimplePrint
        0x03, 0x81, 0x00, 0x00,                          // dmFields
        0x02, 0x00,                                      // dmOrientation
        0x09, 0x00,                                      // dmPaperSize
        0x03, 0x03, 0x04, 0x04, 0x05, 0x05, 0x06, 0x06,  // dmPaperLength, dmPaperWidth, dmScale, dmCopies
        0x07, 0x07, 0x08, 0x08, 0x09, 0x09, 0x0A, 0x0A,  // dmDefaultSource, dmPrintQuality, dmColor, dmDuplex
        0x0B, 0x0B, 0x0C, 0x0C,                          // dmYResolution, dmTTOption
        0xFE, 0xFF,                                      // dmCollate
    };
    // 4 + 1 + 1 + 4 bytes of fixed fields plus thirteen two-byte DEVMODE values.
    ASSERT_EQ(expected.size(), 36u);
    EXPECT_EQ(bytesOf(d.toRecord().view()), expected);

    const auto back = INFORM_PRINTER_DATA::fromRecord(d.toRecord().view());
    EXPECT_EQ(back.PrinterIndex, 3);
    EXPECT_EQ(back.dmFields, d.dmFields);
    EXPECT_EQ(back.dm, d.dm);
}

TEST(PrintJobRecords, JobHeaderBytes) {
    INFORM_PRINT_PROTOCOL p;
    p.ReportKind = 2;
    p.DoExport = 1;
    p.ExportFormat = 6;
    p.ExportFileName = "/home/лаб/отчёт.xls";
    p.PrintTitleRTF = 1;
    p.PrintEndRTF = 0;
    p.TitleRTFFileName = std::string(300, 'T');  // cut to 259
    p.EndRTFFileName = "/e.rtf";

    // ReportKind is at byte 1, DoExport at 4 and ExportFormat at 5, followed by three 260-byte
    // name slots at 6, 268 and 528, with PrintTitleRTF at 266 and PrintEndRTF at 267; 528 + 260 =
    // 788.
    std::vector<std::uint8_t> expected(788, 0);
    expected[0] = 1;
    expected[1] = 2;
    expected[4] = 1;
    expected[5] = 6;
    putText(expected, 6, "/home/\xEB\xE0\xE1/\xEE\xF2\xF7\xB8\xF2.xls");
    expected[266] = 1;
    // 259 characters leave the slot's last byte as the zero terminator.
    putText(expected, 268, std::string(259, 'T'));
    putText(expected, 528, "/e.rtf");
    EXPECT_EQ(bytesOf(p.toRecord().view()), expected);

    const auto back = INFORM_PRINT_PROTOCOL::fromRecord(p.toRecord().view());
    // Reading back converts the Windows-1251 bytes into the original UTF-8 path.
    EXPECT_EQ(back.ExportFileName, p.ExportFileName);
    EXPECT_EQ(back.TitleRTFFileName, std::string(259, 'T'));
    EXPECT_EQ(back.DoExport, 1);
}

TEST(PrintJobRecords, ReferenceDataReportBytes) {
    INFORM_REPORT_COMPONENTS r;
    r.VersionProgram = "1.2.0.3";
    r.CompCount = 7;
    // The record is a 24-byte header (version text at 0, CompCount at 20), seven 100-byte
    // components from 24, seven 25-byte synonyms from 724, and a 4 by 7 table of doubles from 899;
    // 899 + 224 = 1123.
    std::vector<std::uint8_t> expected(1123, 0);
    putText(expected, 0, "1.2.0.3");
    putLE(expected, 20, 7, 4);
    for (std::size_t i = 0; i < 7; ++i) {
        auto& c = r.Components[i];
        c.Name = "Азот" + std::to_string(i);
        c.Formula = "N" + std::to_string(i);
        c.HasRange2 = i % 2;
        c.Range1Low = 0.1 + i;
        c.Range1High = 1.5 + i;
        c.Range2Low = 2.5 + i;
        c.Range2High = 50.25 + i;
        c.NormSKO = 1.0 + i;
        c.NormDivergence1 = 10.0 + i;
        c.NormDivergence2 = 4.0 + i;
        c.Uncertainty = 20.0 + i;
        r.Synonyms[i] = "Syn" + std::to_string(i);

        // Within a component the name is at 0, the formula at 25 and HasRange2 at 35, and eight
        // doubles fill 36 to 99.
        const std::size_t at = 24 + 100 * i;
        putText(expected, at, "\xC0\xE7\xEE\xF2" + std::to_string(i));
        putText(expected, at + 25, "N" + std::to_string(i));
        expected[at + 35] = static_cast<std::uint8_t>(i % 2);
        const double values[] = {c.Range1Low, c.Range1High,      c.Range2Low,       c.Range2High,
                                 c.NormSKO,   c.NormDivergence1, c.NormDivergence2, c.Uncertainty};
        for (std::size_t k = 0; k < 8; ++k)
            putDouble(expected, at + 36 + 8 * k, values[k]);
        putText(expected, 724 + 25 * i, "Syn" + std::to_string(i));
        for (std::size_t m = 0; m < 4; ++m) {
            r.MixConc[m][i] = 100.0 * static_cast<double>(m) + static_cast<double>(i) + 0.5;
            // The table is stored one mixture row after another, so MixConc[3][6] sits at 899 + 8
            // * 27 = 1115.
            putDouble(expected, 899 + 8 * (7 * m + i), r.MixConc[m][i]);
        }
    }
    EXPECT_EQ(bytesOf(r.toRecord().view()), expected);

    const auto back = INFORM_REPORT_COMPONENTS::fromRecord(r.toRecord().view());
    EXPECT_EQ(back.Components[6].Name, "Азот6");
    // 50.25 + 3 = 53.25; MixConc[3][6] below is 300 + 6 + 0.5.
    EXPECT_EQ(back.Components[3].Range2High, 53.25);
    EXPECT_EQ(back.MixConc[3][6], 306.5);
}

TEST(PrintJobRecords, ReportBlockLayoutsOfTheThreeResultReports) {
    // A layout holds the block's byte size, the offset of its row count and the byte size of one
    // row.
    EXPECT_EQ(reportBlockLayout(ControlKind::Measurement).blockSize, 2037u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Measurement).rowCountOffset, 1326u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Measurement).rowSize, 132u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Calibration).blockSize, 3903u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Calibration).rowCountOffset, 3737u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Calibration).rowSize, 136u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Accuracy).blockSize, 2336u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Accuracy).rowCountOffset, 1325u);
    EXPECT_EQ(reportBlockLayout(ControlKind::Accuracy).rowSize, 132u);
    // The reference data have no calculation and so no result report.
    EXPECT_THROW(reportBlockLayout(ControlKind::ReferenceData), std::invalid_argument);
}

TEST(PrintJobRecords, ShortRecordsAreRefused) {
    // 35 bytes is one short of the smallest record, the 36-byte printer record, so each of the
    // three fromRecord calls must throw.
    std::vector<std::uint8_t> shortBytes(35, 0);
    EXPECT_THROW(INFORM_PRINTER_DATA::fromRecord(shortBytes), std::out_of_range);
    EXPECT_THROW(INFORM_PRINT_PROTOCOL::fromRecord(shortBytes), std::out_of_range);
    EXPECT_THROW(INFORM_REPORT_COMPONENTS::fromRecord(shortBytes), std::out_of_range);
}
