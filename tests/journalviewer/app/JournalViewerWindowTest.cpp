// The viewer's window offscreen on a journal written by the journal writer: its title, the days
// newest first, the chosen day's events decoded, and F5.

#include "journalviewer/app/JournalViewerWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

using namespace journalviewer;
using testsupport::dayCountOf;

namespace {

class ViewerWindow : public ::testing::Test {
protected:
    ViewerWindow() : env(dayCountOf(2021, 3, 10, 12)) {}

    // Instrument index 2 writes into Journal3.
    void post(int year, int month, int day, int hour, int minute, int code, const std::string& text) {
        const double when = dayCountOf(year, month, day, hour, minute) + 0.5 / 86400;
        ASSERT_TRUE(testsupport::writeJournalEvent(env, dir.path(), 3, when, code, text));
    }

    static QListWidget* days(const QWidget& w) { return w.findChild<QListWidget*>("ListDays"); }
    static QTableWidget* table(const QWidget& w) { return w.findChild<QTableWidget*>("TableEvents"); }
    static QString status(const QWidget& w) { return w.findChild<QLabel*>("StatusText")->text(); }

    static QStringList dayCaptions(const QWidget& w) {
        QStringList out;
        for (int i = 0; i < days(w)->count(); ++i)
            out << days(w)->item(i)->text();
        return out;
    }

    // Each row as "date|time|code|text".
    static QStringList tableRows(const QWidget& w) {
        QStringList out;
        const QTableWidget* t = table(w);
        for (int r = 0; r < t->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < t->columnCount(); ++c)
                cells << (t->item(r, c) ? t->item(r, c)->text() : QString("<none>"));
            out << cells.join('|');
        }
        return out;
    }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env;
};

}  // namespace

TEST_F(ViewerWindow, ShowsTheNewestDayDecodedUnderRussianCaptions) {
    post(2021, 3, 9, 8, 0, 1, "Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г");
    post(2021, 3, 10, 8, 30, 1, "Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г");
    post(2021, 3, 10, 9, 45, 10, "Выполнен контроль точности измерений 7.chr, 8.chr, 9.chr");
    post(2020, 12, 1, 17, 5, 7, "Выход из программы.");

    JournalViewerWindow w(dir.path(), 2);
    EXPECT_EQ(w.windowTitle(), "Журнал VentrixDravik - прибор 3");
    EXPECT_TRUE(w.windowTitle().contains("Журнал VentrixDravik"));

    EXPECT_EQ(dayCaptions(w), (QStringList{"10.03.2021", "09.03.2021", "01.12.2020"}));
    EXPECT_EQ(days(w)->currentRow(), 0);

    const QTableWidget* t = table(w);
    ASSERT_EQ(t->columnCount(), 4);
    QStringList captions;
    for (int c = 0; c < 4; ++c)
        captions << t->horizontalHeaderItem(c)->text();
    EXPECT_EQ(captions, (QStringList{"Дата", "Время", "Код", "Событие"}));
    EXPECT_EQ(tableRows(w),
              (QStringList{"10.03.2021|08:30:00|1|Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г",
                           "10.03.2021|09:45:00|10|Выполнен контроль точности измерений 7.chr, 8.chr, 9.chr"}));
    EXPECT_EQ(status(w), "Записей: 2");

    days(w)->setCurrentRow(2);
    EXPECT_EQ(tableRows(w), QStringList{"01.12.2020|17:05:00|7|Выход из программы."});
    days(w)->setCurrentRow(1);
    EXPECT_EQ(tableRows(w),
              QStringList{"09.03.2021|08:00:00|1|Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г"});
}

TEST_F(ViewerWindow, F5ReadsTheJournalAgainAndKeepsTheChosenDay) {
    post(2021, 3, 9, 8, 0, 1, "Ручной запуск программы");
    post(2021, 3, 10, 8, 0, 1, "Ручной запуск программы");
    JournalViewerWindow w(dir.path(), 2);
    w.show();
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    days(w)->setCurrentRow(1);

    post(2021, 3, 9, 9, 0, 6, "/data/Отчеты/отчет.pdf");
    post(2021, 3, 11, 8, 0, 1, "Ручной запуск программы");
    EXPECT_EQ(table(w)->rowCount(), 1);
    QTest::keyClick(&w, Qt::Key_F5);

    EXPECT_EQ(dayCaptions(w), (QStringList{"11.03.2021", "10.03.2021", "09.03.2021"}));
    EXPECT_EQ(days(w)->currentRow(), 2);
    EXPECT_EQ(tableRows(w), (QStringList{"09.03.2021|08:00:00|1|Ручной запуск программы",
                                         "09.03.2021|09:00:00|6|/data/Отчеты/отчет.pdf"}));
}

TEST_F(ViewerWindow, AnInstrumentWithoutJournalShowsEmptyLists) {
    post(2021, 3, 10, 8, 0, 1, "Ручной запуск программы");  // instrument 3's, not instrument 1's
    JournalViewerWindow w(dir.path(), 0);
    EXPECT_EQ(w.windowTitle(), "Журнал VentrixDravik - прибор 1");
    EXPECT_EQ(days(w)->count(), 0);
    EXPECT_EQ(table(w)->rowCount(), 0);
    EXPECT_EQ(status(w), QString::fromStdString("Файлов журнала нет: " + dir.path() + "Journals_Dravik/Journal1/"));
}
