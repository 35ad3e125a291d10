/*
 * Keeps a list's lines, its folder and a running count of selected lines, and tells registered
 * observers of changes. Every mutator opens an Update, which raises a counter, so only the
 * outermost Update's end tells linesChanged and then selectionChanged. linesTouched tells
 * linesAboutToChange at once, on the first change of lines within a bracket, so observers hear
 * before and after the lines move.
 */
#include "measurement/core/files/ChromList.h"

#include <algorithm>
#include <utility>

#include "base/TextUtil.h"

namespace measurement {

template <class Call>
void ChromList::tell(Call call) {
    // An observer may come or go while it is told.
    const std::vector<ChromListObserver*> observers = observers_;
    for (ChromListObserver* o : observers)
        if (std::find(observers_.begin(), observers_.end(), o) != observers_.end()) call(*o);
}

ChromList::~ChromList() {
    tell([this](ChromListObserver& o) { o.listDestroyed(*this); });
}

ChromList::Update::~Update() {
    // Only the outermost Update tells; a nested one just lowers the counter.
    if (--list_.updating_ != 0) return;
    const bool lines = list_.linesPending_;
    // A change of lines takes the selection with it, so it also tells selectionChanged.
    const bool selection = lines || list_.selectionPending_;
    // The flags are cleared before telling, so a change an observer makes from its call starts a
    // fresh round under its own Update.
    list_.linesPending_ = false;
    list_.selectionPending_ = false;
    if (lines) list_.tell([this](ChromListObserver& o) { o.linesChanged(list_); });
    if (selection) list_.tell([this](ChromListObserver& o) { o.selectionChanged(list_); });
}

void ChromList::linesTouched() {
    // Within one bracket linesAboutToChange is told once; the flag is cleared only when the
    // outermost Update ends.
    if (linesPending_) return;
    linesPending_ = true;
    tell([this](ChromListObserver& o) { o.linesAboutToChange(*this); });
}

void ChromList::clear(std::string folder) {
    const Update update(*this);
    linesTouched();
    lines_.clear();
    selected_ = 0;
    folder_ = std::move(folder);
}

void ChromList::append(ChromListLine line, bool selected) {
    const Update update(*this);
    linesTouched();
    lines_.push_back({std::move(line), selected});
    if (selected) ++selected_;
}

void ChromList::takeLines(ChromList& from) {
    // A list taking its own lines would change nothing, so no observer is told.
    if (&from == this) return;
    const Update update(*this);
    // Each list is bracketed so it tells its own observers; `emptied` is destroyed before
    // `update`, so the observers of `from` hear first.
    const Update emptied(from);
    linesTouched();
    from.linesTouched();
    lines_ = std::exchange(from.lines_, {});
    selected_ = std::exchange(from.selected_, 0);
    folder_ = std::exchange(from.folder_, {});
}

std::string ChromList::filePath(std::size_t index) const {
    return base::withTrailingSlash(folder_) + line(index).fileName;
}

void ChromList::setSelected(std::size_t index, bool selected) {
    // An index out of range or an unchanged state returns before any Update, so nobody is told.
    if (index >= lines_.size() || lines_[index].selected == selected) return;
    const Update update(*this);
    lines_[index].selected = selected;
    if (selected)
        ++selected_;
    else
        --selected_;
    // Only the selection is pending here; linesAboutToChange is not told.
    selectionPending_ = true;
}

void ChromList::addObserver(ChromListObserver& observer) {
    // Adding the same observer twice keeps one entry, so it is told once per change.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void ChromList::removeObserver(ChromListObserver& observer) { std::erase(observers_, &observer); }

std::string chromListCaption(std::string_view fileName) {
    // For example "a.chr" becomes " a.chr".
    std::string caption(1, ' ');
    caption.append(fileName);
    return caption;
}

std::string chromListSampleText(std::string sampleText) {
    // Each character is replaced on its own: "A\r\nB" becomes "A  B" with two blanks.
    std::replace_if(
        sampleText.begin(), sampleText.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return sampleText;
}

}  // namespace measurement
