#pragma once
// The rules of the preview window over a prepared report: which page it shows, at which
// zoom, and where "find" stops next. The window only shows what this says.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "printing/engine/PreparedReport.h"

namespace printing::engine {

class PreviewModel {
public:
    // The zoom steps of the zoom buttons; the window opens at 1.
    static constexpr double kZoomSteps[] = {0.25, 0.5, 0.75, 1.0, 1.5, 2.0, 3.0, 4.0};
    static constexpr double kMinZoom = 0.1;
    static constexpr double kMaxZoom = 10.0;

    explicit PreviewModel(PreparedReport report) : report_(std::move(report)) {}

    const PreparedReport& report() const { return report_; }
    // Shows another report (one loaded from a file) from its first page; the zoom stays.
    void load(PreparedReport report);

    // Pages: 0-based here, counted from 1 where the window shows them.
    int pageCount() const { return static_cast<int>(report_.pages.size()); }
    int page() const { return page_; }
    const PreparedPage* currentPage() const;
    // Goes to a page of the report; false (and nothing changes) for any other number.
    bool goTo(int page);
    void first() { goTo(0); }
    void prior() { goTo(page_ - 1); }
    void next() { goTo(page_ + 1); }
    void last() { goTo(pageCount() - 1); }
    bool canGoBack() const { return page_ > 0; }
    bool canGoForward() const { return page_ + 1 < pageCount(); }

    double zoom() const { return zoom_; }
    // The next step up or down from the zoom (a zoom between steps goes to the nearest
    // step in that direction).
    void zoomIn();
    void zoomOut();
    bool canZoomIn() const;
    bool canZoomOut() const;
    // The zoom at which the current page's width, or the whole page, fits a viewport of
    // the given size in layout units; held within kMinZoom..kMaxZoom.
    void fitWidth(double viewportWidth);
    void fitPage(double viewportWidth, double viewportHeight);

    // The page settings of the tools button: the pages the preview's print offers (0-based,
    // inclusive; all of them unless set) and whether the page margins are drawn.
    struct PageSettings {
        int firstPage = 0;
        int lastPage = -1;  // -1: the last page
        bool showMargins = false;
        friend bool operator==(const PageSettings&, const PageSettings&) = default;
    };
    const PageSettings& pageSettings() const { return settings_; }
    // The range held within the report (a range that ends before it starts is one page);
    // a range of every page is stored as "all", so a later report keeps printing whole.
    void setPageSettings(PageSettings settings);
    // The pages to print, 0-based and inclusive, within the report; none for an empty one.
    std::optional<std::pair<int, int>> printRange() const;

    // Where a text was found: the page, and the line's box on it (layout units).
    struct Match {
        int page = 0;
        Rect box;
        friend bool operator==(const Match&, const Match&) = default;
    };
    // Finds the text (letters of either case alike) in the lines of the pages: the next
    // occurrence after the last one found, or from the current page's start when the text
    // is new. The page becomes the match's. None when there is no further one; the next
    // search then starts from the first page.
    std::optional<Match> find(std::string_view text);
    const std::optional<Match>& match() const { return match_; }

private:
    struct Line {
        int page;
        Rect box;
        std::string folded;  // the line's text, lower case
    };
    const std::vector<Line>& lines();
    void setZoom(double zoom);

    PreparedReport report_;
    PageSettings settings_;
    int page_ = 0;
    double zoom_ = 1.0;
    std::vector<Line> lines_;  // every line of the report, in page order; made on the first search
    bool linesMade_ = false;
    std::string searched_;             // the folded text of the last search
    std::optional<std::size_t> next_;  // the line the next search starts at
    std::optional<Match> match_;
};

}  // namespace printing::engine
