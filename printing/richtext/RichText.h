#pragma once
// Rich text as the title and end views of the reports show it: a document of paragraphs,
// each a list of runs of equally formatted text. Plain values that compare equal when they
// show the same; the report engine paints them, the RTF reader makes them.
//
// Lengths are in twips (1/1440 inch, 1/20 point), the unit RTF itself counts in, so a
// document read from RTF keeps its numbers exactly.

#include <cstdint>
#include <optional>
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

// A picture standing in a line like a character: a PNG or JPEG file's bytes shown at its
// size; a picture of another kind keeps only its size and shows as an empty frame.
struct RichPicture {
    enum class Kind : std::uint8_t { Other, Png, Jpeg };
    Kind kind = Kind::Other;
    std::string data;           // the file's bytes; empty for other kinds
    int width = 0, height = 0;  // as shown, twips
    bool operator==(const RichPicture&) const = default;
};

// A stretch of text in one character format, or a picture.
struct RichRun {
    // UTF-8; a tab is '\t', a line break inside the paragraph '\n'. Never empty, but in a
    // picture's run.
    std::string text;
    RichCharFormat format;
    std::optional<RichPicture> picture;
    bool operator==(const RichRun&) const = default;
};

struct RichParagraph;

// A cell of a table row: its right edge, its frame lines and fill, its paragraphs.
struct RichTableCell {
    int right = 0;  // from the view's left edge, twips
    bool borderLeft = false, borderTop = false, borderRight = false, borderBottom = false;
    std::optional<RichColor> shading;
    std::vector<RichParagraph> paragraphs;
    bool operator==(const RichTableCell&) const;
};

struct RichTableRow {
    int left = 0;  // the row's left edge from the view's, twips
    int gap = 0;   // half the space between the texts of two cells, twips
    std::vector<RichTableCell> cells;
    bool operator==(const RichTableRow&) const = default;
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
    // A table row stands in the text in place of a paragraph: no runs then, the cells hold
    // the text.
    std::optional<RichTableRow> row;
    bool operator==(const RichParagraph&) const = default;
};

struct RichTextDocument {
    std::vector<RichParagraph> paragraphs;

    bool empty() const { return paragraphs.empty(); }
    // The text alone: paragraphs joined by '\n' (runs keep their tabs and line breaks), the
    // cells of a table row by tabs.
    std::string plainText() const;
    bool operator==(const RichTextDocument&) const = default;
};

}  // namespace printing
