/*
 * Tests for turning a failed automatic evaluation into an error report and storing it in
 * chromatograms. `wrapReportText` breaks message text into lines of at most 80 characters.
 * `buildErrorReport` turns an `ErrorReportRun` into an `INFORM_REPORT_ERROR` record.
 * `FillErrorRTF` lays that record out as formatted RTF lines. `WriteErrorReport` loads each listed
 * chromatogram and stores the RTF block in it through `StoreRtfBlock`. The fixture fixes the clock
 * and locale, so the header's timestamp and the file dates come out the same on every run.
 */
#include "measurement/core/runs/ErrorReport.h"

#include <gtest/gtest.h>

#include <memory>

#include "base/Locale.h"
#include "base/TextUtil.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/RecordingChromatogram.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace measurement;
using testsupport::RecordingChromatogram;

namespace {

// Splits on "\r\n" only, because that is the break `wrapReportText` emits. Text without a break
// gives one element, so empty text gives {""}, and a trailing break adds a final empty element.
std::vector<std::string> wrappedLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        const std::size_t p = text.find("\r\n", start);
        lines.push_back(text.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) return lines;
        start = p + 2;
    }
}

// Concatenates n copies of s. An n of zero or less gives an empty string.
std::string repeat(std::string_view s, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += s;
    return out;
}

// Today, the dates and the short date format fixed for every test.
class ErrorReportTest : public ::testing::Test {
protected:
    // The clock value here is the timestamp printed in the first line of `headLines()`.
    const testsupport::FixedClockAndLocale env_{testsupport::dayCountOf(2021, 3, 5, 10, 20, 30), ','};

    // Two of the three paths end in ".chr3" and one in ".chr", which tests how extensions are
    // listed. The analysis dates fall in descending order and the last one is on the previous day,
    // so the table rows show different dates.
    static ErrorReportRun threeFiles() {
        ErrorReportRun run;
        run.autoMode = true;
        run.lastErrorText = " Для расчета нет требуемого количества файлов хроматограмм";
        run.chromPaths = {"/data/Chrom1/проба 1.chr3", "/data/Chrom1/проба 0.chr", "/data/Chrom1/b.chr3"};
        run.analysisDates = {testsupport::dayCountOf(2021, 3, 5, 9, 0, 0),
                             testsupport::dayCountOf(2021, 3, 5, 8, 30, 15),
                             testsupport::dayCountOf(2021, 3, 4, 23, 59, 59)};
        return run;
    }

    // The lines of the report of threeFiles() before its message.
    static std::vector<std::string> headLines() {
        // Eleven lines. The path line shows the first file's directory, ".chr3" appears as ".chr",
        // and the rows keep the run's order.
        return {
            "VentrixDravik 1.2.0.3\t05.03.2021\t10:20:30",
            "",
            "Расчет обьемной доли примесей в гелии по МВИ № 1-08",
            "",
            "Путь: /data/Chrom1/",
            "",
            "№\tХроматограмма\tДата\tВремя",
            "1\tпроба 1.chr\t05.03.2021\t09:00:00",
            "2\tпроба 0.chr\t05.03.2021\t08:30:15",
            "3\tb.chr\t04.03.2021\t23:59:59",
            "",
        };
    }
};

}  // namespace

TEST(WrapReportText, WrapsAtEightyCharactersAfterBreakCharacters) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    // Sizes are chosen around the 80-character width. For example, a70 + "-" + b20 is 91
    // characters, so the break falls just after the '-' at 71.
    const std::string a70(70, 'a'), b20(20, 'b'), x79(79, 'x'), x80(80, 'x');
    // In the x79 + "   y" case, the first line is the 79 x's plus one blank, which makes 80. The
    // two remaining blanks would start the next line, so they are dropped, leaving "y".
    const Case cases[] = {
        {"", {""}},
        {"Ошибка", {"Ошибка"}},
        {x80, {x80}},
        {x80 + "y", {x80, "y"}},                     // no break point: cut at the width
        {a70 + "-" + b20, {a70 + "-", b20}},         // after '-'
        {a70 + "." + b20, {a70 + ".", b20}},         // after '.'
        {a70 + "\t" + b20, {a70 + "\t", b20}},       // after a tab
        {x79 + "   y", {x79 + " ", "y"}},            // blanks that would start a line are dropped
        {"abc\r\ndef\nghi", {"abc", "def", "ghi"}},  // breaks already there stay
        {"abc\r\n\r\ndef", {"abc", "", "def"}},
        {repeat("Ж", 60) + " " + repeat("Ы", 60), {repeat("Ж", 60) + " ", repeat("Ы", 60)}},  // characters, not bytes
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrappedLines(wrapReportText(c.text)), c.lines) << c.text;
}

// A 200-character message must wrap into exactly three lines. Joining them must rebuild the
// message exactly, which shows that blanks at a break stay on the earlier line rather than being
// lost.
TEST(WrapReportText, TwoHundredCharacterMessageGivesThreeLines) {
    std::string message;
    while (base::utf8Length(message) < 200)
        message += "Ошибка чтения ";
    message = base::utf8Left(message, 200);
    const auto lines = wrappedLines(wrapReportText(message));
    ASSERT_EQ(lines.size(), 3u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(base::utf8Length(l), 80u) << l;
        joined += l;
    }
    EXPECT_EQ(joined, message);
}

// Checks how `buildErrorReport` copies the run into the record's fixed slots.
TEST_F(ErrorReportTest, RecordListsTheLeadingChromatograms) {
    ErrorReportRun run = threeFiles();
    INFORM_REPORT_ERROR r = buildErrorReport(run);
    EXPECT_EQ(r.ProgramName, "VentrixDravik 1.2.0.3");
    EXPECT_EQ(r.Title, "Расчет обьемной доли примесей в гелии по МВИ № 1-08");
    EXPECT_EQ(r.Message, run.lastErrorText);
    ASSERT_EQ(r.FileCount, 3);
    // The expected names show ".chr3" listed as ".chr" and ".chr" left as it is.
    EXPECT_EQ(r.FileNames[0], "/data/Chrom1/проба 1.chr");  // ".chr3" listed as ".chr"
    EXPECT_EQ(r.FileNames[1], "/data/Chrom1/проба 0.chr");
    EXPECT_EQ(r.FileNames[2], "/data/Chrom1/b.chr");
    EXPECT_EQ(r.FileDates[1], run.analysisDates[1]);

    run.chromPaths = {"/d/a.chr", "", "/d/c.chr"};
    EXPECT_EQ(buildErrorReport(run).FileCount, 1);  // counting stops at the first empty entry
    run.chromPaths = {"", "/d/b.chr", ""};
    EXPECT_EQ(buildErrorReport(run).FileCount, 0);
    // A dot in the directory part leaves the name unchanged. ".chromatogram" is expected to lose
    // its last character.
    run.chromPaths = {"/d.v12345/file", "/d/x.chromatogram", ""};
    r = buildErrorReport(run);
    EXPECT_EQ(r.FileNames[0], "/d.v12345/file");
    EXPECT_EQ(r.FileNames[1], "/d/x.chromatogra");

    // Over-long input is cut to the record's limits: 1999 characters for the message and 259 for
    // each file name, counted in characters, not bytes.
    run.lastErrorText = repeat("Ю", 2500);
    run.chromPaths = {"/d/" + repeat("я", 300) + ".chr", "", ""};
    r = buildErrorReport(run);
    EXPECT_EQ(base::utf8Length(r.Message), 1999u);
    EXPECT_EQ(base::utf8Length(r.FileNames[0]), 259u);
}

// The composer already holds a line, and the expected lines start with the header. This shows that
// `FillErrorRTF` replaces earlier content instead of appending to it.
TEST_F(ErrorReportTest, ComposesTheReportLineByLine) {
    RtfComposer rtf;
    rtf.addLine("old content");
    FillErrorRTF(rtf, buildErrorReport(threeFiles()));
    std::vector<std::string> expected = headLines();
    expected.push_back(" Для расчета нет требуемого количества файлов хроматограмм");
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < rtf.lineCount(); ++i)
        lines.push_back(rtf.lineText(i));
    EXPECT_EQ(lines, expected);

    const RtfCharFormat bold{true, false, false, kRtfBlack};
    const RtfCharFormat boldUnderlined{true, false, true, kRtfBlack};
    EXPECT_EQ(rtf.charFormatAt(0, 0), bold);
    EXPECT_EQ(rtf.charFormatAt(2, 0), bold);
    EXPECT_EQ(rtf.charFormatAt(4, 0), bold);
    EXPECT_EQ(rtf.charFormatAt(6, 3), boldUnderlined);
    EXPECT_EQ(rtf.charFormatAt(7, 3), RtfCharFormat{});
    EXPECT_EQ(rtf.charFormatAt(11, 5), bold);

    // Unused tab slots hold zero, so they are filtered out before comparing.
    auto stops = [&](std::size_t line) {
        std::vector<int> s;
        for (const int t : rtf.paraFormatOf(line).tabs)
            if (t) s.push_back(t);
        return s;
    };
    // The header line has stops at 150 and 250. The column header and every table row share the
    // stops 30, 220 and 270.
    EXPECT_EQ(stops(0), (std::vector<int>{150, 250}));
    EXPECT_EQ(stops(6), (std::vector<int>{30, 220, 270}));
    EXPECT_EQ(stops(9), (std::vector<int>{30, 220, 270}));
}

// With a file count of 0, the path line and the table are left out. Only program, blank, title,
// blank and the message remain, which is five lines.
TEST_F(ErrorReportTest, ReportWithoutFilesOrMessage) {
    INFORM_REPORT_ERROR r = buildErrorReport(threeFiles());
    r.FileCount = 0;
    RtfComposer rtf;
    FillErrorRTF(rtf, r);
    ASSERT_EQ(rtf.lineCount(), 5u);
    EXPECT_EQ(rtf.lineText(4), r.Message);

    // Filling the same composer again replaces its content. The total adds the four opening lines,
    // the four lines around the table and the rows that remain after the count of 99 is clamped.
    // The last line is empty because the message is empty.
    r.Message.clear();
    r.FileCount = 99;  // never beyond the record's slots
    FillErrorRTF(rtf, r);
    EXPECT_EQ(rtf.lineCount(), 4u + 4u + 6u);
    EXPECT_EQ(rtf.lineText(rtf.lineCount() - 1), "");
}

// The second chromatogram fails to load and gets only a "load" call, with no release. One of the
// two saves fails, so the result of 1 counts the single successful save.
TEST_F(ErrorReportTest, WritesIntoEveryListedChromatogramThatLoads) {
    ErrorReportRun run = threeFiles();
    RecordingChromatogram chrom;
    chrom.unreadable = {run.chromPaths[1]};
    chrom.failingSaves = {1};  // the next file is still written
    RtfComposer rtf;
    EXPECT_EQ(WriteErrorReport(run, rtf, chrom), 1u);
    // An earlier evaluation's mark goes with its report.
    const std::vector<std::string> expected = {
        "load /data/Chrom1/проба 1.chr3",
        "rtf",
        "negative 0",
        "stored 0",
        "save",
        "release",
        "load /data/Chrom1/проба 0.chr",
        "load /data/Chrom1/b.chr3",
        "rtf",
        "negative 0",
        "stored 0",
        "save",
        "release",
    };
    EXPECT_EQ(chrom.calls, expected);
    // Both stored blocks equal the composer's own saved RTF, so every chromatogram receives the
    // same report.
    ASSERT_EQ(chrom.blocks.size(), 2u);
    EXPECT_EQ(chrom.blocks[0], chrom.blocks[1]);
    EXPECT_EQ(chrom.blocks[0], rtf.saveRtf());
}

// If any one of auto mode, error text or first path is missing, `WriteErrorReport` must not touch
// the chromatogram at all, not even to load it.
TEST_F(ErrorReportTest, WritesNothingWithoutCause) {
    struct Case {
        bool autoMode;
        const char* error;
        const char* firstPath;
    };
    const Case cases[] = {
        {false, "Ошибка", "/d/a.chr"},  // manual mode
        {true, "", "/d/a.chr"},         // no error text
        {true, "Ошибка", ""},           // no chromatogram listed
    };
    for (const Case& c : cases) {
        ErrorReportRun run = threeFiles();
        run.autoMode = c.autoMode;
        run.lastErrorText = c.error;
        run.chromPaths[0] = c.firstPath;
        RecordingChromatogram chrom;
        RtfComposer rtf;
        WriteErrorReport(run, rtf, chrom);
        EXPECT_TRUE(chrom.calls.empty()) << c.autoMode << c.error << c.firstPath;
    }
}

// Six hundred lines overflow `kRtfBlockLimit`. The block is expected to end within 100 bytes of
// the limit and still close with "\\par\r\n}". This means whole lines are dropped from the end and
// the document stays valid.
TEST_F(ErrorReportTest, StoredBlockIsAWholeDocumentWithinTheLimit) {
    RtfComposer rtf;
    for (int i = 0; i < 600; ++i)
        rtf.addLine("Строка отчета " + std::to_string(i));
    RecordingChromatogram chrom;
    const std::size_t size = StoreRtfBlock(rtf, chrom).value();
    ASSERT_EQ(chrom.blocks.size(), 1u);
    EXPECT_EQ(chrom.blocks[0].size(), size);
    EXPECT_LE(size, kRtfBlockLimit);
    EXPECT_GT(size, kRtfBlockLimit - 100);
    const std::string text(chrom.blocks[0].begin(), chrom.blocks[0].end());
    EXPECT_TRUE(text.ends_with("\\par\r\n}"));

    // Reading the block back with unrtf must give the lines in order from 0, which shows that a
    // leading run of the lines was kept.
    testsupport::TempDir dir;
    testsupport::writeBytes(dir.file("block.rtf"), chrom.blocks[0]);
    const auto lines = testsupport::unrtfLines(dir.file("block.rtf"));
    ASSERT_GT(lines.size(), 100u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].text, "Строка отчета " + std::to_string(i));
}

// The stored error report as the station's kind of reader sees it.
TEST_F(ErrorReportTest, ReadersShowTheErrorReport) {
    ErrorReportRun run = threeFiles();
    // The message is cut to exactly 200 characters, so it wraps into three message lines after the
    // eleven head lines.
    run.lastErrorText = "Ошибка записи расчета в хроматограмму проба 1.chr: ";
    while (base::utf8Length(run.lastErrorText) < 200)
        run.lastErrorText += "нет доступа к файлу. ";
    run.lastErrorText = base::utf8Left(run.lastErrorText, 200);
    RecordingChromatogram chrom;
    RtfComposer rtf;
    WriteErrorReport(run, rtf, chrom);
    ASSERT_FALSE(chrom.blocks.empty());

    testsupport::TempDir dir;
    const std::string path = dir.file("error.rtf");
    testsupport::writeBytes(path, chrom.blocks[0]);

    const std::vector<std::string> head = headLines();
    const auto lines = testsupport::unrtfLines(path);
    ASSERT_EQ(lines.size(), head.size() + 3);
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(lines[i].text, head[i]);
    std::string message;
    // Every wrapped message line must be bold and black, and the lines joined must equal the
    // original text.
    for (std::size_t i = head.size(); i < lines.size(); ++i) {
        EXPECT_LE(base::utf8Length(lines[i].text), 80u);
        EXPECT_EQ(lines[i].formatOf(lines[i].text), (testsupport::SeenFormat{true, false, false, "#000000"}));
        message += lines[i].text;
    }
    EXPECT_EQ(message, run.lastErrorText);
    EXPECT_EQ(lines[4].formatOf("Путь:"), (testsupport::SeenFormat{true, false, false, "#000000"}));
    EXPECT_EQ(lines[6].formatOf("Хроматограмма"), (testsupport::SeenFormat{true, false, true, "#000000"}));
    EXPECT_EQ(lines[7].formatOf("проба 1.chr"), (testsupport::SeenFormat{false, false, false, "#000000"}));

    // The plain-text conversion must still contain the program name and the last file's time.
    const std::string plain = testsupport::unrtfText(path);
    EXPECT_NE(plain.find("VentrixDravik 1.2.0.3"), std::string::npos);
    EXPECT_NE(plain.find("23:59:59"), std::string::npos);

    // `libreOfficeLines` returns one list of lines per input path. The three message lines,
    // joined, must give back the error text.
    const auto office = testsupport::libreOfficeLines({path}, dir.path());
    ASSERT_EQ(office.size(), 1u);
    ASSERT_EQ(office[0].size(), head.size() + 3);
    for (std::size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(office[0][i], head[i]);
    EXPECT_EQ(office[0][head.size()] + office[0][head.size() + 1] + office[0][head.size() + 2], run.lastErrorText);
}
