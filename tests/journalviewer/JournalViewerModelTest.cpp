// What the viewer shows at start and after a refresh: the newest day, or the day the operator
// chose while it still exists, followed.

#include "journalviewer/JournalViewerModel.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

using namespace journalviewer;
using testsupport::dayCountOf;

namespace {

class ViewerModel : public ::testing::Test {
protected:
    ViewerModel() : env(dayCountOf(2021, 3, 10, 12)) {}

    void post(int year, int month, int day, int code, const std::string& text) {
        ASSERT_TRUE(testsupport::writeJournalEvent(env, dir.path(), 2, dayCountOf(year, month, day, 10), code, text));
    }

    // The chosen day read to its end, as the window's steps read it.
    static void load(JournalViewerModel& m) {
        while (m.loadStep()) {
        }
    }

    static std::string text(const JournalViewerModel& m, std::size_t row) { return m.lines().row(row).text; }

    std::string chosenName(const JournalViewerModel& m) const {
        return m.chosenDay() < 0 ? "" : m.days()[static_cast<std::size_t>(m.chosenDay())].fileName;
    }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env;
};

}  // namespace

TEST_F(ViewerModel, NoJournalMeansNoDaysAndNoError) {
    JournalViewerModel m(dir.path(), 1);
    m.Refresh();
    EXPECT_EQ(m.title(), "Журнал VentrixDravik - прибор 2");
    EXPECT_EQ(m.folder(), dir.path() + "Journals_Dravik/Journal2/");
    EXPECT_TRUE(m.days().empty());
    EXPECT_EQ(m.chosenDay(), -1);
    EXPECT_FALSE(m.loading());
    EXPECT_EQ(m.lines().size(), 0u);
    EXPECT_EQ(m.statusText(), "Файлов журнала нет: " + m.folder());
}

TEST_F(ViewerModel, StartsOnTheNewestDayAndKeepsTheChosenOneOnRefresh) {
    post(2021, 3, 9, 1, "Ручной запуск программы");
    post(2021, 3, 10, 1, "Ручной запуск программы");
    post(2021, 3, 10, 5, "Печать отчета");
    post(2021, 3, 9, 7, "Выход из программы.");

    JournalViewerModel m(dir.path(), 1);
    EXPECT_TRUE(m.Refresh());
    ASSERT_EQ(m.days().size(), 2u);
    EXPECT_EQ(chosenName(m), "10-3-2021.g_log");
    EXPECT_TRUE(m.loading());
    EXPECT_EQ(m.statusText(), "Записей: 0");
    load(m);
    ASSERT_EQ(m.lines().size(), 2u);
    EXPECT_EQ(text(m, 1), "Печать отчета");
    EXPECT_EQ(m.statusText(), "Записей: 2");

    m.chooseDay(1);
    load(m);
    EXPECT_EQ(chosenName(m), "9-3-2021.g_log");
    ASSERT_EQ(m.lines().size(), 2u);
    EXPECT_EQ(text(m, 1), "Выход из программы.");
    EXPECT_FALSE(m.Refresh());  // nothing new
    EXPECT_FALSE(m.loading());

    // A new day and a new line on the chosen one: the list grows, the choice stays, the line is
    // read on from where the reading stopped.
    const std::uint64_t generation = m.lines().generation();
    post(2021, 3, 11, 1, "Ручной запуск программы");
    post(2021, 3, 9, 10, "Выполнено измерение, файлы: 1.chr");
    EXPECT_TRUE(m.Refresh());
    ASSERT_EQ(m.days().size(), 3u);
    EXPECT_EQ(m.chosenDay(), 2);
    EXPECT_EQ(chosenName(m), "9-3-2021.g_log");
    load(m);
    ASSERT_EQ(m.lines().size(), 3u);
    EXPECT_EQ(m.lines().generation(), generation);
    EXPECT_EQ(text(m, 2), "Выполнено измерение, файлы: 1.chr");
    EXPECT_EQ(m.statusText(), "Записей: 3");

    // The chosen day is gone (the clean-up deleted it): the newest is shown.
    ASSERT_EQ(::unlink((m.folder() + "9-3-2021.g_log").c_str()), 0);
    EXPECT_TRUE(m.Refresh());
    load(m);
    EXPECT_EQ(m.days().size(), 2u);
    EXPECT_EQ(chosenName(m), "11-3-2021.g_log");
    EXPECT_EQ(m.lines().size(), 1u);

    for (const int outside : {-1, 2, 100}) {
        m.chooseDay(outside);
        EXPECT_EQ(m.chosenDay(), -1);
        EXPECT_FALSE(m.loading());
        EXPECT_EQ(m.lines().size(), 0u);
        EXPECT_EQ(m.statusText(), "");
    }
}

TEST_F(ViewerModel, AnUnreadableDayShowsWhyInTheStatus) {
    post(2021, 3, 10, 1, "Ручной запуск программы");
    JournalViewerModel m(dir.path(), 1);
    m.Refresh();
    ASSERT_EQ(::unlink((m.folder() + "10-3-2021.g_log").c_str()), 0);
    m.chooseDay(0);  // listed before it went away
    load(m);
    EXPECT_EQ(m.chosenDay(), 0);
    EXPECT_EQ(m.lines().size(), 0u);
    EXPECT_EQ(m.statusText(), "Не удалось прочитать файл журнала " + m.folder() + "10-3-2021.g_log");
}
