#pragma once
// Small helpers shared by the chromatogram file tests.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "measurement/core/files/ChromFolderLists.h"
#include "measurement/core/files/StateImage.h"
#include "platform/FileHandle.h"

namespace chromtest {

inline std::vector<std::uint8_t> readFile(const std::string& path) {
    std::vector<std::uint8_t> out;
    if (!platform::readWholeFile(path, out, std::size_t{1} << 30)) throw std::runtime_error("cannot read " + path);
    return out;
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    if (!platform::writeWholeFile(path, bytes.data(), bytes.size())) throw std::runtime_error("cannot write " + path);
}

// The file is never cut: bytes past the new end stay as they were.
inline std::vector<std::uint8_t> overwritten(const std::vector<std::uint8_t>& before, std::vector<std::uint8_t> after) {
    if (before.size() > after.size())
        after.insert(after.end(), before.begin() + static_cast<std::ptrdiff_t>(after.size()), before.end());
    return after;
}

// The first position where two files differ, or -1.
inline long long firstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return static_cast<long long>(i);
    }
    return a.size() == b.size() ? -1 : static_cast<long long>(n);
}

// Stores a folder for each list, in SelectionList order (measurement, mixtures 1..3, accuracy).
inline void storeListFolders(measurement::StateImage& state, const std::array<std::string, 5>& folders) {
    state.setCalcFolder(folders[0]);
    for (int m = 0; m < 3; ++m)
        state.setGradFolder(m, folders[static_cast<std::size_t>(m) + 1]);
    state.setAccuracyFolder(folders[4]);
}

// A list as the window shows it: folder, count, then each line with its texts and selection.
inline std::vector<std::string> shownList(measurement::ChromFolderLists& lists, measurement::SelectionList which) {
    const measurement::ChromList& list = lists.list(which);
    std::vector<std::string> out{list.folder(), std::to_string(lists.listedCount(which))};
    for (std::size_t i = 0; i < list.lineCount(); ++i) {
        const measurement::ChromListLine& line = list.line(i);
        out.push_back(line.fileName + "|" + line.subItems[0] + "|" + line.subItems[1] + "|" + line.subItems[2] +
                      (list.isSelected(i) ? "|selected" : ""));
    }
    return out;
}

}  // namespace chromtest
