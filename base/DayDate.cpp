/*
 * Converts between calendar dates and fractional day counts, where the fraction is the time of
 * day. encodeDate counts days from 1.1.0001 by proleptic Gregorian rules and shifts by kMinDay
 * onto the day-0 epoch. decodeDateTime reverses this: it rounds the absolute value to whole
 * milliseconds, splits off the time, then peels 400-, 100-, 4- and 1-year cycles. nowDayCount
 * reads the local wall clock and builds its value through encodeDateTime.
 */
#include "base/DayDate.h"

#include <sys/time.h>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace base {
namespace {
constexpr double kMsecPerDay = 86400000.0;
// Day count of 1.1.0001: the lowest date the calendar routines accept.
constexpr double kMinDay = -693593.0;
// Day count of 31.12.9999.
constexpr double kMaxDay = 2958465.0;

// Days from 1.1.0001 to the given date (proleptic Gregorian).
long daysFromCivilBase(int y, int m, int d) {
    static const int cum[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    const long yy = y - 1;
    // For 30.12.1899, yy = 1898 gives 692770 + 474 - 18 + 4 = 693230; adding cum[11] = 334 and 29
    // gives 693593, which kMinDay brings to 0.
    long days = yy * 365 + yy / 4 - yy / 100 + yy / 400;
    days += cum[m - 1];
    if (m > 2 && isLeapYear(y)) days += 1;
    return days + d - 1;
}
}  // namespace

bool isLeapYear(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int daysInMonth(int y, int m) {
    static const int dm[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m < 1 || m > 12) return 0;
    return dm[m - 1] + ((m == 2 && isLeapYear(y)) ? 1 : 0);
}

bool encodeDate(int year, int month, int day, double& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month)) return false;
    out = static_cast<double>(daysFromCivilBase(year, month, day)) + kMinDay;
    return true;
}

bool encodeTime(int hour, int minute, int second, int msec, double& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    out = (((hour * 60.0 + minute) * 60.0 + second) * 1000.0 + msec) / kMsecPerDay;
    return true;
}

bool encodeDateTime(const DateTimeParts& p, double& out) {
    double d = 0, t = 0;
    if (!encodeDate(p.year, p.month, p.day, d) || !encodeTime(p.hour, p.minute, p.second, p.msec, t)) return false;
    // Before day 0 the time is subtracted so that the fraction's magnitude still holds the time of
    // day. For example, 29.12.1899 06:00 is -1.25.
    out = d >= 0 ? d + t : d - t;
    return true;
}

bool decodeDateTime(double dayCount, DateTimeParts& out) {
    if (!std::isfinite(dayCount) || dayCount < kMinDay || dayCount >= kMaxDay + 1.0) return false;
    // Whole milliseconds, rounded, as the time routines of the class library count them.
    const double totalMs = std::round(std::fabs(dayCount) * kMsecPerDay);
    // Rounding to milliseconds first lets a value a hair below a whole day carry into wholeDays
    // rather than decode as 24:00:00.
    double wholeDays = std::floor(totalMs / kMsecPerDay);
    long ms = static_cast<long>(totalMs - wholeDays * kMsecPerDay);
    long day = static_cast<long>(wholeDays);
    if (dayCount < 0) day = -day;
    out.hour = static_cast<int>(ms / 3600000);
    ms %= 3600000;
    out.minute = static_cast<int>(ms / 60000);
    ms %= 60000;
    out.second = static_cast<int>(ms / 1000);
    out.msec = static_cast<int>(ms % 1000);

    long n = day - static_cast<long>(kMinDay);  // days since 1.1.0001
    if (n < 0) return false;
    long y400 = n / 146097;
    n %= 146097;
    long y100 = n / 36524;
    if (y100 == 4) y100 = 3;
    n -= y100 * 36524;
    long y4 = n / 1461;
    n %= 1461;
    long y1 = n / 365;
    if (y1 == 4) y1 = 3;
    n -= y1 * 365;
    int year = static_cast<int>(y400 * 400 + y100 * 100 + y4 * 4 + y1 + 1);
    int month = 1;
    while (n >= daysInMonth(year, month)) {
        n -= daysInMonth(year, month);
        ++month;
    }
    out.year = year;
    out.month = month;
    out.day = static_cast<int>(n + 1);
    return year >= 1 && year <= 9999;
}

// Rounded, so a difference of 1.4 seconds counts as 1 and one of 1.6 seconds counts as 2.
double secondsBetween(double earlier, double later) { return std::round((later - earlier) * 86400.0); }

std::string formatTime(double dayCount) {
    DateTimeParts p;
    if (!decodeDateTime(dayCount, p)) return "00:00:00";
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", p.hour, p.minute, p.second);
    return buf;
}

double nowDayCount() {
    timeval tv{};
    gettimeofday(&tv, nullptr);
    std::tm tm{};
    const std::time_t t = tv.tv_sec;
    localtime_r(&t, &tm);
    DateTimeParts p;
    p.year = tm.tm_year + 1900;
    p.month = tm.tm_mon + 1;
    p.day = tm.tm_mday;
    p.hour = tm.tm_hour;
    p.minute = tm.tm_min;
    // A leap second 60 is clamped because encodeTime rejects seconds above 59, which would leave
    // out at 0.
    p.second = tm.tm_sec > 59 ? 59 : tm.tm_sec;
    p.msec = static_cast<int>(tv.tv_usec / 1000);
    double out = 0;
    encodeDateTime(p, out);
    return out;
}

}  // namespace base
