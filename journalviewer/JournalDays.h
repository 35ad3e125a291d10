#pragma once
// An instrument's journal as the viewer reads it: its day files, newest first, and what a row
// of one day's events shows.

#include <cstddef>
#include <string>
#include <vector>

namespace journalviewer {

// A day file is shown whole; a bigger one is refused rather than half shown.
inline constexpr std::size_t kMaxDayFileBytes = std::size_t{32} << 20;

struct JournalDay {
    std::string fileName;  // "5-3-2021.g_log"
    double date = 0;       // day count of the date in the name
    std::string caption;   // the date in the user's short date format, as the list shows it
};

// One event, as shown: every field is one line of printable text.
struct JournalRow {
    std::string date;  // the day file's date in the user's short date format
    std::string time;  // "hh:mm:ss"
    std::string code;  // decimal; empty for a damaged line
    std::string text;
    bool damaged = false;  // fewer than five fields: shown with its readable rest

    bool operator==(const JournalRow&) const = default;
};

// The folder of an instrument's day files under the program folder (with a trailing '/'):
// "Journals_Dravik/Journal<N>", N = index + 1, the folder the journal writer fills.
std::string journalFolder(const std::string& programFolder, int instrumentIndex);

// The day files of the folder, newest first by the date in their names (ties by name). Only
// names of the form day-month-year with the journal's extension and a real date count; an
// empty, missing or unreadable folder gives no days.
std::vector<JournalDay> listJournalDays(const std::string& folder);

// The date of a day file's name, or false when the name is no day file's.
bool journalDayDate(const std::string& fileName, double& date);

}  // namespace journalviewer
