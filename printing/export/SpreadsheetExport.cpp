/*
 * Lays the report out on one sheet and writes it as a workbook. sheetGridOf cuts the pages into
 * rows, columns and cells, and the sizes are checked against the sheet's limits before the
 * workbook is touched. Each cell then gets a format built from its font, alignment and frame
 * lines. A cell whose text reads as a number is written as a number with a format that shows the
 * same digits. exportSpreadsheet builds the workbook first and hands the file bytes to
 * writeExportFile only when they were all made.
 */
#include "printing/export/SpreadsheetExport.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "base/NumberText.h"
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

// Registers the font and the cell format with the workbook's styles and returns the format's
// index. A cell without a family, or with a family longer than 31 UTF-16 units, gets Arial.
int formatOf(WorkbookStyles& styles, const SheetCell& cell, const std::string& numberFormat) {
    WorkbookFont font;
    font.name = cell.font.family.empty() ? "Arial" : cell.font.family;
    if (toUtf16(font.name).size() > 31) font.name = "Arial";
    // Height in twips (twentieths of a point), held to 20..8180, that is 1..409 points: a 12-unit
    // font gives 180 twips, 9 points.
    font.height = static_cast<std::uint16_t>(std::clamp(std::lround(cell.font.height * kTwipsPerUnit), 20L, 8180L));
    font.bold = cell.font.bold;
    font.italic = cell.font.italic;
    font.underline = cell.font.underline ? Underline::Single : Underline::None;
    font.colour = palette::nearest(cell.font.color.rgb());
    CellFormat format;
    format.font = styles.fontFor(font);
    format.horizontal = horizontalOf(cell.halign);
    format.vertical = verticalOf(cell.valign);
    format.wrap = cell.wrap;
    const std::uint8_t lines = cell.frame.lines;
    format.borders = static_cast<std::uint8_t>(
        ((lines & frame::Left) ? border::Left : 0) | ((lines & frame::Top) ? border::Top : 0) |
        ((lines & frame::Right) ? border::Right : 0) | ((lines & frame::Bottom) ? border::Bottom : 0));
    // The border colour is matched only when some side is drawn; a cell with no frame keeps the
    // default colour.
    if (format.borders != 0) format.borderColour = palette::nearest(cell.frame.color.rgb());
    format.numberFormat = numberFormat;
    return styles.formatFor(format);
}

}  // namespace

// Reads the text in a single pass: sign, integer digits, then an optional comma or point with its
// digits. For "-007,50" the whole part is "007" and the fraction is "50", giving 3 significant
// digits. The value is -7.5 and the format is "000.00".
std::optional<SheetNumber> sheetNumberOf(std::string_view text) {
    constexpr std::size_t kMaxDigits = 15;
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t at = 0;
    const char sign = !text.empty() && (text[0] == '+' || text[0] == '-') ? text[at++] : '\0';
    const std::size_t intStart = at;
    while (at < text.size() && isDigit(text[at]))
        ++at;
    const std::string_view whole = text.substr(intStart, at - intStart);
    // At least one digit must come before the decimal sign, so ",5" and "-" are text.
    if (whole.empty()) return std::nullopt;
    const bool point = at < text.size() && (text[at] == ',' || text[at] == '.');
    std::string_view fraction;
    if (point) {
        const std::size_t fracStart = ++at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        fraction = text.substr(fracStart, at - fracStart);
    }
    // Anything left over, such as a blank, a second separator or an exponent, makes the cell text.
    if (at != text.size()) return std::nullopt;
    // Leading zeros do not count: "000" counts 0 and "0,001" counts 3.
    const std::size_t firstSignificant = whole.find_first_not_of('0');
    const std::size_t significant =
        (firstSignificant == std::string_view::npos ? 0 : whole.size() - firstSignificant) + fraction.size();
    if (significant > kMaxDigits) return std::nullopt;

    std::string digits(whole);
    if (point) digits.append(".").append(fraction);
    SheetNumber n;
    // A comma has been turned into a point here, so the reader always sees '.'.
    const std::optional<double> value = base::readNumber(digits, '.');
    if (!value) return std::nullopt;
    n.value = *value;
    const bool zero = n.value == 0;
    if (sign == '-' && !zero) n.value = -n.value;
    // A plus, or the minus of a zero (which a number cell shows without it), is shown as text.
    if (sign == '+' || (sign == '-' && zero)) n.format += sign;
    // Leading zeros are kept only when the whole part starts with 0 and has more than one digit:
    // "007" gives "000", while "10" and "0" give "0". For "10." the format is "0.", with no
    // decimals.
    n.format += std::string(whole.size() > 1 && whole[0] == '0' ? whole.size() : 1, '0');
    if (point) n.format.append(".").append(fraction.size(), '0');
    return n;
}

base::Result buildSpreadsheetWorkbook(const engine::PreparedReport& report, Workbook& book) {
    // Every limit check below returns before clearSheets, so a refused report leaves `book` as it
    // was.
    const SheetGrid grid = sheetGridOf(report.pages);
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
    // Widths in characters: (units - 5) / 7, so 75 units give 10 characters. A column narrower
    // than 5 units gets 0.
    for (std::size_t c = 0; c < grid.columnWidths.size(); ++c)
        sheet.setColumnWidth(
            static_cast<int>(c),
            std::clamp((grid.columnWidths[c] - kColumnMargin) / kPixelsPerCharacter, 0.0, Worksheet::kMaxColumnWidth));
    // Heights in twips at 15 per unit: 20 units give 300.
    for (std::size_t r = 0; r < grid.rowHeights.size(); ++r)
        sheet.setRowHeight(static_cast<int>(r),
                           static_cast<int>(std::clamp(std::lround(grid.rowHeights[r] * kTwipsPerUnit), 0L,
                                                       static_cast<long>(Worksheet::kMaxRowHeight))));
    for (const SheetCell& cell : grid.cells) {
        const std::optional<SheetNumber> number = sheetNumberOf(cell.text);
        const int format = formatOf(book.styles(), cell, number ? number->format : std::string());
        // Every cell of a merged area carries the look, so its frame runs all around.
        for (int r = cell.row; r <= cell.lastRow; ++r)
            for (int c = cell.column; c <= cell.lastColumn; ++c)
                sheet.setFormat(c, r, format);
        // Numbers as numbers, so that sums, sorting and charts work on them.
        if (number)
            sheet.setNumber(cell.column, cell.row, number->value);
        else
            sheet.setText(cell.column, cell.row, cell.text);
        // A cell that covers a single row and column is not merged.
        if (cell.lastRow > cell.row || cell.lastColumn > cell.column)
            sheet.merge(cell.column, cell.row, cell.lastColumn, cell.lastRow);
    }
    return {};
}

// The workbook is built in memory, and the file is written only once the whole byte image exists.
base::Result exportSpreadsheet(const engine::PreparedReport& report, const std::string& path) {
    Workbook book;
    if (base::Result built = buildSpreadsheetWorkbook(report, book); !built) return built;
    std::vector<std::uint8_t> bytes;
    try {
        // A workbook too large for its own structures throws length_error; this is reported as a
        // failure instead of leaving the export.
        bytes = book.fileBytes();
    } catch (const std::length_error& e) {
        return base::Result::failure(std::string("книга не построена: ") + e.what());
    }
    return writeExportFile(path, bytes);
}

}  // namespace printing
