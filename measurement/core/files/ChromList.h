#pragma once
// One chromatogram list of the main window (ListView_ChromCalc, ListView_ChromGrad1..3,
// ListView_Accuracy): lines of a caption and three sub-items, with a selected flag each.
// The folder scan fills it and the calculation reads the selection back. The window
// implements ChromList over its list view; ChromListModel keeps the lines in memory for
// the core alone (tests, and until a window attaches its own).

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace measurement {

struct ChromListLine {
    std::string caption;  // " " + file name (UTF-8), no folder
    // DateText, TimeText, SampleText of the header (columns "Дата", "Время", "Проба").
    std::array<std::string, 3> subItems;
    bool selected = false;
};

class ChromList {
public:
    virtual ~ChromList() = default;
    virtual void clear() = 0;
    virtual void append(const ChromListLine& line) = 0;
    virtual std::size_t lineCount() const = 0;
    // Out of range: an empty line.
    virtual ChromListLine line(std::size_t index) const = 0;
    virtual bool isSelected(std::size_t index) const = 0;
    // Out of range: nothing happens.
    virtual void setSelected(std::size_t index, bool selected) = 0;

    virtual std::size_t selectedCount() const;

    // A refill is bracketed by these, so a list view can take the lines in one go.
    virtual void beginUpdate() {}
    virtual void endUpdate() {}
};

// Brackets a refill of a list.
class ChromListUpdate {
public:
    explicit ChromListUpdate(ChromList& list) : list_(list) { list_.beginUpdate(); }
    ~ChromListUpdate() { list_.endUpdate(); }
    ChromListUpdate(const ChromListUpdate&) = delete;
    ChromListUpdate& operator=(const ChromListUpdate&) = delete;

private:
    ChromList& list_;
};

class ChromListModel : public ChromList {
public:
    void clear() override { lines_.clear(); }
    void append(const ChromListLine& line) override { lines_.push_back(line); }
    std::size_t lineCount() const override { return lines_.size(); }
    ChromListLine line(std::size_t index) const override;
    bool isSelected(std::size_t index) const override { return index < lines_.size() && lines_[index].selected; }
    void setSelected(std::size_t index, bool selected) override;

private:
    std::vector<ChromListLine> lines_;
};

// The caption of a listed file: one blank, then the file name.
std::string ChromListCaption(std::string_view fileName);
// The file name a caption shows: the caption without its leading blank.
std::string_view ChromCaptionFileName(std::string_view caption);
// The file behind a list line: folder + "/" + the caption without its leading blank.
std::string ChromLinePath(std::string_view folder, std::string_view caption);
// The header's sample text as a list shows it: every CR and LF becomes a blank.
std::string ChromListSampleText(std::string_view sampleText);

}  // namespace measurement
