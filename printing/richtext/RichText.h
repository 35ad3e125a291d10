#pragma once
// Rich text as the title and end views of the reports show it: a document of paragraphs,
// each a list of runs of equally formatted text. Plain values that compare equal when they
// show the same; the report engine paints them, the RTF reader makes them.
//
// Lengths are in twips (1/1440 inch, 1/20 point), the unit RTF itself counts in, so a
// document read from RTF keeps its numbers exactly.

#include <cstdint>
#include <string>
#include <vector>

namespace printing {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kTwipsPerPoint = 20;

struct RichColor {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    bool operator==(const RichColor&) const = default;
};

// Character format of a run.
struct RichCharFormat {
    // Font family name from the document's font table; empty: the view's own font.
    std::string fontFamily;
    // Character size in points (RTF counts half-points, so halves occur); 12 unless given.
    double fontSize = 12.0;
    bool bold = false;
    bool italic = false;
    // Any kind of underline (single, double, dotted, word) shows as one line.
    bool underline = false;
    // Text colour; the automatic colour reads as black.
    RichColor color;
    bool operator==(const RichCharFormat&) const = default;
};

// A stretch of text in one character format.
struct RichRun {
    // UTF-8; a tab is '\t', a line break inside the paragraph '\n'. Never empty.
    std::string text;
    RichCharFormat format;
    bool operator==(const RichRun&) const = default;
};

enum class RichAlignment { Left, Center, Right, Justify };

struct RichParagraph {
    RichAlignment alignment = RichAlignment::Left;
    // Indent of the first line from the left indent, twips; negative for a hanging indent.
    int firstIndent = 0;
    // Indents from the view's left and right edges, twips.
    int leftIndent = 0;
    int rightIndent = 0;
    // Space above and below the paragraph, twips.
    int spaceBefore = 0;
    int spaceAfter = 0;
    // Tab stop positions from the view's left edge, twips, ascending and distinct.
    std::vector<int> tabStops;
    // The text; an empty paragraph has no runs.
    std::vector<RichRun> runs;
    // Character format of the paragraph mark: the height of an empty paragraph's line.
    RichCharFormat markFormat;
    bool operator==(const RichParagraph&) const = default;
};

struct RichTextDocument {
    std::vector<RichParagraph> paragraphs;

    bool empty() const { return paragraphs.empty(); }
    // The text alone: paragraphs joined by '\n' (runs keep their tabs and line breaks).
    std::string plainText() const;
    bool operator==(const RichTextDocument&) const = default;
};

}  // namespace printing
