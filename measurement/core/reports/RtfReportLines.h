#pragma once
// Helpers the RTF report composers share: the blank for empty fields, the bold label of a
// "Label: value" line and the red italic field of a tab-separated table line.

#include <string>
#include <string_view>

#include "measurement/core/reports/RtfComposer.h"

namespace measurement {

// The text itself, or a single blank when it is empty (keeps a table cell from collapsing).
std::string ConvE(std::string_view text);

// The line appended last: its beginning up to and including the first ':' becomes bold and
// black. Nothing happens when the line has fewer than 2 characters or no ':'.
void SetFontBold(RtfComposer& rtf);

// The line appended last, fields separated by tabs and counted from 0: field `column` and the
// tab that ends it become red and italic. The last field (no tab ends it) keeps its format.
void SetColorRed(RtfComposer& rtf, int column);

}  // namespace measurement
