/*
 * Checks DeleteOldLogs against a clock fixed by FixedClockAndLocale. It covers which dated journal
 * files in the device folders are deleted for a given number of days kept, and that undated,
 * foreign and misplaced files are left alone. Edition mode works on the Journals_Dravik root and
 * .g_log files, and plain mode on Journals and .d_log files.
 */
#include "journal/TChromLogMaker.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace journal;
using testsupport::dayCountOf;

namespace {

class Retention : public ::testing::Test {
protected:
    // dir is declared before env and log, so it already exists when the constructor body asks for
    // its path; the clock starts at 1 February 2021.
    Retention() : env(dayCountOf(2021, 2, 1)) {
        log.setEditionMode(true);
        log.setProgramFolder(dir.path());
        platform::createFolder(root());
    }

    std::string root() const { return dir.path() + "Journals_Dravik/"; }

    void put(const std::string& relative) {
        const std::string path = root() + relative;
        // Creates the parent folder, cut at the last slash, before writing a one-byte file.
        platform::createFolder(path.substr(0, path.rfind('/')));
        ASSERT_TRUE(platform::writeWholeFile(path, "x", 1)) << path;
    }
    bool has(const std::string& relative) const { return platform::fileExists(root() + relative); }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env;
    TChromLogMaker log;
};

}  // namespace

TEST_F(Retention, BoundaryDay) {
    // Kept 30 days: the file of 1 January lives through 31 January and goes on 1 February.
    const struct {
        double now;
        bool survives;
    } cases[] = {
        {dayCountOf(2021, 1, 31, 23, 59, 59), true},
        {dayCountOf(2021, 2, 1), false},
    };
    for (const auto& c : cases) {
        // The files are recreated in each round because the second case deletes the older one.
        put("Journal1/1-1-2021.g_log");
        put("Journal1/2-1-2021.g_log");
        env.setNow(c.now);
        log.SetDayKeep(30);
        log.DeleteOldLogs();
        EXPECT_EQ(has("Journal1/1-1-2021.g_log"), c.survives);
        EXPECT_TRUE(has("Journal1/2-1-2021.g_log"));
    }
    // journalRoot has no trailing slash, unlike root() here.
    EXPECT_EQ(log.journalRoot(), dir.path() + "Journals_Dravik");
}

TEST_F(Retention, DayKeepZeroKeepsOnlyToday) {
    env.setNow(dayCountOf(2021, 2, 1, 23, 59, 59));
    put("Journal1/1-2-2021.g_log");
    put("Journal1/31-1-2021.g_log");
    put("Journal2/31-1-2021.g_log");
    put("Journal8/2-2-2021.g_log");
    log.SetDayKeep(0);
    log.DeleteOldLogs();
    EXPECT_TRUE(has("Journal1/1-2-2021.g_log"));
    EXPECT_FALSE(has("Journal1/31-1-2021.g_log"));
    EXPECT_FALSE(has("Journal2/31-1-2021.g_log"));
    EXPECT_TRUE(has("Journal8/2-2-2021.g_log"));  // less than a whole day ahead counts as 0 days
}

TEST_F(Retention, OnlyJournalFilesOfDeviceFoldersAreLookedAt) {
    for (const char* f :
         {"Journal1/1-1-2000.g_log", "Journal1/a-b-c.g_log", "Journal1/notes.g_log", "Journal1/1-1-2000.d_log",
          "Journal1/1-1-2000.txt", "Journal1/1-1-2000.g_log.bak", "Journal9/1-1-2000.g_log", "Journal0/1-1-2000.g_log",
          "Other/1-1-2000.g_log", "1-1-2000.g_log"})
        put(f);
    // A folder that carries a journal file's name must not be removed as if it were a file.
    ASSERT_TRUE(platform::createFolder(root() + "Journal1/2-2-2000.g_log"));
    log.DeleteOldLogs();
    EXPECT_FALSE(has("Journal1/1-1-2000.g_log"));
    EXPECT_FALSE(has("Journal1/a-b-c.g_log"));  // no valid date: day 0, long gone
    EXPECT_TRUE(has("Journal1/notes.g_log"));   // no date at all: counts as today's
    // Journal0, Journal9, Other and the root itself lie outside the folders scanned, and other
    // extensions and the .bak suffix fail the name match.
    for (const char* f :
         {"Journal1/1-1-2000.d_log", "Journal1/1-1-2000.txt", "Journal1/1-1-2000.g_log.bak", "Journal9/1-1-2000.g_log",
          "Journal0/1-1-2000.g_log", "Other/1-1-2000.g_log", "1-1-2000.g_log"})
        EXPECT_TRUE(has(f)) << f;
    EXPECT_TRUE(platform::folderExists(root() + "Journal1/2-2-2000.g_log"));
}

TEST_F(Retention, PlainModeCleansItsOwnRootAndExtension) {
    put("Journal1/1-1-2000.g_log");
    const std::string plain = dir.path() + "Journals/Journal1/";
    platform::createFolder(dir.path() + "Journals");
    platform::createFolder(plain);
    ASSERT_TRUE(platform::writeWholeFile(plain + "1-1-2000.d_log", "x", 1));
    ASSERT_TRUE(platform::writeWholeFile(plain + "1-1-2000.g_log", "x", 1));
    // Plain mode removes the .d_log file under Journals but leaves both that folder's .g_log file
    // and the edition-mode file.
    log.setEditionMode(false);
    log.DeleteOldLogs();
    EXPECT_FALSE(platform::fileExists(plain + "1-1-2000.d_log"));
    EXPECT_TRUE(platform::fileExists(plain + "1-1-2000.g_log"));
    EXPECT_TRUE(has("Journal1/1-1-2000.g_log"));
}

TEST_F(Retention, MissingRootIsSkipped) {
    log.setProgramFolder(dir.path() + "nowhere");
    log.DeleteOldLogs();
    // journalRoot is formed from the program folder even when that folder does not exist, and
    // DeleteOldLogs does not create it.
    EXPECT_EQ(log.journalRoot(), dir.path() + "nowhere/Journals_Dravik");
    EXPECT_FALSE(platform::folderExists(log.journalRoot()));
}
