// A letterhead as a laboratory writes it: a PNG logo and a two-column table, saved as RTF by
// LibreOffice (which owes nothing to our reader), printed as the title block into a PDF and
// read back with poppler's tools: the picture is in the PDF, each cell's text in its own
// column; the RTF export keeps the table's rows.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Clock.h"
#include "printing/engine/ReportEngine.h"
#include "printing/export/RtfExport.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/richtext/RtfReader.h"
#include "printing/richtext/TitleEndRtf.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace testsupport;

namespace {

std::string pngLogo() {
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(QColor(200, 30, 30));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    logo.save(&buffer, "PNG");
    return bytes.toBase64().toStdString();
}

std::string letterhead() {
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"
 xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"
 xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.text">
 <office:automatic-styles>
  <style:style style:name="R" style:family="paragraph"><style:paragraph-properties fo:text-align="end"/></style:style>
  <style:style style:name="C" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000"
   fo:background-color="#e0e0e0"/></style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p><draw:frame draw:name="logo" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm"><draw:image>
   <office:binary-data>)" +
           pngLogo() + R"(</office:binary-data></draw:image></draw:frame></text:p>
  <table:table table:name="T"><table:table-column table:number-columns-repeated="2"/>
   <table:table-row>
    <table:table-cell table:style-name="C"><text:p>Аккредитация лаборатории</text:p></table:table-cell>
    <table:table-cell table:style-name="C"><text:p text:style-name="R">УТВЕРЖДАЮ</text:p></table:table-cell>
   </table:table-row>
   <table:table-row>
    <table:table-cell><text:p>Аттестат RA.RU.1</text:p></table:table-cell>
    <table:table-cell><text:p text:style-name="R">Директор</text:p></table:table-cell>
   </table:table-row>
  </table:table>
  <text:p>Конец титула</text:p>
 </office:text></office:body>
</office:document>
)";
}

// The column (in characters) where `what` starts on the line of `text` that holds it, or -1.
int columnOf(const std::string& text, const std::string& what) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(what);
        if (at == std::string::npos) continue;
        int column = 0;
        for (std::size_t i = 0; i < at; ++i)
            column += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80 ? 1 : 0;
        return column;
    }
    return -1;
}

bool sameLine(const std::string& text, const std::string& a, const std::string& b) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(TitleBlockTables, ALetterheadOfLibreOfficeKeepsItsLogoAndColumns) {
    if (runCommand("command -v soffice pdfimages pdftotext").status != 0)
        GTEST_SKIP() << "LibreOffice or poppler's tools are not installed";
    TempDir dir;
    std::ofstream(dir.file("title.fodt")) << letterhead();
    const CommandOutput converted =
        runCommand("cd " + shellQuoted(dir.path()) + " && LANG=C.UTF-8 soffice --headless --norestore " +
                   shellQuoted("-env:UserInstallation=file://" + dir.file("lo-profile")) +
                   " --convert-to rtf --outdir out title.fodt");
    ASSERT_EQ(converted.status, 0) << converted.text;
    RichTextDocument title;
    std::string error;
    ASSERT_TRUE(ReadRtfBlockFile(dir.file("out/title.rtf"), title, error)) << error;

    engine::ReportLayout layout;
    layout.name = "Title";
    layout.page.format.leftMargin = layout.page.format.rightMargin = 10;
    layout.page.format.topMargin = layout.page.format.bottomMargin = 10;
    engine::RichView rich;
    rich.name = "Rich1";
    rich.width = layout.page.format.bandWidthUnits();
    rich.content = title;
    engine::Band band;
    band.kind = engine::BandKind::ReportTitle;
    band.name = "TitleRtf";
    band.allowSplit = true;
    band.objects.emplace_back(rich);
    layout.page.title = band;
    struct NoData : engine::ReportDataSource {
        std::optional<int> RecordCount(std::string_view) override { return std::nullopt; }
        void selectRecord(std::string_view, int) override {}
        std::optional<engine::Value> variable(std::string_view) override { return std::nullopt; }
        void BeforePrint(engine::ReportObject&) override {}
    } data;
    render::QtTextMeasurer measurer;
    base::FixedClock clock{0};
    engine::ReportEngine reportEngine(measurer, clock);
    engine::PreparedReport report;
    ASSERT_TRUE(reportEngine.prepare(layout, data, report)) << reportEngine.errorString();

    const std::string pdf = dir.file("title.pdf");
    render::PdfExport writer(render::pdfExportInfo(""));
    ASSERT_TRUE(writer.Write(report, pdf)) << writer.errorString();
    const CommandOutput images = runCommand("pdfimages -list " + shellQuoted(pdf));
    ASSERT_EQ(images.status, 0);
    EXPECT_NE(images.text.find(" image "), std::string::npos) << images.text;
    EXPECT_NE(images.text.find("   40    20 "), std::string::npos) << "the logo's 40 x 20 pixels\n" << images.text;

    const CommandOutput text = runCommand("pdftotext -layout " + shellQuoted(pdf) + " -");
    ASSERT_EQ(text.status, 0);
    // Each row on one line, the second cell's text in a column of its own right of the first.
    EXPECT_TRUE(sameLine(text.text, "Аккредитация лаборатории", "УТВЕРЖДАЮ")) << text.text;
    EXPECT_TRUE(sameLine(text.text, "Аттестат RA.RU.1", "Директор")) << text.text;
    EXPECT_EQ(columnOf(text.text, "Аккредитация"), columnOf(text.text, "Аттестат")) << text.text;
    EXPECT_GT(columnOf(text.text, "УТВЕРЖДАЮ"), columnOf(text.text, "лаборатории") + 11) << text.text;
    EXPECT_GT(columnOf(text.text, "Директор"), columnOf(text.text, "RA.RU.1") + 7) << text.text;
    EXPECT_LT(columnOf(text.text, "Аккредитация"), columnOf(text.text, "Конец титула") + 5) << text.text;

    // The RTF export keeps the rows, read back by our reader.
    RtfReader reader;
    RichTextDocument exported;
    ASSERT_TRUE(reader.read(rtfDocumentOf(report), exported)) << reader.errorString();
    std::vector<const RichTableRow*> rows;
    for (const RichParagraph& p : exported.paragraphs)
        if (p.row) rows.push_back(&*p.row);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0]->cells.size(), 2u);
    EXPECT_EQ(rows[0]->cells[1].paragraphs.at(0).runs.at(0).text, "УТВЕРЖДАЮ");
    EXPECT_EQ(rows[0]->cells[1].paragraphs.at(0).alignment, RichAlignment::Right);
    EXPECT_TRUE(rows[0]->cells[0].shading.has_value());
    EXPECT_TRUE(rows[0]->cells[0].borderTop);
    EXPECT_EQ(rows[1]->cells[0].paragraphs.at(0).runs.at(0).text, "Аттестат RA.RU.1");
}
