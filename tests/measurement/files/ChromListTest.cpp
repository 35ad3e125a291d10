// The core's chromatogram list as its watchers see it: a window's model resets around every
// change of the lines, and the rules hear of every change of the selection once.

#include "measurement/core/files/ChromList.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using measurement::ChromList;
using measurement::ChromListLine;

// Writes down what it is told, with the list's line and selected counts at that moment.
class RecordingObserver : public measurement::ChromListObserver {
public:
    std::vector<std::string> told;
    std::function<void()> onSelection;
    void linesAboutToChange(const ChromList& l) override { note("about", l); }
    void linesChanged(const ChromList& l) override { note("lines", l); }
    void selectionChanged(const ChromList& l) override {
        note("selection", l);
        if (onSelection) onSelection();
    }
    void listDestroyed(const ChromList&) override { told.push_back("destroyed"); }

private:
    void note(const char* what, const ChromList& l) {
        told.push_back(std::string(what) + " " + std::to_string(l.lineCount()) + "/" +
                       std::to_string(l.selectedCount()));
    }
};

ChromListLine lineOf(const std::string& fileName) { return {fileName, {"17.12.2026", "10:00:00", "Гелий"}}; }

TEST(ChromListTest, ObserversHearOfARefillOnceAndOfEverySelectionChange) {
    RecordingObserver observer;  // outlives the list, which tells it that it goes
    ChromList list;
    list.addObserver(observer);

    {
        const ChromList::Update refill(list);
        list.clear("/data/calc");
        for (const char* name : {"1.chr", "2.chr", "3.chr"})
            list.append(lineOf(name), std::string(name) == "2.chr");
        EXPECT_EQ(observer.told, std::vector<std::string>{"about 0/0"}) << "the model resets before the change";
    }
    EXPECT_EQ(observer.told, (std::vector<std::string>{"about 0/0", "lines 3/1", "selection 3/1"}));
    EXPECT_EQ(list.filePath(2), "/data/calc/3.chr");

    // A selection that does not change tells nothing; one that does, tells once.
    observer.told.clear();
    list.setSelected(1, true);
    list.setSelected(7, true);
    EXPECT_TRUE(observer.told.empty());
    list.setSelected(0, true);
    EXPECT_EQ(observer.told, std::vector<std::string>{"selection 3/2"});
    {
        const ChromList::Update rows(list);
        list.setSelected(0, false);
        list.setSelected(1, false);
        list.setSelected(2, true);
    }
    EXPECT_EQ(observer.told, (std::vector<std::string>{"selection 3/2", "selection 3/1"}));

    // A refill that lists nothing still tells the selection, which it emptied.
    observer.told.clear();
    list.clear("/data/gone");
    EXPECT_EQ(observer.told, (std::vector<std::string>{"about 3/1", "lines 0/0", "selection 0/0"}));
    EXPECT_EQ(list.folder(), "/data/gone");
    EXPECT_FALSE(list.isSelected(0));
}

TEST(ChromListTest, LinesTakenFromAnotherListAreTakenAsOneRefill) {
    ChromList scanned;  // filled elsewhere, as by a scan on another thread
    scanned.clear("/data/calc");
    for (const char* name : {"1.chr", "2.chr", "3.chr"})
        scanned.append(lineOf(name), std::string(name) != "2.chr");
    RecordingObserver observer, left;
    ChromList list;
    list.append(lineOf("old.chr"));
    list.addObserver(observer);
    scanned.addObserver(left);

    list.takeLines(scanned);
    EXPECT_EQ(observer.told, (std::vector<std::string>{"about 1/0", "lines 3/2", "selection 3/2"}));
    EXPECT_EQ(list.filePath(2), "/data/calc/3.chr");
    EXPECT_EQ(list.line(1).subItems[2], "Гелий");
    EXPECT_FALSE(list.isSelected(1));
    EXPECT_TRUE(list.isSelected(2));
    // The list it came from is empty, and said so.
    EXPECT_EQ(scanned.lineCount(), 0u);
    EXPECT_EQ(scanned.selectedCount(), 0u);
    EXPECT_EQ(scanned.folder(), "");
    EXPECT_EQ(left.told, (std::vector<std::string>{"about 3/2", "lines 0/0", "selection 0/0"}));
    scanned.removeObserver(left);
    list.removeObserver(observer);
}

TEST(ChromListTest, AnObserverMayLeaveWhileBeingToldAndHearsOfTheListGoing) {
    auto list = std::make_unique<ChromList>();
    RecordingObserver leaving, staying;
    list->addObserver(leaving);
    list->addObserver(staying);
    list->addObserver(staying);  // once is enough
    leaving.onSelection = [&] { list->removeObserver(leaving); };
    list->append(lineOf("a.chr"), true);
    list->append(lineOf("b.chr"));
    EXPECT_EQ(leaving.told, (std::vector<std::string>{"about 0/0", "lines 1/1", "selection 1/1"}));
    EXPECT_EQ(staying.told, (std::vector<std::string>{"about 0/0", "lines 1/1", "selection 1/1", "about 1/1",
                                                      "lines 2/1", "selection 2/1"}));
    list.reset();
    EXPECT_EQ(staying.told.back(), "destroyed");
    EXPECT_NE(leaving.told.back(), "destroyed");
}

}  // namespace
