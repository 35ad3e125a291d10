#pragma once
// One result list of the main window (LMDListBox_Comp, LMDListBox_Grad, LMDListBox_Accuracy):
// the text lines of the last run of its page, one per report row. The window implements
// ResultList over its list box; ResultListModel keeps the lines in memory for the core alone
// (tests, automatic mode, and until a window attaches its own).

#include <cstddef>
#include <string>
#include <vector>

namespace measurement {

class ResultList {
public:
    virtual ~ResultList() = default;
    virtual void clear() = 0;
    virtual void append(const std::string& line) = 0;
    virtual std::size_t lineCount() const = 0;
    // Out of range: an empty line.
    virtual std::string line(std::size_t index) const = 0;
};

class ResultListModel : public ResultList {
public:
    void clear() override { lines_.clear(); }
    void append(const std::string& line) override { lines_.push_back(line); }
    std::size_t lineCount() const override { return lines_.size(); }
    std::string line(std::size_t index) const override { return index < lines_.size() ? lines_[index] : std::string(); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

}  // namespace measurement
