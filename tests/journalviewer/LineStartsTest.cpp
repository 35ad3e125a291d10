// The line starts of a day in two bytes a line: every start comes back as it was added, across
// the blocks a start beyond 16 bits of its block begins, also after the last one was dropped.

#include "journalviewer/LineStarts.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

using journalviewer::LineStarts;

namespace {

void expectStarts(const LineStarts& s, const std::vector<std::size_t>& expected) {
    ASSERT_EQ(s.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(s.at(i), expected[i]) << "line " << i;
    EXPECT_THROW(s.at(expected.size()), std::out_of_range);
}

}  // namespace

TEST(LineStarts, EveryStartComesBackAcrossBlockBoundaries) {
    // Starts at 16 bits from a block's start and one beyond, blocks of one line (lines longer
    // than a block), the last offset a day can have.
    const std::vector<std::size_t> starts = {0,      1,      2,       65535,   65536,   65537,   131072,
                                             131073, 196608, 196609,  262145,  262146,  327682,  327683,
                                             400000, 999999, 1000000, 1065535, 1065536, 33554431};
    LineStarts s;
    EXPECT_TRUE(s.empty());
    EXPECT_THROW(s.at(0), std::out_of_range);
    for (const std::size_t start : starts)
        s.push_back(start);
    expectStarts(s, starts);

    // Dropped from the end (a line taken before its end was read) and added again, also where
    // the dropped line began a block.
    std::vector<std::size_t> kept = starts;
    for (int i = 0; i < 6; ++i) {
        s.pop_back();
        kept.pop_back();
    }
    expectStarts(s, kept);
    for (const std::size_t start : {330000, 393217, 393218, 393219}) {
        s.push_back(start);
        kept.push_back(start);
    }
    expectStarts(s, kept);

    s.clear();
    EXPECT_TRUE(s.empty());
    s.pop_back();  // nothing to drop
    s.push_back(70000);
    expectStarts(s, {70000});
}

TEST(LineStarts, AMillionShortLinesKeepTheirStarts) {
    LineStarts s;
    std::size_t start = 0;
    for (std::size_t i = 0; i < 1'000'000; ++i) {
        s.push_back(start);
        start += 1 + i % 7;  // lines of one to seven bytes
    }
    ASSERT_EQ(s.size(), 1'000'000u);
    start = 0;
    std::size_t wrong = 0;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s.at(i) != start) ++wrong;
        start += 1 + i % 7;
    }
    EXPECT_EQ(wrong, 0u);
}
