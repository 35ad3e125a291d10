// The main window's start-up scans made before the window reads its state: the lines each
// thread lists are the lines the window's own scans would list from the same state file.

#include "measurement/core/windows/StartupListScans.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "measurement/core/files/ChromFolderLists.h"
#include "platform/FileHandle.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/FolderTimes.h"
#include "tests/support/TempDir.h"

namespace {

using measurement::ChromFolderLists;
using measurement::SelectionList;
using measurement::StartupListScans;

class StartupListScansTest : public ::testing::Test {
protected:
    void SetUp() override {
        state_.setDefaults();
        const char* const folders[] = {"calc", "mix1", "mix2", "mix3", "accuracy"};
        for (int i = 0; i < 5; ++i) {
            const std::string folder = dir_.file(folders[i]);
            if (i == 3) continue;  // the third mixture's folder is gone
            ASSERT_TRUE(platform::createFolder(folder));
            for (int k = 0; k < i + 2; ++k) {
                testsupport::ChromSpec spec = testsupport::ChromSpec::example();
                spec.sampleText = std::string(folders[i]) + " " + std::to_string(k);
                testsupport::ChromBuilder(spec).write(folder + "/" + std::to_string(k) + ".chr");
            }
            // Unchanged for an hour: the early scans' stamps are believed.
            testsupport::setModifiedFromNow(folder, std::chrono::hours(-1));
        }
        chromtest::storeListFolders(state_, {dir_.file("calc"), dir_.file("mix1"), dir_.file("mix2"), dir_.file("mix3"),
                                             dir_.file("accuracy")});
        state_.setSelCount(SelectionList::Grad2, 2);
        state_.setSelected(SelectionList::Grad2, 0, 3);
        state_.setSelected(SelectionList::Grad2, 1, 1);
    }

    std::string statePath() const { return dir_.file("statedravik.dat"); }
    void writeState() const {
        ASSERT_TRUE(platform::writeWholeFile(statePath(), state_.data(), measurement::StateImage::kSize));
    }

    testsupport::TempDir dir_;
    measurement::StateImage state_;
};

TEST_F(StartupListScansTest, EachListHoldsWhatTheWindowsOwnScanLists) {
    writeState();
    StartupListScans early(statePath());
    const std::array<ChromFolderLists*, 5> scanned = early.finished();

    ChromFolderLists here(state_);
    here.scanStoredFolders();
    for (std::size_t i = 0; i < 5; ++i) {
        const auto which = static_cast<SelectionList>(i);
        ASSERT_NE(scanned[i], nullptr) << "list " << i;
        EXPECT_EQ(chromtest::shownList(*scanned[i], which), chromtest::shownList(here, which)) << "list " << i;
    }
    EXPECT_EQ(here.list(SelectionList::Grad2).line(1).subItems[2], "mix2 1");
    EXPECT_EQ(here.list(SelectionList::Grad2).selectedCount(), 2u);
    EXPECT_EQ(here.Grad3ListedCount(), 0);

    // Taken over by the window's lists, as FormCreate does.
    measurement::StateImage read = state_;
    ChromFolderLists window(read);
    window.takeStoredScans(scanned);
    for (std::size_t i = 0; i < 5; ++i) {
        const auto which = static_cast<SelectionList>(i);
        EXPECT_EQ(chromtest::shownList(window, which), chromtest::shownList(here, which)) << "list " << i;
    }
}

TEST_F(StartupListScansTest, AChromatogramWrittenOrAFolderMadeAfterTheEarlyScansIsListed) {
    writeState();
    StartupListScans early(statePath());
    const std::array<ChromFolderLists*, 5> scanned = early.finished();
    // Before the window reads the state file: the station writes a chromatogram of the
    // measurement, and the third mixture's folder is made with one.
    testsupport::ChromSpec spec = testsupport::ChromSpec::example();
    spec.sampleText = "calc new";
    testsupport::ChromBuilder(spec).write(dir_.file("calc/9.chr"));
    ASSERT_TRUE(platform::createFolder(dir_.file("mix3")));
    spec.sampleText = "mix3 new";
    testsupport::ChromBuilder(spec).write(dir_.file("mix3/0.chr"));

    measurement::StateImage read = state_;
    ChromFolderLists window(read);
    window.takeStoredScans(scanned);
    ASSERT_EQ(window.CalcListedCount(), 3);
    EXPECT_EQ(window.list(SelectionList::Calc).line(2).subItems[2], "calc new");
    ASSERT_EQ(window.Grad3ListedCount(), 1);
    EXPECT_EQ(window.list(SelectionList::Grad3).line(0).subItems[2], "mix3 new");
    // The unchanged folders' lines are the early scans': they moved.
    for (const SelectionList which : {SelectionList::Grad1, SelectionList::Grad2, SelectionList::Accuracy}) {
        EXPECT_EQ(scanned[static_cast<std::size_t>(which)]->list(which).lineCount(), 0u);
        EXPECT_GT(window.list(which).lineCount(), 0u);
    }
}

TEST_F(StartupListScansTest, WithoutAStateFileNothingIsScannedNorCreated) {
    StartupListScans early(statePath());
    for (ChromFolderLists* lists : early.finished())
        EXPECT_EQ(lists, nullptr);
    EXPECT_FALSE(std::filesystem::exists(statePath()));
}

}  // namespace
