/*
 * Exercises RtfComposer, which collects lines with character and paragraph formats and writes them
 * as a Windows-1251 RTF document, optionally bounded to a byte size. The tests cover the document
 * frame, text escaping, tab and indent units, line splitting, output that depends only on content,
 * range formatting and size bounding. Two of them write the sample report to a temporary file and
 * read it back with external RTF readers from the test support code. This confirms that texts,
 * tabs and formats survive outside the composer.
 */
#include "measurement/core/reports/RtfComposer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "measurement/core/reports/RtfReportLines.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/TempDir.h"

using namespace measurement;

namespace {

// The saved bytes are taken as they are, with no decoding.
std::string text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Braces that open and close groups, escaped ones aside; a whole document ends at depth 0
// exactly at its last byte.
bool wholeDocument(const std::string& rtf) {
    int depth = 0;
    for (std::size_t i = 0; i < rtf.size(); ++i) {
        // A backslash escapes the next byte, so \{, \} and a doubled backslash are stepped over
        // without changing the depth.
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        if (rtf[i] == '{') ++depth;
        // Reaching depth 0 before the last byte means the top group closed early and something
        // trails it.
        if (rtf[i] == '}' && --depth == 0 && i + 1 != rtf.size()) return false;
        if (depth < 0) return false;
    }
    // An empty string, or one that does not start with a brace, is not a document.
    return depth == 0 && !rtf.empty() && rtf.front() == '{';
}

// A table the way the reports build theirs: bold heading, tab stops, a red italic cell.
RtfComposer sampleReport() {
    RtfComposer rtf;
    rtf.setBold(true);
    rtf.setTab(0, 150);
    rtf.setTab(1, 250);
    rtf.addLine("VentrixDravik 1.2.0.3\t05.03.2021\t10:20:30");
    rtf.addLine("");
    rtf.addLine("Путь: /data/Хроматограммы/");
    rtf.setTab(0, 30);
    rtf.setTab(1, 220);
    rtf.setTab(2, 270);
    rtf.setUnderline(true);
    rtf.addLine("№\tХроматограмма\tДата\tВремя");
    rtf.setBold(false);
    rtf.setUnderline(false);
    rtf.addLine("Водород\t12,5\t±7\t3,1\t10");
    // SetColorRed acts on the last line added so far, the "Водород" row, so "12,5" and its tab
    // turn red italic; the setItalic after it affects only the following line.
    SetColorRed(rtf, 1);
    rtf.setItalic(true);
    // Braces and a backslash in the text test that escaping keeps the document balanced.
    rtf.addLine("Оператор: Иванова {А.} \\ С.");
    return rtf;
}

}  // namespace

TEST(RtfComposer, WritesTheWindows1251DocumentFrame) {
    const std::string rtf = text(sampleReport().saveRtf());
    // rfind from position 0 checks that the document starts with the header, not merely contains
    // it.
    EXPECT_EQ(rtf.rfind("{\\rtf1\\ansi\\ansicpg1251\\deff0", 0), 0u);
    EXPECT_NE(rtf.find("{\\fonttbl{\\f0\\fswiss\\fcharset204 Microsoft Sans Serif;}}"), std::string::npos);
    // Colour table entry 0 is empty, then black and red, so red is index 2.
    EXPECT_NE(rtf.find("{\\colortbl ;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), std::string::npos);
    // Every Cyrillic character must leave as an escape, so no byte at or above 0x80 remains.
    EXPECT_EQ(std::count_if(rtf.begin(), rtf.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }), 0);
    EXPECT_TRUE(wholeDocument(rtf));
    // One paragraph per line.
    std::size_t pards = 0, pars = 0;
    for (std::size_t p = 0; (p = rtf.find("\\pard", p)) != std::string::npos; ++p)
        ++pards;
    for (std::size_t p = 0; (p = rtf.find("\\par\r\n", p)) != std::string::npos; ++p)
        ++pars;
    // The sample adds six lines, the empty one included, so six paragraphs open and six end.
    EXPECT_EQ(pards, 6u);
    EXPECT_EQ(pars, 6u);
}

TEST(RtfComposer, EncodesTextAsWindows1251Escapes) {
    struct Case {
        const char* utf8;
        const char* rtf;
    };
    const Case cases[] = {
        {"Путь", "\\'cf\\'f3\\'f2\\'fc"},
        {"№ ±", "\\'b9 \\'b1"},
        {"Ёё", "\\'a8\\'b8"},
        {"a\\b{c}d", "a\\\\b\\{c\\}d"},
        {"x\ty", "x\\tab y"},
        {"\xE2\x9C\x93", "\\u10003?"},  // outside the code page
    };
    for (const Case& c : cases) {
        RtfComposer rtf;
        rtf.addLine(c.utf8);
        const std::string out = text(rtf.saveRtf());
        // Each expected text is searched together with the \par that ends its paragraph, so the
        // escape must sit at the end of the line.
        EXPECT_NE(out.find(std::string(c.rtf) + "\\par"), std::string::npos) << c.utf8 << "\n" << out;
    }
}

TEST(RtfComposer, WritesParagraphFormatsInTwips) {
    RtfComposer rtf;
    rtf.setTab(0, 300);
    rtf.setTab(1, 100);
    rtf.setTab(2, 100);
    // Slot 40 would give \tx1540 (77 times 20); the check for 1540 below proves it is never
    // written.
    rtf.setTab(40, 77);  // beyond the control's slots: ignored
    rtf.setAlignment(RtfAlignment::Center);
    rtf.setFirstIndent(10);
    // Line a: centred, first indent 10 times 20 = 200 twips. The tabs 300, 100 and 100 come out
    // once each in ascending order as \tx2000 and \tx6000, so equal stops merge.
    rtf.addLine("a");
    rtf.setTab(0, 0);
    rtf.setTab(1, 0);
    rtf.setAlignment(RtfAlignment::Right);
    rtf.setFirstIndent(0);
    // Line b: slots 0 and 1 set to 0 are dropped, leaving slot 2's \tx2000, and a zero first
    // indent writes no \fi.
    rtf.addLine("b");
    const std::string out = text(rtf.saveRtf());
    EXPECT_NE(out.find("\\pard\\qc\\fi200\\tx2000\\tx6000\\plain"), std::string::npos) << out;
    EXPECT_NE(out.find("\\pard\\qr\\tx2000\\plain"), std::string::npos) << out;
    EXPECT_EQ(out.find("1540"), std::string::npos);
}

TEST(RtfComposer, SplitsAppendedTextAtLineBreaks) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    // CR LF, LF and CR each end a line. A break at the very end adds no empty line, though an
    // empty text still gives one empty line. Control characters other than tab are dropped.
    const Case cases[] = {
        {"", {""}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"x\r\n", {"x"}},
        {"x\r\n\r\n", {"x", ""}},
        {"a\x01\x1f\tb", {"a\tb"}},
    };
    for (const Case& c : cases) {
        RtfComposer rtf;
        rtf.addLine(c.text);
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < rtf.lineCount(); ++i)
            lines.push_back(rtf.lineText(i));
        EXPECT_EQ(lines, c.lines) << c.text;
    }
}

TEST(RtfComposer, OutputDependsOnTheContentAlone) {
    // The same content must save to the same bytes.
    EXPECT_EQ(sampleReport().saveRtf(), sampleReport().saveRtf());
    RtfComposer reused = sampleReport();
    // clear must drop the lines and reset the current character format; otherwise the reused
    // composer would carry the sample's italic red state into "x".
    reused.clear();
    reused.addLine("x");
    RtfComposer fresh;
    fresh.addLine("x");
    EXPECT_EQ(reused.saveRtf(), fresh.saveRtf());
    EXPECT_EQ(reused.charFormat(), RtfCharFormat{});
}

TEST(RtfComposer, RangeFormattingStaysInsideTheLine) {
    RtfComposer rtf;
    rtf.addLine("abc");
    // formatRange takes line, start and length. A length past the line's end is clipped; a start
    // past the end, or a line that does not exist, changes nothing, as the italic check at
    // character 2 shows.
    rtf.formatRange(0, 1, 100, {.bold = true, .italic = {}, .underline = {}, .color = {}});
    rtf.formatRange(0, 7, 2, {.bold = {}, .italic = true, .underline = {}, .color = {}});
    rtf.formatRange(5, 0, 2, {.bold = {}, .italic = true, .underline = {}, .color = {}});
    EXPECT_FALSE(rtf.charFormatAt(0, 0).bold);
    EXPECT_TRUE(rtf.charFormatAt(0, 1).bold);
    EXPECT_TRUE(rtf.charFormatAt(0, 2).bold);
    EXPECT_FALSE(rtf.charFormatAt(0, 2).italic);
}

// The same document through two readers of other makers: texts with Cyrillic intact, tabs
// where the table has them, and the attributes where they were set.
TEST(RtfComposer, IndependentReadersShowTextsAndFormats) {
    testsupport::TempDir dir;
    const std::string path = dir.file("sample.rtf");
    // The sample's bytes go to a temporary file that the support readers open.
    testsupport::writeBytes(path, sampleReport().saveRtf());

    const auto lines = testsupport::unrtfLines(path);
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].text, "VentrixDravik 1.2.0.3\t05.03.2021\t10:20:30");
    EXPECT_EQ(lines[2].text, "Путь: /data/Хроматограммы/");
    EXPECT_EQ(lines[3].text, "№\tХроматограмма\tДата\tВремя");
    EXPECT_EQ(lines[4].text, "Водород\t12,5\t±7\t3,1\t10");
    EXPECT_EQ(lines[5].text, "Оператор: Иванова {А.} \\ С.");

    const testsupport::SeenFormat plain{false, false, false, "#000000"};
    EXPECT_EQ(lines[0].formatOf("VentrixDravik 1.2.0.3"), (testsupport::SeenFormat{true, false, false, "#000000"}));
    EXPECT_EQ(lines[3].formatOf("Хроматограмма"), (testsupport::SeenFormat{true, false, true, "#000000"}));
    EXPECT_EQ(lines[4].formatOf("Водород\t"), plain);
    // The red italic covers the field and its tab, and stops before the next field.
    EXPECT_EQ(lines[4].formatOf("12,5\t"), (testsupport::SeenFormat{false, true, false, "#ff0000"}));
    EXPECT_EQ(lines[4].formatOf("±7\t3,1\t10"), plain);
    // Italic was switched on after SetColorRed, so this line is italic but black.
    EXPECT_EQ(lines[5].formatOf("Оператор: Иванова"), (testsupport::SeenFormat{false, true, false, "#000000"}));

    // unrtf's text mode: the Latin texts and the line layout.
    const std::string plainText = testsupport::unrtfText(path);
    EXPECT_NE(plainText.find("VentrixDravik 1.2.0.3"), std::string::npos) << plainText;
    EXPECT_NE(plainText.find("10:20:30"), std::string::npos);
}

TEST(RtfComposer, LibreOfficeReadsWholeAndBoundedDocuments) {
    testsupport::TempDir dir;
    const std::string sample = dir.file("sample.rtf");
    testsupport::writeBytes(sample, sampleReport().saveRtf());

    RtfComposer big;
    // Four hundred lines make a document larger than the 15000-byte bound used next.
    for (int i = 0; i < 400; ++i)
        big.addLine("Строка " + std::to_string(i) + "\tрасхождение, %\t{x}");
    const std::string bounded = dir.file("bounded.rtf");
    const auto boundedBytes = big.saveRtf(15000);
    testsupport::writeBytes(bounded, boundedBytes);

    const auto texts = testsupport::libreOfficeLines({sample, bounded}, dir.path());
    ASSERT_EQ(texts.size(), 2u);
    ASSERT_GE(texts[0].size(), 6u);
    EXPECT_EQ(texts[0][0], "VentrixDravik 1.2.0.3\t05.03.2021\t10:20:30");
    EXPECT_EQ(texts[0][2], "Путь: /data/Хроматограммы/");
    EXPECT_EQ(texts[0][3], "№\tХроматограмма\tДата\tВремя");
    EXPECT_EQ(texts[0][4], "Водород\t12,5\t±7\t3,1\t10");
    EXPECT_EQ(texts[0][5], "Оператор: Иванова {А.} \\ С.");

    // The bounded file must still open and hold more than ten lines but fewer than all four
    // hundred, and each kept line must be intact and in order.
    ASSERT_GT(texts[1].size(), 10u);
    const std::size_t kept = texts[1].size();
    EXPECT_LT(kept, 400u);
    for (std::size_t i = 0; i < kept; ++i)
        EXPECT_EQ(texts[1][i], "Строка " + std::to_string(i) + "\tрасхождение, %\t{x}");
}

TEST(RtfComposer, BoundedDocumentKeepsWholeLeadingLines) {
    RtfComposer big;
    for (int i = 0; i < 400; ++i)
        big.addLine("Строка " + std::to_string(i) + "\tрасхождение, %");
    const std::string full = text(big.saveRtf());
    ASSERT_GT(full.size(), 15000u);

    // Each bound must give a document no larger than the bound, still balanced and ending in its
    // closing brace.
    for (const std::size_t limit : {std::size_t{15000}, std::size_t{4000}, std::size_t{1000}}) {
        const std::string cut = text(big.saveRtf(limit));
        EXPECT_LE(cut.size(), limit);
        EXPECT_TRUE(wholeDocument(cut));
        ASSERT_EQ(cut.back(), '}');
        // Everything before the closing brace is the full document up to a line end, and the
        // next line would not have fitted.
        const std::string body = cut.substr(0, cut.size() - 1);
        // The kept part is a byte-for-byte prefix of the unbounded document.
        EXPECT_EQ(full.compare(0, body.size(), body), 0);
        EXPECT_TRUE(body.ends_with("\\par\r\n"));
        const std::size_t nextEnd = full.find("\\par\r\n", body.size());
        ASSERT_NE(nextEnd, std::string::npos);
        // 6 is the length of \par plus CR LF, and 1 is the closing brace: had the next line fitted
        // together with the brace, it would have been kept.
        EXPECT_GT(nextEnd + 6 + 1, limit);
    }
    // A bound equal to the full size cuts nothing.
    EXPECT_EQ(big.saveRtf(full.size()), big.saveRtf());
}

TEST(RtfComposer, BoundedDocumentCutsASingleOverlongLine) {
    RtfComposer rtf;
    std::string line;
    for (int i = 0; i < 5000; ++i)
        line += "Ж{";
    rtf.addLine(line);
    rtf.addLine("second");
    const std::string cut = text(rtf.saveRtf(15000));
    EXPECT_LE(cut.size(), 15000u);
    // The overlong line is cut close to the bound instead of being dropped, and the second line is
    // left out.
    EXPECT_GT(cut.size(), 14990u);
    EXPECT_TRUE(wholeDocument(cut));
    EXPECT_TRUE(cut.ends_with("\\par\r\n}"));
    EXPECT_EQ(cut.find("second"), std::string::npos);

    testsupport::TempDir dir;
    testsupport::writeBytes(dir.file("long.rtf"), rtf.saveRtf(15000));
    const auto lines = testsupport::unrtfLines(dir.file("long.rtf"));
    ASSERT_EQ(lines.size(), 1u);
    // The reader sees a prefix of the line's text, so the cut fell between escapes, not inside
    // one.
    EXPECT_EQ(line.compare(0, lines[0].text.size(), lines[0].text), 0);
    EXPECT_GT(lines[0].text.size(), 3000u);

    // A bound below the empty document still gives a whole one.
    const std::string tiny = text(rtf.saveRtf(10));
    EXPECT_TRUE(wholeDocument(tiny));
    EXPECT_EQ(tiny.find("\\pard"), std::string::npos);
}
