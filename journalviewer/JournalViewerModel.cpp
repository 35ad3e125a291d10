#include "journalviewer/JournalViewerModel.h"

#include "journalviewer/ViewerArguments.h"
#include "journalviewer/ViewerTexts.h"

namespace journalviewer {

JournalViewerModel::JournalViewerModel(const std::string& programFolder, int instrumentIndex)
    : folder_(JournalFolder(programFolder, instrumentIndex)), title_(ViewerTitle(instrumentIndex)) {}

void JournalViewerModel::Refresh() {
    const std::string before = chosen_ >= 0 ? days_[static_cast<std::size_t>(chosen_)].fileName : std::string();
    days_ = ListJournalDays(folder_);
    int choice = days_.empty() ? -1 : 0;
    for (std::size_t i = 0; i < days_.size(); ++i)
        if (days_[i].fileName == before) choice = static_cast<int>(i);
    ChooseDay(choice);
}

void JournalViewerModel::ChooseDay(int index) {
    rows_.clear();
    if (index < 0 || static_cast<std::size_t>(index) >= days_.size()) {
        chosen_ = -1;
        status_ = days_.empty() ? std::string(texts::kNoDays) + folder_ : std::string();
        return;
    }
    chosen_ = index;
    const JournalDay& day = days_[static_cast<std::size_t>(index)];
    JournalDayReader reader;
    if (reader.read(folder_ + day.fileName, day.date, rows_))
        status_ = std::string(texts::kEventCount) + std::to_string(rows_.size());
    else
        status_ = reader.errorString();
}

}  // namespace journalviewer
