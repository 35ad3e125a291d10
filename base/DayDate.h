#pragma once
// Dates and times as day counts in 64-bit floating point: day 0 is 30.12.1899,
// the fraction is the time of day.

#include <string>

namespace base {

struct DateTimeParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, msec = 0;
};

// Day count of a calendar date; false for an impossible date.
bool encodeDate(int year, int month, int day, double& out);
// Fraction of a day for a time of day; false for an impossible time.
bool encodeTime(int hour, int minute, int second, int msec, double& out);
// Date and time together; false for an impossible date or time.
bool encodeDateTime(const DateTimeParts& p, double& out);

// Splits a day count into calendar parts. Negative counts (before day 0) keep the
// time of day as the fraction's absolute value. False for a value that is not finite
// or lies outside years 1..9999.
bool decodeDateTime(double dayCount, DateTimeParts& out);

// Whole seconds between two day counts, as the analysis-time comparisons count them.
double secondsBetween(double earlier, double later);

// "hh:mm:ss" of a day count.
std::string formatTime(double dayCount);

// The current local time as a day count.
double nowDayCount();

bool isLeapYear(int year);
int daysInMonth(int year, int month);

}  // namespace base
