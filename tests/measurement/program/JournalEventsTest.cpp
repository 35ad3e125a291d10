/*
 * Checks that events posted through PostJournalEvent end up as tab-separated lines in a daily file
 * for each instrument, and that the text builders produce the expected sentences. The fixture
 * fixes the clock and locale, points the log module at a temp program folder, creates the journal
 * root and installs the module together with an event pool. Its destructor uninstalls both before
 * these members are destroyed. The pool tests check that every slot is free again after failed,
 * throwing or re-entrant writes.
 */
#include "measurement/core/program/JournalEventTexts.h"
#include "measurement/core/program/JournalEvents.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace measurement;
using testsupport::dayCountOf;
using testsupport::readJournalLines;

namespace {

class JournalEvents : public ::testing::Test {
protected:
    // The fixed clock chooses the day file that lines() reads, so changing one means changing the
    // other.
    JournalEvents() : env(dayCountOf(2021, 7, 1, 12)) {
        module.ChromLog.setProgramFolder(dir.path());
        platform::createFolder(dir.file("Journals_Dravik"));
        // installJournal takes raw pointers to members of this fixture, which is why the
        // destructor must clear them before the members go away.
        installJournal(&module, pool.get());
    }
    ~JournalEvents() override { installJournal(nullptr, nullptr); }

    // device is the folder number. PostJournalEvent takes a zero-based index, so index 0 writes
    // into Journal1 and index 2 into Journal3.
    std::vector<std::string> lines(int device = 1) const {
        return readJournalLines(dir.path() + "Journals_Dravik/Journal" + std::to_string(device) + "/1-7-2021.g_log");
    }
    // Fails if any slot's InUse flag is still set, for example by a write path that never released
    // its slot.
    bool poolIsFree() const {
        for (const auto& slot : *pool)
            if (slot.InUse != 0) return false;
        return true;
    }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env;
    TDataModuleLog module;
    std::unique_ptr<TEventPool> pool = std::make_unique<TEventPool>();
};

}  // namespace

// Each code is posted once, in table order. Every golden line has the same first three fields,
// then the event code, then the text and a trailing tab. A code does not fix its text: code 4 and
// code 9 each appear with two texts.
TEST_F(JournalEvents, GoldenLineOfEveryCode) {
    const struct {
        int code;
        std::string text;
        const char* line;
    } cases[] = {
        {kEventManualStart, manualStartEventText(),
         "0.5\t0\t1\t1\tРучной запуск программы, версия 1.2.0.3, сборка 01.07.2021г\t"},
        {kEventAutomaticRun,
         automaticRunEventText(false, false, "/data/Chrom1/a.chr", "/data/Chrom1/b.chr", AutoOutcome::Positive, ""),
         "0.5\t0\t1\t2\tВыполнен расчет по МВИ №1-08, файлы: a.chr, b.chr. Результат контроля результатов измерений - "
         "положительный.\t"},
        {kEventFolderChosen, folderChosenEventText(true, ControlKind::Accuracy, "/data/Chroms"),
         "0.5\t0\t1\t3\tВыбрана папка c хроматограммами для всех расчетов - /data/Chroms\t"},
        {kEventSettingsChanged, std::string(kTextSettingsWriteError), "0.5\t0\t1\t4\tОшибка записи файла настроек\t"},
        {kEventSettingsChanged, std::string(kTextSettingsChanged), "0.5\t0\t1\t4\tИзменены настройки программы\t"},
        {kEventPrint, std::string(kTextPrint), "0.5\t0\t1\t5\tПечать отчета\t"},
        {kEventReportSaved, "/home/lab/Reports_Dravik/Report1/отчет 1.pdf",
         "0.5\t0\t1\t6\t/home/lab/Reports_Dravik/Report1/отчет 1.pdf\t"},
        {kEventExit, std::string(kTextExit), "0.5\t0\t1\t7\tВыход из программы.\t"},
        {kEventChromReadError, chromReadErrorEventText(true, false, "/data/x/5.chr3"),
         "0.5\t0\t1\t8\tРасчет после анализа. Ошибка чтения файла хроматограммы 5.chr3\t"},
        {kEventReferenceData, std::string(kTextSynonymsChanged), "0.5\t0\t1\t9\tИзменен набор синонимов\t"},
        {kEventReferenceData, std::string(kTextConcentrationChanged),
         "0.5\t0\t1\t9\tИзменена концентрация градуировочной или контрольной смеси\t"},
        {kEventCalculate, calculateEventText(ControlKind::Measurement, {"1.chr", "2.chr"}),
         "0.5\t0\t1\t10\tВыполнено измерение, файлы: 1.chr, 2.chr\t"},
        {kEventOldSettings, std::string(kTextOldSettings),
         "0.5\t0\t1\t11\tИзменилась структура настроек программы, настройки программы заданы по умолчанию\t"},
    };
    std::vector<std::string> expected;
    for (const auto& c : cases) {
        // Index 0 writes into Journal1, which lines() reads by default.
        PostJournalEvent(0, c.code, c.text);
        expected.push_back(c.line);
    }
    EXPECT_EQ(lines(), expected);
    // After every write has returned, no slot may stay held.
    EXPECT_TRUE(poolIsFree());
}

// afterAnalysis adds the first sentence. additional adds its own sentence only when afterAnalysis
// is also set. Every builder that takes both flags puts the same prefix in front of its sentence.
TEST(JournalEventTexts, AutomaticPrefixes) {
    const struct {
        bool afterAnalysis, additional;
        const char* prefix;
    } prefixes[] = {
        {.afterAnalysis = false, .additional = false, .prefix = ""},
        {.afterAnalysis = false, .additional = true, .prefix = ""},  // "/A" counts only together with "/R"
        {.afterAnalysis = true, .additional = false, .prefix = "Расчет после анализа. "},
        {.afterAnalysis = true, .additional = true, .prefix = "Расчет после анализа. Добавочный анализ. "},
    };
    for (const auto& p : prefixes) {
        const std::string prefix = p.prefix;
        EXPECT_EQ(automaticPrefix(p.afterAnalysis, p.additional), prefix);
        // Only the last path part, "12.chr3", is kept, even from a path written with backslashes.
        EXPECT_EQ(chromReadErrorEventText(p.afterAnalysis, p.additional, "C:\\Chroms\\Chrom1\\12.chr3"),
                  prefix + "Ошибка чтения файла хроматограммы 12.chr3");
        // Only the file names are kept from both paths. The last argument does not appear for a
        // Negative outcome.
        EXPECT_EQ(automaticRunEventText(p.afterAnalysis, p.additional, "/d/3.chr", "/d/2.chr", AutoOutcome::Negative,
                                        "unused"),
                  prefix +
                      "Выполнен расчет по МВИ №1-08, файлы: 3.chr, 2.chr. Результат контроля результатов "
                      "измерений - отрицательный.");
        EXPECT_EQ(automaticTooFewEventText(p.afterAnalysis, p.additional, "/d/3.chr"),
                  prefix +
                      "Расчет по МВИ № 1-08, файл: 3.chr. Для расчета нет требуемого количества файлов "
                      "хроматограмм");
    }
    // For Failed, the message takes the place of the outcome sentence, and an empty second path
    // still leaves its ", " separator behind.
    EXPECT_EQ(automaticRunEventText(false, false, "/d/3.chr", "", AutoOutcome::Failed, "Не найден метод"),
              "Выполнен расчет по МВИ №1-08, файлы: 3.chr, . Не найден метод");
}

// The page chooses the sentence only when common is false. When common is true, the page is
// ignored.
TEST(JournalEventTexts, FolderPurposes) {
    const struct {
        bool common;
        CalculationKind page;
        const char* text;
    } cases[] = {
        {false, ControlKind::Measurement, "Выбрана папка c хроматограммами для выполнения измерений - D"},
        {false, ControlKind::Calibration, "Выбрана папка c хроматограммами для выполнения градуировки - D"},
        {false, ControlKind::Accuracy, "Выбрана папка c хроматограммами для контроля точности измерений - D"},
        {true, ControlKind::Calibration, "Выбрана папка c хроматограммами для всех расчетов - D"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(folderChosenEventText(c.common, c.page, "D"), c.text);
}

TEST(JournalEventTexts, CalculateLists) {
    std::vector<std::string> eleven;
    for (int i = 1; i <= 11; ++i)
        eleven.push_back(std::to_string(i) + ".chr");
    const std::vector<std::string> none;
    // With no files, the heading ends at its colon with no trailing space.
    EXPECT_EQ(calculateEventText(ControlKind::Measurement, none), "Выполнено измерение, файлы:");
    // Only the first ten names are listed, so 11.chr is dropped.
    EXPECT_EQ(calculateEventText(ControlKind::Measurement, eleven),
              "Выполнено измерение, файлы: 1.chr, 2.chr, 3.chr, 4.chr, 5.chr, 6.chr, 7.chr, 8.chr, 9.chr, 10.chr");
    EXPECT_EQ(calculateEventText(ControlKind::Accuracy, {"a.chr", "b.chr", "c.chr"}),
              "Выполнен контроль точности измерений a.chr, b.chr, c.chr");
    // Even when the first list is empty, a later list still starts with ", ".
    EXPECT_EQ(calculateEventText(ControlKind::Calibration, none, {"m2.chr"}), "Выполнена градуировка, файлы:, m2.chr");
    EXPECT_EQ(calculateEventText(ControlKind::Calibration, {"a.chr", "b.chr"}, {"c.chr"}, {"d.chr"}),
              "Выполнена градуировка, файлы: a.chr, b.chr, c.chr, d.chr");
    const std::string tenEach = calculateEventText(ControlKind::Calibration, eleven, eleven, eleven);
    // Each of the three lists is cut to ten names. That gives 30 names with 29 separators between
    // them, plus the heading's own comma.
    EXPECT_EQ(std::count(tenEach.begin(), tenEach.end(), ','), 1 + 29);  // the heading's comma and 29 separators
    EXPECT_EQ(tenEach.find("11.chr"), std::string::npos);
    // Only calibration has three lists.
    EXPECT_EQ(calculateEventText(ControlKind::Measurement, {"a.chr"}, {"b.chr"}), "Выполнено измерение, файлы: a.chr");
}

TEST_F(JournalEvents, ManualStartAndExitWriteTwoLines) {
    // A manual start (false) posts the start line by itself, so only the exit has to be posted to
    // get two lines.
    StartJournal(module, *pool, {dir.path(), 0, false, 65596});
    // 65596 is 65536 + 60, so its low 16 bits give 60.
    EXPECT_EQ(module.ChromLog.DayKeep(), 60);  // low 16 bits of the setting
    EXPECT_TRUE(module.ChromLog.EditionMode());
    PostJournalEvent(0, kEventExit, std::string(kTextExit));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{"0.5\t0\t1\t1\tРучной запуск программы, версия 1.2.0.3, сборка 01.07.2021г\t",
                                        "0.5\t0\t1\t7\tВыход из программы.\t"}));
}

// An automatic start (third field true) posts no start line but still removes an older journal
// file of its instrument.
TEST_F(JournalEvents, AutomaticStartPostsNothingButCleansUp) {
    const std::string old = dir.path() + "Journals_Dravik/Journal3/1-7-2020.g_log";
    platform::createFolder(dir.path() + "Journals_Dravik/Journal3");
    // Writes a file of one byte, "x", so the removal is visible.
    ASSERT_TRUE(platform::writeWholeFile(old, "x", 1));
    StartJournal(module, *pool, {dir.path(), 2, true, 60});
    EXPECT_FALSE(platform::fileExists(old));
    EXPECT_TRUE(lines(3).empty());
    // An instrument index of 2 writes into Journal3.
    PostJournalEvent(2, kEventChromReadError, chromReadErrorEventText(false, false, "/x/1.chr"));
    EXPECT_EQ(lines(3), (std::vector<std::string>{"0.5\t0\t1\t8\tОшибка чтения файла хроматограммы 1.chr\t"}));
}

TEST_F(JournalEvents, FailedWritesReleaseTheirSlots) {
    // With no journal root every write fails; far more failures than slots must not
    // silence the journal once it can write again.
    module.ChromLog.setProgramFolder(dir.path() + "missing");
    // Three times the pool size: if each failure leaked a slot, the pool would run out long before
    // the loop ends.
    for (int i = 0; i < 3 * static_cast<int>(kEventPoolSize); ++i)
        PostJournalEvent(0, kEventPrint, "lost");
    EXPECT_TRUE(poolIsFree());
    // With the folder restored, the next post has to find a free slot and write, proving no
    // failure kept one.
    module.ChromLog.setProgramFolder(dir.path());
    PostJournalEvent(0, kEventPrint, std::string(kTextPrint));
    EXPECT_EQ(lines(), (std::vector<std::string>{"0.5\t0\t1\t5\tПечать отчета\t"}));
}

TEST_F(JournalEvents, ThrowingWriteReleasesItsSlot) {
    // The hook runs before each write and throws. The exception reaches the caller, and the slot
    // still has to be released.
    module.ChromLog.BeforeWriteFile = [](journal::TChromLogMaker&) { throw std::runtime_error("disk gone"); };
    for (int i = 0; i < 60; ++i)
        EXPECT_THROW(PostJournalEvent(0, kEventPrint, "x"), std::runtime_error);
    EXPECT_TRUE(poolIsFree());
    module.ChromLog.BeforeWriteFile = nullptr;
    PostJournalEvent(0, kEventPrint, std::string(kTextPrint));
    EXPECT_EQ(lines().size(), 1u);
}

TEST_F(JournalEvents, FullPoolDropsTheEvent) {
    // A write handler that posts again re-enters the pool while its slot is held: the
    // fifty-first nested posting finds no slot and is dropped.
    int depth = 0;
    // Each hook call posts again while the write that called it still holds its slot, so every
    // level of nesting holds one more slot.
    module.ChromLog.BeforeWriteFile = [&](journal::TChromLogMaker&) {
        ++depth;
        PostJournalEvent(0, kEventPrint, "nested " + std::to_string(depth));
    };
    PostJournalEvent(0, kEventPrint, "outer");
    // With N slots, the outer post and N-1 nested posts each take a slot and run the hook, so
    // depth reaches N and N lines are written. The post made by the N-th hook call finds no slot
    // and is dropped without running the hook.
    EXPECT_EQ(depth, static_cast<int>(kEventPoolSize));
    EXPECT_EQ(lines().size(), kEventPoolSize);
    EXPECT_TRUE(poolIsFree());
}

// Without an installed module, DataModuleLog returns null and posting does nothing.
TEST(JournalEventsNotInstalled, PostingDoesNothing) {
    installJournal(nullptr, nullptr);
    EXPECT_EQ(DataModuleLog(), nullptr);
    PostJournalEvent(0, kEventPrint, "nowhere");  // must not crash
}
