// The preview's rules: page navigation within the report, the zoom steps and fits, and
// "find" going from match to match across the pages.

#include "printing/engine/PreviewModel.h"

#include <gtest/gtest.h>

using namespace printing::engine;

namespace {

PreparedText memo(std::vector<std::string> lines, double top) {
    PreparedText t;
    t.rect = {75, top, 300, 20 * static_cast<double>(lines.size())};
    t.lineHeight = 20;
    for (std::size_t i = 0; i < lines.size(); ++i)
        t.lines.push_back({lines[i], 2, 20.0 * static_cast<double>(i), 16, 100});
    return t;
}

PreparedRich Rich(const std::string& a, const std::string& b) {
    PreparedRich r;
    r.rect = {75, 400, 600, 30};
    PreparedRichLine line;
    line.top = 5;
    line.height = 15;
    line.runs = {{a, {}, 10, 40, {}, 0}, {b, {}, 60, 50, {}, 0}};
    r.lines = {line, PreparedRichLine{}};  // an empty line has nothing to find
    return r;
}

// Three A4 pages; the texts of each are given.
PreparedReport Report(const std::vector<std::vector<PreparedObject>>& pages) {
    PreparedReport report;
    for (const auto& objects : pages) {
        PreparedPage page;
        page.format.paperWidth = 210;
        page.format.paperHeight = 297;
        page.bands.push_back({BandKind::MasterData, "B", 0, 500, objects});
        report.pages.push_back(page);
    }
    return report;
}

}  // namespace

TEST(PreviewModel, PagesAreWalkedWithinTheReport) {
    const PreparedReport report = Report({{}, {}, {}});
    PreviewModel m(report);
    EXPECT_EQ(m.pageCount(), 3);
    EXPECT_EQ(m.page(), 0);
    EXPECT_FALSE(m.canGoBack());
    EXPECT_TRUE(m.canGoForward());
    m.prior();
    EXPECT_EQ(m.page(), 0);
    m.next();
    EXPECT_EQ(m.page(), 1);
    EXPECT_TRUE(m.canGoBack());
    m.last();
    EXPECT_EQ(m.page(), 2);
    EXPECT_FALSE(m.canGoForward());
    m.next();
    EXPECT_EQ(m.page(), 2);
    for (const int wrong : {-1, 3, 1000}) {
        EXPECT_FALSE(m.goTo(wrong));
        EXPECT_EQ(m.page(), 2);
    }
    EXPECT_TRUE(m.goTo(1));
    EXPECT_EQ(m.currentPage(), &m.report().pages[1]);
    EXPECT_EQ(m.report(), report);
    m.first();
    EXPECT_EQ(m.page(), 0);

    const PreparedReport none;
    PreviewModel empty(none);
    EXPECT_EQ(empty.currentPage(), nullptr);
    EXPECT_FALSE(empty.canGoForward());
    EXPECT_FALSE(empty.goTo(0));
}

TEST(PreviewModel, ZoomGoesByStepsAndFitsThePage) {
    const PreparedReport report = Report({{}});
    PreviewModel m(report);
    EXPECT_DOUBLE_EQ(m.zoom(), 1.0);
    std::vector<double> up;
    while (m.canZoomIn()) {
        m.zoomIn();
        up.push_back(m.zoom());
    }
    EXPECT_EQ(up, (std::vector<double>{1.5, 2, 3, 4}));
    m.zoomIn();
    EXPECT_DOUBLE_EQ(m.zoom(), 4);
    std::vector<double> down;
    while (m.canZoomOut()) {
        m.zoomOut();
        down.push_back(m.zoom());
    }
    EXPECT_EQ(down, (std::vector<double>{3, 2, 1.5, 1, 0.75, 0.5, 0.25}));

    // A4 is 793.7 units wide and 1122.5 high.
    const double width = report.pages[0].widthUnits(), height = report.pages[0].heightUnits();
    m.fitWidth(width * 1.2);
    EXPECT_NEAR(m.zoom(), 1.2, 1e-12);
    // Between steps, the buttons go to the nearest step in their direction.
    m.zoomIn();
    EXPECT_DOUBLE_EQ(m.zoom(), 1.5);
    m.fitWidth(width * 1.2);
    m.zoomOut();
    EXPECT_DOUBLE_EQ(m.zoom(), 1.0);
    m.fitPage(width, height / 2);  // the height decides
    EXPECT_NEAR(m.zoom(), 0.5, 1e-12);
    m.fitPage(1, 1);
    EXPECT_DOUBLE_EQ(m.zoom(), PreviewModel::kMinZoom);
    m.fitWidth(width * 100);
    EXPECT_DOUBLE_EQ(m.zoom(), PreviewModel::kMaxZoom);
}

TEST(PreviewModel, FindGoesFromMatchToMatchAcrossThePages) {
    const PreparedReport report = Report({
        {memo({"Контроль измерений", "Водород 1,05"}, 100)},
        {memo({"водород 2,05"}, 200), Rich("ВОДОРОД", "метан")},
        {memo({"Азот"}, 50)},
    });
    PreviewModel m(report);
    std::vector<std::pair<int, Rect>> found;
    while (const auto match = m.find("Водород")) {
        found.push_back({match->page, match->box});
        EXPECT_EQ(m.page(), match->page);  // the page follows the match
        EXPECT_EQ(m.match(), match);
    }
    // Letters of either case; a memo's line and a rich line (its runs together).
    ASSERT_EQ(found.size(), 3u);
    EXPECT_EQ(found[0], (std::pair{0, Rect{77, 120, 100, 20}}));
    EXPECT_EQ(found[1], (std::pair{1, Rect{77, 200, 100, 20}}));
    EXPECT_EQ(found[2], (std::pair{1, Rect{85, 405, 100, 15}}));
    EXPECT_FALSE(m.match());
    // Once it ran out, the same text is looked for from the first page again.
    ASSERT_TRUE(m.find("водород"));
    EXPECT_EQ(m.page(), 0);
    // Text across runs of a rich line is found too.
    EXPECT_EQ(m.find("водородметан")->page, 1);

    // A new text is looked for from the current page on.
    m.last();
    EXPECT_FALSE(m.find("контроль"));
    EXPECT_EQ(m.page(), 2);
    EXPECT_TRUE(m.find("контроль"));
    EXPECT_EQ(m.page(), 0);
    EXPECT_FALSE(m.find(""));
    EXPECT_FALSE(m.find("гелий"));
}

TEST(PreviewModel, ALoadedReportIsShownFromItsFirstPageAtTheSameZoom) {
    PreviewModel m(Report({{}, {}, {}}));
    m.last();
    m.zoomIn();
    const double zoom = m.zoom();
    const PreparedReport loaded = Report({{}, {}});
    m.load(loaded);
    EXPECT_EQ(m.report(), loaded);
    EXPECT_EQ(m.pageCount(), 2);
    EXPECT_EQ(m.page(), 0);
    EXPECT_DOUBLE_EQ(m.zoom(), zoom);
    EXPECT_FALSE(m.match().has_value());
}
