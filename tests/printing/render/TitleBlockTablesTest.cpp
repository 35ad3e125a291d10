// A letterhead as a laboratory writes it: a PNG logo and a table, saved as RTF by LibreOffice
// (which owes nothing to our reader). Printed as the title block into a PDF and read back
// with poppler's tools: the picture is in the PDF, each cell's text in its own column; the
// RTF export keeps the table's rows. Saved as a prepared report and opened again: the same
// pages, picture and cells included.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/Clock.h"
#include "printing/engine/ReportEngine.h"
#include "printing/export/PreparedReportFile.h"
#include "printing/export/RtfExport.h"
#include "printing/render/PagePainter.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/richtext/RtfReader.h"
#include "printing/richtext/TitleEndRtf.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolLocale.h"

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

using Rows = std::vector<std::vector<std::string>>;

// The logo, then a table of `rows` (the first row framed and shaded, the others framed, the
// last column's texts set right), then a line of text.
std::string letterhead(const Rows& rows) {
    std::string table = "<table:table table:name=\"T\"><table:table-column table:number-columns-repeated=\"" +
                        std::to_string(rows.at(0).size()) + "\"/>\n";
    for (std::size_t r = 0; r < rows.size(); ++r) {
        table += "<table:table-row>";
        for (std::size_t c = 0; c < rows[r].size(); ++c)
            table += std::string("<table:table-cell table:style-name=\"") + (r == 0 ? "C" : "B") + "\"><text:p" +
                     (c + 1 == rows[r].size() ? " text:style-name=\"R\"" : "") + ">" + rows[r][c] +
                     "</text:p></table:table-cell>";
        table += "</table:table-row>\n";
    }
    table += "</table:table>\n";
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
  <style:style style:name="B" style:family="table-cell"><style:table-cell-properties fo:border="0.5pt solid #000000"/>
  </style:style>
 </office:automatic-styles>
 <office:body><office:text>
  <text:p><draw:frame draw:name="logo" text:anchor-type="as-char" svg:width="2cm" svg:height="1cm"><draw:image>
   <office:binary-data>)" +
           pngLogo() + R"(</office:binary-data></draw:image></draw:frame></text:p>
  )" + table +
           R"(  <text:p>Конец титула</text:p>
 </office:text></office:body>
</office:document>
)";
}

// The letterhead as LibreOffice saves it as RTF (in the tools' locale), read by our reader.
::testing::AssertionResult libreOfficeTitle(const TempDir& dir, const Rows& rows, RichTextDocument& title) {
    std::ofstream(dir.file("title.fodt")) << letterhead(rows);
    const CommandOutput converted =
        runCommand("cd " + shellQuoted(dir.path()) + " && " + kToolLocale + " soffice --headless --norestore " +
                   shellQuoted("-env:UserInstallation=file://" + dir.file("lo-profile")) +
                   " --convert-to rtf --outdir out title.fodt");
    if (converted.status != 0) return ::testing::AssertionFailure() << "soffice: " << converted.text;
    std::string error;
    if (!ReadRtfBlockFile(dir.file("out/title.rtf"), title, error)) return ::testing::AssertionFailure() << error;
    return ::testing::AssertionSuccess();
}

// A report whose title block is the text, prepared with the fonts of the machine.
::testing::AssertionResult preparedTitle(const RichTextDocument& title, engine::PreparedReport& report) {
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
    if (!reportEngine.prepare(layout, data, report)) return ::testing::AssertionFailure() << reportEngine.errorString();
    return ::testing::AssertionSuccess();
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
    RichTextDocument title;
    ASSERT_TRUE(
        libreOfficeTitle(dir, {{"Аккредитация лаборатории", "УТВЕРЖДАЮ"}, {"Аттестат RA.RU.1", "Директор"}}, title));
    engine::PreparedReport report;
    ASSERT_TRUE(preparedTitle(title, report));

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

namespace {

// A page painted as the preview paints it, at 96 dpi.
QImage pageImage(const engine::PreparedPage& page) {
    QImage image(static_cast<int>(std::ceil(page.widthUnits())), static_cast<int>(std::ceil(page.heightUnits())),
                 QImage::Format_RGB32);
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    render::paintPreparedPageOn(painter, page);
    painter.end();
    return image;
}

// What a title's rich text holds: where its pictures lie on the page, and its cells' texts
// with their frames ("LTRB" of the lines drawn, "+" when shaded).
struct TitleParts {
    std::vector<QRectF> pictures;
    std::vector<std::string> cells;
};

void collectParts(const std::vector<engine::PreparedRichLine>& lines, double left, double top, TitleParts& parts) {
    for (const engine::PreparedRichLine& line : lines) {
        for (const engine::PreparedRichRun& run : line.runs)
            if (run.picture)
                parts.pictures.emplace_back(left + run.x, top + line.baseline - run.height, run.width, run.height);
        for (const engine::PreparedRichCell& cell : line.cells) {
            std::string text;
            for (const engine::PreparedRichLine& l : cell.lines)
                for (const engine::PreparedRichRun& run : l.runs)
                    text += run.text;
            text += std::string(" ") + (cell.borderLeft ? "L" : "") + (cell.borderTop ? "T" : "") +
                    (cell.borderRight ? "R" : "") + (cell.borderBottom ? "B" : "") + (cell.shading ? "+" : "");
            parts.cells.push_back(text);
            collectParts(cell.lines, left, top + line.top, parts);
        }
    }
}

TitleParts partsOf(const engine::PreparedReport& report) {
    TitleParts parts;
    for (const engine::PreparedBand& band : report.pages.at(0).bands)
        for (const engine::PreparedObject& object : band.objects)
            if (const auto* rich = std::get_if<engine::PreparedRich>(&object))
                collectParts(rich->lines, rich->rect.left, rich->rect.top, parts);
    return parts;
}

}  // namespace

TEST(TitleBlockTables, ALetterheadSavedAsAPreparedReportOpensAsItWasPrepared) {
    if (runCommand("command -v soffice").status != 0) GTEST_SKIP() << "LibreOffice is not installed";
    TempDir dir;
    RichTextDocument title;
    ASSERT_TRUE(libreOfficeTitle(dir,
                                 {{"Испытательная лаборатория", "Аттестат RA.RU.1", "УТВЕРЖДАЮ"},
                                  {"ул. Газовая, 1", "от 01.02.2020", "Директор"},
                                  {"тел. 123-45-67", "до 01.02.2030", "Иванов И. И."}},
                                 title));
    engine::PreparedReport fresh;
    ASSERT_TRUE(preparedTitle(title, fresh));
    // The fresh pages hold what is to come back: the logo and the nine cells.
    const TitleParts freshParts = partsOf(fresh);
    ASSERT_EQ(freshParts.pictures.size(), 1u);
    EXPECT_EQ(freshParts.cells,
              (std::vector<std::string>{"Испытательная лаборатория LTRB+", "Аттестат RA.RU.1 LTRB+", "УТВЕРЖДАЮ LTRB+",
                                        "ул. Газовая, 1 LTRB", "от 01.02.2020 LTRB", "Директор LTRB",
                                        "тел. 123-45-67 LTRB", "до 01.02.2030 LTRB", "Иванов И. И. LTRB"}));

    const std::string path = dir.file("титул.fp3");
    const base::Result saved = savePreparedReport(fresh, path);
    ASSERT_TRUE(saved.ok()) << saved.errorString();
    engine::PreparedReport opened;
    const base::Result loaded = loadPreparedReport(path, opened);
    ASSERT_TRUE(loaded.ok()) << loaded.errorString();

    EXPECT_EQ(opened, fresh);
    const TitleParts openedParts = partsOf(opened);
    EXPECT_EQ(openedParts.cells, freshParts.cells);
    ASSERT_EQ(openedParts.pictures, freshParts.pictures);
    ASSERT_EQ(opened.pages.size(), fresh.pages.size());
    for (std::size_t i = 0; i < fresh.pages.size(); ++i) {
        SCOPED_TRACE("page " + std::to_string(i + 1));
        const QImage expected = pageImage(fresh.pages[i]);
        const QImage actual = pageImage(opened.pages[i]);
        EXPECT_TRUE(actual == expected) << "the opened page paints otherwise than the fresh one";
    }
    // The logo itself is painted where it stood, not an empty frame in its place.
    const QImage page = pageImage(opened.pages[0]);
    const QPointF centre = openedParts.pictures[0].center();
    EXPECT_EQ(page.pixel(static_cast<int>(centre.x()), static_cast<int>(centre.y())), qRgb(200, 30, 30));
}
