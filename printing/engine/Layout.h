#pragma once
// A report layout: a page format, named styles and bands of objects. Texts of memos mix
// fixed words with expressions in square brackets; bands bound to a data set print once
// per record of it. Lengths are layout units (96 to the inch), margins millimetres.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "printing/engine/Graphics.h"
#include "printing/richtext/RichText.h"

namespace printing::engine {

struct Style {
    std::string name;
    FontSpec font;
    Frame frame;
    std::optional<Color> fill;  // none: transparent
};

// A conditional look: while the Boolean variable named by `condition` is true, the memo
// is drawn with this font and fill.
struct Highlight {
    std::string condition;
    FontSpec font;
    std::optional<Color> fill;  // none: the memo's own fill stays
};

enum class StretchMode : std::uint8_t {
    None,          // keeps its height; text beyond it is cut off
    ActualHeight,  // grows to its text
    MaxHeight,     // grows to its text, then to the bottom of its (grown) band
};

// What every object has: its name (the handlers look objects up by it), its place within
// its band and whether it prints.
struct ViewBase {
    std::string name;
    double left = 0, top = 0, width = 0, height = 0;
    bool visible = true;
};

struct MemoView : ViewBase {
    std::string text;
    FontSpec font;
    Frame frame;
    std::optional<Color> fill;
    HAlign halign = HAlign::Left;
    VAlign valign = VAlign::Top;
    double insetX = 2;  // text inset from the left and right sides
    double insetY = 0;  // and from top and bottom
    bool wordWrap = true;
    bool allowExpressions = true;  // square brackets are expressions
    StretchMode stretch = StretchMode::None;
    std::string style;  // the style its look came from, empty when none
    std::optional<Highlight> highlight;
};

struct RichView : ViewBase {
    RichTextDocument content;
    std::string source;                // the file the content was read from, named when it cannot print
    std::string fontFamily = "Arial";  // of the runs that name no font
    bool stretch = true;
    double insetX = 2, insetY = 1;
};

struct GradientView : ViewBase {
    Color startColor = colors::White;
    Color endColor = colors::Black;
    GradientStyle style = GradientStyle::Horizontal;
};

using ReportObject = std::variant<MemoView, RichView, GradientView>;

const ViewBase& viewOf(const ReportObject& object);
ViewBase& viewOf(ReportObject& object);

enum class BandKind : std::uint8_t { ReportTitle, PageHeader, Header, MasterData, DetailData, Footer, PageFooter };

struct Band {
    BandKind kind = BandKind::MasterData;
    std::string name;
    double height = 0;
    std::vector<ReportObject> objects;
    bool visible = true;
    bool stretch = true;      // grows with its stretching objects
    bool allowSplit = false;  // may be cut across a page break
};

// A data band with what it carries: the header printed before its first record, the
// footer after its last, and the detail bands printed after each of its records. Bound to
// no data set, it prints one record; bound to a set with no records (or not visible), it
// prints nothing, header, footer and details included.
struct DataBand {
    Band body;
    std::string dataSet;  // the data set's user name; empty: prints once
    std::optional<Band> header;
    std::optional<Band> footer;
    std::vector<DataBand> details;
};

struct PageFormat {
    int paperSize = 9;                           // the system's paper code (9: A4)
    double paperWidth = 210, paperHeight = 297;  // mm, portrait
    Orientation orientation = Orientation::Portrait;
    double leftMargin = 0, rightMargin = 0, topMargin = 0, bottomMargin = 0;  // mm

    // The sheet as printed (landscape swaps the sides), in layout units.
    double widthUnits() const;
    double heightUnits() const;
    // The width between the margins: what a full-width object spans.
    double bandWidthUnits() const;
    friend bool operator==(const PageFormat&, const PageFormat&) = default;
};

struct ReportPage {
    PageFormat format;
    std::optional<Band> title;       // on the first page, before everything
    std::optional<Band> pageHeader;  // at the top of the pages
    bool pageHeaderOnFirstPage = false;
    std::optional<Band> pageFooter;  // at the bottom of every page
    std::vector<DataBand> bands;     // in print order
};

struct ReportLayout {
    std::string name;
    std::vector<Style> styles;
    ReportPage page;

    const Style* findStyle(std::string_view styleName) const;
    // Gives the memo the style's font, frame and fill, and remembers the style's name.
    // An unknown name is a broken layout: std::invalid_argument.
    void applyStyle(MemoView& memo, std::string_view styleName) const;
};

}  // namespace printing::engine
