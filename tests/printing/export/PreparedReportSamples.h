#pragma once
// Prepared reports for the export tests and the prepared-report fuzzer's seeds: the four
// layouts prepared from jobs as the measurement program publishes them (measured with the
// round-number measurer, so no fonts are needed), and a small report that sets every field
// of the page model to something other than its default.

#include <stdexcept>
#include <string>

#include "base/Clock.h"
#include "printing/engine/PreparedReport.h"
#include "printing/report/ReportPreparation.h"
#include "printing/report/VizeroPrintDataModule.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/PrintJobBuilder.h"

namespace testsupport {

// The job's report bytes of a kind: `rows` rows for kinds 0..2, the reference data for 3.
inline std::vector<std::uint8_t> sampleJobReport(std::uint8_t kind, int rows) {
    switch (kind) {
        case 0: return reportStreamBytes(makeCalcJobReport(rows));
        case 1: return reportStreamBytes(makeGradJobReport(rows));
        case 2: return reportStreamBytes(makeAccuracyJobReport(rows));
        default: {
            const auto r = makeComponentsJobReport().toRecord();
            return {r.bytes.begin(), r.bytes.end()};
        }
    }
}

// The work report of a job of the kind, prepared as the output stage prepares it (the
// header asks for an export in `format`).
inline printing::engine::PreparedReport preparedSampleReport(std::uint8_t kind, int rows, std::uint8_t format = 0) {
    printing::TVizeroPrintDataModule m;
    exchange::INFORM_PRINT_PROTOCOL h = makeJobHeader(kind);
    h.DoPreview = 0;
    h.DoExport = 1;
    h.ExportFormat = format;
    const auto printer = makePrinterData().toRecord();
    const base::Result decoded =
        printing::decodePrintJob(printer.view(), 36, protocolBytes(h, sampleJobReport(kind, rows)), m.Job);
    if (!decoded) throw std::runtime_error(decoded.errorString());
    m.XMLIsYes = printing::marksLongTexts(h);
    m.WorkReport = m.reportOfKind(kind);
    m.fillReportOfJob();
    m.readRtfBlocks();
    FakeTextMeasurer measurer;
    const base::FixedClock clock(dayCountOf(2021, 7, 1, 9, 5, 3));
    printing::engine::PreparedReport report;
    std::string error;
    if (!printing::prepareWorkReport(m, measurer, clock, report, error)) throw std::runtime_error(error);
    return report;
}

// Two pages, the second landscape, with a text, a rich text and a gradient whose every
// field that version 1 of the prepared-report file kept differs from its default.
inline printing::engine::PreparedReport everyVersion1FieldReport() {
    using namespace printing::engine;
    PreparedReport r;
    r.name = "Отчет \"все поля\"";
    r.printedAt = 44378.37850694444;

    PreparedText t;
    t.name = "Memo1";
    t.rect = {75.5, 30.25, 412, 20.125};
    t.text = "Концентрация, объем. ppm\n\tвторая строка";
    t.font = {"Liberation Sans", 13.5, true, true, true, Color::Rgb(0xFF0000)};
    t.frame = {frame::Left | frame::Bottom, Color::Rgb(0x808080), 1.5};
    t.fill = Color::Rgb(0xE4E4E4);
    t.halign = HAlign::Right;
    t.valign = VAlign::Bottom;
    t.insetX = 10;
    t.insetY = 1.25;
    t.lineHeight = 16.875;
    t.lines = {{"Концентрация, объем. ppm", 3.5, 0.25, 13.75, 180.0625}, {"", 0, 17.125, 30.625, 0}};
    t.style = "ValueHeader";
    t.highlighted = true;

    PreparedRich rich;
    rich.name = "Rich1";
    rich.rect = {72, 60, 693.7, 41};
    PreparedRichLine line;
    line.top = 1;
    line.height = 18.5;
    line.baseline = 15;
    line.alignment = printing::RichAlignment::Justify;
    line.paragraphEnd = true;
    line.runs = {{"Титул ", {"Times New Roman", 16, false, true, false, Color::Rgb(0x0000FF)}, 2, 40.5, {}, 0},
                 {"😀 ∑", {"Arial", 12, true, false, true, Color::Rgb(0x00FF00)}, 42.5, 22, {}, 0}};
    rich.lines = {line, PreparedRichLine{}};

    PreparedGradient g{
        "Gradient1", {75, 3, 679.49, 26}, Color::Rgb(0x102030), Color::Rgb(0xAAAAAA), GradientStyle::Vertical};

    PageFormat portrait;
    portrait.leftMargin = 19.84375;
    portrait.rightMargin = 10.5833333333333;
    portrait.topMargin = 7.9375;
    portrait.bottomMargin = 7.9375;
    PageFormat landscape = portrait;
    landscape.paperSize = 8;
    landscape.paperWidth = 297;
    landscape.paperHeight = 420;
    landscape.orientation = Orientation::Landscape;

    PreparedPage first{portrait, {}};
    first.bands.push_back({BandKind::ReportTitle, "TitleBand", 30, 30, {g, t}});
    first.bands.push_back({BandKind::MasterData, "Rich1Band", 60, 41, {rich}});
    first.bands.push_back({BandKind::PageFooter, "", 1100, 0, {}});
    PreparedPage second{landscape, {}};
    second.bands.push_back({BandKind::PageHeader, "PageHeader1", 30, 22, {t}});
    second.bands.push_back({BandKind::Header, "Header1", 52, 30, {}});
    second.bands.push_back({BandKind::DetailData, "DetailData1", 82, 15, {t, g}});
    second.bands.push_back({BandKind::Footer, "Footer1", 97, 14, {}});
    r.pages = {first, second};
    return r;
}

// The same with what version 2 added: the rich text's second line is a table row of two
// cells, the first framed and shaded with a picture and a line of text, the second with a
// row of its own within; the first line has a picture of another kind between its runs.
inline printing::engine::PreparedReport everyFieldReport() {
    using namespace printing::engine;
    PreparedReport r = everyVersion1FieldReport();
    auto& rich = std::get<PreparedRich>(r.pages[0].bands[1].objects[0]);
    printing::RichPicture png{printing::RichPicture::Kind::Png, std::string("\x89PNG\r\n\x1a\n\0\xff", 10), 600, 300};
    printing::RichPicture other{printing::RichPicture::Kind::Other, {}, 120, 45};
    const FontSpec font{"Arial", 12, false, false, false, colors::Black};
    rich.lines[0].runs.insert(rich.lines[0].runs.begin() + 1, PreparedRichRun{{}, font, 40.5, 8, other, 3});

    const PreparedRichLine inner{.top = 2,
                                 .height = 16,
                                 .baseline = 14,
                                 .alignment = printing::RichAlignment::Right,
                                 .paragraphEnd = true,
                                 .runs = {{"Директор", font, 120.25, 50, {}, 0}},
                                 .cells = {}};
    PreparedRichCell innerCell{110, 70.5, false, true, false, true, std::nullopt, {inner}};
    const PreparedRichLine nested{.height = 18, .paragraphEnd = true, .runs = {}, .cells = {innerCell}};
    const PreparedRichLine picture{.height = 20, .baseline = 20, .runs = {{{}, font, 4, 40, png, 20}}, .cells = {}};
    PreparedRichLine text = inner;
    text.top = 20;
    text.alignment = printing::RichAlignment::Left;
    text.runs = {{"Аккредитация", font, 4, 80, {}, 0}};
    PreparedRichCell first{2, 100, true, true, true, true, Color::Rgb(0xE0E0E0), {picture, text}};
    PreparedRichCell second{102, 90.75, false, false, true, false, std::nullopt, {nested}};
    rich.lines[1].top = 19.5;
    rich.lines[1].height = 36;
    rich.lines[1].paragraphEnd = true;
    rich.lines[1].cells = {first, second};
    return r;
}

}  // namespace testsupport
