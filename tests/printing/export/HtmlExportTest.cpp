// The HTML export of the prepared pages, read back by a strict XML parser (lxml): a frameset
// with the navigator and the pages in a folder named after the file, Windows-1251 declared
// with the Cyrillic intact, every line of every text in reading order, the gradient as a PNG.
// A failed export leaves nothing behind and an older export as it was.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "printing/export/HtmlExport.h"
#include "tests/printing/export/ExportReaders.h"
#include "tests/printing/export/PreparedReportSamples.h"
#include "tests/printing/export/ReportTexts.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace printingtest;
using ::testing::Contains;
using testsupport::TempDir;
namespace fs = std::filesystem;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> listing(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        names.push_back(fs::relative(e.path(), folder).string());
    std::sort(names.begin(), names.end());
    return names;
}

}  // namespace

TEST(HtmlExport, AFramesetOfTheNavigatorAndThePagesThatAStrictParserReads) {
    TempDir dir;
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        const engine::PreparedReport report = testsupport::preparedSampleReport(kind, 70, 2);
        const std::string path = dir.file("протокол " + std::to_string(kind) + ".htm");
        const base::Result written = exportHtml(report, path);
        ASSERT_TRUE(written.ok()) << written.errorString();
        EXPECT_EQ(htmlPagesFolder(path), dir.file("протокол " + std::to_string(kind) + ".files"));

        const std::vector<std::string> check = exportCheck("html", path);
        ASSERT_FALSE(check.empty());
        EXPECT_EQ(check.front(), "encoding windows-1251");
        std::size_t pages = 0;
        for (const std::string& line : check)
            pages += line.rfind("page ", 0) == 0;
        EXPECT_EQ(pages, report.pages.size());
        // The title band's gradient, 679.49 x 26, on the first page.
        EXPECT_THAT(check, Contains("picture picture1.png 679x26"));
        EXPECT_EQ(htmlTexts(check), testsupport::readingOrderLines(report));

        // Cyrillic as Windows-1251 bytes, not as references.
        const std::string frameset = fileText(path);
        EXPECT_NE(frameset.find("<title>\xEF\xF0\xEE\xF2\xEE\xEA\xEE\xEB " + std::to_string(kind) + "</title>"),
                  std::string::npos);
        EXPECT_EQ(frameset.find("&#"), std::string::npos);
    }
}

TEST(HtmlExport, CharactersBeyondTheCodePageAreReferencesAndRichTextKeepsItsRuns) {
    TempDir dir;
    const std::string path = dir.file("every.htm");
    ASSERT_TRUE(exportHtml(testsupport::everyFieldReport(), path).ok());
    const std::vector<std::string> check = exportCheck("html", path);
    EXPECT_THAT(check, Contains("text Титул "));
    EXPECT_THAT(check, Contains("text 😀 ∑"));
    EXPECT_THAT(check, Contains("text Концентрация, объем. ppm"));
    // The same gradient on both pages: one picture.
    EXPECT_THAT(listing(htmlPagesFolder(path)),
                testing::ElementsAre("nav.html", "page1.html", "page2.html", "picture1.png"));
    EXPECT_THAT(check, Contains("picture picture1.png 679x26"));
    const std::string page = fileText(htmlPagesFolder(path) + "/page1.html");
    EXPECT_NE(page.find("&#128512;"), std::string::npos);
}

TEST(HtmlExport, AFailedExportLeavesNothingAndTheOlderExportAsItWas) {
    TempDir dir;
    // A folder that does not exist.
    const std::string missing = dir.file("нет/отчет.htm");
    base::Result r = exportHtml(testsupport::everyFieldReport(), missing);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.errorString().rfind("не удалось создать папку рядом с \"" + missing + "\": ", 0), 0u)
        << r.errorString();
    EXPECT_TRUE(listing(dir.path()).empty());

    // An older export stays whole when the new one cannot take its place.
    const std::string path = dir.file("отчет.htm");
    ASSERT_TRUE(exportHtml(testsupport::preparedSampleReport(3, 7, 2), path).ok());
    const std::vector<std::string> before = listing(dir.path());
    const std::string frameset = fileText(path);
    // The frameset's name is taken by a folder: its write fails after the pages were made.
    fs::rename(path, dir.file("saved.htm"));
    fs::create_directory(path);
    r = exportHtml(testsupport::everyFieldReport(), path);
    EXPECT_FALSE(r.ok());
    fs::remove(path);
    fs::rename(dir.file("saved.htm"), path);
    EXPECT_EQ(listing(dir.path()), before);
    EXPECT_EQ(fileText(path), frameset);

    // A new export replaces the older one whole.
    ASSERT_TRUE(exportHtml(testsupport::everyFieldReport(), path).ok());
    EXPECT_THAT(listing(htmlPagesFolder(path)),
                testing::ElementsAre("nav.html", "page1.html", "page2.html", "picture1.png"));
    EXPECT_EQ(listing(dir.path()).size(), 6u);
}
