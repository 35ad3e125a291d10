/*
 * Keeps one sheet's cells in a map keyed by (row, column), along with its merged areas, column
 * widths and row heights, and reaches formats through the WorkbookStyles the sheet points at.
 * setText, setNumber and setFormat check their input before creating a cell, so a refused call
 * leaves no cell behind. A one-look change copies the cell's format and font, alters the copies,
 * and swaps them for shared entries through fontFor and formatFor.
 */
#include "printing/xls/Worksheet.h"

#include "printing/xls/BiffStream.h"

#include <cmath>
#include <stdexcept>

namespace printing {
namespace {

void checkCell(int column, int row) {
    if (column < 0 || column >= Worksheet::kMaxColumns || row < 0 || row >= Worksheet::kMaxRows)
        throw std::out_of_range("cell outside the sheet: column " + std::to_string(column) + ", row " +
                                std::to_string(row));
}

bool overlaps(const MergedArea& a, const MergedArea& b) {
    // Bounds are inclusive, so areas sharing one cell overlap: (0,0)-(1,1) and (1,1)-(2,2)
    // overlap, while (0,0)-(1,1) and (2,0)-(3,1) do not.
    return a.firstColumn <= b.lastColumn && b.firstColumn <= a.lastColumn && a.firstRow <= b.lastRow &&
           b.firstRow <= a.lastRow;
}

}  // namespace

WorkbookCell& Worksheet::at(int column, int row) {
    checkCell(column, row);
    // Creates a blank cell with format 0 when none is there; the key puts the row first, so
    // cells() runs row by row.
    return cells_[{row, column}];
}

const WorkbookCell* Worksheet::cell(int column, int row) const {
    const auto it = cells_.find({row, column});
    return it == cells_.end() ? nullptr : &it->second;
}

void Worksheet::setText(int column, int row, std::string_view utf8) {
    // The limit counts UTF-16 units, not UTF-8 bytes.
    if (toUtf16(utf8).size() > kMaxTextLength) throw std::length_error("cell text longer than 32767 characters");
    WorkbookCell& c = at(column, row);
    // An empty text becomes a blank that keeps its format and stays in cells().
    c.kind = utf8.empty() ? WorkbookCell::Kind::Blank : WorkbookCell::Kind::Text;
    c.text = std::string(utf8);
    c.number = 0;
}

void Worksheet::setNumber(int column, int row, double value) {
    if (!std::isfinite(value)) throw std::invalid_argument("a cell cannot hold an infinite or undefined number");
    WorkbookCell& c = at(column, row);
    c.kind = WorkbookCell::Kind::Number;
    c.text.clear();
    c.number = value;
}

void Worksheet::setFormat(int column, int row, int format) {
    styles_->format(format);  // refuses an index outside the list
    at(column, row).format = format;
}

int Worksheet::formatOf(int column, int row) const {
    const WorkbookCell* c = cell(column, row);
    return c ? c->format : 0;
}

void Worksheet::deriveFormat(int column, int row, void (*change)(CellFormat&, WorkbookFont&, int), int value) {
    WorkbookCell& c = at(column, row);
    CellFormat f = styles_->format(c.format);
    WorkbookFont font = styles_->font(f.font);
    change(f, font, value);
    // The font goes first, because the format must name the new font's index. In a list holding
    // only format 0, a cell on format 0 given wrap gets font 0 back and a new format 1, and a
    // second such cell reuses format 1. Replaced entries stay in the lists.
    f.font = styles_->fontFor(font);
    c.format = styles_->formatFor(f);
}

void Worksheet::setFontColour(int column, int row, std::uint16_t colour) {
    deriveFormat(
        column, row, [](CellFormat&, WorkbookFont& font, int v) { font.colour = static_cast<std::uint16_t>(v); },
        colour);
}

void Worksheet::setWrap(int column, int row, bool wrap) {
    deriveFormat(
        column, row, [](CellFormat& f, WorkbookFont&, int v) { f.wrap = v != 0; }, wrap ? 1 : 0);
}

void Worksheet::setHorizontalAlignment(int column, int row, HorizontalAlignment alignment) {
    deriveFormat(
        column, row, [](CellFormat& f, WorkbookFont&, int v) { f.horizontal = static_cast<HorizontalAlignment>(v); },
        static_cast<int>(alignment));
}

void Worksheet::merge(int firstColumn, int firstRow, int lastColumn, int lastRow) {
    checkCell(firstColumn, firstRow);
    checkCell(lastColumn, lastRow);
    if (lastColumn < firstColumn || lastRow < firstRow)
        throw std::invalid_argument("merged area ends before it starts");
    const MergedArea area{firstColumn, firstRow, lastColumn, lastRow};
    // This returns only after both corners are checked, so a single cell outside the sheet still
    // throws.
    if (firstColumn == lastColumn && firstRow == lastRow) return;
    for (const MergedArea& m : merges_) {
        // Stored areas never overlap each other, so an equal area is met before any area it would
        // overlap, and a repeat returns quietly.
        if (m == area) return;
        if (overlaps(m, area)) throw std::invalid_argument("merged area overlaps another merged area");
    }
    merges_.push_back(area);
}

void Worksheet::setColumnWidth(int column, double characters) {
    checkCell(column, 0);
    // Written negated so that NaN is refused as well.
    if (!(characters >= 0 && characters <= kMaxColumnWidth)) throw std::out_of_range("column width outside 0..255");
    // 8.43 characters gives lround(2158.08) = 2158, and 255 gives 65280, which fits in uint16.
    widths_[column] = static_cast<std::uint16_t>(std::lround(characters * 256));
}

void Worksheet::setRowHeight(int row, int twips) {
    checkCell(0, row);
    if (twips < 0 || twips > kMaxRowHeight) throw std::out_of_range("row height outside 0..409.5 pt");
    heights_[row] = static_cast<std::uint16_t>(twips);
}

}  // namespace printing
