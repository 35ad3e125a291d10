/*
 * Key filters and cell fill for the reference-data grids, each answering from the row, column,
 * cell text and key it is given without touching a grid. Both key filters let Enter through and
 * leave the title row (row below 1) and non-editable columns alone.
 */
#include "measurement/core/windows/ReferenceGridRules.h"

namespace measurement {

int EditableColumn(ReferenceGrid grid) { return grid == ReferenceGrid::Data ? 3 : 2; }

// Example: a 24-character synonym refuses 'a' but takes Backspace, while a 23-character one still
// takes 'a' and becomes 24 long.
bool acceptSynonymKey(int row, int column, std::u32string_view cellText, char32_t key) {
    if (key == kKeyEnter) return true;
    if (row < 1 || column != EditableColumn(ReferenceGrid::Data)) return true;
    return cellText.size() < static_cast<std::size_t>(kSynonymMaxLength) || key == kKeyBackspace;
}

std::optional<char32_t> concentrationKey(int row, int column, std::u32string_view cellText, char32_t key,
                                         const KeySet& keySetDecimal) {
    if (key == kKeyEnter) return key;
    if (row < 1 || column != EditableColumn(ReferenceGrid::Grad1)) return key;
    if (cellText.size() >= static_cast<std::size_t>(kConcentrationMaxLength) && key != kKeyBackspace)
        return std::nullopt;
    if (key >= 128 || !keySetDecimal.contains(static_cast<char>(key))) return std::nullopt;
    if (key == '.') key = ',';
    if (key == ',' && cellText.find(U',') != std::u32string_view::npos) return std::nullopt;
    return key;
}

GridCellFill referenceCellFill(int row, int column, bool drawnSelected, int selRow, int oldRow) {
    if (row < 1 || column < 1) return GridCellFill::Own;
    // The tests run from weakest to strongest. A row that is both oldRow and selRow ends as
    // Highlight, and one drawn selected but neither ends as Window.
    GridCellFill fill = GridCellFill::Own;
    if (drawnSelected) fill = GridCellFill::Window;
    if (row == oldRow) fill = GridCellFill::Window;
    if (row == selRow) fill = GridCellFill::Highlight;
    return fill;
}

}  // namespace measurement
