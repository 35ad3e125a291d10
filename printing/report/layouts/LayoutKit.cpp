/*
 * Supplies the pieces the report layouts assemble. It provides the page format and eight named
 * styles, which a LayoutKit copies into its layout on construction. It also provides memo
 * factories layered on Text, highlight looks, band constructors and ready-made bands for the
 * shared blocks. The styled factories look up their style through layout_.applyStyle, so they
 * depend on the styles the constructor loads. bandWidth() rebuilds the page format on every call,
 * so every full-width object follows the margins set in a4Page.
 */
#include "printing/report/layouts/LayoutKit.h"

#include "printing/report/DataSetNames.h"

namespace printing::layouts {

using namespace engine;

namespace {

constexpr Color kLightGrey = Color::Rgb(0xE4E4E4);
constexpr Color kPageHeaderFill = Color::Rgb(0xD8D8D8);
constexpr Color kGradientEnd = Color::Rgb(0xAAAAAA);
constexpr Color kValue1Fill = Color::Rgb(0xF0F0F0);
constexpr double kTableInset = 10;
constexpr double kRichWidth = 693.7;

// A fresh format is built on every call. Both the constructor and bandWidth() read it, so changing
// a margin changes the width of every full-width memo and band.
PageFormat a4Page() {
    PageFormat f;
    f.paperSize = 9;
    f.paperWidth = 210;
    f.paperHeight = 297;
    f.orientation = Orientation::Portrait;
    f.leftMargin = 19.84375;
    f.rightMargin = 10.5833333333333;
    f.topMargin = 7.9375;
    f.bottomMargin = 7.9375;
    return f;
}

FontSpec font(double height, bool bold, Color color = colors::Black) {
    FontSpec f;
    f.height = height;
    f.bold = bold;
    f.color = color;
    return f;
}

Frame frameOf(std::uint8_t lines, Color color) { return {lines, color, 0.5}; }

// Each style is a name, a font, a frame 0.5 wide and an optional fill, where nullopt sets no fill.
// subTopic, head and Cell look up SubTopicHeader, ValueHeader and Value by these exact names.
std::vector<Style> styles() {
    return {
        {"TopicHeader", font(15, true), frameOf(0, colors::Gray), std::nullopt},
        {"SubTopicHeader", font(12, true, colors::WindowText), frameOf(0, colors::Black), std::nullopt},
        {"ValueHeader", font(12, true, colors::WindowText), frameOf(frame::All, colors::Gray), kLightGrey},
        {"Value", font(12, false), frameOf(frame::All, colors::Silver), colors::White},
        {"ValueFooter", font(12, false), frameOf(frame::All, colors::Gray), colors::Silver},
        {"BigValue", font(16, true, colors::WindowText), frameOf(frame::All, colors::Teal), colors::Silver},
        {"Value1", font(11, true, colors::WindowText), frameOf(frame::All, colors::Silver), kValue1Fill},
        {"Style2", font(13, false, colors::WindowText), frameOf(0, colors::Black), std::nullopt},
    };
}

// The title and the page header both print these texts. The bracketed parts are expressions for
// the program version, the date, the time, the page number and the total page count.
const char* const kProgramText = "VentrixDravik [szVersionProgram]";
const char* const kPageInfoText = " [Date]     [Time]    [PAGE#]/[TOTALPAGES]";

}  // namespace

double bandWidth() { return a4Page().bandWidthUnits(); }

LayoutKit::LayoutKit(std::string name) {
    layout_.name = std::move(name);
    // The styles are loaded here, before any memo is built, because subTopic, head and Cell apply
    // them from layout_.
    layout_.styles = styles();
    layout_.page.format = a4Page();
}

MemoView LayoutKit::Text(std::string name, std::string text, double left, double top, double width, double height,
                         double fontHeight, bool bold) const {
    MemoView m;
    m.name = std::move(name);
    m.text = std::move(text);
    m.left = left;
    m.top = top;
    m.width = width;
    m.height = height;
    m.font = font(fontHeight, bold);
    m.valign = VAlign::Center;
    // These defaults give vertical centring and MaxHeight stretch. The title and page header reset
    // stretch afterwards to keep their memos fixed.
    m.stretch = StretchMode::MaxHeight;
    return m;
}

MemoView LayoutKit::heading(std::string name, std::string text, double bandHeight) const {
    MemoView m = Text(std::move(name), std::move(text), 0, 0, bandWidth(), bandHeight, 16, true);
    m.halign = HAlign::Center;
    return m;
}

MemoView LayoutKit::subTopic(std::string name, std::string text, double left, double top, double width,
                             double height) const {
    MemoView m = Text(std::move(name), std::move(text), left, top, width, height);
    layout_.applyStyle(m, "SubTopicHeader");
    return m;
}

MemoView LayoutKit::head(std::string name, std::string text, double left, double top, double width,
                         double height) const {
    MemoView m = Text(std::move(name), std::move(text), left, top, width, height);
    layout_.applyStyle(m, "ValueHeader");
    m.halign = HAlign::Center;
    // Alignment and inset are assigned after the style is applied, so these are the values the
    // memo ends with.
    m.insetX = kTableInset;
    return m;
}

MemoView LayoutKit::Cell(std::string name, std::string text, double left, double width, double height) const {
    // Cells always sit at top 0 of their band and default to a height of 15, matching the 15-high
    // row bands.
    MemoView m = Text(std::move(name), std::move(text), left, 0, width, height);
    layout_.applyStyle(m, "Value");
    m.insetX = kTableInset;
    return m;
}

MemoView LayoutKit::handlerText(std::string name, double top, double height) const {
    MemoView m = Text(std::move(name), "", 0, top, bandWidth(), height);
    m.fill = colors::White;
    // Expressions are switched off and the text starts empty, so whatever a handler puts here is
    // printed as it stands.
    m.allowExpressions = false;
    return m;
}

Highlight LayoutKit::cellHighlight(std::string condition) {
    FontSpec f = font(12, true, colors::Red);
    f.italic = true;
    return {std::move(condition), f, colors::Silver};
}

Highlight LayoutKit::sentenceHighlight(std::string condition, double fontHeight) {
    FontSpec f = font(fontHeight, false, colors::Red);
    f.italic = true;
    // This highlight sets no fill, so the sentence keeps its memo's white background.
    return {std::move(condition), f, std::nullopt};
}

Band LayoutKit::makeBand(BandKind kind, std::string name, double height, std::vector<ReportObject> objects) {
    Band b;
    b.kind = kind;
    b.name = std::move(name);
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

DataBand LayoutKit::once(std::string name, double height, std::vector<ReportObject> objects) {
    // once builds a MasterData band with no data set name, while bound below names one. The
    // string_view is copied into a std::string because the band outlives the call.
    return {makeBand(BandKind::MasterData, std::move(name), height, std::move(objects)), "", {}, {}, {}};
}

DataBand LayoutKit::bound(std::string name, std::string_view dataSet, double height,
                          std::vector<ReportObject> objects) {
    return {
        makeBand(BandKind::MasterData, std::move(name), height, std::move(objects)), std::string(dataSet), {}, {}, {}};
}

Band LayoutKit::titleBand() const {
    GradientView g;
    g.name = "Gradient1";
    g.top = 3;
    // The gradient is 679.49 wide and 26 high, starting at 3, inside the 30-high title band.
    g.width = 679.49;
    g.height = 26;
    g.startColor = colors::White;
    g.endColor = kGradientEnd;
    g.style = GradientStyle::Horizontal;
    MemoView program = Text("TitleProgram", kProgramText, 0, 4, 412, 20, 15, true);
    MemoView page = Text("TitlePageInfo", kPageInfoText, 412, 4, bandWidth() - 412, 20, 12, true);
    page.halign = HAlign::Right;
    for (MemoView* m : {&program, &page})
        m->stretch = StretchMode::None;
    Band b = makeBand(BandKind::ReportTitle, "ReportTitle1", 30, {g, program, page});
    b.stretch = false;
    return b;
}

Band LayoutKit::PageHeader(double height, double memoTop, double leftWidth) const {
    MemoView program = Text("PageHeaderProgram", kProgramText, 0, memoTop, leftWidth, 20, 15, true);
    // This uses the same split as the title, but at the caller's leftWidth; a leftWidth of 412
    // leaves bandWidth() − 412 for the page info.
    MemoView page =
        Text("PageHeaderPageInfo", kPageInfoText, leftWidth, memoTop, bandWidth() - leftWidth, 20, 12, true);
    page.halign = HAlign::Right;
    for (MemoView* m : {&program, &page}) {
        m->fill = kPageHeaderFill;
        m->stretch = StretchMode::None;
    }
    Band b = makeBand(BandKind::PageHeader, "PageHeader1", height, {program, page});
    b.stretch = false;
    return b;
}

namespace {

// Both RTF bands come from here: a stretching rich view kRichWidth wide and `height` high, placed
// in a band bound to the data set, with allowSplit set on the band body.
DataBand rtfBand(std::string bandName, std::string viewName, std::string_view dataSet, double height) {
    RichView rich;
    rich.name = std::move(viewName);
    rich.width = kRichWidth;
    rich.height = height;
    rich.stretch = true;
    DataBand band = LayoutKit::bound(std::move(bandName), dataSet, height, {rich});
    band.body.allowSplit = true;
    return band;
}

}  // namespace

DataBand LayoutKit::pathBand() const {
    return once("PathBand", 16,
                {Text("PathLabel", "Путь:", 0, 0, 44, 16, 12, true),
                 Text("PathValue", "[ChromPath]", 44, 0, bandWidth() - 44, 16)});
}

std::vector<ReportObject> LayoutKit::chromListCells(const std::string& suffix, double nameWidth) const {
    MemoView line = Cell("ChromLine" + suffix, "[Line]", 0, 40);
    line.halign = HAlign::Center;
    // The columns are number 0–40, then the name from 40 across nameWidth, then date and time at
    // 100 each. A nameWidth of 439 puts the date at 479 and ends the time at 679.
    const double date = 40 + nameWidth;
    return {line, Cell("ChromName" + suffix, "[szNameFileChrom" + suffix + "]", 40, nameWidth),
            Cell("ChromDate" + suffix, "[szNameFileChromDate" + suffix + "]", date, 100),
            Cell("ChromTime" + suffix, "[szNameFileChromTime" + suffix + "]", date + 100, 100)};
}

std::vector<ReportObject> LayoutKit::chromListHead(const std::string& nameCaption, double top, double nameWidth) const {
    const double date = 40 + nameWidth;
    return {head("ChromHeadNo", "№", 0, top, 40, 15), head("ChromHeadName", nameCaption, 40, top, nameWidth, 15),
            head("ChromHeadDate", "Дата", date, top, 100, 15),
            head("ChromHeadTime", "Время", date + 100, top, 100, 15)};
}

DataBand LayoutKit::conditionBand(double height) const {
    // The label cell is a plain Text given the head look by hand (light grey fill, gray frame,
    // inset 10) rather than the ValueHeader style. It reads [StringHeader1] and is 231 wide.
    MemoView header = Text("StringHeader1Cell", "[StringHeader1]", 0, 0, 231, 15);
    header.fill = kLightGrey;
    header.frame = frameOf(frame::All, colors::Gray);
    header.insetX = kTableInset;
    // The value memo fills bandWidth() − 231, has no text of its own and has expressions switched
    // off.
    MemoView value = Cell("Memo257", "", 231, bandWidth() - 231);
    value.allowExpressions = false;
    DataBand band = once("ConditionBand", height);
    DataBand detail = bound("ConditionLine", datasets::kStrings1, 15, {header, value});
    detail.body.kind = BandKind::DetailData;
    band.details.push_back(detail);
    return band;
}

MemoView LayoutKit::commentMemo(std::string name, double top, double height) const {
    MemoView m = handlerText(std::move(name), top, height);
    m.frame = frameOf(0, colors::Silver);
    return m;
}

DataBand LayoutKit::resultBand(std::string bandName, std::string_view dataSet, std::string memo, double height,
                               double memoTop, std::optional<Highlight> highlight) const {
    // The memo starts at memoTop and takes the rest of the band, so a height of 19 with a memoTop
    // of 4 gives 15. A nullopt highlight leaves the memo plain.
    MemoView m = handlerText(std::move(memo), memoTop, height - memoTop);
    m.highlight = std::move(highlight);
    return bound(std::move(bandName), dataSet, height, {m});
}

DataBand LayoutKit::operatorBand(double height, double top) const {
    // The memo starts at `top` and fills the rest of the band: operatorBand(31, 16) gives a
    // 15-high line at 16.
    return once("OperatorBand", height, {Text("Operator", "Оператор: [szNameMan]", 0, top, bandWidth(), height - top)});
}

// The title RTF band is 21 high and bound to kTitlePrint; the end band below it is 13 high and
// bound to kEndPrint.
DataBand LayoutKit::titleRtfBand() const { return rtfBand("TitleRtfBand", "Rich1", datasets::kTitlePrint, 21); }

DataBand LayoutKit::endRtfBand() const { return rtfBand("EndRtfBand", "Rich2", datasets::kEndPrint, 13); }

}  // namespace printing::layouts
