/*
 * Holds what the window shows: the day list, the chosen day's position, the JournalDayLines that
 * reads it, and the status text. Refresh lists the days again and decides whether the chosen file
 * is kept, read on or opened again. chooseDay opens a day, and loadStep calls readStep until it
 * stops returning More. Each of these ends in updateStatus, so the status line follows the latest
 * state.
 */
#include "journalviewer/JournalViewerModel.h"

#include "journalviewer/ViewerArguments.h"
#include "journalviewer/ViewerTexts.h"

#include <algorithm>

namespace journalviewer {

JournalViewerModel::JournalViewerModel(const std::string& programFolder, int instrumentIndex)
    : folder_(journalFolder(programFolder, instrumentIndex)), title_(viewerTitle(instrumentIndex)) {}

bool JournalViewerModel::Refresh() {
    // The chosen file's name is taken before days_ is replaced, because the old index could point
    // at another day in the new list.
    const std::string before = chosen_ >= 0 ? days_[static_cast<std::size_t>(chosen_)].fileName : std::string();
    std::vector<JournalDay> days = listJournalDays(folder_);
    // Only names are compared, so the same files in the same order count as unchanged.
    const bool changed = !std::equal(days.begin(), days.end(), days_.begin(), days_.end(),
                                     [](const JournalDay& a, const JournalDay& b) { return a.fileName == b.fileName; });
    days_ = std::move(days);
    const auto kept =
        std::find_if(days_.begin(), days_.end(), [&](const JournalDay& d) { return d.fileName == before; });
    // No day was chosen, or the chosen file is gone. The newest day, position 0, is chosen
    // instead, or nothing when the folder is empty.
    if (before.empty() || kept == days_.end()) {
        chooseDay(days_.empty() ? -1 : 0);
        return changed;
    }
    // The day can move in the list, for example from 0 to 1 when a newer day file appears; the
    // index follows it.
    chosen_ = static_cast<int>(kept - days_.begin());
    switch (lines_.Check()) {
        case JournalDayLines::FileState::Unchanged: break;
        // Only the flag is set. The next loadStep reads the new bytes from where the reading
        // stopped.
        case JournalDayLines::FileState::Appended: loading_ = true; break;
        // Opening again reads the file from its start.
        case JournalDayLines::FileState::Replaced: chooseDay(chosen_); break;
    }
    updateStatus();
    return changed;
}

void JournalViewerModel::chooseDay(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= days_.size()) {
        chosen_ = -1;
        lines_.Close();
        loading_ = false;
    } else {
        chosen_ = index;
        const JournalDay& day = days_[static_cast<std::size_t>(index)];
        lines_.Open(folder_ + day.fileName, day.date);
        // A failed Open leaves the file closed, so no reading is started and the error reaches the
        // status line.
        loading_ = lines_.isOpen();
    }
    updateStatus();
}

bool JournalViewerModel::loadStep() {
    if (!loading_) return false;
    // Done and Failed both end the loading.
    loading_ = lines_.readStep(stepBytes_) == JournalDayLines::Progress::More;
    updateStatus();
    return loading_;
}

void JournalViewerModel::updateStatus() {
    if (chosen_ < 0)
        status_ = days_.empty() ? std::string(texts::kNoDays) + folder_ : std::string();
    else if (!lines_.errorString().empty())
        status_ = lines_.errorString();
    else
        status_ = std::string(texts::kEventCount) + std::to_string(lines_.size());
}

}  // namespace journalviewer
