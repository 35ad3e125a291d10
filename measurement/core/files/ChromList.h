#pragma once
// One chromatogram list of the main window (ListView_ChromCalc, ListView_ChromGrad1..3,
// ListView_Accuracy): the files a folder scan listed, each with the texts of its header, and
// which of them are selected. The list owns both; a window shows them and hands the
// operator's selection back, and whoever watches the list (the window's model, the rules of
// the commands) hears of every change. A file's path comes from the list's folder and the
// line's file name, never from what a window shows.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace measurement {

struct ChromListLine {
    std::string fileName;  // UTF-8, no folder
    // DateText, TimeText, SampleText of the header (columns "Дата", "Время", "Проба").
    std::array<std::string, 3> subItems;
};

class ChromList;

// Told of a list's changes. Changes made inside a ChromList::Update are told once, when it
// ends: the lines (bracketed, so a model can reset around them), then the selection.
class ChromListObserver {
public:
    virtual void linesAboutToChange(const ChromList&) {}
    virtual void linesChanged(const ChromList&) {}
    // The selection changed; also after every change of the lines, which takes the
    // selection with it.
    virtual void selectionChanged(const ChromList&) {}
    // The list goes away: forget it.
    virtual void listDestroyed(const ChromList&) {}

protected:
    ~ChromListObserver() = default;
};

class ChromList {
public:
    ChromList() = default;
    ~ChromList();
    ChromList(const ChromList&) = delete;
    ChromList& operator=(const ChromList&) = delete;

    // Empties the list; the lines appended next are files of `folder`.
    void clear(std::string folder = {});
    void append(ChromListLine line, bool selected = false);
    // Becomes what `from` holds (folder, lines, selection), as a refill would make it, and
    // empties `from`: lines listed elsewhere (a scan on another thread) handed to this list.
    void takeLines(ChromList& from);
    // Room for `lines` lines in all, so a scan's appends do not move the lines already listed.
    void reserve(std::size_t lines) { lines_.reserve(lines); }

    const std::string& folder() const { return folder_; }
    std::size_t lineCount() const { return lines_.size(); }
    // Throws std::out_of_range past the last line.
    const ChromListLine& line(std::size_t index) const { return lines_.at(index).line; }
    // The line's file: the folder, then its file name.
    std::string filePath(std::size_t index) const;

    // Out of range: not selected.
    bool isSelected(std::size_t index) const { return index < lines_.size() && lines_[index].selected; }
    // Out of range: nothing happens.
    void setSelected(std::size_t index, bool selected);
    std::size_t selectedCount() const { return selected_; }

    void addObserver(ChromListObserver& observer);
    void removeObserver(ChromListObserver& observer);

    // Brackets several changes (a refill, a selection made of many rows) so the observers
    // are told once, at its end.
    class Update {
    public:
        explicit Update(ChromList& list) : list_(list) { ++list_.updating_; }
        ~Update();
        Update(const Update&) = delete;
        Update& operator=(const Update&) = delete;

    private:
        ChromList& list_;
    };

private:
    struct Entry {
        ChromListLine line;
        bool selected = false;
    };
    void linesTouched();
    template <class Call>
    void tell(Call call);

    std::string folder_;
    std::vector<Entry> lines_;
    std::size_t selected_ = 0;
    std::vector<ChromListObserver*> observers_;
    int updating_ = 0;
    bool linesPending_ = false;
    bool selectionPending_ = false;
};

// The caption of a listed file as the list shows it: one blank, then the file name.
std::string chromListCaption(std::string_view fileName);
// The header's sample text as a list shows it: every CR and LF becomes a blank.
std::string chromListSampleText(std::string sampleText);

}  // namespace measurement
