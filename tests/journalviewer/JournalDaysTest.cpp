// The viewer's reading of a journal written by the journal writer: every event decoded, the
// days newest first by their dates, and damaged lines or files shown without harm.

#include "journalviewer/JournalDays.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "journal/LogLineCodec.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

using namespace journalviewer;
using testsupport::dayCountOf;

namespace journalviewer {
void PrintTo(const JournalRow& r, std::ostream* os) {
    *os << "{" << r.date << " | " << r.time << " | " << r.code << " | " << r.text << (r.damaged ? " | damaged}" : "}");
}
}  // namespace journalviewer

namespace {

// Stamps carry milliseconds; a line keeps the time of day to a few of them, and the viewer
// shows the second the event happened in.
double at(int year, int month, int day, int hour, int minute, int second) {
    return dayCountOf(year, month, day, hour, minute, second) + 0.5 / 86400;
}

std::vector<std::string> namesOf(const std::vector<JournalDay>& days) {
    std::vector<std::string> names;
    for (const JournalDay& d : days)
        names.push_back(d.fileName);
    return names;
}

bool oneLineOfPrintables(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

class JournalDays : public ::testing::Test {
protected:
    JournalDays() : env(dayCountOf(2021, 3, 10, 12)) {}

    std::string folder(int instrumentIndex = 0) const { return JournalFolder(dir.path(), instrumentIndex); }

    void post(double when, int code, const std::string& text, int device = 1) {
        ASSERT_TRUE(testsupport::writeJournalEvent(env, dir.path(), device, when, code, text));
    }

    void writeRaw(const std::string& name, const std::string& bytes) {
        platform::createFolder(dir.file("Journals_Dravik"));
        platform::createFolder(folder());
        ASSERT_TRUE(platform::writeWholeFile(folder() + name, bytes.data(), bytes.size()));
    }

    std::vector<JournalRow> read(const std::string& name, double date, bool expectRead = true) {
        std::vector<JournalRow> rows;
        EXPECT_EQ(reader.read(folder() + name, date, rows), expectRead) << reader.errorString();
        return rows;
    }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env;
    JournalDayReader reader;
};

std::string encoded(std::string cp1251Line) {
    journal::EncodeLogStr(cp1251Line);
    return cp1251Line;
}

}  // namespace

TEST_F(JournalDays, TheFolderIsTheWritersOneForTheInstrumentNumber) {
    EXPECT_EQ(JournalFolder("/opt/ventrix/", 0), "/opt/ventrix/Journals_Dravik/Journal1/");
    EXPECT_EQ(JournalFolder("/opt/ventrix", 7), "/opt/ventrix/Journals_Dravik/Journal8/");
}

TEST_F(JournalDays, EveryEventOfADayShowsDecoded) {
    struct Event {
        double when;
        int code;
        std::string text;
        JournalRow shown;
    };
    const std::string d = "10.03.2021";
    const Event events[] = {
        {dayCountOf(2021, 3, 10),
         1,
         "Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г",
         {d, "00:00:00", "1", "Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г"}},
        {at(2021, 3, 10, 0, 0, 5),
         11,
         "Изменилась структура настроек программы, настройки программы заданы по умолчанию",
         {d, "00:00:05", "11", "Изменилась структура настроек программы, настройки программы заданы по умолчанию"}},
        {at(2021, 3, 10, 9, 15, 30),
         3,
         "Выбрана папка c хроматограммами для всех расчетов - /data/Хроматограммы/Chrom1",
         {d, "09:15:30", "3", "Выбрана папка c хроматограммами для всех расчетов - /data/Хроматограммы/Chrom1"}},
        {at(2021, 3, 10, 12, 0, 0),
         10,
         "Выполнено измерение, файлы: 1.chr, 2.chr",
         {d, "12:00:00", "10", "Выполнено измерение, файлы: 1.chr, 2.chr"}},
        // The writer keeps an event on one line: its TAB is written as a blank.
        {at(2021, 3, 10, 12, 0, 1),
         6,
         "/data/Отчеты/неделя\t12.xls",
         {d, "12:00:01", "6", "/data/Отчеты/неделя 12.xls"}},
        {at(2021, 3, 10, 13, 20, 0),
         9,
         "Изменена концентрация градуировочной или контрольной смеси",
         {d, "13:20:00", "9", "Изменена концентрация градуировочной или контрольной смеси"}},
        {at(2021, 3, 10, 14, 0, 0), 16777215, "Ёлка ё «»№", {d, "14:00:00", "16777215", "Ёлка ё «»№"}},
        {at(2021, 3, 10, 16, 0, 0), 4, "", {d, "16:00:00", "4", ""}},
        {at(2021, 3, 10, 23, 59, 59), 7, "Выход из программы.", {d, "23:59:59", "7", "Выход из программы."}},
    };
    std::vector<JournalRow> expected;
    for (const Event& e : events) {
        post(e.when, e.code, e.text);
        expected.push_back(e.shown);
    }
    post(at(2021, 3, 10, 15, 0, 0), 5, "Печать отчета", 2);  // another instrument's journal

    const std::vector<JournalDay> days = ListJournalDays(folder());
    ASSERT_EQ(namesOf(days), std::vector<std::string>{"10-3-2021.g_log"});
    EXPECT_EQ(days[0].caption, d);
    const std::vector<JournalRow> rows = read(days[0].fileName, days[0].date);
    EXPECT_EQ(rows, expected);
    for (const JournalRow& r : rows)
        for (const std::string* cell : {&r.date, &r.time, &r.code, &r.text})
            EXPECT_TRUE(oneLineOfPrintables(*cell)) << *cell;
}

TEST_F(JournalDays, DaysComeNewestFirstByTheirDatesNotTheirNames) {
    for (const double when : {at(2021, 3, 9, 8, 0, 0), at(2020, 12, 1, 8, 0, 0), at(2021, 3, 10, 8, 0, 0),
                              at(2021, 1, 2, 8, 0, 0), at(2021, 2, 28, 8, 0, 0), at(2020, 12, 1, 9, 0, 0)})
        post(when, 1, "Ручной запуск программы");
    post(at(2021, 3, 11, 8, 0, 0), 1, "x", 3);  // instrument 3 only

    const std::vector<JournalDay> days = ListJournalDays(folder());
    EXPECT_EQ(namesOf(days), (std::vector<std::string>{"10-3-2021.g_log", "9-3-2021.g_log", "28-2-2021.g_log",
                                                       "2-1-2021.g_log", "1-12-2020.g_log"}));
    std::vector<std::string> captions;
    for (const JournalDay& day : days)
        captions.push_back(day.caption);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"10.03.2021", "09.03.2021", "28.02.2021", "02.01.2021", "01.12.2020"}));
    EXPECT_EQ(read("1-12-2020.g_log", days[4].date).size(), 2u);
    EXPECT_EQ(namesOf(ListJournalDays(folder(2))), std::vector<std::string>{"11-3-2021.g_log"});
}

TEST_F(JournalDays, OnlyDayFilesAreListed) {
    struct Case {
        const char* name;
        bool day;
    };
    const Case cases[] = {
        {"5-3-2021.g_log", true},   {"05-03-2021.g_log", true},    {"29-2-2020.g_log", true},
        {"29-2-2021.g_log", false}, {"1-13-2021.g_log", false},    {"0-1-2021.g_log", false},
        {"notes.g_log", false},     {"1-2.g_log", false},          {"1-2-3-4.g_log", false},
        {"+1-3-2021.g_log", false}, {"1- 3-2021.g_log", false},    {"65537-3-2021.g_log", false},
        {"5-3-2021.d_log", false},  {"5-3-2021.g_log.bak", false}, {"5-3-2021", false},
    };
    for (const Case& c : cases) {
        double date = 0;
        EXPECT_EQ(JournalDayDate(c.name, date), c.day) << c.name;
        writeRaw(c.name, "");
    }
    ASSERT_TRUE(platform::createFolder(folder() + "6-3-2021.g_log"));  // a folder is no day file

    EXPECT_EQ(namesOf(ListJournalDays(folder())),
              (std::vector<std::string>{"05-03-2021.g_log", "5-3-2021.g_log", "29-2-2020.g_log"}));
}

TEST_F(JournalDays, AnEmptyOrMissingFolderHasNoDays) {
    EXPECT_TRUE(ListJournalDays(folder()).empty());
    platform::createFolder(dir.file("Journals_Dravik"));
    EXPECT_TRUE(ListJournalDays(folder()).empty());
    platform::createFolder(folder());
    EXPECT_TRUE(ListJournalDays(folder()).empty());
}

TEST_F(JournalDays, DamagedLinesAreShownOrSkippedAndNeverBreakTheDay) {
    const std::string lines[] = {
        encoded("0.5\t0\t1\t5\t\xCF\xE5\xF7\xE0\xF2\xFC \xEE\xF2\xF7\xE5\xF2\xE0\t") + "\r\n",  // Печать отчета
        encoded("0.5\t0\t1\t") + "\r\n",                                                        // three fields
        "\r\n",                                                                                 // an empty line
        encoded("abc\txyz\t1\tfive\t\xD2\xE5\xEA\xF1\xF2\t") + "\r\n",  // bad numbers: Текст
        encoded("1E300\t0\t1\t99999999999\tx\t") + "\r\n",              // out of range
        encoded("0,75\t0\t1\t4\tone\ttwo\t") + "\n",                    // six fields, LF only
        std::string("\x01\x02\xFF\x98\x7F\r\n", 7),                     // no line of ours
        encoded("0.25\t0\t1\t8\t\xCA\xEE\xED\xE5\xF6\t"),               // Конец, unfinished
    };
    std::string bytes;
    for (const std::string& l : lines)
        bytes += l;
    writeRaw("10-3-2021.g_log", bytes);

    const std::vector<JournalRow> rows = read("10-3-2021.g_log", dayCountOf(2021, 3, 10));
    ASSERT_EQ(rows.size(), 7u);
    const std::string d = "10.03.2021";
    EXPECT_EQ(rows[0], (JournalRow{d, "12:00:00", "5", "Печать отчета", false}));
    EXPECT_EQ(rows[1], (JournalRow{d, "", "", "Поврежденная запись: 0.5 0 1", true}));
    EXPECT_EQ(rows[2], (JournalRow{d, "00:00:00", "0", "Текст", false}));
    EXPECT_EQ(rows[3], (JournalRow{d, "00:00:00", "0", "x", false}));
    EXPECT_EQ(rows[4], (JournalRow{d, "18:00:00", "4", "one", false}));
    EXPECT_TRUE(rows[5].damaged);
    EXPECT_EQ(rows[6], (JournalRow{d, "06:00:00", "8", "Конец", false}));
    for (const JournalRow& r : rows)
        EXPECT_TRUE(oneLineOfPrintables(r.text)) << r.text;
}

TEST_F(JournalDays, AMissingOrOversizedFileIsRefusedWithItsReason) {
    std::vector<JournalRow> rows{JournalRow{}};
    EXPECT_FALSE(reader.read(folder() + "1-3-2021.g_log", 0, rows));
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(reader.errorString(), "Не удалось прочитать файл журнала " + folder() + "1-3-2021.g_log");

    writeRaw("2-3-2021.g_log", "");
    ASSERT_EQ(::truncate((folder() + "2-3-2021.g_log").c_str(), static_cast<off_t>(kMaxDayFileBytes + 1)), 0);
    EXPECT_FALSE(reader.read(folder() + "2-3-2021.g_log", 0, rows));
    EXPECT_EQ(reader.errorString(), "Файл журнала слишком велик: " + folder() + "2-3-2021.g_log");

    writeRaw("3-3-2021.g_log", "");
    EXPECT_TRUE(read("3-3-2021.g_log", 0).empty());
    EXPECT_EQ(reader.errorString(), "");
}
