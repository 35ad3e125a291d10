#pragma once
// Formatted text of the rich-text views (the title and end blocks): paragraphs of runs.
// The RTF reader produces it; the engine lays it out into lines like a memo's text.

#include <string>
#include <vector>

#include "printing/engine/Graphics.h"

namespace printing::engine {

enum class RichAlignment : std::uint8_t { Left, Center, Right, Justify };

// A stretch of text in one look. A tab character moves to the paragraph's next tab stop.
struct RichRun {
    std::string text;  // UTF-8, no line breaks
    std::string fontName = "Arial";
    double fontSize = 12;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    Color color = colors::Black;
    friend bool operator==(const RichRun&, const RichRun&) = default;
};

struct RichParagraph {
    std::vector<RichRun> runs;  // an empty paragraph takes its height from its first run, if any
    RichAlignment alignment = RichAlignment::Left;
    // Indents and tab stops in points; tab stops from the left edge, ascending.
    double leftIndent = 0;
    double firstIndent = 0;  // of the first line, relative to leftIndent (may be negative)
    double rightIndent = 0;
    std::vector<double> tabStops;
    friend bool operator==(const RichParagraph&, const RichParagraph&) = default;
};

struct RichText {
    std::vector<RichParagraph> paragraphs;
    bool empty() const { return paragraphs.empty(); }
    friend bool operator==(const RichText&, const RichText&) = default;
};

// Past the last tab stop, tabs go to multiples of this (points): the RTF default.
inline constexpr double kDefaultTabWidthPoints = 36.0;
// Size of an empty paragraph without runs (points).
inline constexpr double kDefaultRichFontSize = 12.0;

}  // namespace printing::engine
