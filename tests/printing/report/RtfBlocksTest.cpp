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
    std::ofstream(dir.file("title.rtf"), std::ios::binary) << base::toCp1251("{\\rtf1\\ansicpg1251 Титул}");
    std::ofstream(dir.file("end.rtf"), std::ios::binary) << base::toCp1251("Конец");

    struct Case {
        const char* name;
        std::uint8_t doPrint, doExport, format, titleFlag, endFlag;
        std::string titlePath;
        int titleRecords, endRecords;
        std::string titleText, endText;
    };
    const Case cases[] = {
        {"print with both blocks", 1, 0, 0, 1, 1, dir.file("title.rtf"), 1, 1, "Титул", "Конец"},
        {"Excel 97 export: neither", 0, 1, 6, 1, 1, dir.file("title.rtf"), 0, 0, "", ""},
        {"PDF export with the title only", 0, 1, 1, 1, 0, dir.file("title.rtf"), 1, 0, "Титул", ""},
        {"HTML export: neither", 0, 1, 2, 1, 1, dir.file("title.rtf"), 0, 0, "", ""},
        {"a missing title file: its band prints blank", 1, 0, 0, 1, 1, dir.file("none.rtf"), 1, 1, "", "Конец"},
    };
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
        m.ReadRtfBlocks();
        EXPECT_EQ(m.TitlePrintDataSet.RecordCount, c.titleRecords) << c.name;
        EXPECT_EQ(m.EndPrintDataSet.RecordCount, c.endRecords) << c.name;
        EXPECT_EQ(m.TitleRTF.plainText(), c.titleText) << c.name;
        EXPECT_EQ(m.EndRTF.plainText(), c.endText) << c.name;
    }
}
