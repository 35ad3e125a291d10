#pragma once
// The compact form of a page's content stream as Qt's PDF engine writes it. Qt places every
// glyph on its own ("dx dy Td <gid> Tj"), wraps every fill and text in its own graphics state
// with its transformation, and draws each side of a table cell, so that a rule shared by two
// cells is drawn twice. The compact form draws the same: all coordinates in the page's own
// space with short numbers, a line of glyphs in one string (with displacements where Qt's
// advance differs from the font's width), the graphics state set only where it changes, and
// the straight rules of one style held back to the end of the page (or the next fill) and
// each written once, joined where they meet.

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace printing::render {

// The glyph widths of a font with two-byte glyph codes, in thousandths of the text size.
struct PdfFontWidths {
    std::map<int, double> widths;
    double defaultWidth = 1000;
    double of(int code) const {
        const auto it = widths.find(code);
        return it == widths.end() ? defaultWidth : it->second;
    }
};

// The page's fonts by resource name (without the slash).
using PdfPageFonts = std::map<std::string, PdfFontWidths, std::less<>>;

// The compact content of `content`; nothing when the stream holds an operator or a form
// the compaction does not know (the page is then left as it is).
std::optional<std::string> compactPageContent(std::string_view content, const PdfPageFonts& fonts);

}  // namespace printing::render
