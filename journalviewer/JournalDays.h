#pragma once
// An instrument's journal as the viewer reads it: its day files, newest first, and the
// events of one day, decoded by the journal's own reading routines.

#include <cstddef>
#include <string>
#include <vector>

namespace journalviewer {

// A day file is read whole; a bigger one is refused rather than half shown.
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
std::string JournalFolder(const std::string& programFolder, int instrumentIndex);

// The day files of the folder, newest first by the date in their names (ties by name). Only
// names of the form day-month-year with the journal's extension and a real date count; an
// empty, missing or unreadable folder gives no days.
std::vector<JournalDay> ListJournalDays(const std::string& folder);

// The date of a day file's name, or false when the name is no day file's.
bool JournalDayDate(const std::string& fileName, double& date);

// Reads one day file into rows, in the order written. False (rows empty) when the file is
// missing, unreadable or larger than kMaxDayFileBytes; errorString says which.
class JournalDayReader {
public:
    bool read(const std::string& path, double date, std::vector<JournalRow>& rows);
    const std::string& errorString() const { return error_; }

private:
    std::string error_;
};

}  // namespace journalviewer
