#pragma once
// How a result list looks: its header sections (two-line captions and widths in letters),
// the columns of a line (split at ";") and the colour and style of each value. The list
// windows only paint what these functions say, so the rules are testable without a display.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "measurement/core/reports/ResultLists.h"

namespace measurement {

struct ResultHeaderSection {
    std::string_view line1;
    std::string_view line2;  // empty: a one-line caption
    int widthUnits;          // in widths of the letter "н" of the reference-data grid font
};

// The sections of a list, one per column (5, 8, 5).
std::span<const ResultHeaderSection> resultHeaderSections(CalculationKind kind);
// The objectName of the list: "LMDListBox_Comp", "LMDListBox_Grad", "LMDListBox_Accuracy".
std::string_view resultListName(CalculationKind kind);
// The header font family: "Arial" for the measurement list, "MS Sans Serif" for the others.
std::string_view resultHeaderFontFamily(CalculationKind kind);
// Narrowest width a user may drag a section to: 50, 40, then 50 pixels.
int resultSectionMinWidth(std::size_t section);
// Pixel width of a section at start-up, `letterWidth` being the width of "н"; 0 out of range.
int resultSectionWidth(CalculationKind kind, std::size_t section, int letterWidth);

// Whether the list starts with one empty row (the measurement list alone does).
bool resultListStartsWithEmptyRow(CalculationKind kind);

// The field of `column`: the text up to the first ";", the rest going on to the next column;
// once no ";" is left, the remaining text fills every further column. Fields keep their
// leading blank. An empty line has no fields: every column is empty.
std::vector<std::string> splitResultLine(std::string_view line, std::size_t columns);

enum class ResultTextColour { WindowText, Window, Red };

struct ResultCellLook {
    ResultTextColour colour;
    bool italic;
    bool operator==(const ResultCellLook&) const = default;
};

// A failed value is pure red and italic on selected and unselected rows alike; otherwise
// regular, in the window-text colour, or in the window colour on a selected row.
ResultCellLook resultCellLookOf(const ResultLists& lists, CalculationKind kind, std::size_t row, std::size_t column,
                                bool selected);

struct ResultCaptionBand {
    int top;
    int bottom;
    bool operator==(const ResultCaptionBand&) const = default;
};

// The bands the caption lines of a header section of rows top..bottom are centred in:
// a one-line caption in top+8..top+25; two lines in top+2..top+19 and top+16..bottom-2.
std::vector<ResultCaptionBand> resultCaptionBands(const ResultHeaderSection& section, int top, int bottom);

}  // namespace measurement
