/*
 * Tests TChromLogMaker, the journal writer. It covers how edition modes choose the folder and
 * extension, how day-file paths are built from device and date, the exact text and encoding of
 * written lines, the locale's separator, the write handlers and failures. The fixture puts the
 * writer in edition mode under a temporary program folder and creates only the Journals_Dravik
 * root. The clock is fixed at noon on 5 March 2021. Lines are checked decoded through
 * readJournalLines, or as raw bytes against EncodeLogStr output.
 */
#include "base/Cp1251.h"
#include "journal/LogLineCodec.h"
#include "journal/LogReading.h"
#include "journal/TChromLogMaker.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>

using namespace journal;
using testsupport::dayCountOf;
using testsupport::readJournalLines;

namespace {

class JournalWriter : public ::testing::Test {
protected:
    // The writer creates the Journal<device> folder itself, but the root must already exist; the
    // last test shows it is not created.
    JournalWriter() : env(dayCountOf(2021, 3, 5, 12)) {
        log.setEditionMode(true);
        log.setProgramFolder(dir.path());
        platform::createFolder(dir.file("Journals_Dravik"));
    }

    // Only these fields are set; the others keep TChromEvent's defaults, which the expected lines
    // show as Value 0.
    TChromEvent event(int code, const std::string& text, double when, int device = 1) const {
        TChromEvent e;
        e.DateTime = when;
        e.InUse = 1;
        e.Code = code;
        e.Device = device;
        e.Text = text;
        return e;
    }

    // An empty name gives the device folder itself, which the failure test uses.
    std::string dayFile(int device, const char* name) const {
        return dir.path() + "Journals_Dravik/Journal" + std::to_string(device) + "/" + name;
    }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env;
    TChromLogMaker log;
};

}  // namespace

TEST_F(JournalWriter, DefaultsAndEditionModes) {
    TChromLogMaker fresh;
    EXPECT_TRUE(fresh.Enabled());
    EXPECT_EQ(fresh.DayKeep(), 30);
    EXPECT_FALSE(fresh.EditionMode());
    EXPECT_EQ(fresh.GetReportDir(), "Journals");
    EXPECT_EQ(fresh.GetExtension(), ".d_log");

    fresh.setEditionModeOf(3, true);
    EXPECT_EQ(fresh.GetExtension(), ".g_log");
    fresh.setEditionMode(true);  // setting one clears the others
    EXPECT_FALSE(fresh.editionModeOf(3));
    EXPECT_EQ(fresh.GetReportDir(), "Journals_Dravik");
    EXPECT_EQ(fresh.GetReportPath(), "Journals_Dravik/Journal");
    fresh.setEditionModeOf(3, false);  // clearing another leaves this one
    EXPECT_TRUE(fresh.EditionMode());
    fresh.setEditionMode(false);
    EXPECT_EQ(fresh.GetReportDir(), "Journals");
}

TEST_F(JournalWriter, FileNames) {
    // 23:59 on 5 March still names the 5 March file, with day and month unpadded. In the third
    // call, true with a folder puts the file directly in that folder, with no Journal<n>
    // subfolder.
    EXPECT_EQ(log.GetCurrentFileName(1, dayCountOf(2021, 3, 5, 23, 59), false, ""), dayFile(1, "5-3-2021.g_log"));
    EXPECT_EQ(log.GetCurrentFileName(2, dayCountOf(2021, 12, 31), false, ""), dayFile(2, "31-12-2021.g_log"));
    EXPECT_EQ(log.GetCurrentFileName(1, dayCountOf(2021, 10, 1), true, "/data/j"), "/data/j/1-10-2021.g_log");
}

TEST_F(JournalWriter, GoldenLinesAndOrder) {
    const double day = dayCountOf(2021, 3, 5);
    // Only the fraction of the day is stored: noon is written 0.5. Five seconds is written
    // 5.787037E-5 and exact midnight 0.
    EXPECT_TRUE(log.SetNewEvent(event(1, "Ручной запуск программы", day + 0.5)));
    EXPECT_TRUE(log.SetNewEvent(event(5, "Печать отчета", day + 5.0 / 86400)));
    EXPECT_TRUE(log.SetNewEvent(event(7, "", day)));
    TChromEvent uncoded = event(4, "x", day + 0.25);
    uncoded.Uncoded = true;
    uncoded.Value = 2.5;
    // An uncoded event is written with code 16777215 and its own Value, 2.5.
    EXPECT_TRUE(log.SetNewEvent(uncoded));
    // TAB, CR and LF each become a blank, so "a\tb\r\nc" is written "a b  c".
    EXPECT_TRUE(log.SetNewEvent(event(6, "a\tb\r\nc", day + 0.75)));  // one event stays one line

    bool wellFormed = false;
    EXPECT_EQ(readJournalLines(dayFile(1, "5-3-2021.g_log"), &wellFormed),
              (std::vector<std::string>{
                  "0.5\t0\t1\t1\tРучной запуск программы\t",
                  "5.787037E-5\t0\t1\t5\tПечать отчета\t",
                  "0\t0\t1\t7\t\t",
                  "0.25\t2.5\t1\t16777215\tx\t",
                  "0.75\t0\t1\t6\ta b  c\t",
              }));
    EXPECT_TRUE(wellFormed);
    EXPECT_EQ(log.currentEvent().Code, 6);
}

TEST_F(JournalWriter, FileHoldsEncodedWindows1251) {
    EXPECT_TRUE(log.SetNewEvent(event(5, "Печать отчета", dayCountOf(2021, 3, 5, 12))));
    std::vector<std::uint8_t> bytes;
    ASSERT_TRUE(platform::readWholeFile(dayFile(1, "5-3-2021.g_log"), bytes, 1000));
    std::string expected = base::toCp1251("0.5\t0\t1\t5\tПечать отчета\t");
    EncodeLogStr(expected);
    // The file holds the encoded CP1251 line followed by CR LF, while GetLogString gives the same
    // line without the line end.
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), expected + "\r\n");
    EXPECT_EQ(log.GetLogString(), expected);
}

TEST_F(JournalWriter, CommaSeparatorFromLocale) {
    // The separator is taken from the locale when each line is written, so both lines use a comma.
    env.setDecimalSeparator(',');
    const double day = dayCountOf(2021, 3, 5);
    log.SetNewEvent(event(1, "a", day + 0.5));
    log.SetNewEvent(event(1, "b", day + 5.0 / 86400));
    EXPECT_EQ(readJournalLines(dayFile(1, "5-3-2021.g_log")),
              (std::vector<std::string>{"0,5\t0\t1\t1\ta\t", "5,787037E-5\t0\t1\t1\tb\t"}));
}

TEST_F(JournalWriter, ReadBackGivesTheEvent) {
    // 18:00 is three quarters of the day, so the decoded time is 0.75.
    log.SetNewEvent(event(10, "Выполнено измерение, файлы: 1.chr", dayCountOf(2021, 3, 5, 18)));
    std::string line = log.GetLogString();
    const TChromEvent e = GetDecodedEvent(line);
    EXPECT_DOUBLE_EQ(e.DateTime, 0.75);
    EXPECT_EQ(e.Value, 0);
    EXPECT_EQ(e.InUse, 1);
    EXPECT_EQ(e.Code, 10);
    EXPECT_EQ(e.Text, "Выполнено измерение, файлы: 1.chr");
}

TEST_F(JournalWriter, DayOfWritingNamesTheFileAndDeviceTheFolder) {
    // Stamped a moment before midnight, written after it: next day's file, time near 1.
    env.setNow(dayCountOf(2021, 3, 6, 0, 0, 1));
    // The file is named by the clock at writing time, 6 March. The time field comes from the
    // event: 23:59:59 is 86399/86400, written 0.9999884. Only device 2's folder is made.
    log.SetNewEvent(event(2, "late", dayCountOf(2021, 3, 5, 23, 59, 59), 2));
    EXPECT_FALSE(platform::fileExists(dayFile(2, "5-3-2021.g_log")));
    EXPECT_EQ(readJournalLines(dayFile(2, "6-3-2021.g_log")), (std::vector<std::string>{"0.9999884\t0\t1\t2\tlate\t"}));
    EXPECT_FALSE(platform::folderExists(dir.path() + "Journals_Dravik/Journal1"));
}

TEST_F(JournalWriter, HandlersAndFailures) {
    int before = 0, after = 0;
    // Each handler gets the writer itself and fires once for each event that is written.
    log.BeforeWriteFile = [&](TChromLogMaker& sender) {
        EXPECT_EQ(&sender, &log);
        ++before;
    };
    log.AfterWriteFile = [&](TChromLogMaker&) { ++after; };

    EXPECT_TRUE(log.SetNewEvent(event(1, "a", 0.5)));
    EXPECT_EQ(log.errorString(), "");
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);

    log.SetEnabled(false);  // disabled: nothing written, no handler
    EXPECT_FALSE(log.SetNewEvent(event(1, "b", 0.5)));
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    log.SetEnabled(true);

    // The day file is a folder: the line is lost, the after-handler still fires.
    ASSERT_TRUE(platform::createFolder(dayFile(3, "")));
    ASSERT_TRUE(platform::createFolder(dayFile(3, "5-3-2021.g_log")));
    EXPECT_FALSE(log.SetNewEvent(event(1, "c", 0.5, 3)));
    EXPECT_EQ(log.errorString(), "Ошибка записи в файл журнала " + dayFile(3, "5-3-2021.g_log"));
    EXPECT_EQ(after, 2);
    EXPECT_EQ(readJournalLines(dayFile(1, "5-3-2021.g_log")).size(), 1u);
}

TEST_F(JournalWriter, MissingRootIsNotCreated) {
    // Without a Journals_Dravik root, SetNewEvent fails and does not create one.
    log.setProgramFolder(dir.path() + "elsewhere");
    platform::createFolder(dir.path() + "elsewhere");
    EXPECT_FALSE(log.SetNewEvent(event(1, "a", 0.5)));
    EXPECT_FALSE(platform::folderExists(dir.path() + "elsewhere/Journals_Dravik"));
}
