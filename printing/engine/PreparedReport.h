#pragma once
// A prepared report: its pages with every object placed and resolved. Every output reads
// this and nothing else: the painter (printer, preview, PDF) and the exports. Positions
// are layout units (96 to the inch) from the sheet's top left corner; a text's lines are
// already broken and placed within its object, so every output draws the same lines.

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "printing/engine/Graphics.h"
#include "printing/engine/Layout.h"

namespace printing::engine {

struct Rect {
    double left = 0, top = 0, width = 0, height = 0;
    double right() const { return left + width; }
    double bottom() const { return top + height; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// One line of a memo's text; x and baseline relative to the memo's rectangle.
struct PreparedTextLine {
    std::string text;
    double x = 0;
    double top = 0;  // the line's top; it is the memo's lineHeight high
    double baseline = 0;
    double width = 0;
    friend bool operator==(const PreparedTextLine&, const PreparedTextLine&) = default;
};

struct PreparedText {
    std::string name;
    Rect rect;
    std::string text;  // the resolved text, whole
    FontSpec font;     // the highlight's font when one holds
    Frame frame;
    std::optional<Color> fill;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    double insetX = 0, insetY = 0;
    double lineHeight = 0;
    std::vector<PreparedTextLine> lines;
    std::string style;         // the design style's name, empty when none
    bool highlighted = false;  // a highlight's look replaced the memo's own
    friend bool operator==(const PreparedText&, const PreparedText&) = default;
};

// A run of one look within a rich-text line, or a picture standing on the line's baseline;
// x relative to the view's rectangle.
struct PreparedRichRun {
    std::string text;
    FontSpec font;
    double x = 0;
    double width = 0;
    std::optional<RichPicture> picture;  // `width` wide, `height` high
    double height = 0;
    friend bool operator==(const PreparedRichRun&, const PreparedRichRun&) = default;
};

struct PreparedRichLine;

// A cell of a table row: as high as its row, x relative to the view's rectangle; its lines'
// tops from the row's top.
struct PreparedRichCell {
    double left = 0, width = 0;
    bool borderLeft = false, borderTop = false, borderRight = false, borderBottom = false;
    std::optional<Color> shading;
    std::vector<PreparedRichLine> lines;
    bool operator==(const PreparedRichCell&) const;
};

struct PreparedRichLine {
    double top = 0;  // relative to the view's rectangle
    double height = 0;
    double baseline = 0;
    RichAlignment alignment = RichAlignment::Left;
    bool paragraphEnd = false;  // the last line of its paragraph
    std::vector<PreparedRichRun> runs;
    // A table row: its cells. A page break falls between rows; only a row taller than a
    // page is broken, between its cells' lines, each part a row of its own.
    std::vector<PreparedRichCell> cells;
    friend bool operator==(const PreparedRichLine&, const PreparedRichLine&) = default;
};

struct PreparedRich {
    std::string name;
    Rect rect;
    std::vector<PreparedRichLine> lines;
    friend bool operator==(const PreparedRich&, const PreparedRich&) = default;
};

struct PreparedGradient {
    std::string name;
    Rect rect;
    Color startColor;
    Color endColor;
    GradientStyle style = GradientStyle::Horizontal;
    friend bool operator==(const PreparedGradient&, const PreparedGradient&) = default;
};

using PreparedObject = std::variant<PreparedText, PreparedRich, PreparedGradient>;

const Rect& rectOf(const PreparedObject& object);
const std::string& nameOf(const PreparedObject& object);

// One printed band on a page: which band of the layout it came from (so exports can drop
// page headers), and where it lies.
struct PreparedBand {
    BandKind kind = BandKind::MasterData;
    std::string name;
    double top = 0;
    double height = 0;
    std::vector<PreparedObject> objects;
    friend bool operator==(const PreparedBand&, const PreparedBand&) = default;
};

struct PreparedPage {
    PageFormat format;
    std::vector<PreparedBand> bands;
    double widthUnits() const { return format.widthUnits(); }
    double heightUnits() const { return format.heightUnits(); }
    friend bool operator==(const PreparedPage&, const PreparedPage&) = default;
};

struct PreparedReport {
    std::string name;      // the layout's name
    double printedAt = 0;  // day count: the Date and Time the report shows
    std::vector<PreparedPage> pages;
    friend bool operator==(const PreparedReport&, const PreparedReport&) = default;
};

}  // namespace printing::engine
