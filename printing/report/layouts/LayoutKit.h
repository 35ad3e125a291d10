#pragma once
// What the four layouts share: the page, the eight styles, the title and page header
// bands, the title and end RTF bands, and the memos of their tables.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "printing/engine/Layout.h"

namespace printing::layouts {

// Every layout is a page of A4 between these margins: this wide.
double bandWidth();

class LayoutKit {
public:
    // The layout with its page format and styles.
    explicit LayoutKit(std::string name);

    engine::ReportLayout& layout() { return layout_; }

    // The title band of the first page; the page header of the others (its memos at
    // `memoTop`, the left one `leftWidth` wide).
    engine::Band titleBand() const;
    engine::Band PageHeader(double height, double memoTop, double leftWidth) const;
    // The title RTF band before the data and the end RTF band after it.
    engine::DataBand titleRtfBand() const;
    engine::DataBand endRtfBand() const;

    // A memo without frame or fill, left-aligned, vertically centred, growing with its text.
    engine::MemoView Text(std::string name, std::string text, double left, double top, double width, double height,
                          double fontHeight = 12, bool bold = false) const;
    // A report heading: 16 bold, centred, the band's full width and height.
    engine::MemoView heading(std::string name, std::string text, double bandHeight) const;
    // A section title in the "SubTopicHeader" style.
    engine::MemoView subTopic(std::string name, std::string text, double left, double top, double width,
                              double height) const;
    // A table head cell ("ValueHeader" look) and a table cell ("Value" look): centred text
    // for heads, inset 10 from the sides, growing with the tallest cell of the band.
    engine::MemoView head(std::string name, std::string text, double left, double top, double width,
                          double height) const;
    engine::MemoView Cell(std::string name, std::string text, double left, double width, double height = 15) const;
    // A memo whose text a report handler puts in (no expressions): full width, 12, white.
    engine::MemoView handlerText(std::string name, double top, double height) const;

    // Blocks of the control reports: the chromatogram folder; the chromatogram list's
    // cells (variables ending in `suffix`) and head; the condition line in a once band of
    // `height`; a memo or band of a text a handler puts in; the operator line.
    engine::DataBand pathBand() const;
    std::vector<engine::ReportObject> chromListCells(const std::string& suffix, double nameWidth) const;
    std::vector<engine::ReportObject> chromListHead(const std::string& nameCaption, double top, double nameWidth) const;
    engine::DataBand conditionBand(double height) const;
    engine::MemoView commentMemo(std::string name, double top, double height) const;
    engine::DataBand resultBand(std::string bandName, std::string_view dataSet, std::string memo, double height,
                                double memoTop, std::optional<engine::Highlight> highlight) const;
    engine::DataBand operatorBand(double height, double top) const;

    // The red looks of failed values: cells (red bold italic on silver) and sentences
    // (red italic of the given size on their own background).
    static engine::Highlight cellHighlight(std::string condition);
    static engine::Highlight sentenceHighlight(std::string condition, double fontHeight);

    // Bands.
    static engine::Band makeBand(engine::BandKind kind, std::string name, double height,
                                 std::vector<engine::ReportObject> objects = {});
    static engine::DataBand once(std::string name, double height, std::vector<engine::ReportObject> objects = {});
    static engine::DataBand bound(std::string name, std::string_view dataSet, double height,
                                  std::vector<engine::ReportObject> objects = {});

private:
    engine::ReportLayout layout_;
};

}  // namespace printing::layouts
