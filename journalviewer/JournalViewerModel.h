#pragma once
// What the journal viewer's window shows: the instrument's days, the chosen day and its
// events, and one status line. The window only forwards the operator's choices here.

#include "journalviewer/JournalDays.h"

#include <string>
#include <vector>

namespace journalviewer {

class JournalViewerModel {
public:
    // programFolder: the folder of the running program; the journal lies below it.
    JournalViewerModel(const std::string& programFolder, int instrumentIndex);

    const std::string& title() const { return title_; }
    const std::string& folder() const { return folder_; }

    // Lists the days again and reads the chosen day again: the one chosen before when it is
    // still there, otherwise the newest.
    void Refresh();
    // Reads the day of that position in days(); a position outside the list chooses nothing.
    void ChooseDay(int index);

    const std::vector<JournalDay>& days() const { return days_; }
    int chosenDay() const { return chosen_; }  // -1 when there is no day
    const std::vector<JournalRow>& rows() const { return rows_; }
    // The count of the day's events, the read error, or that the folder holds no days.
    const std::string& statusText() const { return status_; }

private:
    std::string folder_;
    std::string title_;
    std::vector<JournalDay> days_;
    int chosen_ = -1;
    std::vector<JournalRow> rows_;
    std::string status_;
};

}  // namespace journalviewer
