// The viewer's window offscreen on a journal written by the journal writer: its title, the days
// newest first, the chosen day's events decoded, F5, a long day read in steps while the window
// answers, and events written after the viewer started shown without F5, followed from the
// view's last row.

#include "journalviewer/app/JournalViewerWindow.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

using namespace journalviewer;
using testsupport::dayCountOf;

namespace {

// Generous bounds for waits on the window's own signals; they end as soon as the signal comes.
constexpr int kWaitMs = 30000;

class ViewerWindow : public ::testing::Test {
protected:
    ViewerWindow() : env(dayCountOf(2021, 3, 10, 12)) {}

    // Instrument index 2 writes into Journal3.
    void post(int year, int month, int day, int hour, int minute, int code, const std::string& text, int device = 3) {
        ASSERT_TRUE(testsupport::writeJournalEvent(env, dir.path(), device, dayCountOf(year, month, day, hour, minute),
                                                   code, text));
    }

    static QListWidget* days(const QWidget& w) { return w.findChild<QListWidget*>("ListDays"); }
    static QTableView* table(const QWidget& w) { return w.findChild<QTableView*>("TableEvents"); }
    static QAbstractItemModel* events(const QWidget& w) { return table(w)->model(); }
    static QString status(const QWidget& w) { return w.findChild<QLabel*>("StatusText")->text(); }

    // The day read to its end, the window's steps run by its event loop.
    static bool loaded(const JournalViewerWindow& w) {
        return QTest::qWaitFor([&] { return !w.model().loading(); }, kWaitMs);
    }

    static QStringList dayCaptions(const QWidget& w) {
        QStringList out;
        for (int i = 0; i < days(w)->count(); ++i)
            out << days(w)->item(i)->text();
        return out;
    }

    static QString cell(const QWidget& w, int row, int column) {
        return events(w)->data(events(w)->index(row, column)).toString();
    }

    // Each row as "date|time|code|text".
    static QStringList tableRows(const QWidget& w) {
        QStringList out;
        for (int r = 0; r < events(w)->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < events(w)->columnCount(); ++c)
                cells << cell(w, r, c);
            out << cells.join('|');
        }
        return out;
    }

    static void showAndWait(JournalViewerWindow& w) {
        w.show();
        QApplication::setActiveWindow(&w);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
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

    ASSERT_EQ(events(w)->columnCount(), 4);
    QStringList captions;
    for (int c = 0; c < 4; ++c)
        captions << events(w)->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(captions, (QStringList{"Дата", "Время", "Код", "Событие"}));
    ASSERT_TRUE(loaded(w));
    EXPECT_EQ(tableRows(w),
              (QStringList{"10.03.2021|08:30:00|1|Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г",
                           "10.03.2021|09:45:00|10|Выполнен контроль точности измерений 7.chr, 8.chr, 9.chr"}));
    EXPECT_EQ(status(w), "Записей: 2");

    days(w)->setCurrentRow(2);
    ASSERT_TRUE(loaded(w));
    EXPECT_EQ(tableRows(w), QStringList{"01.12.2020|17:05:00|7|Выход из программы."});
    days(w)->setCurrentRow(1);
    ASSERT_TRUE(loaded(w));
    EXPECT_EQ(tableRows(w),
              QStringList{"09.03.2021|08:00:00|1|Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г"});
}

TEST_F(ViewerWindow, F5ReadsTheJournalAgainAndKeepsTheChosenDay) {
    post(2021, 3, 9, 8, 0, 1, "Ручной запуск программы");
    post(2021, 3, 10, 8, 0, 1, "Ручной запуск программы");
    JournalViewerWindow w(dir.path(), 2);
    showAndWait(w);
    days(w)->setCurrentRow(1);
    ASSERT_TRUE(loaded(w));

    post(2021, 3, 9, 9, 0, 6, "/data/Отчеты/отчет.pdf");
    post(2021, 3, 11, 8, 0, 1, "Ручной запуск программы");
    EXPECT_EQ(events(w)->rowCount(), 1);
    QTest::keyClick(&w, Qt::Key_F5);
    // F5 itself lists the days, before the event loop runs again.
    EXPECT_EQ(dayCaptions(w), (QStringList{"11.03.2021", "10.03.2021", "09.03.2021"}));
    EXPECT_EQ(days(w)->currentRow(), 2);
    ASSERT_TRUE(loaded(w));
    EXPECT_EQ(tableRows(w), (QStringList{"09.03.2021|08:00:00|1|Ручной запуск программы",
                                         "09.03.2021|09:00:00|6|/data/Отчеты/отчет.pdf"}));
}

TEST_F(ViewerWindow, ALongDayLoadsInStepsAndTheWindowAnswersMeanwhile) {
    post(2021, 3, 9, 8, 0, 1, "Ручной запуск программы");
    constexpr int kEvents = 200;
    for (int i = 0; i < kEvents; ++i)
        post(2021, 3, 10, 8, i % 60, 10, "Выполнено измерение, файлы: " + std::to_string(i) + ".chr");

    JournalViewerWindow w(dir.path(), 2);
    w.setLoadStepBytes(512);
    // The constructor lists the days and reads nothing: the steps come from the event loop.
    EXPECT_TRUE(w.model().loading());
    EXPECT_EQ(events(w)->rowCount(), 0);

    // At the first rows of the long day the operator presses Down in the day list. The key
    // is taken before the day has been read to its end: yesterday is shown instead.
    int firstDayRows = 0;
    bool keyPosted = false;
    QObject::connect(events(w), &QAbstractItemModel::rowsInserted, [&] {
        if (days(w)->currentRow() != 0) return;
        firstDayRows = events(w)->rowCount();
        if (keyPosted) return;
        keyPosted = true;
        QApplication::postEvent(days(w), new QKeyEvent(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier));
    });
    showAndWait(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return days(w)->currentRow() == 1; }, kWaitMs));
    ASSERT_TRUE(loaded(w));
    EXPECT_GT(firstDayRows, 0);
    EXPECT_LT(firstDayRows, kEvents);
    EXPECT_EQ(tableRows(w), QStringList{"09.03.2021|08:00:00|1|Ручной запуск программы"});

    // Back on the long day: it is read whole, in many steps.
    QSignalSpy steps(events(w), &QAbstractItemModel::rowsInserted);
    days(w)->setCurrentRow(0);
    ASSERT_TRUE(loaded(w));
    EXPECT_GT(steps.count(), 10);
    ASSERT_EQ(events(w)->rowCount(), kEvents);
    EXPECT_EQ(cell(w, kEvents - 1, 3), "Выполнено измерение, файлы: 199.chr");
    EXPECT_EQ(status(w), "Записей: 200");
}

TEST_F(ViewerWindow, EventsWrittenAfterItStartedShowWithoutF5) {
    post(2021, 3, 9, 8, 0, 1, "Ручной запуск программы");
    constexpr int kEvents = 120;  // more than the window shows, so it can scroll
    for (int i = 0; i < kEvents; ++i)
        post(2021, 3, 10, 8, i % 60, 10, "Выполнено измерение, файлы: " + std::to_string(i) + ".chr");
    JournalViewerWindow w(dir.path(), 2);
    showAndWait(w);
    ASSERT_TRUE(loaded(w));
    table(w)->selectRow(40);
    QScrollBar* scroll = table(w)->verticalScrollBar();
    ASSERT_GT(scroll->maximum(), 20);
    scroll->setValue(20);

    // The measurement program prints: the line shows where the operator left the table.
    QSignalSpy inserted(events(w), &QAbstractItemModel::rowsInserted);
    post(2021, 3, 10, 11, 0, 5, "Печать отчета");
    ASSERT_TRUE(inserted.wait(kWaitMs));
    ASSERT_EQ(events(w)->rowCount(), kEvents + 1);
    EXPECT_EQ(tableRows(w).last(), "10.03.2021|11:00:00|5|Печать отчета");
    EXPECT_EQ(status(w), "Записей: 121");
    EXPECT_EQ(scroll->value(), 20);
    ASSERT_EQ(table(w)->selectionModel()->selectedRows().size(), 1);
    EXPECT_EQ(table(w)->selectionModel()->selectedRows()[0].row(), 40);

    // Midnight: a new day file. It joins the list; the day shown stays, and so does the table.
    QSignalSpy listed(days(w)->model(), &QAbstractItemModel::rowsInserted);
    post(2021, 3, 11, 0, 1, 3, "Выбрана папка c хроматограммами для всех расчетов - /data/Chrom1");
    ASSERT_TRUE(listed.wait(kWaitMs));
    EXPECT_EQ(dayCaptions(w), (QStringList{"11.03.2021", "10.03.2021", "09.03.2021"}));
    EXPECT_EQ(days(w)->currentItem()->text(), "10.03.2021");
    EXPECT_EQ(events(w)->rowCount(), kEvents + 1);
    EXPECT_EQ(scroll->value(), 20);
    EXPECT_EQ(table(w)->selectionModel()->selectedRows()[0].row(), 40);
}

// A view that shows the day's last row moves on with new events, as a log is watched; one the
// operator scrolled up stays where it is. The selection stays either way.
TEST_F(ViewerWindow, NewEventsAreFollowedOnlyFromTheLastRow) {
    enum class Place { AllRowsFit, AtTheBottom, InTheMiddle };
    struct Case {
        const char* name;
        Place place;
        int events;  // before the window starts
        int added;   // while it shows the day
        int selected;
    };
    const Case cases[] = {
        {"every row fits the view", Place::AllRowsFit, 3, 60, 1},
        {"scrolled to the bottom", Place::AtTheBottom, 120, 1, 40},
        {"scrolled to the bottom, many events at once", Place::AtTheBottom, 120, 30, 110},
        {"scrolled to the middle", Place::InTheMiddle, 120, 1, 40},
        {"scrolled to the middle, many events at once", Place::InTheMiddle, 120, 30, 40},
    };
    int device = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ++device;  // an instrument of its own for each case
        for (int i = 0; i < c.events; ++i)
            post(2021, 3, 10, 8, i % 60, 10, "Выполнено измерение, файлы: " + std::to_string(i) + ".chr", device);
        JournalViewerWindow w(dir.path(), device - 1);
        showAndWait(w);
        ASSERT_TRUE(loaded(w));
        QTableView* view = table(w);
        QScrollBar* scroll = view->verticalScrollBar();
        EXPECT_EQ(scroll->value(), 0);  // a day opens at its start
        view->selectRow(c.selected);
        switch (c.place) {
            case Place::AllRowsFit: ASSERT_EQ(scroll->maximum(), 0); break;
            case Place::AtTheBottom:
                view->scrollToBottom();
                ASSERT_GT(scroll->value(), 0);
                break;
            case Place::InTheMiddle:
                ASSERT_GT(scroll->maximum(), 40);
                scroll->setValue(20);
                break;
        }
        const int before = scroll->value();

        for (int i = 0; i < c.added; ++i)
            post(2021, 3, 10, 11, i % 60, 5, "Печать отчета " + std::to_string(i), device);
        const int rows = c.events + c.added;
        ASSERT_TRUE(QTest::qWaitFor([&] { return events(w)->rowCount() == rows && !w.model().loading(); }, kWaitMs));
        EXPECT_EQ(cell(w, rows - 1, 3), QString::fromStdString("Печать отчета " + std::to_string(c.added - 1)));

        const QRect last = view->visualRect(events(w)->index(rows - 1, 0));
        const bool lastShown = last.top() >= 0 && last.bottom() < view->viewport()->height();
        if (c.place == Place::InTheMiddle) {
            EXPECT_EQ(scroll->value(), before);
            EXPECT_FALSE(lastShown);
        } else {
            EXPECT_EQ(scroll->value(), scroll->maximum());
            EXPECT_GT(scroll->value(), before);
            EXPECT_TRUE(lastShown) << last.top() << ".." << last.bottom() << " in " << view->viewport()->height();
        }
        ASSERT_EQ(view->selectionModel()->selectedRows().size(), 1);
        EXPECT_EQ(view->selectionModel()->selectedRows()[0].row(), c.selected);
    }
}

TEST_F(ViewerWindow, AnInstrumentWithoutJournalShowsEmptyListsUntilItsFirstEvent) {
    post(2021, 3, 10, 8, 0, 1, "Ручной запуск программы");  // instrument 3's, not instrument 1's
    JournalViewerWindow w(dir.path(), 0);
    EXPECT_EQ(w.windowTitle(), "Журнал VentrixDravik - прибор 1");
    EXPECT_EQ(days(w)->count(), 0);
    EXPECT_EQ(events(w)->rowCount(), 0);
    EXPECT_EQ(status(w), QString::fromStdString("Файлов журнала нет: " + dir.path() + "Journals_Dravik/Journal1/"));

    // The instrument's folder and day file come with its first event.
    QSignalSpy inserted(events(w), &QAbstractItemModel::rowsInserted);
    post(2021, 3, 10, 9, 0, 1, "Ручной запуск программы", 1);
    ASSERT_TRUE(inserted.wait(kWaitMs));
    EXPECT_EQ(dayCaptions(w), QStringList{"10.03.2021"});
    EXPECT_EQ(tableRows(w), QStringList{"10.03.2021|09:00:00|1|Ручной запуск программы"});
}
