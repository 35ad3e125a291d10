#pragma once
// What the journal viewer's window shows: the instrument's days, the chosen day and its
// events, and one status line. The window only forwards the operator's choices here, and
// drives the reading of the chosen day step by step.

#include "journalviewer/JournalDayLines.h"
#include "journalviewer/JournalDays.h"

#include <cstddef>
#include <string>
#include <vector>

namespace journalviewer {

// A step of reading a day: a few milliseconds of work, so the window answers between steps.
inline constexpr std::size_t kLoadStepBytes = std::size_t{1} << 20;

class JournalViewerModel {
public:
    // programFolder: the folder of the running program; the journal lies below it.
    JournalViewerModel(const std::string& programFolder, int instrumentIndex);

    const std::string& title() const { return title_; }
    const std::string& folder() const { return folder_; }

    // Lists the days again and follows the chosen day when it is still there: lines appended
    // to it are read on from where the reading stopped, a day file replaced or shortened is
    // read again from its start. Otherwise the newest day is chosen. True when the list of days
    // changed.
    bool Refresh();
    // Starts reading the day of that position in days(); a position outside the list chooses
    // nothing.
    void chooseDay(int index);
    // Reads the next step of the chosen day; true while more is left to read.
    bool loadStep();
    bool loading() const { return loading_; }
    void setLoadStepBytes(std::size_t bytes) { stepBytes_ = bytes > 0 ? bytes : 1; }

    const std::vector<JournalDay>& days() const { return days_; }
    int chosenDay() const { return chosen_; }  // -1 when there is no day
    // The chosen day's events read so far.
    const JournalDayLines& lines() const { return lines_; }
    // The count of the day's events, the read error, or that the folder holds no days.
    const std::string& statusText() const { return status_; }

private:
    void updateStatus();

    std::string folder_;
    std::string title_;
    std::vector<JournalDay> days_;
    int chosen_ = -1;
    JournalDayLines lines_;
    bool loading_ = false;
    std::size_t stepBytes_ = kLoadStepBytes;
    std::string status_;
};

}  // namespace journalviewer
