// The compact form of page content as Qt's PDF engine writes it: a stream in, the compact
// stream out, and what the compaction does not know left alone.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "printing/render/PdfContent.h"

using printing::render::compactPageContent;
using printing::render::PdfFontWidths;
using printing::render::PdfPageFonts;

namespace {

// Qt's frame of a page: the page in points turned upside down at 1200 dpi, then the
// painter's scale of 96 layout units to the inch (0.75 points a unit).
const std::string kPageStart = "/GSa gs /CSp cs /CSp CS\n0.060000000 0 0 -0.060000000 0 842 cm\n";
// Scale 12.5 in Qt's 1200-dpi space, times 0.06, is 0.75 points per layout unit: x 100 becomes 75,
// a font of 12 becomes 9, and y 50 becomes 842 - 37.5 = 804.5 on the page.
const std::string kUnits = "12.5000000 0 0 12.5000000 0 0 cm\n";

// F1: every glyph 500 thousandths wide, glyph 9 (a wide one) 1000.
PdfPageFonts fonts() {
    // Widths are thousandths of the font size: at size 12 a default glyph advances 6 units and
    // glyph 9 advances 12, the steps the cases' Td moves are measured against.
    PdfFontWidths widths;
    widths.defaultWidth = 500;
    widths.widths[9] = 1000;
    return {{"F1", widths}};
}

// An empty compact means the stream is refused and left as it is.
struct Case {
    const char* name;
    std::string content;
    std::optional<std::string> compact;
};

}  // namespace

TEST(PdfContent, QtsPageContentInItsCompactForm) {
    // Second case: after a 6-unit glyph, 7 0 Td is one unit off, -1000/12 rounded to -83 in TJ;
    // the wide glyph's 12 matches, so 0002 joins it, and the next line, 20 units lower, is 0 -15
    // Td. Rules: width 0.5 gives .375, and the side at x 30 both cells share is drawn once, at
    // 22.5. The clip 75 31 20 10 re becomes 56.25, 842 - 41 × 0.75 = 811.25, 15 by 7.5. The grey
    // .752941191 is written as .753.
    const Case cases[] = {
        {.name = "a line's glyphs, each placed on its own at its width, are one string",
         .content = kPageStart + "q\n" + kUnits +
                    "q\n/CSp cs 0 0 0 scn\n/GSa gs\nBT\n/F1 12 Tf 1 0 0 -1 0 0 Tm\n"
                    "100 -50.0000000 Td <0001> Tj\n6.00000000 0 Td <0002> Tj\n6.00000000 0 Td <0003> Tj\nET\nQ\nQ\n",
         .compact = "/GSa gs\n/CSp cs 0 0 0 scn\nBT\n/F1 9 Tf\n75 804.5 Td\n<000100020003>Tj\nET\n"},
        {.name = "a glyph placed off its width is displaced within the string; the next line moves by Td",
         .content = kPageStart + "q\n" + kUnits +
                    "q\n/CSp cs 0 0 0 scn\n/GSa gs\nBT\n/F1 12 Tf 1 0 0 -1 0 0 Tm\n"
                    "100 -50 Td <0001> Tj\n7 0 Td <0009> Tj\n12 0 Td <0002> Tj\nET\nQ\n"
                    "q\n/CSp cs 0 0 0 scn\n/GSa gs\nBT\n/F1 12 Tf 1 0 0 -1 0 0 Tm\n100 -70 Td <0003> Tj\nET\nQ\nQ\n",
         .compact = "/GSa gs\n/CSp cs 0 0 0 scn\nBT\n/F1 9 Tf\n75 804.5 Td\n[<0001>-83<00090002>]TJ\n0 -15 Td\n"
                    "<0003>Tj\nET\n"},
        {.name = "the sides of two cells: each rule once, joined where they meet, after the cells' text",
         .content = kPageStart + "q\n" + kUnits +
                    ".5 .5 .5 SCN\n0.500000000 w 2 J 2 j []0  d\n"
                    "10 10 m\n10 20 l\nS\n10 10 m\n30 10 l\nS\n30 10 m\n30 20 l\nS\n10 20 m\n30 20 l\nS\n"
                    "q\n/CSp cs 0 0 0 scn\n/GSa gs\nBT\n/F1 12 Tf 1 0 0 -1 0 0 Tm\n12 -18 Td <0001> Tj\nET\nQ\n"
                    "30 10 m\n30 20 l\nS\n30 10 m\n50 10 l\nS\n50 10 m\n50 20 l\nS\n30 20 m\n50 20 l\nS\nQ\n",
         .compact = "/GSa gs\n/CSp cs 0 0 0 scn\nBT\n/F1 9 Tf\n9 828.5 Td\n<0001>Tj\nET\n"
                    "/CSp CS .5 .5 .5 SCN\n.375 w\n2 J\n2 j\n"
                    "7.5 827 m 37.5 827 l\n7.5 834.5 m 37.5 834.5 l\n7.5 827 m 7.5 834.5 l\n"
                    "22.5 827 m 22.5 834.5 l\n37.5 827 m 37.5 834.5 l\nS\n"},
        {.name = "fills of one colour are one path; a rule held back is drawn before the next fill",
         .content = kPageStart + "q\n/CSp cs 1 1 1 scn\n/GSa gs\nq\n" + kUnits + "0 0 10 20 re\nf\nQ\n" +
                    "/CSp cs 1 1 1 scn\n/GSa gs\nq\n" + kUnits + "10 0 10 20 re\nf\nQ\n" +
                    "/CSp cs 0.752941191 0.752941191 0.752941191 scn\n/GSa gs\nq\n" + kUnits +
                    "20 0 10 20 re\nf\nQ\nQ\n" + "q\n" + kUnits +
                    "0 0 0 SCN\n1 w 2 J 2 j []0  d\n0 0 m\n30 0 l\nS\nQ\n" + "q\n/CSp cs 1 1 1 scn\n/GSa gs\nq\n" +
                    kUnits + "0 20 10 20 re\nf\nQ\nQ\n",
         .compact = "/GSa gs\n/CSp cs 1 1 1 scn\n0 827 7.5 15 re 7.5 827 7.5 15 re f\n.753 .753 .753 scn\n"
                    "15 827 7.5 15 re f\n/CSp CS 0 0 0 SCN\n.75 w\n2 J\n2 j\n0 842 m 22.5 842 l\nS\n"
                    "1 1 1 scn\n0 812 7.5 15 re f\n"},
        {.name = "text cut off at its memo: the clip around it only",
         .content = kPageStart + "q\n" + kUnits +
                    "q\n75 31 20 10 re\nW n\n/CSp cs 0 0 0 scn\n/GSa gs\nBT\n/F1 12 Tf 1 0 0 -1 0 0 Tm\n"
                    "77 -40 Td <0001> Tj\nET\nQ\n"
                    "q\n/CSp cs 0 0 0 scn\n/GSa gs\nBT\n/F1 12 Tf 1 0 0 -1 0 0 Tm\n77 -60 Td <0002> Tj\nET\nQ\nQ\n",
         .compact = "q\n56.25 811.25 15 7.5 re W n\n/GSa gs\n/CSp cs 0 0 0 scn\nBT\n/F1 9 Tf\n57.75 812 Td\n<0001>Tj\n"
                    "ET\nQ\n/GSa gs\n/CSp cs 0 0 0 scn\nBT\n/F1 9 Tf\n57.75 797 Td\n<0002>Tj\nET\n"},
        {.name = "an image is drawn in place under its whole transformation",
         .content = kPageStart + "q\n" + kUnits + "q\n100 0 0 -50 10 60 cm\n/Im1 Do\nQ\nQ\n",
         .compact = "/GSa gs\n/CSp cs\nq 75 0 0 37.5 7.5 797 cm /Im1 Do Q\n"},
        {.name = "a font the page does not describe",
         .content = "BT\n/F2 12 Tf\n1 0 Td <0001> Tj\nET\n",
         .compact = std::nullopt},
        {.name = "a literal string", .content = "BT\n/F1 12 Tf\n1 0 Td (a) Tj\nET\n", .compact = std::nullopt},
        {.name = "character spacing",
         .content = "BT\n/F1 12 Tf\n1 Tc\n1 0 Td <0001> Tj\nET\n",
         .compact = std::nullopt},
        {.name = "an inline image", .content = "q\nBI /W 1 /H 1 ID x EI\nQ\n", .compact = std::nullopt},
        {.name = "a Q without its q", .content = "Q\n", .compact = std::nullopt},
        {.name = "a number of two points", .content = "1.2.3 w\n", .compact = std::nullopt},
        {.name = "a text object left open", .content = "BT\n/F1 12 Tf\n", .compact = std::nullopt},
    };
    // Each case gets a fresh font table; its compacted stream must equal the expected text or, for
    // a refused stream, hold no value.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compactPageContent(c.content, fonts()), c.compact);
    }
}
