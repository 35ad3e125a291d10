#pragma once
// The Excel 97 export of the printing program: the workbook, its fonts and cell formats,
// and the cell helpers, head rows and chromatogram table that every report workbook uses.
// The report workbooks themselves are builders registered per report kind.

#include "exchange/ControlKind.h"
#include "printing/xls/Workbook.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace printing {

using exchange::ControlKind;

// How a report kind's workbook begins: first sheet, widths, version row, title, path row.
struct WorkbookHeadLayout {
    std::string sheetName;
    int endColumn;                     // last column of a full-width row
    std::vector<double> columnWidths;  // characters, from column A on
    int dateMergeLastColumn;           // the date of the version row spans columns 2..this
    int titleAdvance;                  // rows from the version row to the title
    bool titleMerged;
    std::string title;
    bool pathRow;
};

// The head of a report kind's workbook.
const WorkbookHeadLayout& workbookHeadLayoutOf(ControlKind kind);

// One row of the chromatogram table.
struct ChromTableEntry {
    std::string path;  // full path as the report stores it
    double date = 0;   // analysis date and time, day count
};

class TExcelModule {
public:
    using ReportBuilder = std::function<void(TExcelModule&)>;

    // DataModuleCreate: the fonts and formats are appended once for the whole run.
    TExcelModule();

    // Builds the workbook of the report kind with its registered builder (kinds without
    // one, and unknown kinds, build nothing) and writes it to AFileName, replacing a file
    // that exists. A build that breaks the writer's rules is a broken precondition (an
    // exception). A failed write returns false with the reason in errorString() and leaves
    // no file behind.
    bool SaveToExcelXLS(const std::string& AFileName, int AExportType);
    void setReportBuilder(ControlKind kind, ReportBuilder builder);
    // Why the last SaveToExcelXLS failed; empty after a success.
    const std::string& errorString() const { return error_; }

    void CreateFormats();

    // Cell helpers; all work on sheet SheetNumber and row Row.
    Worksheet& Sheet() { return ExcelDoc.sheet(SheetNumber); }
    void MergeRowCells();
    void mergeColumns(int firstColumn, int lastColumn);  // columns of row Row
    void setColumnWidths(std::span<const double> widths);
    void WriteTextLines(std::string_view text, bool red);
    void WriteNumberCell(std::string_view text, int column, bool red);
    void writeTextCell(int column, std::string_view text, int format);

    static std::string NormalizeNumberText(std::string_view text);
    static bool IsCellNumber(std::string_view text);
    static double ParseCellNumber(std::string_view text);
    // Lines of a text as the workbook writes them: split at CR LF, CR or LF; a break at
    // the very end adds no line.
    static std::vector<std::string> splitTextLines(std::string_view text);
    // Height of a row holding one line of L characters: (L div 100 + 1) standard heights.
    static int textLineRowHeight(std::size_t characters);

    // The head of a report workbook (sheet, widths, version and date row, title, path row).
    // The path row shows the folder of firstChromPath. Row is left on the last head row.
    void writeWorkbookHead(const WorkbookHeadLayout& head, std::string_view versionProgram,
                           std::string_view firstChromPath);
    // The chromatogram table with its header on row headerRow; afterwards Row is
    // headerRow + the number of entries.
    void writeChromTable(int headerRow, std::span<const ChromTableEntry> entries);

    Workbook ExcelDoc;
    std::string FileName;
    std::int32_t SheetNumber = 0;
    std::int32_t ValueFormat = 0;
    std::int32_t TitleFormat = 0;
    std::int32_t ValueFont = 0;
    std::int32_t TitleFont = 0;
    std::int32_t TitleCenterFormat = 0;
    std::int32_t BigFormat = 0;
    std::int32_t BigFont = 0;
    std::int32_t RedFormat = 0;
    std::int32_t RedFont = 0;
    std::int32_t Row = 0;
    std::int32_t EndColumn = 0;

private:
    int appendFont(int points, bool bold, bool italic, std::uint16_t colour);
    int appendFormat(int font, HorizontalAlignment horizontal, VerticalAlignment vertical, bool wrap);

    std::array<ReportBuilder, exchange::kControlKinds.size()> builders_;
    std::string error_;
};

}  // namespace printing
