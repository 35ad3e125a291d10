// The viewer's reading of a journal written by the journal writer: every event decoded, the
// days newest first by their dates, and damaged lines or files shown without harm.

#include "journalviewer/JournalDayLines.h"
#include "journalviewer/JournalDays.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/Locale.h"
#include "journal/LogLineCodec.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using namespace journalviewer;
using testsupport::dayCountOf;

namespace journalviewer {
void PrintTo(const JournalRow& r, std::ostream* os) {
    *os << "{" << r.date << " | " << r.time << " | " << r.code << " | " << r.text << (r.damaged ? " | damaged}" : "}");
}
}  // namespace journalviewer

namespace {

// A line keeps the time of day to seven digits, a few milliseconds; the viewer rounds it to
// the second.
double at(int year, int month, int day, int hour, int minute, int second) {
    return dayCountOf(year, month, day, hour, minute, second);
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

    std::string folder(int instrumentIndex = 0) const { return journalFolder(dir.path(), instrumentIndex); }

    void post(double when, int code, const std::string& text, int device = 1) {
        ASSERT_TRUE(testsupport::writeJournalEvent(env, dir.path(), device, when, code, text));
    }

    void writeRaw(const std::string& name, const std::string& bytes) {
        platform::createFolder(dir.file("Journals_Dravik"));
        platform::createFolder(folder());
        ASSERT_TRUE(platform::writeWholeFile(folder() + name, bytes.data(), bytes.size()));
    }

    // The whole day read, in steps of stepBytes.
    std::vector<JournalRow> read(const std::string& name, double date, std::size_t stepBytes = 1 << 20) {
        lines.Open(folder() + name, date);
        JournalDayLines::Progress p;
        while ((p = lines.readStep(stepBytes)) == JournalDayLines::Progress::More) {
        }
        EXPECT_EQ(p, JournalDayLines::Progress::Done) << lines.errorString();
        return rowsOf(lines);
    }

    static std::vector<JournalRow> rowsOf(const JournalDayLines& l) {
        std::vector<JournalRow> rows;
        for (std::size_t i = 0; i < l.size(); ++i)
            rows.push_back(l.row(i));
        return rows;
    }

    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env;
    JournalDayLines lines;
};

std::string encoded(std::string cp1251Line) {
    journal::EncodeLogStr(cp1251Line);
    return cp1251Line;
}

}  // namespace

TEST_F(JournalDays, TheFolderIsTheWritersOneForTheInstrumentNumber) {
    EXPECT_EQ(journalFolder("/opt/ventrix/", 0), "/opt/ventrix/Journals_Dravik/Journal1/");
    EXPECT_EQ(journalFolder("/opt/ventrix", 7), "/opt/ventrix/Journals_Dravik/Journal8/");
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

    const std::vector<JournalDay> days = listJournalDays(folder());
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

    const std::vector<JournalDay> days = listJournalDays(folder());
    EXPECT_EQ(namesOf(days), (std::vector<std::string>{"10-3-2021.g_log", "9-3-2021.g_log", "28-2-2021.g_log",
                                                       "2-1-2021.g_log", "1-12-2020.g_log"}));
    std::vector<std::string> captions;
    for (const JournalDay& day : days)
        captions.push_back(day.caption);
    EXPECT_EQ(captions,
              (std::vector<std::string>{"10.03.2021", "09.03.2021", "28.02.2021", "02.01.2021", "01.12.2020"}));
    EXPECT_EQ(read("1-12-2020.g_log", days[4].date).size(), 2u);
    EXPECT_EQ(namesOf(listJournalDays(folder(2))), std::vector<std::string>{"11-3-2021.g_log"});
}

// The system's own locale, the C library's, reads dates as in Russia; not as 03/09/21.
TEST_F(JournalDays, WithNoLocaleChosenTheDatesReadAsTheSystemsTexts) {
    post(at(2021, 3, 9, 8, 0, 0), 1, "Ручной запуск программы");
    for (const char* lang : {static_cast<const char*>(nullptr), "C", "POSIX", "C.UTF-8"}) {
        SCOPED_TRACE(lang ? lang : "no LANG");
        const testsupport::ScopedEnv all("LC_ALL", nullptr), time("LC_TIME", nullptr), language("LANG", lang);
        base::setCurrentLocale(std::make_shared<base::SystemLocale>());
        const std::vector<JournalDay> days = listJournalDays(folder());
        ASSERT_EQ(days.size(), 1u);
        EXPECT_EQ(days[0].caption, "09.03.2021");
        const std::vector<JournalRow> rows = read(days[0].fileName, days[0].date);
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].date, "09.03.2021");
    }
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
        EXPECT_EQ(journalDayDate(c.name, date), c.day) << c.name;
        writeRaw(c.name, "");
    }
    ASSERT_TRUE(platform::createFolder(folder() + "6-3-2021.g_log"));  // a folder is no day file

    EXPECT_EQ(namesOf(listJournalDays(folder())),
              (std::vector<std::string>{"05-03-2021.g_log", "5-3-2021.g_log", "29-2-2020.g_log"}));
}

TEST_F(JournalDays, AnEmptyOrMissingFolderHasNoDays) {
    EXPECT_TRUE(listJournalDays(folder()).empty());
    platform::createFolder(dir.file("Journals_Dravik"));
    EXPECT_TRUE(listJournalDays(folder()).empty());
    platform::createFolder(folder());
    EXPECT_TRUE(listJournalDays(folder()).empty());
}

TEST_F(JournalDays, DamagedLinesAreShownOrSkippedAndNeverBreakTheDay) {
    const std::string written[] = {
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
    for (const std::string& l : written)
        bytes += l;
    writeRaw("10-3-2021.g_log", bytes);

    // Read in one step, and in steps that end inside lines, inside CR LF and inside fields.
    for (const std::size_t step : {std::size_t{1} << 20, std::size_t{1}, std::size_t{2}, std::size_t{7}}) {
        SCOPED_TRACE(step);
        const std::vector<JournalRow> rows = read("10-3-2021.g_log", dayCountOf(2021, 3, 10), step);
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
        EXPECT_TRUE(lines.lastLineUnfinished());
    }
}

TEST_F(JournalDays, AMissingOrOversizedFileIsRefusedWithItsReason) {
    lines.Open(folder() + "1-3-2021.g_log", 0);
    EXPECT_EQ(lines.readStep(1 << 20), JournalDayLines::Progress::Failed);
    EXPECT_EQ(lines.size(), 0u);
    EXPECT_EQ(lines.errorString(), "Не удалось прочитать файл журнала " + folder() + "1-3-2021.g_log");

    writeRaw("2-3-2021.g_log", "");
    ASSERT_EQ(::truncate((folder() + "2-3-2021.g_log").c_str(), static_cast<off_t>(kMaxDayFileBytes + 1)), 0);
    lines.Open(folder() + "2-3-2021.g_log", 0);
    EXPECT_EQ(lines.readStep(1 << 20), JournalDayLines::Progress::Failed);
    EXPECT_EQ(lines.errorString(), "Файл журнала слишком велик: " + folder() + "2-3-2021.g_log");

    writeRaw("3-3-2021.g_log", "");
    EXPECT_TRUE(read("3-3-2021.g_log", 0).empty());
    EXPECT_EQ(lines.errorString(), "");

    // A day that grows beyond the limit while shown is refused too: nothing is left half shown.
    writeRaw("4-3-2021.g_log", encoded("0.5\t0\t1\t5\tx\t") + "\r\n");
    EXPECT_EQ(read("4-3-2021.g_log", 0).size(), 1u);
    ASSERT_EQ(::truncate((folder() + "4-3-2021.g_log").c_str(), static_cast<off_t>(kMaxDayFileBytes + 1)), 0);
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Appended);
    EXPECT_EQ(lines.readStep(1 << 20), JournalDayLines::Progress::Failed);
    EXPECT_EQ(lines.size(), 0u);
    EXPECT_EQ(lines.errorString(), "Файл журнала слишком велик: " + folder() + "4-3-2021.g_log");
}

TEST_F(JournalDays, TheTimeIsTheStoredFractionRoundedToTheSecond) {
    struct Case {
        std::string field;
        std::string shown;
    };
    const Case cases[] = {
        {.field = "0.3333333", .shown = "08:00:00"},  // as the writer stores 08:00:00
        {.field = "0.3333218", .shown = "07:59:59"},
        {.field = "0,7499884", .shown = "17:59:59"},
        {.field = "5.787037E-5", .shown = "00:00:05"},
        {.field = "0.9999999", .shown = "23:59:59"},  // the last half second stays in the day
        {.field = "0", .shown = "00:00:00"},
        {.field = "1.25", .shown = "06:00:00"},
        {.field = "-0.25", .shown = "06:00:00"},
        {.field = "1E300", .shown = "00:00:00"},
    };
    std::string bytes;
    for (const Case& c : cases)
        bytes += encoded(c.field + "\t0\t1\t1\tx\t") + "\r\n";
    writeRaw("10-3-2021.g_log", bytes);
    const std::vector<JournalRow> rows = read("10-3-2021.g_log", dayCountOf(2021, 3, 10));
    ASSERT_EQ(rows.size(), std::size(cases));
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].time, cases[i].shown) << cases[i].field;

    // Through the writer: every second of a day shows as itself.
    for (int second = 0; second < 86400; second += 7 * 60 + 13)
        post(dayCountOf(2021, 3, 11) + second / 86400.0, 1, "x");
    int second = 0;
    for (const JournalRow& row : read("11-3-2021.g_log", dayCountOf(2021, 3, 11))) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
        EXPECT_EQ(row.time, expected);
        second += 7 * 60 + 13;
    }
    EXPECT_GE(second, 86400);
}

TEST_F(JournalDays, AVeryLongLineShowsItsBeginning) {
    const std::string longText(3 * kShownTextChars, '\xFF');  // я
    std::string shown;
    for (std::size_t i = 0; i < kShownTextChars; ++i)
        shown += "я";
    writeRaw("10-3-2021.g_log", encoded("0.5\t0\t1\t5\t" + longText + "\t") + "\r\n" + encoded(longText) + "\r\n");
    const std::vector<JournalRow> rows = read("10-3-2021.g_log", dayCountOf(2021, 3, 10), 1000);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].text, shown + "…");
    EXPECT_EQ(rows[1].text, "Поврежденная запись: " + shown + "…");
}

// The writer appends while the day is shown: only the new bytes are read, the rows read stay
// as they are; a line caught half written is completed; a file replaced or shortened is no
// longer the one read.
TEST_F(JournalDays, AppendedLinesAreReadOnFromWhereTheReadingStopped) {
    const std::string path = folder() + "10-3-2021.g_log";
    post(at(2021, 3, 10, 8, 0, 0), 1, "Ручной запуск программы");
    post(at(2021, 3, 10, 8, 0, 1), 5, "Печать отчета");
    EXPECT_EQ(read("10-3-2021.g_log", dayCountOf(2021, 3, 10)).size(), 2u);
    const std::uint64_t generation = lines.generation();
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Unchanged);

    // The first line changed in place (same length) and a line appended: a reader that read
    // the file again would show the change.
    platform::FileHandle file;
    ASSERT_TRUE(file.open(path, platform::FileHandle::Mode::ReadWrite));
    const std::string changed = encoded("9");  // 0.3333333 becomes 0.9333333
    ASSERT_TRUE(file.writeAt(2, changed.data(), 1));
    post(at(2021, 3, 10, 9, 0, 0), 6, "/data/отчет.pdf");
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Appended);
    EXPECT_EQ(lines.readStep(1 << 20), JournalDayLines::Progress::Done);
    std::vector<JournalRow> rows = rowsOf(lines);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].time, "08:00:00");
    EXPECT_EQ(rows[2], (JournalRow{"10.03.2021", "09:00:00", "6", "/data/отчет.pdf", false}));
    EXPECT_EQ(lines.generation(), generation);

    // Half a line, then its rest.
    const std::string line = encoded("0.5\t0\t1\t7\tExit\t") + "\r\n";
    const std::int64_t end = file.length();
    ASSERT_TRUE(file.writeAt(end, line.data(), 10));
    EXPECT_EQ(lines.readStep(1 << 20), JournalDayLines::Progress::Done);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_TRUE(lines.lastLineUnfinished());
    EXPECT_TRUE(lines.row(3).damaged);
    ASSERT_TRUE(file.writeAt(end + 10, line.data() + 10, line.size() - 10));
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Appended);
    EXPECT_EQ(lines.readStep(1 << 20), JournalDayLines::Progress::Done);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_FALSE(lines.lastLineUnfinished());
    EXPECT_EQ(lines.row(3).code, "7");
    EXPECT_EQ(lines.generation(), generation);

    // Shortened: read again.
    ASSERT_TRUE(file.truncate(end));
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Replaced);
    // Another file under the name, even a longer one.
    EXPECT_EQ(read("10-3-2021.g_log", dayCountOf(2021, 3, 10)).size(), 3u);
    const std::string other = dir.file("other");
    const std::string bytes = encoded("0.5\t0\t1\t5\tx\t") + "\r\n";
    std::string many;
    for (int i = 0; i < 10; ++i)
        many += bytes;
    ASSERT_TRUE(platform::writeWholeFile(other, many.data(), many.size()));
    ASSERT_EQ(::rename(other.c_str(), path.c_str()), 0);
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Replaced);
    ASSERT_EQ(::unlink(path.c_str()), 0);
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Replaced);
}

namespace {

// A day built line by line beside the rows it must show and where each row's line ends.
struct BuiltDay {
    static inline const std::string kDate = "10.03.2021";
    std::string bytes;
    std::vector<JournalRow> rows;
    std::vector<std::size_t> ends;

    static std::string shownCut(const std::string& ascii) {
        return ascii.size() > kShownTextChars ? ascii.substr(0, kShownTextChars) + "…" : ascii;
    }
    void damaged(const std::string& ascii, const std::string& end = "\n") {
        add(encoded(ascii) + end, {kDate, "", "", "Поврежденная запись: " + shownCut(ascii), true});
    }
    // flag: the third field, which the viewer does not show; tab: the last field's TAB, which
    // the writer may leave out.
    void event(int code, const std::string& ascii, const std::string& end = "\r\n", const std::string& flag = "1",
               const std::string& tab = "\t") {
        add(encoded("0.5\t0\t" + flag + "\t" + std::to_string(code) + "\t" + ascii + tab) + end,
            {kDate, "12:00:00", std::to_string(code), shownCut(ascii), false});
    }
    void add(const std::string& line, const JournalRow& row) {
        bytes += line;
        rows.push_back(row);
        ends.push_back(bytes.size());
    }
};

// The index of the first row that differs from the expected ones, -1 when all agree.
long firstDifference(const JournalDayLines& lines, const std::vector<JournalRow>& expected) {
    for (std::size_t i = 0; i < expected.size(); ++i)
        if (i >= lines.size() || !(lines.row(i) == expected[i])) return static_cast<long>(i);
    return lines.size() == expected.size() ? -1 : static_cast<long>(expected.size());
}

}  // namespace

// A line is kept as where it begins, its fields found again when shown: every line of a day of
// many short ones shows as itself, also beside lines too long to be searched again, a last line
// without its end, lines appended later, and a file shortened or replaced and read again.
TEST_F(JournalDays, ADayOfManyShortLinesShowsEveryLine) {
    BuiltDay day;
    for (int i = 0; i < 60000; ++i) {
        if (i % 1000 == 500) day.event(i % 90 + 1, "Print " + std::to_string(i));
        if (i % 1000 == 900) day.event(4, "no TAB " + std::to_string(i), "\r\n", "1", "");  // its CR is no text
        day.damaged(std::to_string(i), i % 3 == 0 ? "\r\n" : "\n");
        if (i % 20000 == 7) {
            // Lines around the bound of a line searched again when shown, and beyond 64 KiB.
            for (const std::size_t length : {4000, 4094, 4095, 4096, 4097, 4098, 70000}) {
                day.event(7, "L" + std::string(length - 11, 'x'));
                day.damaged("D" + std::string(length - 1, 'y'));
                day.event(9, "F", "\r\n", std::string(length - 11, 'f'));  // code and text at the line's end
            }
            day.bytes += "\r\n\n";  // empty lines are no events
        }
    }
    // The last line without its end: a damaged line longer than a short one (its TABs shown as
    // blanks), completed later.
    const std::string lastStart = "0.5\t0\t1" + std::string(5000, 'z');
    BuiltDay complete = day;
    day.add(encoded(lastStart),
            {BuiltDay::kDate, "", "", "Поврежденная запись: " + BuiltDay::shownCut("0.5 0 1" + std::string(5000, 'z')),
             true});
    writeRaw("10-3-2021.g_log", day.bytes);
    const std::string path = folder() + "10-3-2021.g_log";

    for (const std::size_t step : {std::size_t{1} << 20, std::size_t{4099}, std::size_t{65537}}) {
        SCOPED_TRACE(step);
        read("10-3-2021.g_log", dayCountOf(2021, 3, 10), step);
        EXPECT_EQ(lines.size(), day.rows.size());
        EXPECT_EQ(firstDifference(lines, day.rows), -1);
        EXPECT_TRUE(lines.lastLineUnfinished());
    }
    EXPECT_EQ(lines.row(0).text, "Поврежденная запись: 0");
    EXPECT_EQ(lines.row(day.rows.size() / 2), day.rows[day.rows.size() / 2]);

    // The writer completes the last line and appends more: the rows read stay, the last one is
    // taken again whole, the new ones follow.
    const std::uint64_t generation = lines.generation();
    complete.add(encoded(lastStart + "\t7\tEnde\t") + "\r\n", {BuiltDay::kDate, "12:00:00", "7", "Ende", false});
    for (int i = 0; i < 3000; ++i)
        complete.damaged("n" + std::to_string(i));
    complete.event(8, "Exit");
    platform::FileHandle file;
    ASSERT_TRUE(file.open(path, platform::FileHandle::Mode::ReadWrite));
    ASSERT_TRUE(file.writeAt(static_cast<std::int64_t>(day.bytes.size()), complete.bytes.data() + day.bytes.size(),
                             complete.bytes.size() - day.bytes.size()));
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Appended);
    while (lines.readStep(4099) == JournalDayLines::Progress::More) {
    }
    EXPECT_EQ(lines.generation(), generation);
    EXPECT_FALSE(lines.lastLineUnfinished());
    EXPECT_EQ(lines.size(), complete.rows.size());
    EXPECT_EQ(firstDifference(lines, complete.rows), -1);
    EXPECT_EQ(lines.row(day.rows.size() - 1).text, "Ende");
    EXPECT_EQ(lines.row(lines.size() - 1).text, "Exit");

    // Shortened to its first half: read again, it shows that half.
    const std::size_t half = complete.rows.size() / 2;
    ASSERT_TRUE(file.truncate(static_cast<std::int64_t>(complete.ends[half - 1])));
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Replaced);
    read("10-3-2021.g_log", dayCountOf(2021, 3, 10), 4099);
    EXPECT_EQ(lines.size(), half);
    EXPECT_EQ(firstDifference(lines, {complete.rows.begin(), complete.rows.begin() + static_cast<long>(half)}), -1);

    // Another day file under the name: read again, it shows only its own lines.
    BuiltDay other;
    for (int i = 0; i < 40000; ++i)
        other.damaged("o" + std::to_string(i));
    const std::string replacement = dir.file("replacement");
    ASSERT_TRUE(platform::writeWholeFile(replacement, other.bytes.data(), other.bytes.size()));
    ASSERT_EQ(::rename(replacement.c_str(), path.c_str()), 0);
    EXPECT_EQ(lines.Check(), JournalDayLines::FileState::Replaced);
    read("10-3-2021.g_log", dayCountOf(2021, 3, 10));
    EXPECT_EQ(lines.size(), other.rows.size());
    EXPECT_EQ(firstDifference(lines, other.rows), -1);
}
