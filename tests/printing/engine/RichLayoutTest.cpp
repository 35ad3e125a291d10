// Rich text laid out as the title and end views show it: runs of several looks wrapped into
// lines, tab stops, alignment, forced line breaks, the paragraphs' spaces and empty
// paragraphs. Lengths of the document are twips, sizes points; the layout is in units.

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "printing/engine/TextLayout.h"
#include "tests/support/FakeTextMeasurer.h"

using namespace printing::engine;
using printing::RichAlignment;
using printing::RichCharFormat;
using printing::RichParagraph;
using printing::RichRun;
using printing::RichTextDocument;

namespace {

// 7.5 points are 10 units: the fake measurer makes a character 5 wide (6 bold), a line 12.5.
RichRun makeRun(std::string text, double points = 7.5, bool bold = false) {
    RichCharFormat f;
    f.fontFamily = "Arial";
    f.fontSize = points;
    f.bold = bold;
    return {std::move(text), f, {}};
}

std::vector<std::string> texts(const PreparedRichLine& line) {
    std::vector<std::string> out;
    for (const PreparedRichRun& r : line.runs)
        out.push_back(r.text);
    return out;
}

}  // namespace

TEST(RichLayout, RunsWrapAlignAndMoveToTabStops) {
    testsupport::FakeTextMeasurer m;
    RichTextDocument text;
    RichParagraph p;
    p.runs = {makeRun("Жирный ", 7.5, true), makeRun("обычный\tтаб")};
    p.tabStops = {1800};  // 120 units
    text.paragraphs.push_back(p);
    RichParagraph centred;
    centred.alignment = RichAlignment::Center;
    centred.runs = {makeRun("центр")};
    text.paragraphs.push_back(centred);
    text.paragraphs.push_back(RichParagraph{});  // empty: one line of its mark's 12 points

    std::vector<PreparedRichLine> lines;
    const double height = layoutRichText(text, "Arial", 204, 2, 1, m, lines);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(texts(lines[0]), (std::vector<std::string>{"Жирный ", "обычный", "таб"}));
    EXPECT_TRUE(lines[0].runs[0].font.bold);
    EXPECT_DOUBLE_EQ(lines[0].runs[0].x, 2);
    EXPECT_DOUBLE_EQ(lines[0].runs[1].x, 2 + 7 * 6);
    EXPECT_DOUBLE_EQ(lines[0].runs[2].x, 2 + 120);
    EXPECT_DOUBLE_EQ(lines[1].runs[0].x, 2 + (200 - 25) / 2.0);
    EXPECT_DOUBLE_EQ(lines[0].top, 1);
    EXPECT_DOUBLE_EQ(lines[1].top, 13.5);
    EXPECT_DOUBLE_EQ(lines[2].height, 16 * 1.25);
    EXPECT_DOUBLE_EQ(height, 1 + 12.5 + 12.5 + 20 + 1);

    // Narrow: the words wrap, the blank at a wrap goes; a tab whose stop lies beyond the
    // line moves nothing.
    ASSERT_GT(layoutRichText(text, "Arial", 64, 2, 1, m, lines), height);
    EXPECT_EQ(texts(lines[0]), std::vector<std::string>{"Жирный"});
    EXPECT_EQ(texts(lines[1]), std::vector<std::string>{"обычный"});
    EXPECT_EQ(texts(lines[2]), std::vector<std::string>{"таб"});
    EXPECT_DOUBLE_EQ(lines[2].runs[0].x, 2);
    // Without stops of its own, tabs go to the default ones, every half inch (48 units).
    text.paragraphs[0].tabStops.clear();
    layoutRichText(text, "Arial", 204, 2, 1, m, lines);
    EXPECT_DOUBLE_EQ(lines[0].runs[2].x, 2 + 96);
}

TEST(RichLayout, LineBreaksSpacesAndEmptyParagraphs) {
    testsupport::FakeTextMeasurer m;
    RichTextDocument text;
    RichParagraph first;
    first.spaceBefore = 150;  // 10 units
    first.spaceAfter = 300;   // 20 units
    first.firstIndent = 300;  // of the first line only, not of one after a line break
    first.runs = {makeRun("раз\n  два")};
    first.runs[0].format.fontFamily.clear();  // the view's own font
    first.runs[0].format.color = {255, 0, 0};
    text.paragraphs.push_back(first);
    RichParagraph empty;
    empty.markFormat.fontSize = 15;  // 20 units: a line of 25
    text.paragraphs.push_back(empty);
    RichParagraph last;
    last.runs = {makeRun("три\n")};  // ends in a line break: an empty line follows
    text.paragraphs.push_back(last);

    std::vector<PreparedRichLine> lines;
    const double height = layoutRichText(text, "Tahoma", 204, 2, 1, m, lines);
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(texts(lines[0]), std::vector<std::string>{"раз"});
    EXPECT_DOUBLE_EQ(lines[0].top, 1 + 10);
    EXPECT_DOUBLE_EQ(lines[0].runs[0].x, 2 + 20);
    EXPECT_FALSE(lines[0].paragraphEnd);
    EXPECT_EQ(lines[0].runs[0].font.family, "Tahoma");
    EXPECT_EQ(lines[0].runs[0].font.color, colors::Red);
    EXPECT_DOUBLE_EQ(lines[0].runs[0].font.height, 10);
    // Blanks after a line break stay, as at a paragraph's start.
    EXPECT_EQ(texts(lines[1]), std::vector<std::string>{"  два"});
    EXPECT_DOUBLE_EQ(lines[1].runs[0].x, 2);
    EXPECT_DOUBLE_EQ(lines[1].top, 11 + 12.5);
    EXPECT_TRUE(lines[1].paragraphEnd);
    EXPECT_TRUE(lines[2].runs.empty());
    EXPECT_DOUBLE_EQ(lines[2].top, 36 + 20);
    EXPECT_DOUBLE_EQ(lines[2].height, 25);
    EXPECT_EQ(texts(lines[3]), std::vector<std::string>{"три"});
    EXPECT_DOUBLE_EQ(lines[3].top, 81);
    EXPECT_TRUE(lines[4].runs.empty());
    EXPECT_DOUBLE_EQ(lines[4].height, 12.5);
    EXPECT_DOUBLE_EQ(height, 81 + 12.5 + 12.5 + 1);
}

TEST(RichLayout, AJustifiedParagraphFillsItsWrappedLines) {
    testsupport::FakeTextMeasurer m;
    RichTextDocument text;
    RichParagraph p;
    p.alignment = RichAlignment::Justify;
    p.runs = {makeRun("аа бб вв гг")};
    text.paragraphs.push_back(p);
    RichParagraph broken = p;
    broken.runs = {makeRun("аа бб\nвв")};
    text.paragraphs.push_back(broken);

    std::vector<PreparedRichLine> lines;
    layoutRichText(text, "Arial", 48, 2, 0, m, lines);  // 44 wide: "аа бб вв" is 40
    ASSERT_EQ(lines.size(), 4u);
    // The spare 4 units go to the two gaps.
    EXPECT_EQ(texts(lines[0]), (std::vector<std::string>{"аа", "бб", "вв"}));
    EXPECT_DOUBLE_EQ(lines[0].runs[1].x, 2 + 15 + 2);
    EXPECT_DOUBLE_EQ(lines[0].runs[2].x, 2 + 30 + 4);
    EXPECT_DOUBLE_EQ(lines[0].runs[2].x + lines[0].runs[2].width, 2 + 44);
    // The paragraph's last line and a line ending in a line break keep their blanks.
    EXPECT_EQ(texts(lines[1]), std::vector<std::string>{"гг"});
    EXPECT_DOUBLE_EQ(lines[1].runs[0].x, 2);
    EXPECT_EQ(texts(lines[2]), std::vector<std::string>{"аа бб"});
    EXPECT_EQ(texts(lines[3]), std::vector<std::string>{"вв"});
}

// Each family and size a block shows in is a font every output makes: a block makes at most
// kMaxRichTextFonts of them, and a run in another takes the nearest one made, its text whole.
TEST(RichLayout, ABlockMakesABoundedNumberOfFontsAndARunBeyondThemTakesTheNearest) {
    testsupport::FakeTextMeasurer m;
    RichTextDocument text;
    RichParagraph p;
    // The view's family at 10 points, then families at 20 to 83 points: the bound is reached.
    p.runs.push_back(makeRun("вид ", 10));
    p.runs.back().format.fontFamily.clear();
    for (std::size_t i = 1; i < kMaxRichTextFonts; ++i) {
        p.runs.push_back(makeRun("f" + std::to_string(i) + " ", 19.0 + static_cast<double>(i)));
        p.runs.back().format.fontFamily = "Семья " + std::to_string(i % 8);
    }
    struct Case {
        const char* text;
        const char* family;  // of the run; empty: the view's
        double points;
        bool bold;
        const char* shownFamily;
        double shownPoints;
    };
    const Case beyond[] = {
        // A family made at other sizes: that family at its nearest size.
        {.text = "same", .family = "Семья 3", .points = 90, .bold = false, .shownFamily = "Семья 3", .shownPoints = 78},
        // A family never made: the view's family at its nearest size; bold stays bold.
        {.text = "new", .family = "Другая", .points = 12, .bold = true, .shownFamily = "Tahoma", .shownPoints = 10},
        // The view's family at a size never made: its size made.
        {.text = "view", .family = "", .points = 40, .bold = false, .shownFamily = "Tahoma", .shownPoints = 10},
        // A font made keeps its own.
        {.text = "made", .family = "Семья 2", .points = 29, .bold = true, .shownFamily = "Семья 2", .shownPoints = 29},
    };
    for (const Case& c : beyond) {
        p.runs.push_back(makeRun(c.text, c.points, c.bold));
        p.runs.back().format.fontFamily = c.family;
        p.runs.push_back(makeRun("\n"));  // each on a line of its own
        p.runs.back().format = p.runs.front().format;
    }
    text.paragraphs.push_back(p);

    std::vector<PreparedRichLine> lines;
    layoutRichText(text, "Tahoma", 100000, 2, 0, m, lines);
    std::set<std::pair<std::string, double>> made;
    std::string all;
    for (const PreparedRichLine& line : lines)
        for (const PreparedRichRun& run : line.runs) {
            made.emplace(run.font.family, run.font.height);
            all += run.text;
        }
    EXPECT_EQ(made.size(), kMaxRichTextFonts);
    // No text is lost.
    EXPECT_NE(all.find("f63 "), std::string::npos);
    for (const Case& c : beyond) {
        SCOPED_TRACE(c.text);
        const PreparedRichRun* shown = nullptr;
        for (const PreparedRichLine& line : lines)
            for (const PreparedRichRun& run : line.runs)
                if (run.text == c.text) shown = &run;
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->font.family, c.shownFamily);
        EXPECT_DOUBLE_EQ(shown->font.height, pointsToUnits(c.shownPoints));
        EXPECT_EQ(shown->font.bold, c.bold);
    }
}
