/*
 * Checks which RTF title and end blocks readRtfBlocks reads for a job, and what their bands print.
 * A title file in CP1251 with an RTF header, an end file of bare CP1251 text, and an RTF text with
 * unclosed groups are written to a temporary directory. Each case sets the print protocol's print,
 * export, format and block flags, then compares the refusals returned, the record counts of the
 * two bands and the plain text of each block. The cases run in order on one module, so a case that
 * wants no block also shows that the previous job's text is gone. A missing file leaves its band
 * printing blank without a refusal, while an unreadable one also returns a refusal.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "base/Cp1251.h"
#include "printing/report/VizeroPrintDataModule.h"
#include "tests/support/TempDir.h"

using namespace printing;

// The title and end blocks of one job after another: the bands print for wanted blocks only,
// and the texts are those of the job at hand.
TEST(RtfBlocks, TheJobDecidesWhichBlocksAreReadAndPrinted) {
    testsupport::TempDir dir;
    // The text is encoded to CP1251 to match the code page the RTF header declares.
    std::ofstream(dir.file("title.rtf"), std::ios::binary) << base::toCp1251("{\\rtf1\\ansicpg1251 Титул}");
    // The end file has no RTF markup, yet it reads as the plain text "Конец".
    std::ofstream(dir.file("end.rtf"), std::ios::binary) << base::toCp1251("Конец");
    // Two groups are opened and none is closed, hence "не закрыто групп: 2" in the refusal.
    std::ofstream(dir.file("broken.rtf"), std::ios::binary) << "{\\rtf1 {";

    struct Case {
        const char* name;
        std::uint8_t doPrint, doExport, format, titleFlag, endFlag;
        std::string titlePath;
        int titleRecords, endRecords;
        std::string titleText, endText;
        // Said: a file refused. A file missing is not.
        std::vector<RtfBlockRefusal> refused = {};
    };
    // Printing takes both blocks, PDF export (format 1) takes the blocks its flags ask for, and
    // the Excel 97 (6) and HTML (2) exports take neither, even with both flags set.
    const Case cases[] = {
        {.name = "print with both blocks",
         .doPrint = 1,
         .doExport = 0,
         .format = 0,
         .titleFlag = 1,
         .endFlag = 1,
         .titlePath = dir.file("title.rtf"),
         .titleRecords = 1,
         .endRecords = 1,
         .titleText = "Титул",
         .endText = "Конец"},
        {.name = "Excel 97 export: neither",
         .doPrint = 0,
         .doExport = 1,
         .format = 6,
         .titleFlag = 1,
         .endFlag = 1,
         .titlePath = dir.file("title.rtf"),
         .titleRecords = 0,
         .endRecords = 0,
         .titleText = "",
         .endText = ""},
        {.name = "PDF export with the title only",
         .doPrint = 0,
         .doExport = 1,
         .format = 1,
         .titleFlag = 1,
         .endFlag = 0,
         .titlePath = dir.file("title.rtf"),
         .titleRecords = 1,
         .endRecords = 0,
         .titleText = "Титул",
         .endText = ""},
        {.name = "HTML export: neither",
         .doPrint = 0,
         .doExport = 1,
         .format = 2,
         .titleFlag = 1,
         .endFlag = 1,
         .titlePath = dir.file("title.rtf"),
         .titleRecords = 0,
         .endRecords = 0,
         .titleText = "",
         .endText = ""},
        {.name = "a missing title file: its band prints blank",
         .doPrint = 1,
         .doExport = 0,
         .format = 0,
         .titleFlag = 1,
         .endFlag = 1,
         .titlePath = dir.file("none.rtf"),
         .titleRecords = 1,
         .endRecords = 1,
         .titleText = "",
         .endText = "Конец"},
        {.name = "a refused title file: its band prints blank, and it is said",
         .doPrint = 1,
         .doExport = 0,
         .format = 0,
         .titleFlag = 1,
         .endFlag = 1,
         .titlePath = dir.file("broken.rtf"),
         .titleRecords = 1,
         .endRecords = 1,
         .titleText = "",
         .endText = "Конец",
         .refused = {{RtfBlock::Title,
                      "Файл RTF " + dir.file("broken.rtf") + ": Текст RTF оборван: не закрыто групп: 2"}}},
    };
    // One module serves all the cases, so each case's results depend on readRtfBlocks replacing
    // what the previous case left.
    TVizeroPrintDataModule m;
    for (const Case& c : cases) {
        INFORM_PRINT_PROTOCOL& p = m.Job.PrintProtocol;
        p.DoPrint = c.doPrint;
        p.DoExport = c.doExport;
        p.ExportFormat = c.format;
        p.PrintTitleRTF = c.titleFlag;
        p.PrintEndRTF = c.endFlag;
        p.TitleRTFFileName = c.titlePath;
        p.EndRTFFileName = dir.file("end.rtf");
        EXPECT_EQ(m.readRtfBlocks(), c.refused) << c.name;
        EXPECT_EQ(m.TitlePrintDataSet.RecordCount, c.titleRecords) << c.name;
        EXPECT_EQ(m.EndPrintDataSet.RecordCount, c.endRecords) << c.name;
        // A block that is not read, or whose file is missing or refused, has empty plain text.
        EXPECT_EQ(m.TitleRTF.plainText(), c.titleText) << c.name;
        EXPECT_EQ(m.EndRTF.plainText(), c.endText) << c.name;
    }
}
