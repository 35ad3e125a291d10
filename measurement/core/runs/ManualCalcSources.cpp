#include "measurement/core/runs/ManualCalcSources.h"

#include <algorithm>

namespace measurement {

namespace {

// Appends the chromatograms of one list's selection; returns how many were taken.
std::int32_t addSelection(const StateImage& state, ChromFolderLists& lists, SelectionList which, CalcSources& sources) {
    const std::string folder = lists.storedFolder(which);
    ChromList& list = lists.list(which);
    // The count of the last scan bounds the positions: lines beyond it are not the scan's.
    const std::int64_t listed =
        std::min<std::int64_t>(lists.listedCount(which), static_cast<std::int64_t>(list.lineCount()));
    const std::int32_t count = std::clamp<std::int32_t>(state.SelCount(which), 0, statelayout::kMaxSelected);
    std::int32_t taken = 0;
    for (int k = 0; k < count; ++k) {
        const std::int32_t pos = state.Selected(which, k);
        if (pos < 0 || pos >= listed) continue;
        sources.paths.push_back(ChromLinePath(folder, list.line(static_cast<std::size_t>(pos)).caption));
        ++taken;
    }
    return taken;
}

}  // namespace

CalcSources ManualCalcSources(const StateImage& state, ChromFolderLists& lists, CalcMode mode) {
    CalcSources sources;
    switch (mode) {
        case CalcMode::Measurement: addSelection(state, lists, SelectionList::Calc, sources); break;
        case CalcMode::Calibration: {
            constexpr SelectionList mixtures[] = {SelectionList::Grad1, SelectionList::Grad2, SelectionList::Grad3};
            for (std::size_t m = 0; m < 3; ++m)
                sources.mixtureCounts[m] = addSelection(state, lists, mixtures[m], sources);
            break;
        }
        case CalcMode::Accuracy: addSelection(state, lists, SelectionList::Accuracy, sources); break;
    }
    return sources;
}

}  // namespace measurement
