#pragma once
// One day file as the viewer holds it: the file's bytes, decoded, in one buffer, and where each
// line begins; a row's fields are found and its texts made only when the row is shown. A day
// of 32 MB of one-byte lines (16.7 million rows) so costs its bytes and two bytes a row. The
// file is read in steps of a bounded size, so a window can stay answering while a long day
// loads, and it is read on from where the reading stopped when the journal writer appends to it.

#include "journalviewer/JournalDays.h"
#include "journalviewer/LineStarts.h"
#include "platform/FileHandle.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace journalviewer {

// A cell shows at most this many characters of an event's text; the rest is cut with "…".
// No event of the measurement program comes near it, and a damaged file with one line of
// megabytes must not stall the table that measures and paints it.
inline constexpr std::size_t kShownTextChars = 2000;

class JournalDayLines {
public:
    enum class Progress { More, Done, Failed };
    // What became of the file since it was last read.
    enum class FileState { Unchanged, Appended, Replaced };

    // Starts reading the day file from its start; the lines held before are dropped. Nothing is
    // read yet: readStep does it. date: the day of the file, shown in every row.
    void Open(const std::string& path, double date);
    // Drops the lines and the file: nothing is shown.
    void Close();

    // Reads at most maxBytes more of the file and takes the lines completed by them. More while
    // the file holds bytes not read yet. At the end of the file a last line without its line end
    // is taken as it stands, and taken again once the rest of it is read. Failed, with every line
    // dropped, when the file cannot be read or grows beyond kMaxDayFileBytes: a day is refused
    // rather than half shown.
    Progress readStep(std::size_t maxBytes);

    // Appended: the file grew, readStep reads the new bytes. Replaced: another file took its
    // name or it shrank (or it is gone): what is held no longer is the file, Open it again.
    FileState Check() const;

    std::size_t size() const { return starts_.size(); }
    // The row of a line, its texts decoded for display.
    JournalRow row(std::size_t index) const;
    // Counts every Open and Close and every failure: rows of one generation only grow, except
    // the last one while it lacks its line end.
    std::uint64_t generation() const { return generation_; }
    // The last line was taken without its line end: it may change with the next readStep.
    bool lastLineUnfinished() const { return lastUnfinished_; }
    const std::string& path() const { return path_; }
    bool isOpen() const { return file_.isOpen(); }
    // Why the file was refused; empty while it reads.
    const std::string& errorString() const { return error_; }

private:
    // What a line shows: the range of its text in the buffer and its numbers for a line of five
    // fields, the whole line for a damaged one.
    struct Fields {
        std::uint32_t textBegin = 0;
        std::uint32_t textLength = 0;
        std::int32_t code = 0;
        std::int32_t second = kDamaged;  // second of the day, 0..86399
        static constexpr std::int32_t kDamaged = -1;
    };
    // A line longer than kShortLine keeps its fields from when it was taken, so that showing
    // it again does not search it again; such lines are few (a day holds at most 8,192).
    struct LongLine {
        std::uint32_t index = 0;
        Fields fields;
    };
    static constexpr std::size_t kShortLine = 4096;

    static Fields fieldsIn(std::string_view bytes, std::size_t begin, std::size_t end);
    Fields fieldsOf(std::size_t index) const;
    void takeLines(std::size_t end);
    void takeLine(std::size_t begin, std::size_t end);
    Progress fail(std::string error);

    platform::FileHandle file_;
    std::string path_;
    std::string dateText_;
    std::string bytes_;                // the file as read so far, decoded
    std::string chunk_;                // the bytes of one step before decoding
    std::size_t lineStart_ = 0;        // where the first line not yet taken for good begins
    LineStarts starts_;                // where each line begins in bytes_
    std::vector<LongLine> longLines_;  // by index
    bool lastUnfinished_ = false;
    std::uint64_t generation_ = 0;
    std::string error_;
};

}  // namespace journalviewer
