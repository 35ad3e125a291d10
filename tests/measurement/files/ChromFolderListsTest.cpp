/*
 * Tests ChromFolderLists, which scans chromatogram folders into five selection lists kept
 * alongside a StateImage that stores their folders and remembered selections. The tests cover
 * which files a scan lists, what a listed line carries and how it leads back to its file, and how
 * remembered positions are reapplied. They also cover how start-up scans run under the wait
 * cursor, and when lists scanned early by other instances are taken over rather than scanned
 * again. Files come from ChromBuilder with altered ChromSpec values. Two AppCursor subclasses
 * record cursor changes, together with list observer calls in one sequence, so two ways of filling
 * the lists can be compared.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <array>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "measurement/core/files/ChromFolderLists.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/FolderTimes.h"
#include "tests/support/TempDir.h"

namespace {

using measurement::ChromFolderLists;
using measurement::ControlKind;
using measurement::SelectionList;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;
using namespace std::chrono_literals;

// A finished chromatogram of the current layout, told apart by its sample text.
ChromSpec listable(const std::string& sample = "проба") {
    ChromSpec s = ChromSpec::example();
    s.sampleText = sample;
    return s;
}

void writeChrom(const std::string& path, const ChromSpec& spec) { ChromBuilder(spec).write(path); }

// Writes only the first size bytes of a complete chromatogram, giving a file that ends early.
void writeCut(const std::string& path, const ChromSpec& spec, std::size_t size) {
    std::vector<std::uint8_t> bytes = ChromBuilder(spec).bytes();
    bytes.resize(size);
    chromtest::writeFile(path, bytes);
}

std::vector<std::string> fileNames(measurement::ChromList& list) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < list.lineCount(); ++i)
        out.push_back(list.line(i).fileName);
    return out;
}

// Indices of the selected lines, in ascending order.
std::vector<std::size_t> selectedLines(measurement::ChromList& list) {
    std::vector<std::size_t> out;
    for (std::size_t i = 0; i < list.lineCount(); ++i)
        if (list.isSelected(i)) out.push_back(i);
    return out;
}

// Records every cursor change the scan asks for.
class RecordingCursor : public measurement::AppCursor {
public:
    measurement::CursorShape shape = measurement::CursorShape::Default;
    std::vector<measurement::CursorShape> sets;
    // Starts as Default, so the first wait cursor is set over a known shape and can be restored to
    // it.
    measurement::CursorShape current() const override { return shape; }
    void set(measurement::CursorShape s) override {
        shape = s;
        sets.push_back(s);
    }
};

// state is declared before lists because lists is constructed from it and members are initialised
// in declaration order. Each test gets its own folder and state.
class ChromFolderListsTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    measurement::StateImage state;
    ChromFolderLists lists{state};
};

// One file of the folder: how it is made and what the scan makes of it.
struct FileCase {
    const char* name;
    std::function<void(const std::string& path)> make;
    int added;        // AddChromListItem: 0 not listable, 1 older layout, 2 listed
    bool considered;  // its name passes the extension test
};

// Each file is checked twice. AddChromListItem alone gives its class (0, 1 or 2), and
// isChromFileName tells whether a folder scan looks at it. A scan lists only the files that pass
// both.
TEST_F(ChromFolderListsTest, ListsOnlyFinishedChromatogramsOfTheCurrentLayout) {
    // Builds a maker that writes the listable spec after applying one change to it.
    auto with = [](std::function<void(ChromSpec&)> change) {
        return [change](const std::string& path) {
            ChromSpec s = listable();
            change(s);
            writeChrom(path, s);
        };
    };
    auto plain = with([](ChromSpec&) {});
    const std::vector<FileCase> cases = {
        {.name = "a.chr", .make = plain, .added = 2, .considered = true},
        {.name = "b.chr3", .make = plain, .added = 2, .considered = true},
        {.name = "c.txt", .make = plain, .added = 2, .considered = false},
        {.name = "d.CHR", .make = plain, .added = 2, .considered = false},  // the extension test is case-sensitive
        {.name = "e.chrx", .make = plain, .added = 2, .considered = true},  // any extension that begins with ".chr"
        {.name = "f.chr.bak", .make = plain, .added = 2, .considered = false},
        {.name = "g.chr",
         .make = [](const std::string& p) { writeChrom(p, ChromSpec::olderExample()); },
         .added = 1,
         .considered = true},
        {.name = "h.chr", .make = with([](ChromSpec& s) { s.version = 13; }), .added = 1, .considered = true},
        {.name = "i.chr", .make = with([](ChromSpec& s) { s.listGateB = 0; }), .added = 0, .considered = true},
        {.name = "j.chr", .make = with([](ChromSpec& s) { s.listGateA = 1; }), .added = 0, .considered = true},
        {.name = "k.chr", .make = with([](ChromSpec& s) { s.listGateC = 1; }), .added = 0, .considered = true},
        {.name = "l.chr",
         .make = with([](ChromSpec& s) { s.signature = "Vantrix V14"; }),
         .added = 0,
         .considered = true},
        {.name = "m.chr",
         .make = [](const std::string& p) { writeCut(p, listable(), 999); },
         .added = 0,
         .considered = true},
        // Passes the first read, but its 12126-byte header is not all there.
        {.name = "n.chr",
         .make = [](const std::string& p) { writeCut(p, listable(), 1000); },
         .added = 0,
         .considered = true},
        // A stored header that ends before the gates: they read as 0.
        {.name = "o.chr", .make = with([](ChromSpec& s) { s.headerSize = 5000; }), .added = 0, .considered = true},
        // A longer stored header is read up to the record's size.
        {.name = "p.chr", .make = with([](ChromSpec& s) { s.headerSize = 20000; }), .added = 2, .considered = true},
        // Right after a listed file, a file that ends with its short header: nothing of the
        // file before reads as its gates.
        {.name = "pa.chr",
         .make =
             [](const std::string& p) {
                 // The file ends exactly at its 5000-byte stored header, so its gates lie beyond
                 // the end. They must not be read from bytes of the file handled just before.
                 ChromSpec s = listable();
                 s.headerSize = 5000;
                 writeCut(p, s, 5000);
             },
         .added = 0,
         .considered = true},
        {.name = "q.chr",
         .make =
             [](const std::string& p) {
                 // A write-protected chromatogram is not listed.
                 writeChrom(p, listable());
                 ::chmod(p.c_str(), 0444);
             },
         .added = 0,
         .considered = true},
        {.name = "r.chr",
         .make = [](const std::string& p) { ASSERT_EQ(::mkdir(p.c_str(), 0755), 0); },
         .added = 0,
         .considered = true},
        {.name = "s.chr",
         .make = [](const std::string& p) { chromtest::writeFile(p, std::vector<std::uint8_t>(20000, 0)); },
         .added = 0,
         .considered = true},
        // Names the stations' records cannot carry.
        {.name = "t\xE4\xB8\xAD.chr",
         .make = plain,
         .added = 0,
         .considered = true},                                                  // a character outside Windows-1251
        {.name = "u\xFF.chr", .make = plain, .added = 0, .considered = true},  // not UTF-8
        {.name = "проба №1.chr", .make = plain, .added = 2, .considered = true},
    };
    for (const FileCase& c : cases)
        c.make(dir.file(c.name));

    std::vector<std::string> expected;
    // The Accuracy list serves as scratch. It is cleared per case, so it holds one line when the
    // class is 2 and none otherwise.
    measurement::ChromList& scratch = lists.list(SelectionList::Accuracy);
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.clear();
        EXPECT_EQ(lists.AddChromListItem(dir.path(), c.name, ControlKind::Accuracy, 0), c.added);
        EXPECT_EQ(scratch.lineCount(), c.added == 2 ? 1u : 0u);
        EXPECT_EQ(measurement::isChromFileName(c.name), c.considered);
        if (c.added == 2 && c.considered) expected.push_back(c.name);
    }
    scratch.clear();

    // Five cases both list and pass the name test: a.chr, b.chr3, e.chrx, p.chr and проба №1.chr.
    // Measurement with mixture 0 fills the Calc list, and the Accuracy list stays empty.
    EXPECT_EQ(lists.ScanChromFolder(dir.path(), ControlKind::Measurement, 0), 5);
    // The Cyrillic name sorts last because its UTF-8 bytes are above every ASCII byte.
    EXPECT_EQ(fileNames(lists.list(SelectionList::Calc)), expected);  // in byte order of the names
    EXPECT_EQ(lists.CalcListedCount(), 5);
    EXPECT_EQ(lists.list(SelectionList::Accuracy).lineCount(), 0u);
}

// A line carries the file name, plus date, time and sample text as sub-items. In the sample, CR LF
// becomes two spaces and a lone CR or LF one space.
TEST_F(ChromFolderListsTest, LineCarriesTheHeaderTextsAndLeadsBackToItsFile) {
    ChromSpec s = listable("Гелий 6.0\r\nбаллон\r№ 12\n");
    s.dateText = "17.12.2025";
    s.timeText = "10:30:00";
    writeChrom(dir.file("проба.chr3"), s);

    // Calibration with mixture 1 fills the Grad2 list, so only Grad2's count is 1.
    ASSERT_EQ(lists.ScanChromFolder(dir.path(), ControlKind::Calibration, 1), 1);
    measurement::ChromList& list = lists.list(ControlKind::Calibration, 1);
    const measurement::ChromListLine line = list.line(0);
    EXPECT_EQ(line.fileName, "проба.chr3");
    // The caption is the file name with a leading space.
    EXPECT_EQ(measurement::chromListCaption(line.fileName), " проба.chr3");
    EXPECT_EQ(line.subItems[0], "17.12.2025");
    EXPECT_EQ(line.subItems[1], "10:30:00");
    EXPECT_EQ(line.subItems[2], "Гелий 6.0  баллон № 12 ");
    EXPECT_EQ(lists.Grad2ListedCount(), 1);
    EXPECT_EQ(lists.Grad1ListedCount(), 0);
    // A line index at or beyond lineCount throws out_of_range.
    EXPECT_THROW(list.line(1), std::out_of_range);

    // The path comes from the folder listed, with or without its closing slash.
    EXPECT_EQ(list.filePath(0), dir.file("проба.chr3"));
    EXPECT_TRUE(platform::fileExists(list.filePath(0)));
    lists.ScanChromFolder(dir.path().substr(0, dir.path().size() - 1), ControlKind::Calibration, 1);
    EXPECT_EQ(list.filePath(0), dir.file("проба.chr3"));
}

// The state keeps a count plus line positions per list. Each scan selects whatever lines stand at
// those positions.
TEST_F(ChromFolderListsTest, RememberedPositionsSelectWhateverLinesNowStandThere) {
    for (const char* name : {"1.chr", "2.chr", "3.chr", "4.chr"})
        writeChrom(dir.file(name), listable(name));
    // The count 2 and positions 0 and 2 select the first and third lines.
    state.setSelCount(SelectionList::Accuracy, 2);
    state.setSelected(SelectionList::Accuracy, 0, 0);
    state.setSelected(SelectionList::Accuracy, 1, 2);
    measurement::ChromList& list = lists.list(SelectionList::Accuracy);

    lists.ScanChromFolder(dir.path(), ControlKind::Accuracy, 0);
    EXPECT_EQ(selectedLines(list), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(list.line(2).fileName, "3.chr");

    // Positions, not names: once 2.chr is gone, the third line is another file.
    ASSERT_EQ(std::remove(dir.file("2.chr").c_str()), 0);
    lists.ScanChromFolder(dir.path(), ControlKind::Accuracy, 0);
    EXPECT_EQ(selectedLines(list), (std::vector<std::size_t>{0, 2}));
    EXPECT_EQ(list.line(2).fileName, "4.chr");
    EXPECT_EQ(lists.AccuracyListedCount(), 3);

    // Positions count listed lines only; a position beyond the list selects nothing.
    writeChrom(dir.file("0.chr"), [] {
        ChromSpec s = listable();
        s.listGateB = 0;
        return s;
    }());
    state.setSelected(SelectionList::Accuracy, 1, 7);
    lists.ScanChromFolder(dir.path(), ControlKind::Accuracy, 0);
    EXPECT_EQ(selectedLines(list), (std::vector<std::size_t>{0}));
    EXPECT_EQ(list.line(0).fileName, "1.chr");
}

// Raw writes bypass the setters, so the stored values can fall outside their ranges.
TEST_F(ChromFolderListsTest, RememberedValuesOutsideTheirRangesSelectNothing) {
    for (const char* name : {"1.chr", "2.chr"})
        writeChrom(dir.file(name), listable());
    // As an unrepaired image could hold them: a negative position, and a count beyond 10.
    state.view().writeI32(measurement::statelayout::kCalcSelCount, 2);
    state.view().writeI32(measurement::statelayout::kCalcSelected, -1);
    state.view().writeI32(measurement::statelayout::kCalcSelected + 4, 1);
    lists.ScanChromFolder(dir.path(), ControlKind::Measurement, 0);
    EXPECT_EQ(selectedLines(lists.list(SelectionList::Calc)), (std::vector<std::size_t>{1}));

    // A count of 1000 makes every remembered position select nothing.
    state.view().writeI32(measurement::statelayout::kCalcSelCount, 1000);
    lists.ScanChromFolder(dir.path(), ControlKind::Measurement, 0);
    EXPECT_TRUE(selectedLines(lists.list(SelectionList::Calc)).empty());
}

// Each list is scanned from its stored folder. A missing folder and an unset one leave their lists
// empty and change no cursor.
TEST_F(ChromFolderListsTest, StartUpScansTheStoredFoldersUnderTheWaitCursor) {
    RecordingCursor cursor;
    lists.cursor().setCursor(&cursor);
    writeChrom(dir.file("a.chr"), listable());
    ASSERT_TRUE(platform::createFolder(dir.file("grad")));
    writeChrom(dir.file("grad/b.chr"), listable());
    writeChrom(dir.file("grad/c.chr"), listable());
    state.setCalcFolder(dir.file("gone"));  // removed since the last run
    state.setGradFolder1(dir.path());
    state.setGradFolder3(dir.file("grad"));
    state.setAccuracyFolder(dir.file("grad"));
    state.setSelCount(SelectionList::Grad3, 1);
    // Remembered position 1 of Grad3 must select c.chr after the start-up scan.
    state.setSelected(SelectionList::Grad3, 0, 1);

    lists.scanStoredFolders();
    EXPECT_EQ(lists.CalcListedCount(), 0);
    EXPECT_EQ(lists.list(SelectionList::Calc).lineCount(), 0u);
    EXPECT_EQ(fileNames(lists.list(SelectionList::Grad1)), std::vector<std::string>{"a.chr"});
    EXPECT_EQ(lists.Grad2ListedCount(), 0);  // no folder stored
    EXPECT_EQ(fileNames(lists.list(SelectionList::Grad3)), (std::vector<std::string>{"b.chr", "c.chr"}));
    EXPECT_EQ(selectedLines(lists.list(SelectionList::Grad3)), std::vector<std::size_t>{1});
    EXPECT_EQ(lists.AccuracyListedCount(), 2);
    // Only the three existing folders showed the wait cursor, each restoring the cursor it found.
    using measurement::CursorShape;
    // The Grad1, Grad3 and Accuracy folders exist. Each scan sets AppStarting and then restores
    // the Default it found, six calls in all.
    EXPECT_EQ(cursor.sets,
              (std::vector<CursorShape>{CursorShape::AppStarting, CursorShape::Default, CursorShape::AppStarting,
                                        CursorShape::Default, CursorShape::AppStarting, CursorShape::Default}));

    // The refresh forgets the remembered selections and lists again.
    lists.refreshLists();
    EXPECT_EQ(state.Grad3SelCount(), 0);
    EXPECT_EQ(lists.Grad3ListedCount(), 2);
    EXPECT_TRUE(selectedLines(lists.list(SelectionList::Grad3)).empty());
}

// What a window sees of the start-up scans, in order: each list's changes and the cursor.
class EventLog : public measurement::AppCursor {
public:
    std::vector<std::string> events;
    void set(measurement::CursorShape s) override {
        shape_ = s;
        events.push_back(s == measurement::CursorShape::AppStarting ? "wait" : "default");
    }
    measurement::CursorShape current() const override { return shape_; }

    // Watches the five lists and shows the cursor of `lists`, which outlive the log or not.
    void watch(ChromFolderLists& lists) {
        watched_ = &lists;
        lists.cursor().setCursor(this);
        for (std::size_t i = 0; i < watchers_.size(); ++i) {
            watchers_[i] = std::make_unique<Watcher>(*this, std::to_string(i));
            lists.list(static_cast<SelectionList>(i)).addObserver(*watchers_[i]);
        }
    }
    ~EventLog() override {
        if (!watched_) return;
        watched_->cursor().setCursor(nullptr);
        for (std::size_t i = 0; i < watchers_.size(); ++i)
            if (watchers_[i]) watched_->list(static_cast<SelectionList>(i)).removeObserver(*watchers_[i]);
    }

private:
    struct Watcher : measurement::ChromListObserver {
        Watcher(EventLog& log, std::string name) : log_(log), name_(std::move(name)) {}
        void linesAboutToChange(const measurement::ChromList& l) override { note("about", l); }
        void linesChanged(const measurement::ChromList& l) override { note("lines", l); }
        void selectionChanged(const measurement::ChromList& l) override { note("selection", l); }
        // Once a list is destroyed, the destructor must not touch the lists or the cursor.
        void listDestroyed(const measurement::ChromList&) override { log_.watched_ = nullptr; }
        void note(const char* what, const measurement::ChromList& l) {
            log_.events.push_back(name_ + " " + what + " " + std::to_string(l.lineCount()) + "/" +
                                  std::to_string(l.selectedCount()));
        }
        EventLog& log_;
        std::string name_;
    };
    measurement::CursorShape shape_ = measurement::CursorShape::Default;
    ChromFolderLists* watched_ = nullptr;
    std::array<std::unique_ptr<Watcher>, 5> watchers_;
};

// Lists scanned early by five separate instances from a copy of the state are taken over. This
// must give the same notifications, cursor changes and lists as scanning here, and must empty the
// early lists.
TEST_F(ChromFolderListsTest, ScansTakenOverAreWhatTheScansHereWouldShow) {
    for (const char* sub : {"calc", "grad1", "grad3"})
        ASSERT_TRUE(platform::createFolder(dir.file(sub)));
    for (const char* name : {"calc/1.chr", "calc/2.chr", "calc/3.chr", "grad1/a.chr", "grad3/b.chr"})
        writeChrom(dir.file(name), listable(name));
    // The third folder does not exist and the fifth is unset, so those lists stay empty either
    // way.
    chromtest::storeListFolders(state, {dir.file("calc"), dir.file("grad1"), dir.file("gone"), dir.file("grad3"), ""});
    // Unchanged for an hour: the early scans' stamps are believed.
    for (const char* sub : {"calc", "grad1", "grad3"})
        testsupport::setModifiedFromNow(dir.file(sub), -1h);
    state.setSelCount(SelectionList::Calc, 2);
    state.setSelected(SelectionList::Calc, 0, 2);
    state.setSelected(SelectionList::Calc, 1, 0);

    // Scanned elsewhere, one list each, from the same state.
    measurement::StateImage early = state;
    std::array<std::unique_ptr<ChromFolderLists>, 5> elsewhere;
    std::array<ChromFolderLists*, 5> scanned{};
    for (std::size_t i = 0; i < 5; ++i) {
        elsewhere[i] = std::make_unique<ChromFolderLists>(early);
        elsewhere[i]->scanStoredFolder(static_cast<SelectionList>(i));
        scanned[i] = elsewhere[i].get();
    }
    EventLog taking;
    taking.watch(lists);
    // The array order matches SelectionList, so slot i supplies list i.
    lists.takeStoredScans(scanned);

    measurement::StateImage sameState = state;
    ChromFolderLists here(sameState);
    EventLog scanning;
    scanning.watch(here);
    here.scanStoredFolders();

    EXPECT_EQ(taking.events, scanning.events);
    EXPECT_EQ(taking.events.front(), "0 about 0/0");
    for (std::size_t i = 0; i < 5; ++i) {
        const auto which = static_cast<SelectionList>(i);
        EXPECT_EQ(chromtest::shownList(lists, which), chromtest::shownList(here, which)) << "list " << i;
        EXPECT_EQ(elsewhere[i]->list(which).lineCount(), 0u) << "the lines moved, list " << i;
    }
    EXPECT_EQ(selectedLines(lists.list(SelectionList::Calc)), (std::vector<std::size_t>{0, 2}));
}

TEST_F(ChromFolderListsTest, AListScannedElsewhereFromOtherSettingsIsScannedHere) {
    for (const char* sub : {"one", "two"}) {
        ASSERT_TRUE(platform::createFolder(dir.file(sub)));
        for (const char* name : {"1.chr", "2.chr"})
            writeChrom(dir.file(sub) + "/" + name, listable(name));
    }
    // Gives all five lists the same folder, selection count and first position.
    auto stateOf = [&](const std::string& folder, int selCount, int selected) {
        measurement::StateImage s;
        for (int i = 0; i < 5; ++i) {
            const auto which = static_cast<SelectionList>(i);
            s.setSelCount(which, selCount);
            s.setSelected(which, 0, selected);
        }
        chromtest::storeListFolders(s, {folder, folder, folder, folder, folder});
        return s;
    };
    struct Case {
        const char* what;
        measurement::StateImage early;
        bool scanned;  // the early scan ended
        bool taken;    // its lines are taken
    };
    const std::vector<Case> cases = {
        {.what = "the same settings", .early = stateOf(dir.file("one"), 1, 1), .scanned = true, .taken = true},
        {.what = "another folder", .early = stateOf(dir.file("two"), 1, 1), .scanned = true, .taken = false},
        {.what = "another selection", .early = stateOf(dir.file("one"), 1, 0), .scanned = true, .taken = false},
        {.what = "another count", .early = stateOf(dir.file("one"), 0, 1), .scanned = true, .taken = false},
        {.what = "no early scan", .early = stateOf(dir.file("one"), 1, 1), .scanned = false, .taken = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        measurement::StateImage now = stateOf(dir.file("one"), 1, 1);
        measurement::StateImage early = c.early;
        testsupport::setModifiedFromNow(dir.file("one"), -1h);
        ChromFolderLists before(early);
        std::array<ChromFolderLists*, 5> scanned{};
        for (int i = 0; i < 5; ++i) {
            if (c.scanned) before.scanStoredFolder(static_cast<SelectionList>(i));
            // Every slot points at the same instance, which supplies the list matching each slot's
            // index.
            scanned[static_cast<std::size_t>(i)] = &before;
        }
        // What changed since the early scan, unseen by the folder (read-only in place), shows
        // only in a list scanned here.
        const std::string second = dir.file("one/2.chr");
        // 2.chr is made read-only after the early scan. This leaves the folder's time unchanged,
        // but a scan here no longer lists the file, so one line shows instead of two.
        ASSERT_EQ(::chmod(second.c_str(), 0444), 0);
        ChromFolderLists taking(now);
        taking.takeStoredScans(scanned);
        for (int i = 0; i < 5; ++i) {
            const auto which = static_cast<SelectionList>(i);
            // Taken over: both lines, with position 1 selected. Scanned here: one line, where
            // position 1 lies beyond it and nothing is selected.
            EXPECT_EQ(taking.listedCount(which), c.taken ? 2 : 1);
            EXPECT_EQ(taking.list(which).folder(), dir.file("one"));
            EXPECT_EQ(selectedLines(taking.list(which)),
                      c.taken ? std::vector<std::size_t>{1} : std::vector<std::size_t>{});
        }
        ASSERT_EQ(::chmod(second.c_str(), 0644), 0);
    }
}

// An early scan is taken only while its folder's modification time is before the scan and has not
// changed since. A file written, renamed in or removed, or a folder that appears afterwards, all
// lead to a scan here.
TEST_F(ChromFolderListsTest, AnEarlyScanIsTakenOnlyWhileItsFolderShowsNoChange) {
    auto writeTwo = [](const std::string& folder) {
        ASSERT_TRUE(platform::createFolder(folder));
        for (const char* name : {"1.chr", "2.chr"})
            writeChrom(folder + "/" + name, listable(name));
    };
    // Unchanged for an hour when the early scan comes: its stamp is believed.
    auto settledTwo = [&](const std::string& folder) {
        writeTwo(folder);
        testsupport::setModifiedFromNow(folder, -1h);
    };
    struct Case {
        const char* what;
        // The folder as the early scan finds it, then what happens before the lines are taken.
        std::function<void(const std::string&folder)> before, meanwhile;
        bool taken;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases = {
        {.what = "nothing changed",
         .before = settledTwo,
         .meanwhile = [](const std::string&) {},
         .taken = true,
         .shown = {"1.chr", "2.chr"}},
        {.what = "the station wrote a chromatogram",
         .before = settledTwo,
         .meanwhile = [](const std::string& f) { writeChrom(f + "/3.chr", listable("3")); },
         .taken = false,
         .shown = {"1.chr", "2.chr", "3.chr"}},
        {.what = "a chromatogram renamed into the folder",
         .before =
             [&](const std::string& f) {
                 writeTwo(f);
                 writeChrom(f + ".chr", listable("3"));
                 testsupport::setModifiedFromNow(f, -1h);
             },
         .meanwhile =
             [](const std::string& f) { ASSERT_EQ(std::rename((f + ".chr").c_str(), (f + "/3.chr").c_str()), 0); },
         .taken = false,
         .shown = {"1.chr", "2.chr", "3.chr"}},
        {.what = "a chromatogram removed",
         .before = settledTwo,
         .meanwhile = [](const std::string& f) { ASSERT_EQ(std::remove((f + "/1.chr").c_str()), 0); },
         .taken = false,
         .shown = {"2.chr"}},
        {.what = "the folder appeared",
         .before = [](const std::string&) {},
         .meanwhile = writeTwo,
         .taken = false,
         .shown = {"1.chr", "2.chr"}},
        // Changed in the tick the early scan began, a change after it could keep the same time.
        {.what = "the folder's time not before the early scan",
         .before =
             [&](const std::string& f) {
                 writeTwo(f);
                 // A folder time an hour ahead is not before the early scan, so those lines are
                 // scanned again even though nothing changed.
                 testsupport::setModifiedFromNow(f, 1h);
             },
         .meanwhile = [](const std::string&) {},
         .taken = false,
         .shown = {"1.chr", "2.chr"}},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string folder = dir.file("case" + std::to_string(n++));
        measurement::StateImage now;
        chromtest::storeListFolders(now, {folder, "", "", "", ""});
        measurement::StateImage earlyState = now;
        c.before(folder);
        ChromFolderLists early(earlyState);
        early.scanStoredFolder(SelectionList::Calc);
        const std::size_t earlyLines = early.list(SelectionList::Calc).lineCount();
        c.meanwhile(folder);

        ChromFolderLists taking(now);
        // Only the Calc slot offers an early scan, and the other four lists have no folder stored.
        taking.takeStoredScans({&early, nullptr, nullptr, nullptr, nullptr});
        EXPECT_EQ(fileNames(taking.list(SelectionList::Calc)), c.shown);
        EXPECT_EQ(taking.CalcListedCount(), static_cast<int>(c.shown.size()));
        // Taken lines move; a list scanned here leaves the early ones where they were.
        EXPECT_EQ(early.list(SelectionList::Calc).lineCount(), c.taken ? 0u : earlyLines);
    }
}

TEST_F(ChromFolderListsTest, AFolderThatVanishedLeavesItsListEmpty) {
    ASSERT_TRUE(platform::createFolder(dir.file("chroms")));
    writeChrom(dir.file("chroms/a.chr"), listable());
    ASSERT_EQ(lists.ScanChromFolder(dir.file("chroms"), ControlKind::Measurement, 0), 1);

    ASSERT_EQ(std::remove(dir.file("chroms/a.chr").c_str()), 0);
    ASSERT_EQ(std::remove(dir.file("chroms").c_str()), 0);
    // The folder's parent holds a chromatogram too: neither it nor any other folder is listed.
    writeChrom(dir.file("b.chr"), listable());
    // The removed folder lists nothing, and the scan does not fall back to its parent. The count
    // drops to 0.
    EXPECT_EQ(lists.ScanChromFolder(dir.file("chroms"), ControlKind::Measurement, 0), 0);
    EXPECT_EQ(lists.list(SelectionList::Calc).lineCount(), 0u);
    EXPECT_EQ(lists.CalcListedCount(), 0);
    // An empty path lists nothing either.
    EXPECT_EQ(lists.ScanChromFolder("", ControlKind::Measurement, 0), 0);
    EXPECT_EQ(lists.list(SelectionList::Calc).lineCount(), 0u);
}

// Measurement and Accuracy take mixture 0. Calibration picks Grad1 to Grad3 by mixture 0 to 2 and
// throws out_of_range outside that range.
TEST(ChromListKindTest, KindAndMixtureChooseTheList) {
    using measurement::chromSelectionList;
    EXPECT_EQ(chromSelectionList(ControlKind::Measurement, 0), SelectionList::Calc);
    EXPECT_EQ(chromSelectionList(ControlKind::Calibration, 0), SelectionList::Grad1);
    EXPECT_EQ(chromSelectionList(ControlKind::Calibration, 2), SelectionList::Grad3);
    EXPECT_EQ(chromSelectionList(ControlKind::Accuracy, 0), SelectionList::Accuracy);
    EXPECT_THROW(chromSelectionList(ControlKind::Calibration, 3), std::out_of_range);
    EXPECT_THROW(chromSelectionList(ControlKind::Calibration, -1), std::out_of_range);
}

}  // namespace
