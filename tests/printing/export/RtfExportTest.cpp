// The RTF export of the prepared pages, read back by unrtf and LibreOffice: every text in
// reading order, page headers as plain bands, Cyrillic through Windows-1251 and what the code
// page lacks through Unicode, no pictures.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "printing/export/RtfExport.h"
#include "tests/printing/export/ExportReaders.h"
#include "tests/printing/export/PreparedReportSamples.h"
#include "tests/printing/export/ReportTexts.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace printingtest;
using testsupport::TempDir;

TEST(RtfExport, EveryTextOfEveryReportInReadingOrderWithPageHeadersAsBands) {
    TempDir dir;
    std::vector<std::string> paths;
    std::vector<engine::PreparedReport> reports;
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        reports.push_back(testsupport::preparedSampleReport(kind, 70, 3));
        const engine::PreparedReport& report = reports.back();
        paths.push_back(dir.file("отчет" + std::to_string(kind) + ".rtf"));
        const base::Result written = exportRtf(report, paths.back());
        ASSERT_TRUE(written.ok()) << written.errorString();

        const std::string rtf = rtfDocumentOf(report);
        EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251", 0), 0u);
        EXPECT_NE(rtf.find("\\fcharset204 Arial;"), std::string::npos);
        EXPECT_TRUE(std::all_of(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }));
        EXPECT_EQ(rtf.find("\\pict"), std::string::npos);
        // Groups close as they open; escaped braces are text.
        int depth = 0;
        for (std::size_t i = 0; i < rtf.size(); ++i) {
            if (rtf[i] == '\\') {
                ++i;
            } else if (rtf[i] == '{') {
                ++depth;
            } else if (rtf[i] == '}') {
                ASSERT_GT(depth--, 0) << i;
            }
        }
        EXPECT_EQ(depth, 0);

        const std::vector<std::string> check = exportCheck("rtf", paths.back());
        EXPECT_EQ(std::count(check.begin(), check.end(), "picture"), 0);
        std::string missing;
        const std::string seen = flattened(htmlTexts(check));
        std::vector<std::string> expected;
        for (const std::string& t : testsupport::readingOrderTexts(report, true))
            expected.push_back(flattened({t}));
        EXPECT_TRUE(appearInOrder(seen, expected, &missing)) << "missing " << missing << " in\n" << seen;
        // The title's program line, then once more in the header of every later page.
        std::size_t headers = 0;
        for (std::size_t at = seen.find("VentrixDravik 1.2.0.3"); at != std::string::npos;
             at = seen.find("VentrixDravik 1.2.0.3", at + 1))
            ++headers;
        EXPECT_EQ(headers, report.pages.size());
    }

    // LibreOffice reads the same texts in the same order.
    const auto lines = testsupport::libreOfficeLines(paths, dir.path());
    ASSERT_EQ(lines.size(), paths.size());
    for (std::size_t k = 0; k < paths.size(); ++k) {
        SCOPED_TRACE("LibreOffice, kind " + std::to_string(k));
        std::vector<std::string> expected;
        for (const std::string& t : testsupport::readingOrderTexts(reports[k], true))
            expected.push_back(flattened({t}));
        std::string missing;
        const std::string seen = flattened(lines[k]);
        EXPECT_TRUE(appearInOrder(seen, expected, &missing)) << "missing " << missing << " in\n" << seen;
    }
}

TEST(RtfExport, RichTextAndCharactersBeyondTheCodePageReachTheReader) {
    TempDir dir;
    const engine::PreparedReport report = testsupport::everyFieldReport();
    const std::string path = dir.file("every.rtf");
    ASSERT_TRUE(exportRtf(report, path).ok());
    const std::string rtf = rtfDocumentOf(report);
    // Four pieces of the text: Cyrillic as code page bytes, the rest as Unicode with a fallback.
    EXPECT_NE(rtf.find("\\'ca\\'ee\\'ed\\'f6\\'e5\\'ed\\'f2\\'f0\\'e0\\'f6\\'e8\\'ff"), std::string::npos);
    EXPECT_NE(rtf.find("\\u-10179?\\u-8704? \\u8721?"), std::string::npos);
    // Two pages on two papers: the second a landscape A3 section.
    EXPECT_NE(rtf.find("\\sect\\sectd\\pgwsxn23811\\pghsxn16838"), std::string::npos);
    EXPECT_NE(rtf.find("\\lndscpsxn"), std::string::npos);

    const auto lines = testsupport::libreOfficeLines({path}, dir.path());
    ASSERT_EQ(lines.size(), 1u);
    const std::string seen = flattened(lines[0]);
    std::string missing;
    EXPECT_TRUE(appearInOrder(seen, {"Концентрация, объем. ppm", "вторая строка", "Титул 😀 ∑"}, &missing))
        << "missing " << missing << " in\n"
        << seen;
}
