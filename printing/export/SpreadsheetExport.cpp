#include "printing/export/SpreadsheetExport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "printing/export/ExportFile.h"
#include "printing/export/SheetGrid.h"
#include "printing/xls/BiffStream.h"

namespace printing {

namespace {

using namespace engine;

// The spreadsheet program's sheet name for a new workbook.
constexpr const char* kSheetName = "Лист1";
// A column of Arial 10 is 7 pixels a character, plus 5 of margins (layout units are pixels).
constexpr double kPixelsPerCharacter = 7;
constexpr double kColumnMargin = 5;
constexpr double kTwipsPerUnit = 15;

HorizontalAlignment horizontalOf(HAlign a) {
    switch (a) {
        case HAlign::Center: return HorizontalAlignment::Centre;
        case HAlign::Right: return HorizontalAlignment::Right;
        default: return HorizontalAlignment::Left;
    }
}

VerticalAlignment verticalOf(VAlign a) {
    switch (a) {
        case VAlign::Center: return VerticalAlignment::Centre;
        case VAlign::Bottom: return VerticalAlignment::Bottom;
        default: return VerticalAlignment::Top;
    }
}

int formatOf(WorkbookStyles& styles, const SheetCell& cell) {
    WorkbookFont font;
    font.name = cell.font.family.empty() ? "Arial" : cell.font.family;
    if (toUtf16(font.name).size() > 31) font.name = "Arial";
    font.height = static_cast<std::uint16_t>(std::clamp(std::lround(cell.font.height * kTwipsPerUnit), 20L, 8180L));
    font.bold = cell.font.bold;
    font.italic = cell.font.italic;
    font.underline = cell.font.underline ? Underline::Single : Underline::None;
    font.colour = palette::Nearest(cell.font.color.rgb());
    CellFormat format;
    format.font = styles.fontFor(font);
    format.horizontal = horizontalOf(cell.halign);
    format.vertical = verticalOf(cell.valign);
    format.wrap = cell.wrap;
    const std::uint8_t lines = cell.frame.lines;
    format.borders = static_cast<std::uint8_t>(
        ((lines & frame::Left) ? border::Left : 0) | ((lines & frame::Top) ? border::Top : 0) |
        ((lines & frame::Right) ? border::Right : 0) | ((lines & frame::Bottom) ? border::Bottom : 0));
    if (format.borders != 0) format.borderColour = palette::Nearest(cell.frame.color.rgb());
    return styles.formatFor(format);
}

}  // namespace

base::Result BuildSpreadsheetWorkbook(const engine::PreparedReport& report, Workbook& book) {
    const SheetGrid grid = SheetGridOf(report.pages);
    if (grid.columnWidths.size() > static_cast<std::size_t>(Worksheet::kMaxColumns) ||
        grid.rowHeights.size() > static_cast<std::size_t>(Worksheet::kMaxRows))
        return base::Result::failure("отчет не помещается на лист: " + std::to_string(grid.rowHeights.size()) +
                                     " строк, " + std::to_string(grid.columnWidths.size()) + " столбцов");
    for (const SheetCell& cell : grid.cells)
        if (toUtf16(cell.text).size() > Worksheet::kMaxTextLength)
            return base::Result::failure("текст отчета не помещается в ячейку листа");

    book.clearSheets();
    book.renameSheet(0, kSheetName);
    Worksheet& sheet = book.sheet(0);
    for (std::size_t c = 0; c < grid.columnWidths.size(); ++c)
        sheet.setColumnWidth(
            static_cast<int>(c),
            std::clamp((grid.columnWidths[c] - kColumnMargin) / kPixelsPerCharacter, 0.0, Worksheet::kMaxColumnWidth));
    for (std::size_t r = 0; r < grid.rowHeights.size(); ++r)
        sheet.setRowHeight(static_cast<int>(r),
                           static_cast<int>(std::clamp(std::lround(grid.rowHeights[r] * kTwipsPerUnit), 0L,
                                                       static_cast<long>(Worksheet::kMaxRowHeight))));
    for (const SheetCell& cell : grid.cells) {
        const int format = formatOf(book.styles(), cell);
        // Every cell of a merged area carries the look, so its frame runs all around.
        for (int r = cell.row; r <= cell.lastRow; ++r)
            for (int c = cell.column; c <= cell.lastColumn; ++c)
                sheet.setFormat(c, r, format);
        sheet.setText(cell.column, cell.row, cell.text);
        if (cell.lastRow > cell.row || cell.lastColumn > cell.column)
            sheet.merge(cell.column, cell.row, cell.lastColumn, cell.lastRow);
    }
    return {};
}

base::Result ExportSpreadsheet(const engine::PreparedReport& report, const std::string& path) {
    Workbook book;
    if (base::Result built = BuildSpreadsheetWorkbook(report, book); !built) return built;
    std::vector<std::uint8_t> bytes;
    try {
        bytes = book.fileBytes();
    } catch (const std::length_error& e) {
        return base::Result::failure(std::string("книга не построена: ") + e.what());
    }
    return WriteExportFile(path, bytes);
}

}  // namespace printing
