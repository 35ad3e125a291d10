/*
 * Builds an export workbook. The constructor registers a fixed set of fonts and cell formats.
 * Callers register one builder callback per control kind, and SaveToExcelXLS runs the chosen
 * builder on this object before saving the file. Builders fill the sheet through the helpers,
 * which all write on the current sheet at the shared Row cursor. writeWorkbookHead resets the
 * workbook and Row. The other helpers either advance Row or write at it, so their order of calls
 * decides where each cell lands.
 */
#include "printing/export/ExcelModule.h"

#include "base/Clock.h"
#include "base/DayDate.h"
#include "base/Locale.h"
#include "base/NumberText.h"
#include "base/TextUtil.h"

#include <algorithm>
#include <stdexcept>

namespace printing {
namespace {

const std::array<WorkbookHeadLayout, 4>& headLayouts() {
    // Produces the listed widths followed by `sixteens` columns of width 16. For example,
    // widths({5, 18}, 7) gives nine widths.
    auto widths = [](std::initializer_list<double> first, int sixteens) {
        std::vector<double> w(first);
        w.insert(w.end(), static_cast<std::size_t>(sixteens), 16.0);
        return w;
    };
    // The table is built once, on the first call, and holds one layout for each of four control
    // kinds.
    static const std::array<WorkbookHeadLayout, 4> layouts = {{
        {"Лист1", 7, widths({5, 18}, 7), 7, 2, true, "Контроль измерений по МВИ № 1 - 08", true},
        {"Лист1", 6, widths({5, 18, 7}, 12), 6, 1, false, "Контроль градуировки по МВИ № 1 - 08", true},
        {"Лист1", 7, widths({5, 18, 20, 20}, 5), 7, 2, true, "Контроль точности измерений по МВИ № 1 - 08", true},
        {"Компоненты", 6, widths({5, 27, 27}, 16), 4, 2, false, "Исходные данные", false},
    }};
    return layouts;
}

}  // namespace

const WorkbookHeadLayout& workbookHeadLayoutOf(ControlKind kind) {
    // The array has four entries, so the kind's number must be below 4.
    return headLayouts()[exchange::controlKindNumber(kind)];
}

// The formats are created before any builder can run, so the font and format index members are set
// when builders use them.
TExcelModule::TExcelModule() { CreateFormats(); }

void TExcelModule::setReportBuilder(ControlKind kind, ReportBuilder builder) {
    builders_[exchange::controlKindNumber(kind)] = std::move(builder);
}

bool TExcelModule::SaveToExcelXLS(const std::string& AFileName, int AExportType) {
    // FileName is stored before the builder runs. An export type out of range, or one with no
    // builder, still saves the workbook as it stands.
    FileName = AFileName;
    if (AExportType >= 0 && AExportType < static_cast<int>(builders_.size()) &&
        builders_[static_cast<std::size_t>(AExportType)])
        builders_[static_cast<std::size_t>(AExportType)](*this);
    const base::Result saved = ExcelDoc.saveAs(FileName);
    // error_ is overwritten on every save, including successful ones.
    error_ = saved.errorString();
    return saved.ok();
}

int TExcelModule::appendFont(int points, bool bold, bool italic, std::uint16_t colour) {
    WorkbookStyles& st = ExcelDoc.styles();
    // The new font's index is returned and is what the formats refer to.
    const int index = st.appendFont();
    WorkbookFont& f = st.font(index);
    f.name = "Arial";
    f.setSizePoints(points);
    f.bold = bold;
    f.italic = italic;
    f.colour = colour;
    return index;
}

int TExcelModule::appendFormat(int font, HorizontalAlignment horizontal, VerticalAlignment vertical, bool wrap) {
    WorkbookStyles& st = ExcelDoc.styles();
    const int index = st.appendFormat();
    CellFormat& f = st.format(index);
    f.font = font;
    f.horizontal = horizontal;
    f.vertical = vertical;
    f.wrap = wrap;
    return index;
}

void TExcelModule::CreateFormats() {
    using H = HorizontalAlignment;
    using V = VerticalAlignment;
    // The fonts must be appended before the formats that take their indices.
    TitleFont = appendFont(10, true, false, palette::Black);
    ValueFont = appendFont(9, false, false, palette::Black);
    BigFont = appendFont(12, true, false, palette::Black);
    RedFont = appendFont(10, true, true, palette::Red);
    ValueFormat = appendFormat(ValueFont, H::Right, V::Bottom, false);
    TitleFormat = appendFormat(TitleFont, H::Left, V::Bottom, false);
    TitleCenterFormat = appendFormat(TitleFont, H::Centre, V::Centre, true);
    BigFormat = appendFormat(BigFont, H::Left, V::Bottom, false);
    RedFormat = appendFormat(RedFont, H::Right, V::Bottom, false);
}

// Merges from column 0 to EndColumn on the current Row, so EndColumn must be set first, as
// writeWorkbookHead does.
void TExcelModule::MergeRowCells() { mergeColumns(0, EndColumn); }

void TExcelModule::mergeColumns(int firstColumn, int lastColumn) { Sheet().merge(firstColumn, Row, lastColumn, Row); }

void TExcelModule::setColumnWidths(std::span<const double> widths) {
    for (std::size_t c = 0; c < widths.size(); ++c)
        Sheet().setColumnWidth(static_cast<int>(c), widths[c]);
}

void TExcelModule::writeTextCell(int column, std::string_view text, int format) {
    Sheet().setText(column, Row, text);
    Sheet().setFormat(column, Row, format);
}

std::vector<std::string> TExcelModule::splitTextLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t brk = text.find_first_of("\r\n", start);
        if (brk == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, brk - start));
        // CR LF counts as one break, and a lone CR or LF as one each. For example, "a\r\n\nb"
        // gives "a", "", "b". A trailing break adds no empty last line, and empty text gives no
        // lines.
        start = brk + (text[brk] == '\r' && brk + 1 < text.size() && text[brk + 1] == '\n' ? 2 : 1);
    }
    return lines;
}

int TExcelModule::textLineRowHeight(std::size_t characters) {
    // A line of several thousand characters would ask for more than the tallest row.
    const std::size_t standardHeights = characters / 100 + 1;
    return static_cast<int>(std::min<std::size_t>(standardHeights * 255, Worksheet::kMaxRowHeight));
}

void TExcelModule::WriteTextLines(std::string_view text, bool red) {
    for (const std::string& line : splitTextLines(text)) {
        // Row advances before each line is written, so the lines go below the current row. Each
        // line is merged across the full width and wrapped.
        ++Row;
        MergeRowCells();
        Worksheet& sheet = Sheet();
        sheet.setText(0, Row, line);
        if (red) sheet.setFontColour(0, Row, palette::Red);
        sheet.setWrap(0, Row, true);
        // The height is based on UTF-8 characters, not bytes.
        sheet.setRowHeight(Row, textLineRowHeight(base::utf8Length(line)));
    }
}

std::string TExcelModule::NormalizeNumberText(std::string_view text) {
    // "±" is replaced by a blank, then both ',' and '.' become the locale's separator, so "1.5"
    // and "1,5" read alike.
    std::string t = base::trim(base::replaceAll(std::string(text), "±", " "));
    const char separator = base::currentLocale().decimalSeparator();
    for (char& c : t)
        if (c == ',' || c == '.') c = separator;
    return t;
}

bool TExcelModule::IsCellNumber(std::string_view text) {
    const std::string t = NormalizeNumberText(text);
    // An empty text counts as a number and is written as 0. A lone "-" is not a number.
    if (t == "-") return false;
    if (t.empty()) return true;
    return base::readNumber(t, base::currentLocale().decimalSeparator()).has_value();
}

double TExcelModule::ParseCellNumber(std::string_view text) {
    const std::string t = NormalizeNumberText(text);
    if (t == "-" || t.empty()) return 0;
    return base::readNumber(t, base::currentLocale().decimalSeparator()).value_or(0);
}

void TExcelModule::WriteNumberCell(std::string_view text, int column, bool red) {
    Worksheet& sheet = Sheet();
    if (IsCellNumber(text)) {
        sheet.setNumber(column, Row, ParseCellNumber(text));
        sheet.setFormat(column, Row, red ? RedFormat : ValueFormat);
    } else {
        // Text that is not a number becomes an empty cell with format index 0.
        sheet.setText(column, Row, "");
        sheet.setFormat(column, Row, 0);
    }
}

void TExcelModule::writeWorkbookHead(const WorkbookHeadLayout& head, std::string_view versionProgram,
                                     std::string_view firstChromPath) {
    // The sheets are cleared and SheetNumber and Row are reset, so this must come before anything
    // else is written. Row 0 holds the program name in merged columns 0 and 1, and the current
    // date and time from column 2 to dateMergeLastColumn.
    ExcelDoc.clearSheets();
    SheetNumber = 0;
    Row = 0;
    ExcelDoc.renameSheet(0, head.sheetName);
    EndColumn = head.endColumn;
    setColumnWidths(head.columnWidths);

    mergeColumns(0, 1);
    writeTextCell(0, "VentrixDravik " + std::string(versionProgram), TitleFormat);
    mergeColumns(2, head.dateMergeLastColumn);
    const double now = base::currentClock().now();
    writeTextCell(2, base::formatShortDate(now) + " " + base::formatTime(now), TitleFormat);

    // The title goes titleAdvance rows further down. When pathRow is set, the folder of the first
    // chromatogram goes two rows below the title.
    Row += head.titleAdvance;
    if (head.titleMerged) MergeRowCells();
    writeTextCell(0, head.title, BigFormat);

    if (head.pathRow) {
        Row += 2;
        mergeColumns(1, EndColumn);
        Sheet().setText(0, Row, "Путь:");
        Sheet().setText(1, Row, base::folderOf(firstChromPath));
    }
}

void TExcelModule::writeChromTable(int headerRow, std::span<const ChromTableEntry> entries) {
    // The header row is written at headerRow. Entries are numbered from 1, their file names go in
    // merged columns 1 to 3, and date and time go in columns 4 and 5. Row ends on the last entry.
    Row = headerRow;
    mergeColumns(1, 3);
    writeTextCell(0, "№", TitleCenterFormat);
    writeTextCell(1, "Хроматограммы", TitleCenterFormat);
    writeTextCell(4, "Дата", TitleCenterFormat);
    writeTextCell(5, "Время", TitleCenterFormat);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        ++Row;
        mergeColumns(1, 3);
        Worksheet& sheet = Sheet();
        sheet.setInteger(0, Row, static_cast<std::int32_t>(i + 1));
        sheet.setHorizontalAlignment(0, Row, HorizontalAlignment::Left);
        sheet.setText(1, Row, base::fileNameOf(entries[i].path));
        writeTextCell(4, base::formatShortDate(entries[i].date), ValueFormat);
        writeTextCell(5, base::formatTime(entries[i].date), ValueFormat);
    }
}

}  // namespace printing
