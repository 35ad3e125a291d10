#pragma once
// The reference-data grids' own rules: which keys a cell editor takes, and how a data cell
// is coloured for the highlighted row.

#include <optional>
#include <string_view>

#include "measurement/core/common/KeySet.h"

namespace measurement {

// The five grids of Tab_LibData in page order, and the editable column of each.
enum class ReferenceGrid { Data = 0, Grad1 = 1, Grad2 = 2, Grad3 = 3, GradControl = 4 };
inline constexpr int kReferenceGridRows = 8;  // the title row and one row per component
int EditableColumn(ReferenceGrid grid);       // 3 for the synonyms, 2 for the concentrations

inline constexpr int kSynonymMaxLength = 24;
inline constexpr int kConcentrationMaxLength = 14;
inline constexpr char32_t kKeyBackspace = 8;
inline constexpr char32_t kKeyEnter = 13;

// StringGrid_DataKeyPress: in the synonym column of a data row a key that would make the
// synonym longer than 24 characters is refused (Backspace always passes). True: the key
// goes in.
bool acceptSynonymKey(int row, int column, std::u32string_view cellText, char32_t key);

// StringGrid_DataGradKeyPress: in the concentration column of a data row only digits, one
// decimal comma and Backspace go in, up to 14 characters; a point becomes the comma. The
// key to put in, or nothing when it is refused.
std::optional<char32_t> concentrationKey(int row, int column, std::u32string_view cellText, char32_t key,
                                         const KeySet& keySetDecimal);

// StringGrid_DataDrawCell: the fill of a data cell; each later test wins.
enum class GridCellFill { Own, Window, Highlight };
GridCellFill referenceCellFill(int row, int column, bool drawnSelected, int selRow, int oldRow);

}  // namespace measurement
