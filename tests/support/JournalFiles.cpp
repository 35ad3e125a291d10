/*
 * Journal test helpers: reading a journal file as CRLF lines decoded and converted from
 * Windows-1251, turning a calendar time into a day count, writing one event through TChromLogMaker
 * with the clock set to its moment, and an object that fixes the clock and decimal separator for
 * its lifetime.
 */
#include "tests/support/JournalFiles.h"

#include "base/Cp1251.h"
#include "base/DayDate.h"
#include "journal/LogLineCodec.h"
#include "journal/TChromLogMaker.h"
#include "platform/FileHandle.h"

#include <cstdint>
#include <stdexcept>

namespace testsupport {

std::vector<std::string> readJournalLines(const std::string& path, bool* wellFormed) {
    std::vector<std::uint8_t> bytes;
    std::vector<std::string> lines;
    // Files above 64 MiB, or unreadable ones, give no lines and wellFormed false.
    bool ok = platform::readWholeFile(path, bytes, std::size_t{64} << 20);
    const std::string text(bytes.begin(), bytes.end());
    std::size_t start = 0;
    // An empty file counts as well formed; a last line without CRLF makes the file malformed and
    // is dropped.
    while (ok && start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ok = false;
            break;
        }
        std::string line = text.substr(start, end - start);
        // A lone CR or LF inside a line marks the file malformed, but the line is still kept.
        if (line.find_first_of("\r\n") != std::string::npos) ok = false;
        // DecodeLogStr gets the raw stored line, before the conversion to UTF-8.
        journal::DecodeLogStr(line);
        lines.push_back(base::fromCp1251(line));
        start = end + 2;
    }
    if (wellFormed) *wellFormed = ok;
    return lines;
}

double dayCountOf(int year, int month, int day, int hour, int minute, int second) {
    double v = 0;
    // An impossible date throws instead of giving a value; milliseconds are always 0.
    if (!base::encodeDateTime({year, month, day, hour, minute, second, 0}, v))
        throw std::invalid_argument("impossible date in a test");
    return v;
}

bool writeJournalEvent(FixedClockAndLocale& env, const std::string& programFolder, int device, double when, int code,
                       const std::string& text) {
    journal::TChromLogMaker writer;
    writer.setEditionMode(true);
    writer.setProgramFolder(programFolder);
    // The writer's report folder under the program folder is created before the event is written.
    platform::createFolder(writer.programFolder() + writer.GetReportDir());
    // The clock is set to the event's moment, so anything the writer takes from the current clock
    // agrees with DateTime.
    env.setNow(when);
    journal::TChromEvent event;
    event.DateTime = when;
    event.InUse = 1;
    event.Code = code;
    event.Device = device;
    event.Text = text;
    return writer.SetNewEvent(event);
}

FixedClockAndLocale::FixedClockAndLocale(double now, char decimalSeparator)
    : clock_(std::make_shared<base::FixedClock>(now)) {
    // Replaces the process-wide clock and locale, so only one instance should be alive at a time.
    base::setCurrentClock(clock_);
    setDecimalSeparator(decimalSeparator);
}

FixedClockAndLocale::~FixedClockAndLocale() {
    // Puts back the system clock and locale whatever was installed before, so nesting does not
    // restore an outer instance.
    base::setCurrentClock(std::make_shared<base::SystemClock>());
    base::setCurrentLocale(std::make_shared<base::SystemLocale>());
}

void FixedClockAndLocale::setDecimalSeparator(char separator) {
    base::setCurrentLocale(std::make_shared<base::FixedLocale>(separator));
}

}  // namespace testsupport
