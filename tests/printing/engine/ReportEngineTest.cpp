// The band engine on small layouts of its own: band order, data-set binding, stretching,
// page breaks, page values and highlights, read back from the prepared pages.

#include "printing/engine/ReportEngine.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>

#include "tests/support/FakeTextMeasurer.h"
#include "tests/support/JournalFiles.h"

using namespace printing::engine;

namespace {

// Data sets as record counts; variables per data set and record from a table, the others
// fixed. Moving to a record sets "<set>.name" variables as the module's handlers would.
class TableSource : public ReportDataSource {
public:
    // Looks up the record count by data set name; a name not in counts gives nullopt, which is how
    // the broken-layout test gets its "unknown data set Nowhere" error from an empty table.
    std::optional<int> RecordCount(std::string_view dataSet) override {
        const auto it = counts.find(std::string(dataSet));
        if (it == counts.end()) return std::nullopt;
        return it->second;
    }
    // Logs "set#record" before the handler runs, so the tests can count selections and see which
    // came first; the handler gets vars by reference and may rewrite them for the record.
    void selectRecord(std::string_view dataSet, int record) override {
        selections.push_back(std::string(dataSet) + "#" + std::to_string(record));
        if (onSelect) onSelect(std::string(dataSet), record, vars);
    }
    // A name absent from vars gives nullopt; the broken-layout cases rely on this for their
    // "unknown variable" errors.
    std::optional<Value> variable(std::string_view name) override {
        const auto it = vars.find(std::string(name));
        if (it == vars.end()) return std::nullopt;
        return it->second;
    }
    // The name is logged before the optional hook runs, so printed counts each call, including
    // calls for an object the hook then hides.
    void BeforePrint(ReportObject& object) override {
        printed.push_back(viewOf(object).name);
        if (beforePrint) beforePrint(object);
    }

    // Record counts per data set name; a set missing here is unknown to the engine.
    std::map<std::string, int> counts;
    // Shared by every record: a value set by onSelect stays for later records unless the handler
    // writes it again.
    std::map<std::string, Value> vars;
    std::function<void(const std::string&, int, std::map<std::string, Value>&)> onSelect;
    std::function<void(ReportObject&)> beforePrint;
    // Neither log is cleared between prepare calls, so a test reading them should prepare only
    // once.
    std::vector<std::string> selections;
    std::vector<std::string> printed;
};

// A clock that moves on every time it is read.
class MovingClock : public base::Clock {
public:
    // Each read moves the clock one second on (1/86400 of a day); reads is mutable because now()
    // is const. From 23:59:58, the first read gives 23:59:59 and a second would pass midnight into
    // the next day.
    double now() const override {
        ++reads;
        return start + reads / 86400.0;  // a second later each read
    }
    double start = 0;
    mutable int reads = 0;
};

// Every memo gets a font 10 high; the tests' sizes (5 units a character, lines of 12.5) are
// computed from that height.
MemoView memo(std::string name, std::string text, double left, double top, double width, double height) {
    MemoView m;
    m.name = std::move(name);
    m.text = std::move(text);
    m.left = left;
    m.top = top;
    m.width = width;
    m.height = height;
    m.font.height = 10;
    return m;
}

Band band(BandKind kind, std::string name, double height, std::vector<ReportObject> objects = {}) {
    Band b;
    b.kind = kind;
    b.name = std::move(name);
    b.height = height;
    b.objects = std::move(objects);
    return b;
}

// An empty data set name makes the band print once, with no record loop; the rest of the data band
// is left empty.
DataBand once(std::string name, double height, std::vector<ReportObject> objects = {}) {
    return {band(BandKind::MasterData, std::move(name), height, std::move(objects)), "", {}, {}, {}};
}

// The band prints once per record of dataSet, as counted by TableSource.
DataBand bound(std::string name, std::string dataSet, double height, std::vector<ReportObject> objects = {}) {
    return {band(BandKind::MasterData, std::move(name), height, std::move(objects)), std::move(dataSet), {}, {}, {}};
}

// A page 400 units high with 20-unit margins: 360 units for bands.
ReportLayout smallLayout() {
    // Sizes go through unitsToMm so the engine, which works in units, gets 300 by 400 back; bands
    // then lie between 20 and 380, the bounds the page-break tests check against.
    ReportLayout l;
    l.name = "Test";
    l.page.format.paperWidth = unitsToMm(300);
    l.page.format.paperHeight = unitsToMm(400);
    l.page.format.leftMargin = l.page.format.rightMargin = unitsToMm(20);
    l.page.format.topMargin = l.page.format.bottomMargin = unitsToMm(20);
    return l;
}

// Each test edits layout and source, then prepares into the one report member.
class EngineTest : public ::testing::Test {
protected:
    // On false, errorString() gives the reason, which the assertions print.
    bool prepare() { return engine.prepare(layout, source, report); }

    // "band name" per printed band, pages separated by "|".
    std::string bandOrder() const {
        // Example: bands A and B on page one and C on page two build " A B | C"; dropping the
        // first character gives "A B | C".
        std::string s;
        for (std::size_t p = 0; p < report.pages.size(); ++p) {
            if (p) s += " |";
            for (const PreparedBand& b : report.pages[p].bands)
                s += " " + b.name;
        }
        return s.empty() ? s : s.substr(1);
    }

    // nth counts down across the page's bands, so nth = 1 returns the second object of that name;
    // at() throws for a page past the end, and get_if gives null if the object is not text.
    const PreparedText* text(std::size_t page, const std::string& name, int nth = 0) const {
        for (const PreparedBand& b : report.pages.at(page).bands)
            for (const PreparedObject& o : b.objects)
                if (nameOf(o) == name && nth-- == 0) return std::get_if<PreparedText>(&o);
        return nullptr;
    }

    // Pages and bands are walked in order, so the result follows print order; std::get throws if a
    // matching object is not text.
    std::vector<std::string> texts(const std::string& name) const {
        std::vector<std::string> out;
        for (const PreparedPage& page : report.pages)
            for (const PreparedBand& b : page.bands)
                for (const PreparedObject& o : b.objects)
                    if (nameOf(o) == name) out.push_back(std::get<PreparedText>(o).text);
        return out;
    }

    // The ',' here matches the decimal comma the highlight test expects in "0,5".
    testsupport::FixedClockAndLocale locale{testsupport::dayCountOf(2021, 7, 1, 14, 5, 9), ','};
    testsupport::FakeTextMeasurer measurer;
    // Members are built in declaration order, so measurer and clock already exist when engine is
    // constructed from them.
    base::FixedClock clock{testsupport::dayCountOf(2021, 7, 1, 14, 5, 9)};
    ReportEngine engine{measurer, clock};
    ReportLayout layout = smallLayout();
    TableSource source;
    PreparedReport report;
};

}  // namespace

// The header and footer of Row print once around all of its records, and DetailHead once per Row
// record; with no rows, nothing of the list prints, details included.
TEST_F(EngineTest, BandsPrintInOrderWithHeadersFootersAndDetailsPerRecord) {
    layout.page.title = band(BandKind::ReportTitle, "Title", 30);
    layout.page.pageHeader = band(BandKind::PageHeader, "PageHeader", 20);
    DataBand list = bound("Row", "Rows", 10);
    list.header = band(BandKind::Header, "Head", 10);
    list.footer = band(BandKind::Footer, "Foot", 10);
    DataBand detail = bound("Detail", "Details", 10);
    detail.header = band(BandKind::Header, "DetailHead", 10);
    list.details.push_back(detail);
    layout.page.bands = {once("Top", 10), list, once("Bottom", 10)};

    struct Case {
        int rows, details;
        const char* order;
    };
    const Case cases[] = {
        {0, 2, "Title Top Bottom"},
        {1, 0, "Title Top Head Row Foot Bottom"},
        {1, 1, "Title Top Head Row DetailHead Detail Foot Bottom"},
        {2, 2, "Title Top Head Row DetailHead Detail Detail Row DetailHead Detail Detail Foot Bottom"},
    };
    // The same report is prepared again for each case, and bandOrder shows only the current case,
    // so prepare replaces the pages rather than adding to them.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        source.counts = {{"Rows", c.rows}, {"Details", c.details}};
        ASSERT_TRUE(prepare()) << engine.errorString();
        EXPECT_EQ(bandOrder(), c.order);
    }
}

// Line numbers the records from 1 within each band and starts again in the second band over the
// same set, while the source sees records from 0.
TEST_F(EngineTest, RecordsAreSelectedBeforeTheirBandAndLineCountsWithinTheBand) {
    DataBand list = bound("Row", "Rows", 12, {memo("Cell", "[Line]. [name]", 0, 0, 200, 12)});
    layout.page.bands = {list, bound("Again", "Rows", 12, {memo("Cell2", "[Line]", 0, 0, 50, 12)})};
    source.counts = {{"Rows", 3}};
    source.vars["name"] = Value::Text("design");
    // The handler overwrites the design-time "design" value, so each row shows its own record's
    // name.
    source.onSelect = [](const std::string&, int r, std::map<std::string, Value>& v) {
        v["name"] = Value::Text("запись " + std::to_string(r));
    };
    ASSERT_TRUE(prepare()) << engine.errorString();
    EXPECT_EQ(texts("Cell"), (std::vector<std::string>{"1. запись 0", "2. запись 1", "3. запись 2"}));
    EXPECT_EQ(texts("Cell2"), (std::vector<std::string>{"1", "2", "3"}));
    // Two passes, each walking both bands.
    EXPECT_EQ(source.selections.size(), 12u);
    EXPECT_EQ(source.selections.front(), "Rows#0");
}

// Neither the header nor the detail of the hidden band prints, though both are visible themselves.
TEST_F(EngineTest, ABandNotVisibleHidesWhatItCarries) {
    DataBand hidden = once("Hidden", 10);
    hidden.body.visible = false;
    hidden.header = band(BandKind::Header, "Head", 10);
    hidden.details.push_back(once("Detail", 10));
    layout.page.bands = {hidden, once("Shown", 10)};
    ASSERT_TRUE(prepare());
    EXPECT_EQ(bandOrder(), "Shown");
}

// Long has 49 units less its insets, room for 9 characters of 5: "один два" (8) fits, "три четыре"
// (10) does not, so four lines of 12.5 make 50 and the band grows to that. MaxHeight takes the
// band's new height, ActualHeight only its own text's one line, and a memo with no stretch mode
// keeps 15.
TEST_F(EngineTest, MemosStretchTheirBandAndTheTallestSetsTheRow) {
    MemoView longText = memo("Long", "один два три четыре пять", 0, 0, 49, 15);  // 9 characters a line
    longText.stretch = StretchMode::MaxHeight;
    longText.insetX = 2;
    MemoView neighbour = memo("Short", "x", 60, 0, 50, 15);
    neighbour.stretch = StretchMode::MaxHeight;
    MemoView actual = memo("Actual", "y", 120, 2, 50, 5);
    actual.stretch = StretchMode::ActualHeight;
    MemoView fixed = memo("Fixed", "a b c d e f g h i j k l", 180, 0, 20, 15);
    layout.page.bands = {once("Row", 15, {longText, neighbour, actual, fixed}), once("Next", 10)};
    ASSERT_TRUE(prepare()) << engine.errorString();

    const PreparedText* t = text(0, "Long");
    ASSERT_NE(t, nullptr);
    std::vector<std::string> lines;
    for (const PreparedTextLine& l : t->lines)
        lines.push_back(l.text);
    EXPECT_EQ(lines, (std::vector<std::string>{"один два", "три", "четыре", "пять"}));
    EXPECT_DOUBLE_EQ(t->rect.height, 4 * 12.5);
    const PreparedBand& row = report.pages[0].bands[0];
    EXPECT_DOUBLE_EQ(row.height, 50);
    EXPECT_DOUBLE_EQ(text(0, "Short")->rect.height, 50);
    EXPECT_DOUBLE_EQ(text(0, "Actual")->rect.height, 12.5);
    EXPECT_DOUBLE_EQ(text(0, "Fixed")->rect.height, 15);
    // The next band starts below the grown one.
    EXPECT_DOUBLE_EQ(report.pages[0].bands[1].top, row.top + 50);
}

// The memo is 100 wide with insets of 10, leaving 80: "ab" (10 wide) centred starts at 10 + 35 =
// 45 and right-aligned at 80; a line of 12.5 in 40 sits 13.75 down centred and 27.5 at the bottom.
// 19 letters (95 wide) left-aligned would end at 105, so they move back to 5; right-aligned they
// would start at -5 and are held at 0; centred they start at 10 - 7.5 = 2.5.
TEST_F(EngineTest, LinesArePlacedByTheAlignments) {
    MemoView m = memo("M", "", 0, 0, 100, 40);
    m.insetX = 10;
    struct Case {
        const char* text;
        HAlign h;
        VAlign v;
        double x, top;
    };
    // A character is 5 wide, a line 12.5 high. A word wider than the space between the
    // insets runs into them but stays within the memo.
    const Case cases[] = {
        {"ab", HAlign::Left, VAlign::Top, 10, 0},
        {"ab", HAlign::Center, VAlign::Center, 45, 13.75},
        {"ab", HAlign::Right, VAlign::Bottom, 80, 27.5},
        {"абвгдежзийклмнопрс", HAlign::Left, VAlign::Top, 10, 0},  // 90 wide
        {"абвгдежзийклмнопрст", HAlign::Left, VAlign::Top, 5, 0},
        {"абвгдежзийклмнопрст", HAlign::Right, VAlign::Top, 0, 0},
        {"абвгдежзийклмнопрст", HAlign::Center, VAlign::Top, 2.5, 0},
    };
    // Each case puts a fresh copy of m into the layout and prepares again.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        m.text = c.text;
        m.halign = c.h;
        m.valign = c.v;
        layout.page.bands = {once("B", 40, {m})};
        ASSERT_TRUE(prepare());
        ASSERT_EQ(text(0, "M")->lines.size(), 1u);
        const PreparedTextLine& line = text(0, "M")->lines.at(0);
        EXPECT_DOUBLE_EQ(line.x, c.x);
        EXPECT_DOUBLE_EQ(line.top, c.top);
        // The baseline is 1.25 (0.125 of the font height) plus 8 below the line's top.
        EXPECT_DOUBLE_EQ(line.baseline, c.top + 0.125 * 10 + 8);
    }
}

// Page one holds the 40-unit title and 6 rows (340 of 360); later pages hold the 30-unit header
// and 6 rows (330), and a 7th row would need 380. The 20 rows therefore fill 6, 6, 6 and 2. The
// page header is left off page one unless pageHeaderOnFirstPage is set, and TOTALPAGES already
// reads 4 on page one.
TEST_F(EngineTest, PagesBreakBeforeABandThatDoesNotFitAndThePageHeaderStartsOnPageTwo) {
    layout.page.title = band(BandKind::ReportTitle, "Title", 40, {memo("T", "[PAGE#]/[TOTALPAGES]", 0, 0, 100, 20)});
    layout.page.pageHeader =
        band(BandKind::PageHeader, "PageHeader", 30, {memo("H", "[PAGE#]/[TOTALPAGES]", 0, 0, 100, 20)});
    layout.page.bands = {bound("Row", "Rows", 50, {memo("R", "[Line]", 0, 0, 50, 50)})};
    // 360 units a page: the title and 6 rows, then the page header and 6 rows a page.
    source.counts = {{"Rows", 20}};
    ASSERT_TRUE(prepare()) << engine.errorString();
    ASSERT_EQ(report.pages.size(), 4u);
    EXPECT_EQ(bandOrder(),
              "Title Row Row Row Row Row Row | PageHeader Row Row Row Row Row Row | "
              "PageHeader Row Row Row Row Row Row | PageHeader Row Row");
    EXPECT_EQ(text(0, "T")->text, "1/4");
    for (std::size_t p = 1; p < 4; ++p)
        EXPECT_EQ(text(p, "H")->text, std::to_string(p + 1) + "/4");
    for (const PreparedPage& page : report.pages) {
        EXPECT_DOUBLE_EQ(page.bands.front().top, 20);
        EXPECT_LE(page.bands.back().top + page.bands.back().height, 380 + 1e-9);
    }
    // The first row on page two is the 7th record, and the second row on page four is the last,
    // the 20th.
    EXPECT_EQ(text(1, "R")->text, "7");
    EXPECT_EQ(text(3, "R", 1)->text, "20");
}

// With one page there is no page two for the page header to start on.
TEST_F(EngineTest, AOnePageReportHasNoPageHeaderAndShowsOneOfOne) {
    layout.page.title = band(BandKind::ReportTitle, "Title", 40, {memo("T", "[PAGE#]/[TOTALPAGES]", 0, 0, 100, 20)});
    layout.page.pageHeader = band(BandKind::PageHeader, "PageHeader", 30);
    layout.page.bands = {once("Only", 10)};
    ASSERT_TRUE(prepare());
    EXPECT_EQ(bandOrder(), "Title Only");
    EXPECT_EQ(text(0, "T")->text, "1/1");
}

// The 40-unit footer leaves 320 for rows: 3 of 100, then 2. On the last page the footer sits at
// 380 - 40 = 340, at the foot of the page, not just below the rows ending at 220.
TEST_F(EngineTest, APageFooterClosesEveryPage) {
    layout.page.pageFooter = band(BandKind::PageFooter, "Foot", 40, {memo("F", "[PAGE#]", 0, 0, 100, 20)});
    layout.page.bands = {bound("Row", "Rows", 100)};
    source.counts = {{"Rows", 5}};  // 320 units a page for rows: 3 and 2
    ASSERT_TRUE(prepare());
    EXPECT_EQ(bandOrder(), "Row Row Row Foot | Row Row Foot");
    EXPECT_DOUBLE_EQ(report.pages[1].bands.back().top, 340);
}

// Nine rows of 100 under a 30-unit header fit 3 a page, giving 3 pages. The moving clock is read
// once, so all pages show that first read's 23:59:59, though a second read would have gone past
// midnight.
TEST_F(EngineTest, DateAndTimeAreReadOnceAndTheSameOnEveryPage) {
    MovingClock moving;
    moving.start = testsupport::dayCountOf(2021, 12, 31, 23, 59, 58);
    ReportEngine e(measurer, moving);
    layout.page.pageHeader = band(BandKind::PageHeader, "PageHeader", 30, {memo("H", "[Date] [Time]", 0, 0, 200, 20)});
    layout.page.pageHeaderOnFirstPage = true;
    layout.page.bands = {bound("Row", "Rows", 100)};
    source.counts = {{"Rows", 9}};
    ASSERT_TRUE(e.prepare(layout, source, report));
    EXPECT_EQ(moving.reads, 1);
    ASSERT_GE(report.pages.size(), 3u);
    for (std::size_t p = 0; p < report.pages.size(); ++p)
        EXPECT_EQ(text(p, "H")->text, "31.12.2021 23:59:59");
}

// The condition is tested per record: Boolean true, Text "True" counts as true, and Boolean false
// and Number 0 as false. While it holds, the highlight's font and fill replace the memo's, and v =
// r + 0.5 prints as "0,5", "1,5" and so on.
TEST_F(EngineTest, HighlightsReplaceFontAndFillWhileTheirConditionHolds) {
    MemoView cell = memo("Cell", "[v]", 0, 0, 50, 15);
    cell.fill = colors::White;
    cell.font.color = colors::Black;
    Highlight h;
    h.condition = "bFlag";
    h.font.height = 12;
    h.font.bold = h.font.italic = true;
    h.font.color = colors::Red;
    h.fill = colors::Silver;
    cell.highlight = h;
    // The copy keeps the highlight; only its fill is dropped, so Sentence changes font but keeps
    // the white background.
    MemoView sentence = cell;
    sentence.name = "Sentence";
    sentence.left = 60;
    sentence.highlight->fill.reset();  // the background stays
    layout.page.bands = {bound("Row", "Rows", 15, {cell, sentence})};
    source.counts = {{"Rows", 4}};
    source.vars = {{"v", Value::Number(0)}, {"bFlag", Value::Number(0)}};
    const Value flags[] = {Value::Boolean(true), Value::Boolean(false), Value::Text("True"), Value::Number(0)};
    source.onSelect = [&](const std::string&, int r, std::map<std::string, Value>& v) {
        v["bFlag"] = flags[r];
        v["v"] = Value::Number(r + 0.5);
    };
    ASSERT_TRUE(prepare()) << engine.errorString();
    const bool expected[] = {true, false, true, false};
    for (int r = 0; r < 4; ++r) {
        SCOPED_TRACE(r);
        const PreparedText* c = text(0, "Cell", r);
        EXPECT_EQ(c->text, std::to_string(r) + ",5");
        EXPECT_EQ(c->highlighted, expected[r]);
        EXPECT_EQ(c->font.color, expected[r] ? colors::Red : colors::Black);
        EXPECT_EQ(c->font.bold, expected[r]);
        EXPECT_EQ(c->fill, expected[r] ? colors::Silver : colors::White);
        const PreparedText* s = text(0, "Sentence", r);
        EXPECT_EQ(s->font.italic, expected[r]);
        EXPECT_EQ(s->fill, colors::White);
    }
}

// The hook runs on the object about to print, after the record was selected: it rewrites Memo257
// and turns off expressions for it, and shows Other only for record 0. The layout's own memos are
// untouched.
TEST_F(EngineTest, TheHandlerSeesEveryObjectBeforeItPrintsAndMayChangeIt) {
    layout.page.bands = {
        bound("Row", "Rows", 15, {memo("Memo257", "design", 0, 0, 100, 15), memo("Other", "[name]", 100, 0, 100, 15)})};
    source.counts = {{"Rows", 2}};
    source.vars["name"] = Value::Text("[name]");
    // Set by onSelect and read by the hook, so this depends on the record being selected before
    // its band's objects go to the hook.
    int record = -1;
    source.onSelect = [&](const std::string&, int r, std::map<std::string, Value>&) { record = r; };
    source.beforePrint = [&](ReportObject& o) {
        auto* m = std::get_if<MemoView>(&o);
        if (m && m->name == "Memo257") {
            m->text = "значение " + std::to_string(record);
            m->allowExpressions = false;
        }
        if (m && m->name == "Other") m->visible = record == 0;
    };
    ASSERT_TRUE(prepare()) << engine.errorString();
    EXPECT_EQ(texts("Memo257"), (std::vector<std::string>{"значение 0", "значение 1"}));
    // A value's own brackets are not looked into.
    EXPECT_EQ(texts("Other"), (std::vector<std::string>{"[name]"}));
    // The hook still runs for Other on record 1, the record on which it hides Other.
    EXPECT_EQ(source.printed.size(), 8u);  // two objects, two records, two passes
    // The layout handed in is not changed.
    EXPECT_EQ(std::get<MemoView>(layout.page.bands[0].body.objects[0]).text, "design");
}

// Each case must fail with a message naming the variable or data set and where it is used; the
// report's name staying "untouched" shows a refused layout leaves the output report as it was.
TEST_F(EngineTest, ABrokenLayoutIsRefusedWithWhatIsWrong) {
    struct Case {
        DataBand band;
        const char* error;
    };
    MemoView highlighted = memo("H", "x", 0, 0, 10, 10);
    highlighted.highlight = Highlight{"bNope", {}, {}};
    const Case cases[] = {
        {once("B", 10, {memo("M", "a [nope] b", 0, 0, 10, 10)}), "unknown variable nope in M of Test"},
        {once("B", 10, {memo("M", "[a + b]", 0, 0, 10, 10)}), "not a variable name in brackets: [a + b] in M"},
        {bound("B", "Nowhere", 10), "unknown data set Nowhere of band B in Test"},
        {once("B", 10, {highlighted}), "unknown variable bNope in the highlight of H"},
    };
    for (const Case& c : cases) {
        layout.page.bands = {c.band};
        report.name = "untouched";
        EXPECT_FALSE(prepare());
        EXPECT_NE(engine.errorString().find(c.error), std::string::npos) << engine.errorString();
        EXPECT_EQ(report.name, "untouched");
    }
}

// Forty one-line paragraphs of 12.5 plus the insets make 502 units; below the 100-unit Top band
// only 260 are left, so the band splits between lines across two pages, and After follows it on
// page two. Every line stays above 380, none is lost, and the order is kept.
TEST_F(EngineTest, ASplittingBandContinuesOnTheNextPageLineByLine) {
    RichView rich;
    rich.name = "Rich1";
    rich.width = 200;
    rich.height = 20;
    for (int i = 0; i < 40; ++i) {
        printing::RichParagraph p;
        p.runs.push_back({"Абзац " + std::to_string(i), {}, {}});
        p.runs.back().format.fontSize = 7.5;  // 10 units high: lines of 12.5
        rich.content.paragraphs.push_back(p);
    }
    Band richBand = band(BandKind::MasterData, "TitleRtf", 20, {rich});
    richBand.allowSplit = true;
    layout.page.bands = {once("Top", 100), {richBand, "", {}, {}, {}}, once("After", 10)};
    ASSERT_TRUE(prepare()) << engine.errorString();
    // 40 lines of 12.5 and the insets: 502 units; 260 are left on page 1.
    ASSERT_EQ(report.pages.size(), 2u);
    std::vector<std::string> all;
    for (const PreparedPage& page : report.pages)
        for (const PreparedBand& b : page.bands)
            for (const PreparedObject& o : b.objects)
                if (const auto* r = std::get_if<PreparedRich>(&o)) {
                    EXPECT_LE(r->rect.bottom(), 380 + 1e-9);
                    for (const PreparedRichLine& l : r->lines) {
                        EXPECT_GE(l.top, 0);
                        EXPECT_LE(r->rect.top + l.top + l.height, 380 + 1e-9);
                        all.push_back(l.runs.at(0).text);
                    }
                }
    ASSERT_EQ(all.size(), 40u);
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(all[static_cast<std::size_t>(i)], "Абзац " + std::to_string(i));
    EXPECT_EQ(bandOrder(), "Top TitleRtf | TitleRtf After");
}

// Sixty lines each ending in a newline make 61 lines, counting the empty one after the last. At
// 12.5 a line, 360 holds 28, so the pages hold 28, 28 and 5. The band is cut rather than moved
// whole, and page two's first line starts at the top of the memo.
TEST_F(EngineTest, ABandTallerThanAPageIsCutRatherThanLost) {
    std::string many;
    for (int i = 0; i < 60; ++i)
        many += "строка " + std::to_string(i) + "\n";
    MemoView m = memo("M", many, 0, 0, 200, 10);
    m.stretch = StretchMode::MaxHeight;
    layout.page.bands = {once("Huge", 10, {m})};
    ASSERT_TRUE(prepare()) << engine.errorString();
    // 61 lines of 12.5 on pages of 360: 28 lines a page.
    ASSERT_EQ(report.pages.size(), 3u);
    std::size_t lines = 0;
    for (std::size_t p = 0; p < 3; ++p)
        lines += text(p, "M") ? text(p, "M")->lines.size() : 0;
    EXPECT_EQ(lines, 61u);
    EXPECT_EQ(text(1, "M")->lines.front().text, "строка 28");
    EXPECT_DOUBLE_EQ(text(1, "M")->lines.front().top, 0);
}

// Rows of 200 fit one to a 360-unit page, so 100,000 rows would need 100,000 pages; preparation
// stops past 5000 with the report's name in the message and no pages kept.
TEST_F(EngineTest, RunawayReportsStopAtThePageLimit) {
    layout.page.bands = {bound("Row", "Rows", 200)};
    source.counts = {{"Rows", 100000}};
    EXPECT_FALSE(prepare());
    EXPECT_EQ(engine.errorString(), "отчет " + layout.name + " занимает больше 5000 страниц");
    EXPECT_TRUE(report.pages.empty());
}

// measurer.widthCalls counts each font-and-text key; every count must be 1, though the three texts
// repeat 30 times each and the page header and TOTALPAGES make more than one pass, so measured
// widths are kept for the whole preparation, keyed by font and text.
TEST_F(EngineTest, TheMeasurerIsAskedOncePerTextAndFontInAPreparation) {
    // Rows repeat three texts; a page header and TOTALPAGES make more than one pass.
    MemoView cell = memo("Cell", "[name] из [TOTALPAGES]", 0, 0, 60, 12);
    cell.stretch = StretchMode::ActualHeight;
    MemoView bold = cell;
    bold.name = "Bold";
    bold.left = 100;
    bold.font.bold = true;
    layout.page.pageHeader = band(BandKind::PageHeader, "Head", 12, {memo("Page", "[PAGE#]", 0, 0, 50, 12)});
    layout.page.bands = {bound("Row", "Rows", 12, {cell, bold})};
    source.counts = {{"Rows", 90}};
    source.onSelect = [](const std::string&, int r, std::map<std::string, Value>& v) {
        v["name"] = Value::Text(r % 3 == 0 ? "азот" : r % 3 == 1 ? "метан этан пропан" : "кислород");
    };
    ASSERT_TRUE(prepare()) << engine.errorString();
    ASSERT_GT(report.pages.size(), 1u);
    ASSERT_FALSE(measurer.widthCalls.empty());
    for (const auto& [asked, times] : measurer.widthCalls)
        EXPECT_EQ(times, 1) << asked;
    // Both fonts were measured, each apart.
    EXPECT_TRUE(measurer.widthCalls.contains(testsupport::FakeTextMeasurer::fontKey(bold.font) + "|кислород"));
    EXPECT_TRUE(measurer.widthCalls.contains(testsupport::FakeTextMeasurer::fontKey(cell.font) + "|кислород"));
}

// Each case starts from a fresh layout and an empty report, and the message names the block's
// source file instead of the report.
TEST_F(EngineTest, ARichBlockBeyondThePageLimitIsRefusedNamingItsFile) {
    auto block = [](int paragraphs, int spaceAfter) {
        RichView rich;
        rich.name = "Rich1";
        rich.width = 200;
        rich.source = "/rtf/титул.rtf";
        printing::RichParagraph p;
        p.runs.push_back({"абзац", {}, {}});
        p.spaceAfter = spaceAfter;
        rich.content.paragraphs.assign(static_cast<std::size_t>(paragraphs), p);
        return rich;
    };
    struct Case {
        const char* what;
        RichView rich;
        double pageHeader;
    };
    const Case cases[] = {
        // Taller than the limit of whole pages: refused before it is laid out to the end.
        {.what = "taller than 5000 pages", .rich = block(1000, 31680), .pageHeader = 0},
        // Shorter than that, but a page header leaves room for three lines a page.
        {.what = "cut into more than 5000 pages", .rich = block(16000, 0), .pageHeader = 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The layout and report are reset, so the page header of one case does not carry into the
        // next.
        layout = smallLayout();
        if (c.pageHeader > 0) layout.page.pageHeader = band(BandKind::PageHeader, "Head", c.pageHeader);
        Band title = band(BandKind::ReportTitle, "Title", 20, {c.rich});
        title.allowSplit = true;
        layout.page.title = title;
        report = {};
        EXPECT_FALSE(prepare());
        EXPECT_EQ(engine.errorString(), "блок RTF из файла /rtf/титул.rtf занимает больше 5000 страниц");
        EXPECT_TRUE(report.pages.empty());
    }
}

namespace {

// The word `w` of cell `c`: "cc.wwww", seven characters, 35 units wide.
std::string cellWord(int c, int w) {
    char word[16];
    std::snprintf(word, sizeof word, "%02d.%04d", c, w);
    return word;
}

// A table row of `cells` cells 750 twips (50 units) wide, each of `words` words: a word a line.
printing::RichParagraph wideRow(int cells, int words) {
    printing::RichParagraph p;
    p.row.emplace();
    for (int c = 0; c < cells; ++c) {
        printing::RichTableCell cell;
        cell.right = 750 * (c + 1);
        cell.borderLeft = cell.borderRight = true;
        printing::RichParagraph text;
        std::string s;
        for (int w = 0; w < words; ++w)
            s += cellWord(c, w) + " ";
        text.runs.push_back({s, {}, {}});
        text.runs.back().format.fontSize = 7.5;  // 10 units high: lines of 12.5
        cell.paragraphs.push_back(text);
        p.row->cells.push_back(cell);
    }
    return p;
}

}  // namespace

// A row is laid out and printed like the text of paragraphs: taller than a page, it goes on
// over the pages, broken between its cells' lines, and nothing of it is lost.
TEST_F(EngineTest, ARowTallerThanAPageIsBrokenAcrossPagesLineByLine) {
    RichView rich;
    rich.name = "Rich1";
    rich.width = 160;
    rich.content.paragraphs.push_back(wideRow(3, 70));  // 70 lines of 12.5: 875 units
    // The last cell ends on the row's first page: it stays, empty, beside the others.
    rich.content.paragraphs[0].row->cells[2] = wideRow(3, 20).row->cells[2];
    Band richBand = band(BandKind::MasterData, "TitleRtf", 20, {rich});
    richBand.allowSplit = true;
    layout.page.bands = {once("Top", 100), {richBand, "", {}, {}, {}}, once("After", 10)};
    ASSERT_TRUE(prepare()) << engine.errorString();
    // The row does not fit below Top: it begins on page 2 and takes pages 2 to 4.
    ASSERT_EQ(report.pages.size(), 4u);
    // Words seen per cell across all row pieces, in print order, to prove each cell's text comes
    // through whole and in order.
    std::vector<std::vector<std::string>> seen(3);
    for (const PreparedPage& page : report.pages)
        for (const PreparedBand& b : page.bands)
            for (const PreparedObject& o : b.objects)
                if (const auto* r = std::get_if<PreparedRich>(&o))
                    for (const PreparedRichLine& row : r->lines) {
                        // Each piece of the row on a page keeps all three cells, even the cell
                        // that has run out.
                        ASSERT_EQ(row.cells.size(), 3u);
                        EXPECT_GE(row.top, 0);
                        EXPECT_LE(r->rect.top + row.top + row.height, 380 + 1e-9);
                        for (std::size_t c = 0; c < 3; ++c)
                            for (const PreparedRichLine& l : row.cells[c].lines) {
                                EXPECT_GE(l.top, 0);
                                EXPECT_LE(l.top + l.height, row.height + 1e-9);
                                seen[c].push_back(l.runs.at(0).text);
                            }
                    }
    for (std::size_t c = 0; c < 3; ++c) {
        const std::size_t words = c < 2 ? 70 : 20;
        ASSERT_EQ(seen[c].size(), words) << "cell " << c;
        for (std::size_t w = 0; w < words; ++w)
            EXPECT_EQ(seen[c][w], cellWord(static_cast<int>(c), static_cast<int>(w)));
    }
    EXPECT_EQ(bandOrder(), "Top | TitleRtf | TitleRtf | TitleRtf After");
}

// Sixty-three narrow cells hold as many lines as a column 63 times as tall: a row whose cells,
// one after another, take more than the page limit is refused as such a text is, and laid
// out no further than that.
TEST_F(EngineTest, ARowWhoseCellsTogetherExceedThePageLimitIsRefusedAsAText) {
    RichView rich;
    rich.name = "Rich1";
    rich.width = 260;
    rich.source = "/rtf/шапка.rtf";
    // 63 cells of 3,000 lines: 37,500 units tall (104 pages), 2.4 million stacked (the limit:
    // 5000 pages of 360, 1.8 million).
    rich.content.paragraphs.push_back(wideRow(63, 3000));
    Band title = band(BandKind::ReportTitle, "Title", 20, {rich});
    title.allowSplit = true;
    layout.page.title = title;
    EXPECT_FALSE(prepare());
    EXPECT_EQ(engine.errorString(), "блок RTF из файла /rtf/шапка.rtf занимает больше 5000 страниц");
    EXPECT_TRUE(report.pages.empty());
    // The words of the last cells were never measured.
    const std::string font = testsupport::FakeTextMeasurer::fontKey(FontSpec{"Arial", 10});
    // The first cell's first word was measured but the last cell's was not, so measuring stops
    // once the limit is passed.
    EXPECT_TRUE(measurer.widthCalls.contains(font + "|" + cellWord(0, 0)));
    EXPECT_FALSE(measurer.widthCalls.contains(font + "|" + cellWord(62, 0)));
}

// Letters of half a point, a character a line: 300,000 lines take 250,000 units, under the limit
// of 5000 pages of 360, but are 300,000 lines to lay out and paint. A line counts at least as
// high as one of 6-point letters (8 units) against the limit: the block is refused.
TEST_F(EngineTest, LinesOfTinyLettersCountAsSixPointLinesAgainstThePageLimit) {
    RichView rich;
    rich.name = "Rich1";
    rich.width = 260;
    rich.source = "/rtf/мелко.rtf";
    printing::RichParagraph p;
    p.leftIndent = 31680;  // no room: a character a line
    p.runs.push_back({std::string(300000, 'x'), {}, {}});
    p.runs.back().format.fontSize = 0.5;
    rich.content.paragraphs.push_back(p);
    Band title = band(BandKind::ReportTitle, "Title", 20, {rich});
    title.allowSplit = true;
    layout.page.title = title;
    EXPECT_FALSE(prepare());
    EXPECT_EQ(engine.errorString(), "блок RTF из файла /rtf/мелко.rtf занимает больше 5000 страниц");
    EXPECT_TRUE(report.pages.empty());
}
