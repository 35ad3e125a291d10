/*
 * Turns remembered list selections into the paths a calculation reads. addSelection walks one
 * list's selected positions, listedLine keeps only the positions inside the last scan, and the
 * surviving lines' file paths are appended in selection order. Calibration runs this over the
 * three mixture lists in turn and records how many paths each mixture added; every other mode
 * reads a single list.
 */
#include "measurement/core/runs/ManualCalcSources.h"

#include <algorithm>
#include <optional>

namespace measurement {

namespace {

// The order of these lists fixes mixture index m, both for mixtureCounts and for firstFileNames.
constexpr SelectionList kMixtureLists[] = {SelectionList::Grad1, SelectionList::Grad2, SelectionList::Grad3};

// A remembered position, when it is a line of the last scan.
std::optional<std::size_t> listedLine(ChromFolderLists& lists, SelectionList which, std::int32_t pos) {
    // The count of the last scan bounds the positions: lines beyond it are not the scan's.
    const std::int64_t listed =
        std::min<std::int64_t>(lists.listedCount(which), static_cast<std::int64_t>(lists.list(which).lineCount()));
    if (pos < 0 || pos >= listed) return std::nullopt;
    return static_cast<std::size_t>(pos);
}

// Appends the chromatograms of one list's selection; returns how many were taken.
std::int32_t addSelection(const StateImage& state, ChromFolderLists& lists, SelectionList which, CalcSources& sources) {
    const ChromList& list = lists.list(which);
    // The stored count is clamped to 0..kMaxSelected, so a bad count never reads beyond the
    // selection slots.
    const std::int32_t count = std::clamp<std::int32_t>(state.selCount(which), 0, statelayout::kMaxSelected);
    std::int32_t taken = 0;
    for (int k = 0; k < count; ++k) {
        const std::optional<std::size_t> line = listedLine(lists, which, state.selected(which, k));
        if (!line) continue;
        sources.paths.push_back(list.filePath(*line));
        ++taken;
    }
    return taken;
}

}  // namespace

CalcSources manualCalcSources(const StateImage& state, ChromFolderLists& lists, CalculationKind mode) {
    CalcSources sources;
    // Outside calibration, mixtureCounts keeps its default values.
    if (mode != ControlKind::Calibration) {
        addSelection(state, lists, chromSelectionList(mode, 0), sources);
        return sources;
    }
    for (std::size_t m = 0; m < 3; ++m)
        sources.mixtureCounts[m] = addSelection(state, lists, kMixtureLists[m], sources);
    return sources;
}

CalibrationSources manualCalibrationSources(const StateImage& state, ChromFolderLists& lists) {
    CalibrationSources sources;
    sources.chromatograms = manualCalcSources(state, lists, ControlKind::Calibration);
    for (std::size_t m = 0; m < 3; ++m) {
        const SelectionList which = kMixtureLists[m];
        // Only the first remembered position is looked at: if it is not a listed line, the name
        // stays empty even when later positions are valid.
        if (state.selCount(which) <= 0) continue;
        if (const std::optional<std::size_t> line = listedLine(lists, which, state.selected(which, 0)))
            sources.firstFileNames[m] = lists.list(which).line(*line).fileName;
    }
    return sources;
}

}  // namespace measurement
