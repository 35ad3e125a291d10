#pragma once
// One worksheet of a workbook: its cells, merged areas, column widths and row heights.
// Coordinates count from 0 (column 0 is A); a sheet holds 65536 rows of 256 columns.

#include "printing/xls/WorkbookStyles.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace printing {

struct WorkbookCell {
    enum class Kind : std::uint8_t { Blank, Text, Number };
    Kind kind = Kind::Blank;
    std::string text;   // UTF-8, Kind::Text only
    double number = 0;  // Kind::Number only
    int format = 0;     // index into the workbook's format list
};

struct MergedArea {
    int firstColumn, firstRow, lastColumn, lastRow;
    bool operator==(const MergedArea&) const = default;
};

class Worksheet {
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr int kMaxRowHeight = 8190;            // 409.5 pt
    static constexpr double kMaxColumnWidth = 255;        // characters
    static constexpr std::size_t kMaxTextLength = 32767;  // UTF-16 units in one cell

    Worksheet(WorkbookStyles& styles, std::string name) : styles_(&styles), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Values. A cell keeps its format when its value changes. An empty text leaves the
    // cell without a value (a formatted blank), as the spreadsheet program stores it.
    void setText(int column, int row, std::string_view utf8);
    void setNumber(int column, int row, double value);
    void setInteger(int column, int row, std::int32_t value) { setNumber(column, row, value); }

    // Formats by index into the workbook's format list.
    void setFormat(int column, int row, int format);
    int formatOf(int column, int row) const;
    // Changes one look of one cell: the cell gets a format equal to its own but for that look.
    void setFontColour(int column, int row, std::uint16_t colour);
    void setWrap(int column, int row, bool wrap);
    void setHorizontalAlignment(int column, int row, HorizontalAlignment alignment);

    // Adds a merged area. Adding the same area again changes nothing; an area overlapping
    // another one is refused, since the spreadsheet program rejects such files.
    // A single cell is no area and is ignored.
    void merge(int firstColumn, int firstRow, int lastColumn, int lastRow);

    void setColumnWidth(int column, double characters);
    void setRowHeight(int row, int twips);

    const WorkbookCell* cell(int column, int row) const;
    // Cells ordered by row, then column.
    const std::map<std::pair<int, int>, WorkbookCell>& cells() const { return cells_; }
    const std::vector<MergedArea>& mergedAreas() const { return merges_; }
    // Widths in 1/256 of a character, by column.
    const std::map<int, std::uint16_t>& columnWidths() const { return widths_; }
    // Heights in twentieths of a point, by row.
    const std::map<int, std::uint16_t>& rowHeights() const { return heights_; }

private:
    friend class Workbook;
    WorkbookCell& at(int column, int row);
    void deriveFormat(int column, int row, void (*change)(CellFormat&, WorkbookFont&, int), int value);

    WorkbookStyles* styles_;
    std::string name_;
    std::map<std::pair<int, int>, WorkbookCell> cells_;  // key (row, column)
    std::vector<MergedArea> merges_;
    std::map<int, std::uint16_t> widths_;
    std::map<int, std::uint16_t> heights_;
};

}  // namespace printing
