#pragma once
// Reading journal day files back in tests, and a fixed clock and locale for them.

#include "base/Clock.h"
#include "base/Locale.h"

#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// The lines of a day file, decoded and converted to UTF-8, without their CR LF.
// wellFormed (when given) tells whether every line ends with CR LF and holds no other CR or LF.
std::vector<std::string> readJournalLines(const std::string& path, bool* wellFormed = nullptr);

// Day count of a local date and time.
double dayCountOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

class FixedClockAndLocale;

// Posts one event as the measurement program does (InUse 1, Value 0, device = instrument
// number) through the journal writer of its edition under programFolder, whose journal root
// is created when missing. The clock is set to the event's moment first, so the line goes
// into that day's file. True when the line was written.
bool writeJournalEvent(FixedClockAndLocale& env, const std::string& programFolder, int device, double when, int code,
                       const std::string& text);

// Installs a fixed clock and a fixed locale for the test's lifetime; restores the system ones.
class FixedClockAndLocale {
public:
    explicit FixedClockAndLocale(double now, char decimalSeparator = '.');
    ~FixedClockAndLocale();
    FixedClockAndLocale(const FixedClockAndLocale&) = delete;
    FixedClockAndLocale& operator=(const FixedClockAndLocale&) = delete;

    void setNow(double now) { clock_->set(now); }
    void setDecimalSeparator(char separator);

private:
    std::shared_ptr<base::FixedClock> clock_;
};

}  // namespace testsupport
