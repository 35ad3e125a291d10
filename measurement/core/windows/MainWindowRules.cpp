/*
 * Stateless rules and texts for the main window: captions, the page-to-list mapping, required
 * selection counts, command availability, shortcut decoding, the folder dialog's prompt,
 * preselection and checks, and conversions between state-record values and window values.
 * MainWindowCore and the window call these so their decisions can be tested without a display.
 */
#include "measurement/core/windows/MainWindowRules.h"

#include <algorithm>

#include "base/Cp1251.h"
#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"

namespace measurement {

namespace tx = mainwindow_texts;

// A value outside the four pages gives an empty caption.
std::string_view mainPageCaption(ControlKind page) {
    switch (page) {
        case ControlKind::Measurement: return "Контроль измерений";
        case ControlKind::Calibration: return "Контроль градуировки";
        case ControlKind::Accuracy: return "Контроль точности измерений";
        case ControlKind::ReferenceData: return "Исходные данные";
    }
    return {};
}

// An index outside 0..kGradPageCount-1 gives an empty caption.
std::string_view gradPageCaption(int gradPage) {
    static constexpr std::array<std::string_view, kGradPageCount> captions = {
        "Градуировочная смесь 1", "Градуировочная смесь 2", "Градуировочная смесь 3"};
    return gradPage >= 0 && gradPage < kGradPageCount ? captions[static_cast<std::size_t>(gradPage)] : "";
}

std::string_view dataPageCaption(int dataPage) {
    static constexpr std::array<std::string_view, kDataPageCount> captions = {
        "Компоненты", "Градуировочная смесь 1", "Градуировочная смесь 2", "Градуировочная смесь 3",
        "Контрольная смесь"};
    return dataPage >= 0 && dataPage < kDataPageCount ? captions[static_cast<std::size_t>(dataPage)] : "";
}

// The prefix joins the start text, the first three characters of the version, the instrument text
// and index + 1. The index is widened to 64 bits so the largest int32 index cannot overflow; for
// example, index 0 shows as 1.
std::string mainCaptionPrefix(std::int32_t instrumentIndex) {
    return std::string(tx::kCaptionStart) + std::string(texts::kVersion.substr(0, 3)) +
           std::string(tx::kCaptionInstrument) + std::to_string(static_cast<std::int64_t>(instrumentIndex) + 1) +
           std::string(tx::kCaptionSeparator);
}

std::string mainWindowCaption(std::int32_t instrumentIndex, ControlKind page) {
    return mainCaptionPrefix(instrumentIndex) + std::string(mainPageCaption(page));
}

// For example, data page 2 gives the reference-data caption, the separator, then "Градуировочная
// смесь 2".
std::string dataPageWindowCaption(std::int32_t instrumentIndex, int dataPage) {
    return mainWindowCaption(instrumentIndex, ControlKind::ReferenceData) + std::string(tx::kCaptionSeparator) +
           std::string(dataPageCaption(dataPage));
}

// Pages without a calculation, such as reference data, count as measurement.
CalculationKind calculationKindOf(ControlKind page) {
    return hasCalculation(page) ? CalculationKind(page) : CalculationKind(ControlKind::Measurement);
}

// The mixture page is clamped, so -1 maps to Grad1 and 5 maps to Grad3. Measurement and reference
// data both map to the Calc list.
SelectionList currentList(ControlKind page, int gradPage) {
    switch (page) {
        case ControlKind::Calibration:
            return static_cast<SelectionList>(static_cast<int>(SelectionList::Grad1) + std::clamp(gradPage, 0, 2));
        case ControlKind::Accuracy: return SelectionList::Accuracy;
        case ControlKind::Measurement:
        case ControlKind::ReferenceData: break;
    }
    return SelectionList::Calc;
}

// NumChrom 1 needs 2 rows and 2 needs 1; any other value, including 0 and 3, needs 3.
std::size_t requiredCalcSelection(std::uint8_t numChrom) {
    switch (numChrom) {
        case 1: return 2;
        case 2: return 1;
        default: return 3;
    }
}

// A value outside the four commands reads as false, and set ignores it.
bool MainCommandState::enabled(MainCommand c) const {
    switch (c) {
        case MainCommand::Folder: return folder;
        case MainCommand::Calc: return calc;
        case MainCommand::Grad: return grad;
        case MainCommand::Report: return report;
    }
    return false;
}

void MainCommandState::set(MainCommand c, bool on) {
    switch (c) {
        case MainCommand::Folder: folder = on; break;
        case MainCommand::Calc: calc = on; break;
        case MainCommand::Grad: grad = on; break;
        case MainCommand::Report: report = on; break;
    }
}

namespace {

std::size_t countOf(const SelectionCounts& selected, SelectionList which) {
    return selected[static_cast<std::size_t>(which)];
}

}  // namespace

// The reference-data page is never complete, so Calc stays off there.
bool calcSelectionComplete(ControlKind page, const SelectionCounts& selected, std::uint8_t numChrom) {
    switch (page) {
        case ControlKind::Measurement: return countOf(selected, SelectionList::Calc) == requiredCalcSelection(numChrom);
        case ControlKind::Calibration:
            return countOf(selected, SelectionList::Grad1) == kGradSelection &&
                   countOf(selected, SelectionList::Grad2) == kGradSelection &&
                   countOf(selected, SelectionList::Grad3) == kGradSelection;
        case ControlKind::Accuracy: return countOf(selected, SelectionList::Accuracy) == kAccuracySelection;
        case ControlKind::ReferenceData: break;
    }
    return false;
}

// Reference data always has a report; the other pages need their result flag.
bool pageHasReport(ControlKind page, const ResultFlags& results) {
    switch (page) {
        case ControlKind::Measurement: return results.CalcDone;
        case ControlKind::Calibration: return results.GradPassed;
        case ControlKind::Accuracy: return results.AccuracyDone;
        case ControlKind::ReferenceData: return true;
    }
    return false;
}

// Derives the whole state from one set of inputs; here Calc also needs folderPresent. For example,
// on the calibration page with the folder present and all three lists at kGradSelection,
// GradPassed true turns on Calc and Grad, while GradPassed false turns on Calc alone.
MainCommandState commandAvailability(const CommandInputs& in) {
    MainCommandState s;
    s.folder = in.page != ControlKind::ReferenceData;
    s.report = in.printers && pageHasReport(in.page, in.results);
    s.calc = in.folderPresent && calcSelectionComplete(in.page, in.selected, in.numChrom);
    s.grad = s.calc && in.page == ControlKind::Calibration && in.results.GradPassed;
    return s;
}

// Each key matches only its exact modifier set, so Shift+F9 or Ctrl+Alt+J gives None. A plain F9
// with Calc disabled is swallowed rather than passed on.
ShortcutAction FormShortCut(const KeyChord& chord, bool calcEnabled, bool cellEditorFocused) {
    const bool plain = !chord.shift && !chord.ctrl && !chord.alt;
    const bool altAlone = chord.alt && !chord.shift && !chord.ctrl;
    const bool ctrlAlone = chord.ctrl && !chord.shift && !chord.alt;
    switch (chord.key) {
        case MainKey::F9:
            if (plain) return calcEnabled ? ShortcutAction::Calculate : ShortcutAction::Swallow;
            break;
        case MainKey::Enter:
            if (altAlone) return ShortcutAction::Property;
            break;
        case MainKey::J:
            if (ctrlAlone) return ShortcutAction::Journal;
            break;
        case MainKey::V:
            // A cell being edited takes the paste; elsewhere Ctrl+V stays the Refresh command.
            if (ctrlAlone && cellEditorFocused) return ShortcutAction::CellEditor;
            break;
        case MainKey::Other: break;
    }
    return ShortcutAction::None;
}

std::string folderDialogPrompt(bool generalBook, ControlKind page) {
    return std::string(tx::kFolderPrompt) + folderPurpose(generalBook, calculationKindOf(page));
}

// An empty stored folder, or the reference-data page, falls back to the exe folder, then the
// chromatograms folder, then "/Chrom" + (index + 1). For example, index 2 ends in "/Chrom3".
std::string folderDialogPreselection(const StateImage& state, ControlKind page, int gradPage,
                                     const std::string& exeFolder, std::int32_t instrumentIndex) {
    std::string folder;
    switch (page) {
        case ControlKind::Measurement: folder = state.CalcFolder(); break;
        case ControlKind::Calibration: folder = state.gradFolder(std::clamp(gradPage, 0, 2)); break;
        case ControlKind::Accuracy: folder = state.AccuracyFolder(); break;
        case ControlKind::ReferenceData: break;
    }
    if (!folder.empty()) return folder;
    return base::withTrailingSlash(exeFolder) + std::string(texts::kChromsFolder) + "/Chrom" +
           std::to_string(static_cast<std::int64_t>(instrumentIndex) + 1);
}

// Encodability is checked first, so the UTF-8 character count then equals the byte count in the
// code page. At most kPathWidth - 1 characters pass.
std::optional<std::string> checkChosenFolder(std::string_view folder) {
    if (!base::encodableCp1251(folder)) return std::string(tx::kFolderNotEncodable);
    // Every character is one byte of the code page.
    if (base::utf8Length(folder) > statelayout::kPathWidth - 1) return std::string(tx::kFolderTooLong);
    return std::nullopt;
}

// A stored value past ReferenceData gives nullopt rather than an invalid page.
std::optional<ControlKind> storedActivePage(std::uint8_t activePage) {
    if (activePage > static_cast<std::uint8_t>(ControlKind::ReferenceData)) return std::nullopt;
    return static_cast<ControlKind>(activePage);
}

// A height is kept only when it is strictly between 0 and the panel height. For example, with a
// panel of 400, 0 and 400 are rejected and 399 is kept.
std::optional<int> storedPageHeight(std::int32_t stored, int panelHeight) {
    if (stored <= 0 || stored >= panelHeight) return std::nullopt;
    return stored;
}

// The count is zeroed first, so a list with nothing selected stores 0. Only the first `listed`
// lines are read, bounded by lineCount, and a negative `listed` reads none. Storage stops at
// kMaxSelected. For example, with rows 1 and 4 selected, slots 0 and 1 hold 1 and 4, and the count
// is 2.
void storeListSelection(StateImage& state, SelectionList which, const ChromList& list, int listed) {
    state.setSelCount(which, 0);
    const std::size_t limit = std::min<std::size_t>(static_cast<std::size_t>(std::max(listed, 0)), list.lineCount());
    std::int32_t count = 0;
    for (std::size_t i = 0; i < limit && count < statelayout::kMaxSelected; ++i) {
        if (!list.isSelected(i)) continue;
        state.setSelected(which, count, static_cast<std::int32_t>(i));
        ++count;
        state.setSelCount(which, count);
    }
}

}  // namespace measurement
