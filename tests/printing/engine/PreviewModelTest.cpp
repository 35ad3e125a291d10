// The preview's rules: page navigation within the report, the zoom steps and fits, and
// "find" going from match to match across the pages.

#include "printing/engine/PreviewModel.h"

#include <gtest/gtest.h>

using namespace printing::engine;

namespace {

PreparedText Memo(std::vector<std::string> lines, double top) {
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
    m.Prior();
    EXPECT_EQ(m.page(), 0);
    m.Next();
    EXPECT_EQ(m.page(), 1);
    EXPECT_TRUE(m.canGoBack());
    m.Last();
    EXPECT_EQ(m.page(), 2);
    EXPECT_FALSE(m.canGoForward());
    m.Next();
    EXPECT_EQ(m.page(), 2);
    for (const int wrong : {-1, 3, 1000}) {
        EXPECT_FALSE(m.GoTo(wrong));
        EXPECT_EQ(m.page(), 2);
    }
    EXPECT_TRUE(m.GoTo(1));
    EXPECT_EQ(m.currentPage(), &m.report().pages[1]);
    EXPECT_EQ(m.report(), report);
    m.First();
    EXPECT_EQ(m.page(), 0);

    const PreparedReport none;
    PreviewModel empty(none);
    EXPECT_EQ(empty.currentPage(), nullptr);
    EXPECT_FALSE(empty.canGoForward());
    EXPECT_FALSE(empty.GoTo(0));
}

TEST(PreviewModel, ZoomGoesByStepsAndFitsThePage) {
    const PreparedReport report = Report({{}});
    PreviewModel m(report);
    EXPECT_DOUBLE_EQ(m.zoom(), 1.0);
    std::vector<double> up;
    while (m.canZoomIn()) {
        m.ZoomIn();
        up.push_back(m.zoom());
    }
    EXPECT_EQ(up, (std::vector<double>{1.5, 2, 3, 4}));
    m.ZoomIn();
    EXPECT_DOUBLE_EQ(m.zoom(), 4);
    std::vector<double> down;
    while (m.canZoomOut()) {
        m.ZoomOut();
        down.push_back(m.zoom());
    }
    EXPECT_EQ(down, (std::vector<double>{3, 2, 1.5, 1, 0.75, 0.5, 0.25}));

    // A4 is 793.7 units wide and 1122.5 high.
    const double width = report.pages[0].widthUnits(), height = report.pages[0].heightUnits();
    m.FitWidth(width * 1.2);
    EXPECT_NEAR(m.zoom(), 1.2, 1e-12);
    // Between steps, the buttons go to the nearest step in their direction.
    m.ZoomIn();
    EXPECT_DOUBLE_EQ(m.zoom(), 1.5);
    m.FitWidth(width * 1.2);
    m.ZoomOut();
    EXPECT_DOUBLE_EQ(m.zoom(), 1.0);
    m.FitPage(width, height / 2);  // the height decides
    EXPECT_NEAR(m.zoom(), 0.5, 1e-12);
    m.FitPage(1, 1);
    EXPECT_DOUBLE_EQ(m.zoom(), PreviewModel::kMinZoom);
    m.FitWidth(width * 100);
    EXPECT_DOUBLE_EQ(m.zoom(), PreviewModel::kMaxZoom);
}

TEST(PreviewModel, FindGoesFromMatchToMatchAcrossThePages) {
    const PreparedReport report = Report({
        {Memo({"Контроль измерений", "Водород 1,05"}, 100)},
        {Memo({"водород 2,05"}, 200), Rich("ВОДОРОД", "метан")},
        {Memo({"Азот"}, 50)},
    });
    PreviewModel m(report);
    std::vector<std::pair<int, Rect>> found;
    while (const auto match = m.Find("Водород")) {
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
    ASSERT_TRUE(m.Find("водород"));
    EXPECT_EQ(m.page(), 0);
    // Text across runs of a rich line is found too.
    EXPECT_EQ(m.Find("водородметан")->page, 1);

    // A new text is looked for from the current page on.
    m.Last();
    EXPECT_FALSE(m.Find("контроль"));
    EXPECT_EQ(m.page(), 2);
    EXPECT_TRUE(m.Find("контроль"));
    EXPECT_EQ(m.page(), 0);
    EXPECT_FALSE(m.Find(""));
    EXPECT_FALSE(m.Find("гелий"));
}

TEST(PreviewModel, ALoadedReportIsShownFromItsFirstPageAtTheSameZoom) {
    PreviewModel m(Report({{}, {}, {}}));
    m.Last();
    m.ZoomIn();
    const double zoom = m.zoom();
    const PreparedReport loaded = Report({{}, {}});
    m.Load(loaded);
    EXPECT_EQ(m.report(), loaded);
    EXPECT_EQ(m.pageCount(), 2);
    EXPECT_EQ(m.page(), 0);
    EXPECT_DOUBLE_EQ(m.zoom(), zoom);
    EXPECT_FALSE(m.match().has_value());
}
