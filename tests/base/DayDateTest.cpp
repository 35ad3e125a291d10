/*
 * Checks the day-count encoding of dates. Day 0 is 1899-12-30, and the fractional part of the
 * count is the time of day. Known counts must round-trip through decodeDateTime, values that are
 * not dates must be refused, and short dates must follow a given or locale-chosen format.
 */
#include "base/DayDate.h"
#include "base/Locale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace base;

TEST(DayDate, KnownDayCounts) {
    struct Case {
        int y, m, d;
        double expected;
    };
    // Worked example: 1900-01-01 is day 2, and adding 31 days of January and 28 of February (1900
    // is not a leap year) gives 61 for March 1. Dates before day 0 count negative, down to year 1.
    const Case cases[] = {
        {.y = 1899, .m = 12, .d = 30, .expected = 0},       {.y = 1899, .m = 12, .d = 31, .expected = 1},
        {.y = 1900, .m = 1, .d = 1, .expected = 2},         {.y = 1900, .m = 3, .d = 1, .expected = 61},
        {.y = 2000, .m = 1, .d = 1, .expected = 36526},     {.y = 2021, .m = 7, .d = 1, .expected = 44378},
        {.y = 1899, .m = 12, .d = 29, .expected = -1},      {.y = 1, .m = 1, .d = 1, .expected = -693593},
        {.y = 9999, .m = 12, .d = 31, .expected = 2958465},
    };
    for (const auto& c : cases) {
        double v = 0;
        ASSERT_TRUE(encodeDate(c.y, c.m, c.d, v));
        EXPECT_EQ(v, c.expected) << c.y << "-" << c.m << "-" << c.d;
        DateTimeParts p;
        ASSERT_TRUE(decodeDateTime(v, p));
        EXPECT_EQ(p.year, c.y);
        EXPECT_EQ(p.month, c.m);
        EXPECT_EQ(p.day, c.d);
    }
    double v;
    // 2021 has no February 29, while 2020 does.
    EXPECT_FALSE(encodeDate(2021, 2, 29, v));
    EXPECT_TRUE(encodeDate(2020, 2, 29, v));
}

TEST(DayDate, TimeOfDay) {
    DateTimeParts in{2021, 3, 5, 13, 45, 7, 250};
    double v = 0;
    ASSERT_TRUE(encodeDateTime(in, v));
    DateTimeParts out;
    ASSERT_TRUE(decodeDateTime(v, out));
    EXPECT_EQ(out.hour, 13);
    EXPECT_EQ(out.minute, 45);
    EXPECT_EQ(out.second, 7);
    EXPECT_EQ(out.msec, 250);
    EXPECT_EQ(formatTime(v), "13:45:07");
    // 0.5 is half a day, so the time is noon.
    EXPECT_EQ(formatTime(0.5), "12:00:00");
}

TEST(DayDate, RefusesValuesThatAreNotDates) {
    DateTimeParts p;
    // NaN, infinity and counts far outside years 1 to 9999 fail to decode; -1e7 lies well before
    // year 1's day, -693593.
    EXPECT_FALSE(decodeDateTime(std::numeric_limits<double>::quiet_NaN(), p));
    EXPECT_FALSE(decodeDateTime(std::numeric_limits<double>::infinity(), p));
    EXPECT_FALSE(decodeDateTime(1e300, p));
    EXPECT_FALSE(decodeDateTime(-1e7, p));
}

TEST(Locale, ShortDateFormats) {
    double v = 0;
    ASSERT_TRUE(encodeDate(2021, 3, 5, v));
    EXPECT_EQ(formatShortDate(v, "dd.MM.yyyy"), "05.03.2021");
    EXPECT_EQ(formatShortDate(v, "d/M/yy"), "5/3/21");
    EXPECT_EQ(shortDateFromStrftime("%d.%m.%Y"), "dd.MM.yyyy");
    EXPECT_EQ(shortDateFromStrftime("%m/%d/%y"), "MM/dd/yy");
}

TEST(Locale, TestsCanSetTheLocale) {
    // The current locale is process-wide state, which is why the test resets it with nullptr
    // before it ends.
    setCurrentLocale(std::make_shared<FixedLocale>(',', "dd.MM.yyyy"));
    EXPECT_EQ(currentLocale().decimalSeparator(), ',');
    setCurrentLocale(std::make_shared<FixedLocale>('.', "yyyy-MM-dd"));
    EXPECT_EQ(currentLocale().decimalSeparator(), '.');
    double v = 0;
    ASSERT_TRUE(encodeDate(2021, 3, 5, v));
    // With no format argument, formatShortDate takes the format of the current locale.
    EXPECT_EQ(formatShortDate(v), "2021-03-05");
    setCurrentLocale(nullptr);
}
