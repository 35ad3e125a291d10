/*
 * Keeps the preview's state over one prepared report: the current page, the zoom, the print range
 * and the find position. Searching runs over a flat list of every text line, lower-cased and boxed
 * in page coordinates. The list is built on the first find and dropped by load. find walks the
 * list from a remembered index and moves the current page to each match.
 */
#include "printing/engine/PreviewModel.h"

#include <algorithm>

#include "base/Cp1251.h"

namespace printing::engine {

namespace {

// Zoom values this close are the same step.
constexpr double kZoomTolerance = 1e-6;

}  // namespace

// Everything tied to the old report is reset: the page, the search lines, the last text, the next
// start and the match. The zoom and the page settings stay.
void PreviewModel::load(PreparedReport report) {
    report_ = std::move(report);
    page_ = 0;
    lines_.clear();
    linesMade_ = false;
    searched_.clear();
    next_.reset();
    match_.reset();
}

// Null for a report without pages, since page 0 is then not below pageCount.
const PreparedPage* PreviewModel::currentPage() const {
    return page_ < pageCount() ? &report_.pages[static_cast<std::size_t>(page_)] : nullptr;
}

bool PreviewModel::goTo(int page) {
    if (page < 0 || page >= pageCount()) return false;
    page_ = page;
    return true;
}

void PreviewModel::zoomIn() {
    // Takes the first step clearly above the zoom: at 1.2 it gives 1.5, and at 4.0 nothing
    // changes. The tolerance stops a zoom equal to a step from choosing that same step.
    for (const double step : kZoomSteps)
        if (step > zoom_ + kZoomTolerance) {
            zoom_ = step;
            return;
        }
}

void PreviewModel::zoomOut() {
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < zoom_ - kZoomTolerance) {
            zoom_ = *it;
            return;
        }
}

// Compared with the outer steps, not with kMinZoom and kMaxZoom: a fitted zoom of 0.1 can zoom in
// but not out.
bool PreviewModel::canZoomIn() const { return zoom_ < std::end(kZoomSteps)[-1] - kZoomTolerance; }
bool PreviewModel::canZoomOut() const { return zoom_ > kZoomSteps[0] + kZoomTolerance; }

void PreviewModel::setZoom(double zoom) { zoom_ = std::clamp(zoom, kMinZoom, kMaxZoom); }

void PreviewModel::fitWidth(double viewportWidth) {
    if (const PreparedPage* p = currentPage(); p && p->widthUnits() > 0) setZoom(viewportWidth / p->widthUnits());
}

// The smaller ratio makes both sides fit: a viewport of 800 × 600 over portrait A4 (≈793.7 ×
// 1122.5) gives min(1.008, 0.535) = 0.535.
void PreviewModel::fitPage(double viewportWidth, double viewportHeight) {
    if (const PreparedPage* p = currentPage(); p && p->widthUnits() > 0 && p->heightUnits() > 0)
        setZoom(std::min(viewportWidth / p->widthUnits(), viewportHeight / p->heightUnits()));
}

// With 5 pages, {3, 1} keeps first at 3 and clamps last up to 3, which is one page. {0, 10} clamps
// last to 4, and because that spans every page it is stored as -1.
void PreviewModel::setPageSettings(PageSettings settings) {
    const int last = pageCount() - 1;
    settings.firstPage = std::clamp(settings.firstPage, 0, std::max(0, last));
    settings.lastPage =
        settings.lastPage < 0 ? last : std::clamp(settings.lastPage, settings.firstPage, std::max(0, last));
    if (settings.firstPage == 0 && settings.lastPage >= last) settings.lastPage = -1;
    settings_ = settings;
}

// Clamped again on reading, because load keeps settings made for an earlier report.
std::optional<std::pair<int, int>> PreviewModel::printRange() const {
    const int last = pageCount() - 1;
    if (last < 0) return std::nullopt;
    const int first = std::min(settings_.firstPage, last);
    const int end = settings_.lastPage < 0 ? last : std::clamp(settings_.lastPage, first, last);
    return std::pair{first, end};
}

const std::vector<PreviewModel::Line>& PreviewModel::lines() {
    if (linesMade_) return lines_;
    linesMade_ = true;
    // A memo line's box is its rectangle offset by the line's x and top, lineHeight high. A rich
    // line joins its runs' texts and spans from the first run's x to the end of the last run. A
    // line without runs is skipped, and cells' lines are not walked.
    for (std::size_t p = 0; p < report_.pages.size(); ++p) {
        const int page = static_cast<int>(p);
        for (const PreparedBand& band : report_.pages[p].bands)
            for (const PreparedObject& object : band.objects) {
                if (const auto* t = std::get_if<PreparedText>(&object)) {
                    for (const PreparedTextLine& l : t->lines)
                        lines_.push_back({page,
                                          {t->rect.left + l.x, t->rect.top + l.top, l.width, t->lineHeight},
                                          base::lowerText(l.text)});
                } else if (const auto* r = std::get_if<PreparedRich>(&object)) {
                    for (const PreparedRichLine& l : r->lines) {
                        if (l.runs.empty()) continue;
                        std::string text;
                        for (const PreparedRichRun& run : l.runs)
                            text += run.text;
                        const double left = l.runs.front().x;
                        const double right = l.runs.back().x + l.runs.back().width;
                        lines_.push_back({page,
                                          {r->rect.left + left, r->rect.top + l.top, right - left, l.height},
                                          base::lowerText(text)});
                    }
                }
            }
    }
    return lines_;
}

std::optional<PreviewModel::Match> PreviewModel::find(std::string_view text) {
    const std::string folded = base::lowerText(text);
    if (folded.empty()) return std::nullopt;
    const std::vector<Line>& all = lines();
    std::size_t start = 0;
    // The comparison is on folded text, so "Total" followed by "TOTAL" continues the same search.
    if (folded != searched_) {
        // A new text is looked for from the current page on.
        searched_ = folded;
        while (start < all.size() && all[start].page < page_)
            ++start;
    } else {
        // The same text: on after the last match, or over from the start once it ran out.
        start = next_.value_or(0);
    }
    for (std::size_t i = start; i < all.size(); ++i)
        if (all[i].folded.find(folded) != std::string::npos) {
            next_ = i + 1;
            match_ = Match{all[i].page, all[i].box};
            page_ = all[i].page;
            return match_;
        }
    // After a miss, repeating the same text starts over at the first line. The page stays where it
    // was.
    next_.reset();
    match_.reset();
    return std::nullopt;
}

}  // namespace printing::engine
