#pragma once
// The prepared pages laid on a sheet of cells, as both spreadsheet exports write them: the
// bands follow each other without the pages' gaps, page headers and footers left out; every
// text object becomes one cell (merged over the cells it covers), its columns and rows cut
// at the distinct left and right, top and bottom edges of the objects. Rows and columns
// that no object covers are dropped, so no empty lines remain.

#include <optional>
#include <span>
#include <string>
#include <vector>

#include "printing/engine/PreparedReport.h"

namespace printing {

struct SheetCell {
    int row = 0, column = 0;
    int lastRow = 0, lastColumn = 0;  // inclusive; the cell and what it is merged over
    std::string text;                 // UTF-8; lines separated by '\n'
    engine::FontSpec font;
    engine::Frame frame;
    std::optional<engine::Color> fill;
    engine::HAlign halign = engine::HAlign::Left;
    engine::VAlign valign = engine::VAlign::Top;
    bool wrap = false;  // the object broke its text into lines
};

// A gradient over the sheet, placed where it lies among the cells: layout units from the
// sheet's top left corner, over the rows and columns kept.
struct SheetPicture {
    engine::PreparedGradient gradient;
    double x = 0, y = 0, width = 0, height = 0;
};

struct SheetGrid {
    std::vector<double> columnWidths;  // layout units
    std::vector<double> rowHeights;    // layout units
    std::vector<SheetCell> cells;      // in the order the report prints them
    std::vector<SheetPicture> pictures;
};

// The grid of these pages. Rich text views become cells of their text; gradients become
// pictures that take no cells. Objects without text, frame or fill take no place.
SheetGrid sheetGridOf(std::span<const engine::PreparedPage> pages);

}  // namespace printing
