// The four stored layouts prepared from jobs through the report module: which bands print
// in which order, what the handlers put into their memos, highlights, matrix mode and the
// title and end RTF blocks. Measured with the round-number measurer: no fonts needed.

#include <gtest/gtest.h>

#include <fstream>

#include "base/Cp1251.h"
#include "printing/engine/ReportEngine.h"
#include "printing/report/ReportKinds.h"
#include "printing/report/ReportPreparation.h"
#include "printing/report/layouts/LayoutKit.h"
#include "printing/report/layouts/ReportLayouts.h"
#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace printing::engine;
using namespace testsupport;

namespace {

// Fixture that drives the report module as a job would. load() decodes a job into the module and
// prepares its report data. prepare() runs the engine into `report`. bands(), memos() and
// richViews() then read the prepared pages.
class ReportLayoutsTest : public ::testing::Test {
protected:
    // The header for `kind` may be adjusted by the caller before it is encoded with the block. The
    // order matters: the job is decoded first, then the report of that kind is picked, then filled
    // from the job, and only then are the RTF blocks read. The header's title and end flags
    // therefore decide whether those files are read at all, as the RTF block test checks straight
    // after load.
    void load(std::uint8_t kind, const std::vector<std::uint8_t>& block,
              const std::function<void(exchange::INFORM_PRINT_PROTOCOL&)>& header = {}) {
        exchange::INFORM_PRINT_PROTOCOL h = makeJobHeader(kind);
        if (header) header(h);
        const auto printer = makePrinterData().toRecord();
        const base::Result r = decodePrintJob(printer.view(), 36, protocolBytes(h, block), m.Job);
        ASSERT_TRUE(r.ok()) << r.errorString();
        m.WorkReport = m.reportOfKind(kind);
        m.fillReportOfJob();
        m.readRtfBlocks();
    }
    // The reference-data job's record as raw bytes, used as the block for kind 3.
    static std::vector<std::uint8_t> components() {
        const auto r = makeComponentsJobReport().toRecord();
        return {r.bytes.begin(), r.bytes.end()};
    }

    void prepare() {
        std::string error;
        ASSERT_TRUE(prepareWorkReport(m, measurer, clock, report, error)) << error;
    }

    // The printed bands' names, pages separated by "|".
    std::string bands() const {
        // Each band name is added with a leading space, and each page after the first starts with
        // " |". The final substr drops the one leading space. For example, pages [A, B] and [C]
        // give " A B | C", which becomes "A B | C". A report with no bands gives "".
        std::string s;
        for (std::size_t p = 0; p < report.pages.size(); ++p) {
            if (p) s += " |";
            for (const PreparedBand& b : report.pages[p].bands)
                s += " " + b.name;
        }
        return s.empty() ? s : s.substr(1);
    }

    // Every text memo with this name on every page, in print order. For a memo repeated once per
    // row, .at(i) is the copy printed for row i.
    std::vector<const PreparedText*> memos(const std::string& name) const {
        std::vector<const PreparedText*> out;
        for (const PreparedPage& page : report.pages)
            for (const PreparedBand& b : page.bands)
                for (const PreparedObject& o : b.objects)
                    if (const auto* t = std::get_if<PreparedText>(&o); t && t->name == name) out.push_back(t);
        return out;
    }

    // Every rich view in print order, so the title block comes before the end block when both are
    // printed.
    std::vector<const PreparedRich*> richViews() const {
        std::vector<const PreparedRich*> out;
        for (const PreparedPage& page : report.pages)
            for (const PreparedBand& b : page.bands)
                for (const PreparedObject& o : b.objects)
                    if (const auto* r = std::get_if<PreparedRich>(&o)) out.push_back(r);
        return out;
    }

    // Date, time and locale are fixed, which makes the page info read " 01.07.2021     09:05:03".
    // The ',' separator is why the reference numbers print as "26,25".
    FixedClockAndLocale locale{dayCountOf(2021, 7, 1, 9, 5, 3), ','};
    base::FixedClock clock{dayCountOf(2021, 7, 1, 9, 5, 3)};
    FakeTextMeasurer measurer;
    TVizeroPrintDataModule m;
    PreparedReport report;
};

}  // namespace

// For each control kind, the module's report must produce a layout under its own name: paper code
// 9, fixed margins, the same band width, the eight styles in order, a title 30 high, and a page
// header 22 high (26 for CompPropertyReport). A default PrintReport yields no layout.
TEST(ReportLayouts, EveryLayoutIsAnA4PageWithTheEightStyles) {
    const TVizeroPrintDataModule m;
    for (const ControlKind kind : exchange::kControlKinds) {
        const std::string name = (m.*reportKindOf(kind).report).Name;
        SCOPED_TRACE(name);
        const std::optional<ReportLayout> l = layoutOfModuleReport(m, m.*reportKindOf(kind).report);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->name, name);
        const PageFormat& f = l->page.format;
        EXPECT_EQ(f.paperSize, 9);
        EXPECT_NEAR(mmToUnits(f.leftMargin), 75, 1e-3);
        EXPECT_NEAR(mmToUnits(f.rightMargin), 40, 1e-3);
        EXPECT_NEAR(mmToUnits(f.topMargin), 30, 1e-3);
        EXPECT_NEAR(mmToUnits(f.bottomMargin), 30, 1e-3);
        EXPECT_NEAR(f.bandWidthUnits(), 678.7012257291668, 1e-3);
        std::vector<std::string> styles;
        for (const Style& s : l->styles)
            styles.push_back(s.name);
        EXPECT_EQ(styles, (std::vector<std::string>{"TopicHeader", "SubTopicHeader", "ValueHeader", "Value",
                                                    "ValueFooter", "BigValue", "Value1", "Style2"}));
        EXPECT_EQ(l->page.title->height, 30);
        EXPECT_EQ(l->page.pageHeader->height, name == "CompPropertyReport" ? 26 : 22);
    }
    EXPECT_FALSE(layoutOfModuleReport(m, PrintReport{}));
}

// Bands repeated per row of the job appear once for each row. The condition line is split at its
// first colon: the header cell takes the part before it, and Memo257 takes the rest, leading space
// and tab included.
TEST_F(ReportLayoutsTest, MeasurementControlPrintsItsBandsInOrder) {
    load(0, reportStreamBytes(makeCalcJobReport(2)));
    prepare();
    EXPECT_EQ(bands(),
              "ReportTitle1 TitleRtfBand HeadingBand PathBand ChromListHeader ChromListBand ChromList ChromList "
              "ChromList ConditionBand ConditionLine CommentHeader CommentBand SourceDataBand SourceDataHeader "
              "SourceDataRows SourceDataRows SourceDataFooter ResultsBand ResultHeader ResultRows ResultRows "
              "ResultTextBand ResultDetailsBand OperatorBand");
    // The handlers' texts: the condition value after the first colon, the comment and
    // the result texts as stored.
    EXPECT_EQ(memos("StringHeader1Cell").at(0)->text, "Проба");
    EXPECT_EQ(memos("Memo257").at(0)->text, " гелий\tмарки А");
    EXPECT_EQ(memos("Memo14").at(0)->text, "Гелий марки \"А\", баллон №7");
    EXPECT_EQ(memos("Memo17").at(0)->text, "Результат контроля сходимости положительный");
    EXPECT_EQ(memos("Memo1").at(0)->text, "Все компоненты в норме");
    EXPECT_EQ(memos("ChromName").at(2)->text, "проба 3.chr");
    EXPECT_EQ(memos("ResultName").at(1)->text, "Водо род");
    // Date, time and "page/total" come from the fixed clock and the single prepared page.
    EXPECT_EQ(memos("TitlePageInfo").at(0)->text, " 01.07.2021     09:05:03    1/1");
}

// A comment of blanks only counts as absent, so neither comment band prints. Empty result text and
// details drop their bands, no source data drops that group, and PrintTitleRTF 0 drops
// TitleRtfBand. A chromatogram count of 1 leaves a single ChromList.
TEST_F(ReportLayoutsTest, AMeasurementJobWithNothingOptionalPrintsTheRestOnly) {
    CalcJobReport job = makeCalcJobReport(1);
    job.block.Comment = "  ";
    job.block.ResultText = job.block.ResultDetails = job.block.SampleLine = "";
    job.block.PrintSourceData = false;
    job.block.ChromCount = 1;
    load(0, reportStreamBytes(job), [](exchange::INFORM_PRINT_PROTOCOL& h) { h.PrintTitleRTF = 0; });
    prepare();
    EXPECT_EQ(bands(),
              "ReportTitle1 HeadingBand PathBand ChromListHeader ChromListBand ChromList ConditionBand ResultsBand "
              "ResultHeader ResultRows OperatorBand");
}

// For the calibration job, each of the three mixtures prints a header followed by four ChromList
// rows. Only the first mixture also has PathFooter before it.
TEST_F(ReportLayoutsTest, CalibrationControlPrintsFourChromatogramsPerMixture) {
    load(1, reportStreamBytes(makeGradJobReport(1)));
    prepare();
    EXPECT_EQ(bands(),
              "ReportTitle1 TitleRtfBand HeadingBand PathBand PathFooter ChromListHeader1 ChromList1 ChromList1 "
              "ChromList1 ChromList1 ChromListHeader2 ChromList2 ChromList2 ChromList2 ChromList2 ChromListHeader3 "
              "ChromList3 ChromList3 ChromList3 ChromList3 ResultsBand AreaHeader AreaRows SKOHeader SKORows "
              "RemarkBand OperatorBand");
    // The third mixture's lines are numbered 1 to 4. Its fourth chromatogram name is empty.
    std::vector<std::string> lines;
    for (const PreparedText* t : memos("ChromLine3"))
        lines.push_back(t->text);
    EXPECT_EQ(lines, (std::vector<std::string>{"1", "2", "3", "4"}));
    EXPECT_EQ(memos("ChromName3").at(3)->text, "");
    EXPECT_EQ(memos("Memo24").at(0)->text, "Градуировка не прошла контроль");
    EXPECT_TRUE(memos("Memo24").at(0)->highlighted);  // the calibration failed
}

// Position 0..2 of each row's flags corresponds to columns 1..3. A flagged mean area is
// highlighted, red, bold and italic on silver. A flagged SKO is only checked for its highlight.
// Every row here has the same flags, so every row must show the same columns marked.
TEST_F(ReportLayoutsTest, OnlyTheFlaggedMeanAreaTurnsRed) {
    GradJobReport job = makeGradJobReport(3);
    for (exchange::INFORM_GRAD_ROW& row : job.rows) {
        row.AreaFlag = {false, false, true};
        row.SKOFlag = {true, false, false};
    }
    load(1, reportStreamBytes(job));
    prepare();
    for (int column = 1; column <= 3; ++column) {
        SCOPED_TRACE(column);
        const auto areas = memos("Area" + std::to_string(column));
        const auto skos = memos("RelSKO" + std::to_string(column));
        ASSERT_EQ(areas.size(), 3u);
        for (std::size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(areas[r]->highlighted, column == 3);
            EXPECT_EQ(areas[r]->font.color, column == 3 ? colors::Red : colors::Black);
            EXPECT_EQ(areas[r]->fill, column == 3 ? colors::Silver : colors::White);
            EXPECT_EQ(areas[r]->font.bold && areas[r]->font.italic, column == 3);
            EXPECT_EQ(skos[r]->highlighted, column == 1);
        }
    }
}

// The same job is loaded twice, once with the control passed and once failed. Only a failure
// highlights the sentence, which turns red, italic and one size larger (13 instead of 12). The
// summary memo Memo1 is never highlighted.
TEST_F(ReportLayoutsTest, TheResultSentenceTurnsRedExactlyForAFailedControl) {
    for (const bool failed : {false, true}) {
        CalcJobReport job = makeCalcJobReport(2);
        job.block.ResultFailed = failed;
        load(0, reportStreamBytes(job));
        prepare();
        const PreparedText* sentence = memos("Memo17").at(0);
        EXPECT_EQ(sentence->highlighted, failed);
        EXPECT_EQ(sentence->font.color, failed ? colors::Red : colors::Black);
        EXPECT_EQ(sentence->font.height, failed ? 13 : 12);
        EXPECT_EQ(sentence->font.italic, failed);
        EXPECT_EQ(sentence->fill, colors::White);  // the background stays
        EXPECT_FALSE(memos("Memo1").at(0)->highlighted);
    }
}

// For accuracy control, source data is asked for but never printed. A sample line without a colon
// becomes the header whole, leaving the value empty.
TEST_F(ReportLayoutsTest, AccuracyControlNeverPrintsTheSourceData) {
    AccuracyJobReport job = makeAccuracyJobReport(2);
    job.block.PrintSourceData = true;
    job.block.Comment = "Комментарий";
    load(2, reportStreamBytes(job));
    prepare();
    EXPECT_EQ(bands(),
              "ReportTitle1 TitleRtfBand HeadingBand PathBand ChromListHeader ChromList ChromList ChromList "
              "ChromListFooter ConditionBand ConditionLine CommentHeader CommentBand SpacerBand ResultHeader "
              "ResultRows ResultRows ResultDetailsBand OperatorBand");
    // No colon: the whole line is the header, the value is empty.
    EXPECT_EQ(memos("StringHeader1Cell").at(0)->text, "Без двоеточия");
    EXPECT_EQ(memos("Memo257").at(0)->text, "");
    EXPECT_EQ(memos("Memo14").at(0)->text, "Комментарий");
    // The text starts with a line break, so it lays out as two lines, the first of them empty.
    EXPECT_EQ(memos("Memo1").at(0)->text, "\r\nКонтрольная смесь №3");
    ASSERT_EQ(memos("Memo1").at(0)->lines.size(), 2u);
}

// Reference data: the control concentrations are printed with the locale's comma, and with no
// trailing zeros ("27,5", "30").
TEST_F(ReportLayoutsTest, ReferenceDataPrintsItsNumbersInTheUsersFormat) {
    load(3, components());
    prepare();
    EXPECT_EQ(bands(),
              "ReportTitle1 TitleRtfBand HeadingBand NameHeader NameRows NameRows NameRows NameRows NameRows NameRows "
              "NameRows NameFooter ConcHeader ConcRows ConcRows ConcRows ConcRows ConcRows ConcRows ConcRows");
    std::vector<std::string> control;
    for (const PreparedText* t : memos("ConcControl"))
        control.push_back(t->text);
    EXPECT_EQ(control, (std::vector<std::string>{"26,25", "27,5", "28,75", "30", "31,25", "32,5", "33,75"}));
    // The fifth synonym prints its apostrophe as stored.
    EXPECT_EQ(memos("Synonym").at(4)->text, "Мет'ан");
}

// Matrix mode is set after load and before prepare, so it acts when the pages are laid out.
TEST_F(ReportLayoutsTest, MatrixModeDropsColoursStylesAndHighlights) {
    load(0, reportStreamBytes(makeCalcJobReport(4)));
    m.MatrixMode = true;
    prepare();
    for (const char* name : {"ResultConc", "ResultDivergence", "ChromHeadNo", "Memo17"})
        for (const PreparedText* t : memos(name)) {
            EXPECT_FALSE(t->highlighted) << name;
            EXPECT_EQ(t->fill, colors::White) << name;
            EXPECT_EQ(t->frame.color, colors::Black) << name;
            EXPECT_EQ(t->style, "") << name;
            EXPECT_NE(t->font.color, colors::Red) << name;
        }
    // Fonts and frame lines stay.
    EXPECT_TRUE(memos("ChromHeadNo").at(0)->font.bold);
    EXPECT_EQ(memos("ChromHeadNo").at(0)->frame.lines, frame::All);
}

// The title file is real RTF with a bold word. The end file is plain text, both in cp1251. When
// previewing, each block follows its own flag. When exporting, formats 1 and 3 keep both blocks,
// while formats 2, 4, 5 and 6 drop both whatever the flags say.
TEST_F(ReportLayoutsTest, TheTitleAndEndRtfBlocksPrintOnlyWhenWanted) {
    TempDir dir;
    std::ofstream(dir.file("титул.rtf"), std::ios::binary)
        << base::toCp1251("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset204 Arial;}}\\f0\\b титул\\b0\\par}");
    std::ofstream(dir.file("end.rtf"), std::ios::binary) << base::toCp1251("конец");
    struct Case {
        std::uint8_t title, end, doExport, format;
        bool titleShown, endShown;
    };
    const Case cases[] = {
        {.title = 1, .end = 1, .doExport = 0, .format = 0, .titleShown = true, .endShown = true},
        {.title = 1, .end = 0, .doExport = 0, .format = 0, .titleShown = true, .endShown = false},
        {.title = 0, .end = 1, .doExport = 0, .format = 0, .titleShown = false, .endShown = true},
        {.title = 1, .end = 1, .doExport = 1, .format = 1, .titleShown = true, .endShown = true},
        {.title = 1, .end = 1, .doExport = 1, .format = 2, .titleShown = false, .endShown = false},
        {.title = 1, .end = 1, .doExport = 1, .format = 4, .titleShown = false, .endShown = false},
        {.title = 1, .end = 1, .doExport = 1, .format = 5, .titleShown = false, .endShown = false},
        {.title = 1, .end = 1, .doExport = 1, .format = 6, .titleShown = false, .endShown = false},
        {.title = 1, .end = 1, .doExport = 1, .format = 3, .titleShown = true, .endShown = true},
    };
    // Each case reloads the same module, so reading the blocks must also empty any text a previous
    // case left. The empty() checks depend on this.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.title) + std::to_string(c.end) + " format " + std::to_string(c.format));
        load(3, components(), [&](exchange::INFORM_PRINT_PROTOCOL& h) {
            h.PrintTitleRTF = c.title;
            h.PrintEndRTF = c.end;
            // A job either previews or exports, never both.
            h.DoPreview = c.doExport ? 0 : 1;
            h.DoExport = c.doExport;
            h.ExportFormat = c.format;
            h.TitleRTFFileName = dir.file("титул.rtf");
            h.EndRTFFileName = dir.file("end.rtf");
        });
        // A suppressed block's file is not even read.
        EXPECT_EQ(m.TitleRTF.empty(), !c.titleShown);
        EXPECT_EQ(m.EndRTF.empty(), !c.endShown);
        prepare();
        const std::string order = bands();
        EXPECT_EQ(order.find("TitleRtfBand") != std::string::npos, c.titleShown) << order;
        EXPECT_EQ(order.find("EndRtfBand") != std::string::npos, c.endShown) << order;
        // The first run of each rich view, in print order, identifies which block it is.
        std::vector<std::string> shown;
        for (const PreparedRich* r : richViews())
            shown.push_back(r->lines.at(0).runs.at(0).text);
        std::vector<std::string> expected;
        if (c.titleShown) expected.push_back("титул");
        if (c.endShown) expected.push_back("конец");
        EXPECT_EQ(shown, expected);
        // The title keeps its formatting; the plain end text takes the view's font.
        if (c.titleShown) {
            EXPECT_TRUE(richViews().front()->lines.at(0).runs.at(0).font.bold);
        }
        if (c.endShown) {
            EXPECT_EQ(richViews().back()->lines.at(0).runs.at(0).font.family, "Arial");
        }
    }
}

// Only the title file's path is changed, to a file that does not exist. Its band still prints,
// with the single rich view Rich1 holding no lines rather than failing the preparation.
TEST_F(ReportLayoutsTest, AWantedRtfBlockWhoseFileIsMissingPrintsBlank) {
    load(3, components(), [](exchange::INFORM_PRINT_PROTOCOL& h) { h.TitleRTFFileName = "/нет/такого.rtf"; });
    prepare();
    EXPECT_NE(bands().find("TitleRtfBand"), std::string::npos);
    const auto views = richViews();
    ASSERT_EQ(views.size(), 1u);
    EXPECT_TRUE(views[0]->lines.empty());
    EXPECT_EQ(views[0]->name, "Rich1");
}

// A hundred rows need at least three pages. Page 1 opens with the report title and its page info
// memo. Every later page opens with the page header, whose page info memo first appears on page 2,
// hence index p - 1. No band may reach below the page height less the 30-unit bottom margin.
TEST_F(ReportLayoutsTest, AHundredRowsBreakIntoPagesWithThePageHeaderFromPageTwo) {
    load(0, reportStreamBytes(makeCalcJobReport(100)));
    prepare();
    ASSERT_GE(report.pages.size(), 3u);
    const std::string total = std::to_string(report.pages.size());
    for (std::size_t p = 0; p < report.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const PreparedPage& page = report.pages[p];
        EXPECT_EQ(page.bands.front().name, p == 0 ? "ReportTitle1" : "PageHeader1");
        const auto info = memos(p == 0 ? "TitlePageInfo" : "PageHeaderPageInfo");
        EXPECT_EQ(info.at(p == 0 ? 0 : p - 1)->text,
                  " 01.07.2021     09:05:03    " + std::to_string(p + 1) + "/" + total);
        const double bottom = page.heightUnits() - 30;
        for (const PreparedBand& b : page.bands)
            EXPECT_LE(b.top + b.height, bottom + 1e-6) << b.name;
    }
    // Each of the hundred rows is printed exactly once across all the pages, in both tables.
    EXPECT_EQ(memos("ResultName").size(), 100u);
    EXPECT_EQ(memos("SourceName").size(), 100u);
}

// An orientation set on the module's report before prepare turns the A4 page itself, to 297 × 210
// mm.
TEST_F(ReportLayoutsTest, ThePrinterSettingsMayTurnThePage) {
    load(3, components());
    m.CompPropertyReport.PageOrientation = Orientation::Landscape;
    prepare();
    const PreparedPage& page = report.pages.at(0);
    EXPECT_EQ(page.format.orientation, Orientation::Landscape);
    EXPECT_NEAR(page.widthUnits(), mmToUnits(297), 1e-9);
    EXPECT_NEAR(page.heightUnits(), mmToUnits(210), 1e-9);
}

// Bracketed words in job texts are printed literally, never taken as variables. The operator line
// gains its "Оператор: " prefix. The sample line is still split at its first colon, brackets and
// all.
TEST_F(ReportLayoutsTest, TextsFromTheJobPrintAsTheyStandBracketsIncluded) {
    CalcJobReport job = makeCalcJobReport(1);
    job.block.Comment = "Проверить [szNameMan] и [нет такой]";
    job.block.Operator = "[PAGE#]";
    job.block.SampleLine = "Проба [Line]: [Date]";
    load(0, reportStreamBytes(job));
    prepare();
    EXPECT_EQ(memos("Memo14").at(0)->text, "Проверить [szNameMan] и [нет такой]");
    EXPECT_EQ(memos("Operator").at(0)->text, "Оператор: [PAGE#]");
    EXPECT_EQ(memos("StringHeader1Cell").at(0)->text, "Проба [Line]");
    EXPECT_EQ(memos("Memo257").at(0)->text, " [Date]");
}
