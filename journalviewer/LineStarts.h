#pragma once
// Where each line of a day begins in its bytes, in two bytes a line: a start is kept relative
// to the start of its block, and a new block begins where a start would not fit in 16 bits.
// Every block but the last so spans more than 64 KiB: a day of at most 32 MB has no more than
// 513. A day of 32 MB of one-byte lines (16.7 million starts) costs 32 MiB, not a record a line.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace journalviewer {

class LineStarts {
public:
    // Starts come in increasing order, each at most UINT32_MAX (a day is far smaller).
    void push_back(std::size_t start);
    // Drops the last start (a line taken before its end was read).
    void pop_back();
    // Drops every start and gives the memory back.
    void clear();

    std::size_t size() const { return offsets_.size(); }
    bool empty() const { return offsets_.empty(); }
    // The start of line index; std::out_of_range beyond size().
    std::size_t at(std::size_t index) const;

private:
    struct Block {
        std::uint32_t firstLine = 0;
        std::uint32_t start = 0;
    };

    std::vector<Block> blocks_;           // by first line
    std::vector<std::uint16_t> offsets_;  // a line's start from its block's start
};

}  // namespace journalviewer
