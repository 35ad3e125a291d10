// The prepared pages on a grid of cells: columns and rows cut at the objects' edges, merged
// cells for objects that span several, bands stacked without page headers, footers and
// gaps, and nothing of an object lost where objects overlap.

#include <gtest/gtest.h>

#include "printing/export/SheetGrid.h"

using namespace printing;
using namespace printing::engine;

namespace {

PreparedText memo(std::string text, double left, double top, double width, double height) {
    PreparedText t;
    t.text = std::move(text);
    t.rect = {left, top, width, height};
    t.frame.lines = frame::All;
    return t;
}

struct Seen {
    std::string text;
    int row, column, lastRow, lastColumn;
    bool operator==(const Seen&) const = default;
};

std::vector<Seen> seen(const SheetGrid& g) {
    std::vector<Seen> out;
    for (const SheetCell& c : g.cells)
        out.push_back({c.text, c.row, c.column, c.lastRow, c.lastColumn});
    return out;
}

void PrintTo(const Seen& s, std::ostream* os) {
    *os << s.text << " r" << s.row << "-" << s.lastRow << " c" << s.column << "-" << s.lastColumn;
}

}  // namespace

TEST(SheetGrid, ATwoRowHeadBecomesMergedCellsOverItsColumns) {
    // "Компонент" 149 x 30 beside "Концентрация" 450 x 15 over "1", "2", "3", 150 each.
    PreparedPage page;
    page.bands.push_back({BandKind::Header,
                          "",
                          100,
                          53,
                          {memo("Исходные данные", 75, 100, 604, 19), memo("Компонент", 75, 119, 149, 30),
                           memo("Концентрация", 224, 119, 450, 15), memo("1", 224, 134, 150, 15),
                           memo("2", 374, 134, 150, 15), memo("3", 524, 134, 150, 15)}});
    const SheetGrid g = sheetGridOf(std::span(&page, 1));
    EXPECT_EQ(seen(g), (std::vector<Seen>{{"Исходные данные", 0, 0, 0, 4},
                                          {"Компонент", 1, 0, 2, 0},
                                          {"Концентрация", 1, 1, 1, 3},
                                          {"1", 2, 1, 2, 1},
                                          {"2", 2, 2, 2, 2},
                                          {"3", 2, 3, 2, 3}}));
    EXPECT_EQ(g.columnWidths, (std::vector<double>{149, 150, 150, 150, 5}));
    EXPECT_EQ(g.rowHeights, (std::vector<double>{19, 15, 15}));
}

TEST(SheetGrid, BandsFollowEachOtherWithoutPageHeadersFootersOrEmptyLines) {
    PreparedPage first, second;
    first.bands.push_back({BandKind::ReportTitle, "", 30, 30, {memo("Титул", 75, 34, 600, 20)}});
    // A band whose memo sits 16 below its top: the gap above it is no line of the sheet.
    first.bands.push_back({BandKind::MasterData, "", 60, 31, {memo("Оператор", 75, 76, 600, 15)}});
    first.bands.push_back({BandKind::PageFooter, "", 1100, 20, {memo("подвал", 75, 1100, 600, 20)}});
    second.bands.push_back({BandKind::PageHeader, "", 30, 22, {memo("шапка", 75, 31, 600, 20)}});
    second.bands.push_back({BandKind::DetailData, "", 52, 15, {memo("строка", 75, 52, 300, 15)}});
    // Empty memos without frame or fill take no place.
    PreparedText nothing = memo("", 0, 52, 75, 15);
    nothing.frame.lines = 0;
    second.bands.back().objects.push_back(nothing);
    const std::vector<PreparedPage> pages = {first, second};
    const SheetGrid g = sheetGridOf(pages);
    EXPECT_EQ(seen(g), (std::vector<Seen>{{"Титул", 0, 0, 0, 1}, {"Оператор", 1, 0, 1, 1}, {"строка", 2, 0, 2, 0}}));
    // Title 4 below its band's top: 30 + 4 .. 54 flow; operator at 30 + 16; the detail at 61.
    EXPECT_EQ(g.rowHeights, (std::vector<double>{20, 15, 15}));
    EXPECT_EQ(g.columnWidths, (std::vector<double>{300, 300}));
}

TEST(SheetGrid, EdgesWithinHalfAUnitAreOneAndOverlapsLoseNoText) {
    PreparedPage page;
    page.bands.push_back({BandKind::MasterData,
                          "",
                          0,
                          40,
                          {memo("a", 10, 0, 100, 20), memo("b", 110.3, 0.2, 49.7, 19.9),
                           // Drawn over "a": its text joins the cell of "a".
                           memo("c", 10, 0, 50, 10), memo("d", 60, 20, 100, 20),
                           // Reaching into "d" but starting in a free cell: it keeps that one cell.
                           memo("e", 10, 20, 80, 20)}});
    const SheetGrid g = sheetGridOf(std::span(&page, 1));
    EXPECT_EQ(seen(g),
              (std::vector<Seen>{{"a\nc", 0, 0, 1, 2}, {"b", 0, 3, 1, 3}, {"d", 2, 1, 2, 3}, {"e", 2, 0, 2, 0}}));
    EXPECT_EQ(g.columnWidths, (std::vector<double>{50, 30, 20, 50}));
    EXPECT_EQ(g.rowHeights, (std::vector<double>{10, 10, 20}));
}
