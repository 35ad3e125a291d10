/*
 * Tests the log-line reading helpers. They split TAB-separated text into fields, turn a day-file
 * name into a day count, read the time field with the locale's decimal separator, and decode a
 * whole encoded line into an event. FixedClockAndLocale fixes the current moment and the
 * separator, so the fallback cases have a known value. Each line goes through EncodeLogStr before
 * GetDecodedEvent, which decodes it in place.
 */
#include "base/Cp1251.h"
#include "journal/LogLineCodec.h"
#include "journal/LogReading.h"
#include "tests/support/JournalFiles.h"

#include <gtest/gtest.h>

using namespace journal;
using testsupport::dayCountOf;

TEST(LogReading, StrToStrings) {
    const struct {
        const char* text;
        bool addEmpty;
        std::vector<std::string> items;
    } cases[] = {
        {.text = "a\t\tb\t", .addEmpty = true, .items = {"a", "", "b"}},
        {.text = "a\t\tb\t", .addEmpty = false, .items = {"a", "b"}},
        {.text = "", .addEmpty = true, .items = {}},
        {.text = "\t", .addEmpty = true, .items = {""}},
        {.text = "\t\t", .addEmpty = false, .items = {}},
        {.text = "abc", .addEmpty = true, .items = {"abc"}},
        {.text = "a\tb", .addEmpty = true, .items = {"a", "b"}},
        {.text = "0\t0\t1\t5\t\t",
         .addEmpty = true,
         .items = {"0", "0", "1", "5", ""}},  // an empty text is still a field
    };
    // The list starts non-empty and is reused for every case, so any case that appended instead of
    // replacing would show the leftover item.
    std::vector<std::string> list{"left over"};
    for (const auto& c : cases) {
        StrToStrings(c.text, '\t', list, c.addEmpty);
        EXPECT_EQ(list, c.items) << '"' << c.text << "\" addEmpty " << c.addEmpty;
    }
}

TEST(LogReading, DecodeEventDate) {
    // Now is 10:30 on 5 March 2021, not midnight, so the fallback for names with fewer than three
    // parts is told apart from a parsed date.
    const double now = dayCountOf(2021, 3, 5, 10, 30);
    testsupport::FixedClockAndLocale env(now);
    const struct {
        const char* name;
        double date;
    } cases[] = {
        {"5-3-2021", dayCountOf(2021, 3, 5)},
        {"31-12-1999", dayCountOf(1999, 12, 31)},
        {"05-03-2021", dayCountOf(2021, 3, 5)},
        {"29-2-2020", dayCountOf(2020, 2, 29)},
        {"29-2-2021", 0},  // no such day
        {"a-b-c", 0},      // three parts, no date: day 0
        {"--", 0},
        {"1-1-2021-x", dayCountOf(2021, 1, 1)},
        {"notes", now},  // fewer than three parts: now
        {"5-3", now},
        {"", now},
        {"65541-3-2021", dayCountOf(2021, 3, 5)},  // parts are 16-bit numbers
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeEventDate(c.name), c.date) << c.name;
}

TEST(LogReading, DecodeEventTime) {
    testsupport::FixedClockAndLocale env(dayCountOf(2021, 3, 5, 10, 30), ',');
    EXPECT_DOUBLE_EQ(DecodeEventTime("0,5"), 0.5);
    // Five seconds is 5/86400 of a day, 5.787037E-5; the exponent form with a point is read even
    // though the separator is a comma.
    EXPECT_DOUBLE_EQ(DecodeEventTime("5.787037E-5"), 5.787037e-5);
    // Midnight is written 0 and reads as today's date.
    EXPECT_EQ(DecodeEventTime("0"), dayCountOf(2021, 3, 5));
    EXPECT_EQ(DecodeEventTime("garbage"), dayCountOf(2021, 3, 5));
}

TEST(LogReading, GetDecodedEventReadsFiveFields) {
    testsupport::FixedClockAndLocale env(dayCountOf(2021, 3, 5), '.');
    std::string line = base::toCp1251("0.5\t2.5\t1\t16777215\tВыход из программы.\t");
    EncodeLogStr(line);
    const TChromEvent e = GetDecodedEvent(line);
    EXPECT_DOUBLE_EQ(e.DateTime, 0.5);
    EXPECT_DOUBLE_EQ(e.Value, 2.5);
    EXPECT_EQ(e.InUse, 1);
    EXPECT_EQ(e.Code, 16777215);
    EXPECT_EQ(e.Text, "Выход из программы.");
    EXPECT_EQ(e.Device, 0);
    EXPECT_EQ(line, base::toCp1251("0.5\t2.5\t1\t16777215\tВыход из программы.\t"));  // decoded in place

    std::string empty = "0.25\t0\t1\t7\t\t";
    EncodeLogStr(empty);
    const TChromEvent e2 = GetDecodedEvent(empty);
    EXPECT_EQ(e2.Code, 7);
    EXPECT_EQ(e2.Text, "");

    // With only four fields no part of the event is taken: code, time and in-use flag all stay 0.
    std::string shortLine = "0.25\t0\t1\t7";
    EncodeLogStr(shortLine);
    const TChromEvent e3 = GetDecodedEvent(shortLine);
    EXPECT_EQ(e3.Code, 0);
    EXPECT_EQ(e3.DateTime, 0);
    EXPECT_EQ(e3.InUse, 0);
}
