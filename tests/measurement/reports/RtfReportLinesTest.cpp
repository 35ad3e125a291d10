/*
 * Tests the report-line helpers that work on an RtfComposer. ConvE keeps empty fields visible,
 * SetColorRed paints one tab-separated field of the last line red italic, and SetFontBold makes
 * the label before a colon bold and black. Results are read back character by character through
 * charFormatAt.
 */
#include "measurement/core/reports/RtfReportLines.h"

#include <gtest/gtest.h>

using namespace measurement;

namespace {

// Characters of the last line that carry red italic, as a mask ("r" red italic, "." other).
std::string redMask(const RtfComposer& rtf) {
    // Only the last line is inspected, the one SetColorRed acts on.
    const std::size_t line = rtf.lineCount() - 1;
    std::string mask;
    for (std::size_t i = 0; i < rtf.lineLength(line); ++i) {
        const RtfCharFormat f = rtf.charFormatAt(line, i);
        mask += f.color == kRtfRed && f.italic ? 'r' : '.';
    }
    return mask;
}

}  // namespace

TEST(RtfReportLines, ConvEKeepsEmptyFieldsVisible) {
    // An empty field becomes one space; any other text comes back unchanged.
    EXPECT_EQ(ConvE(""), " ");
    EXPECT_EQ(ConvE(" -"), " -");
    EXPECT_EQ(ConvE("Неон"), "Неон");
}

TEST(RtfReportLines, SetColorRedMarksOneFieldWithItsTab) {
    struct Case {
        int column;
        const char* mask;
    };
    // "Водород\t1,5\t±7\t -\t10": fields of 7, 3, 2, 2 and 2 characters, 20 with the tabs.
    const Case cases[] = {
        {0, "rrrrrrrr............"}, {1, "........rrrr........"},
        {3, "...............rrr.."}, {4, "...................."},  // the last field: no tab ends it
        {9, "...................."}, {-1, "...................."},
    };
    // Column 0 is "Водород" plus its tab, positions 0 to 7, and column 1 is "1,5" and its tab, 8
    // to 11. Column 3 is " -" and its tab, 15 to 17. Column 4 has no tab after it, and columns
    // past the end or negative mark nothing.
    for (const Case& c : cases) {
        RtfComposer rtf;
        rtf.addLine("Азот\t1\t2");
        rtf.addLine("Водород\t1,5\t±7\t -\t10");
        SetColorRed(rtf, c.column);
        EXPECT_EQ(redMask(rtf), c.mask) << c.column;
        EXPECT_EQ(rtf.charFormatAt(0, 0), RtfCharFormat{}) << "earlier lines stay";
    }
    RtfComposer rtf;
    rtf.addLine("Водород\t1,5\t±7\t -\t10");
    SetColorRed(rtf, 1);
    // A second call adds to the first; the earlier marks stay.
    SetColorRed(rtf, 3);
    EXPECT_EQ(redMask(rtf), "........rrrr...rrr..");
}

TEST(RtfReportLines, SetFontBoldMakesTheLabelBoldAndBlack) {
    struct Case {
        const char* line;
        std::size_t boldChars;
    };
    // Characters up to and including the first colon become bold and black, and the rest keep red;
    // a line shorter than two characters, or without a colon, is left as it is.
    const Case cases[] = {
        {"Путь: /data/chroms/", 5}, {"Оператор: Иванов: старший", 9}, {":x", 1}, {":", 0},  // fewer than 2 characters
        {"без метки", 0},                                                                   // no colon
    };
    for (const Case& c : cases) {
        RtfComposer rtf;
        rtf.setColor(kRtfRed);
        rtf.addLine(c.line);
        SetFontBold(rtf);
        for (std::size_t i = 0; i < rtf.lineLength(0); ++i) {
            const RtfCharFormat f = rtf.charFormatAt(0, i);
            const bool label = i < c.boldChars;
            EXPECT_EQ(f.bold, label) << c.line << " at " << i;
            EXPECT_EQ(f.color, label ? kRtfBlack : kRtfRed) << c.line << " at " << i;
        }
    }
}
