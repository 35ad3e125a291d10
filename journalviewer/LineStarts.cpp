/*
 * Stores line starts as 16-bit offsets from block starts. push_back opens a new block when a start
 * lies more than 65535 bytes past the current block's start. pop_back drops a block once its only
 * line is gone. at finds the block by binary search over first lines and adds the offset.
 */
#include "journalviewer/LineStarts.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <stdexcept>

namespace journalviewer {

void LineStarts::push_back(std::size_t start) {
    // With a block at 0, start 65535 fits, while start 65536 opens a block at 65536 with offset 0.
    if (blocks_.empty() || start - blocks_.back().start > std::numeric_limits<std::uint16_t>::max())
        blocks_.push_back({static_cast<std::uint32_t>(offsets_.size()), static_cast<std::uint32_t>(start)});
    offsets_.push_back(static_cast<std::uint16_t>(start - blocks_.back().start));
}

void LineStarts::pop_back() {
    if (offsets_.empty()) return;
    offsets_.pop_back();
    // The block began with the line just removed, so it now holds no lines.
    if (blocks_.back().firstLine == offsets_.size()) blocks_.pop_back();
}

void LineStarts::clear() {
    std::vector<Block>().swap(blocks_);
    std::vector<std::uint16_t>().swap(offsets_);
}

std::size_t LineStarts::at(std::size_t index) const {
    if (index >= offsets_.size()) throw std::out_of_range("LineStarts::at");
    // The last block that begins at or before the line; the first block begins at line 0.
    const auto after = std::upper_bound(blocks_.begin(), blocks_.end(), index,
                                        [](std::size_t i, const Block& b) { return i < b.firstLine; });
    return std::size_t{std::prev(after)->start} + offsets_[index];
}

}  // namespace journalviewer
