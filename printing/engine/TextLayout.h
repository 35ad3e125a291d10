#pragma once
// Breaking texts into lines that fit a width, and placing them: memo texts in one font,
// rich texts in runs of several.

#include <cstddef>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "printing/engine/PreparedReport.h"
#include "printing/engine/TextMeasurer.h"

namespace printing::engine {

// The lines of a text: its own line breaks (CR LF, LF or CR) and, with wordWrap, breaks
// between words so that each line fits maxWidth. A word wider than that stands on a line
// of its own as long as it fits `wordLimit` (a memo's whole width: it may run into the
// insets rather than be torn); beyond that it is broken between characters. Each word is
// measured once: the time taken grows with the text, not faster. Tabs print as
// blanks; blanks at the end of a wrapped line go.
std::vector<std::string> breakText(std::string_view text, const FontSpec& font, double maxWidth, bool wordWrap,
                                   TextMeasurer& measurer, double wordLimit = 0);

// The lines of a text placed in a box of the given size, after the insets, by the
// alignments; a line wider than the space between the insets is kept inside the box.
// Returns the line height used.
double placeTextLines(const std::vector<std::string>& lines, const FontSpec& font, double width, double height,
                      double insetX, double insetY, HAlign halign, VAlign valign, TextMeasurer& measurer,
                      std::vector<PreparedTextLine>& out);

// Fonts (a family at a size) a block of rich text shows in at most; a run in any other takes
// the nearest of them.
inline constexpr std::size_t kMaxRichTextFonts = 64;

// Rich text laid out in a width (after the insets): lines of runs with their tops from
// insetY down, the paragraphs' spaces before and after included. Runs that name no font
// take `defaultFamily`. Returns the height the lines take, insets included. The text is
// laid out only as far as maxHeight, the cells of its table rows counted one after another
// (a row of many narrow cells holds the lines of a column that tall) and each line at least
// as high as one of 6-point letters: the height returned is then above maxHeight.
double layoutRichText(const RichTextDocument& text, const std::string& defaultFamily, double width, double insetX,
                      double insetY, TextMeasurer& measurer, std::vector<PreparedRichLine>& out,
                      double maxHeight = std::numeric_limits<double>::infinity());

}  // namespace printing::engine
