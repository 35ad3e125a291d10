/*
 * The out-of-line parts of StateImage: checked setters, offset lookups and the two routines that
 * act on the whole image. setDefaults rebuilds the image from zero. repairStoredValues is the pass
 * over a just-read image that restores the ranges the setters enforce, giving each bad field a
 * fixed value. The tables in the anonymous namespace map a SelectionList, a calibration mixture or
 * a text field to its offset, so the accessors index a table instead of branching.
 */
#include "measurement/core/files/StateImage.h"

#include <array>
#include <stdexcept>

#include "exchange/ExportFormats.h"

namespace measurement {

using namespace statelayout;

namespace {

// The entries are in the order of the SelectionList enumerators 0..4, which listIndex relies on.
// The count fields are 4 bytes apart and the selected arrays 40 apart (10 int32 each).
constexpr std::array<std::size_t, 5> kSelCountOffsets = {kCalcSelCount, kGrad1SelCount, kGrad2SelCount, kGrad3SelCount,
                                                         kAccuracySelCount};
constexpr std::array<std::size_t, 5> kSelectedOffsets = {kCalcSelected, kGrad1Selected, kGrad2Selected, kGrad3Selected,
                                                         kAccuracySelected};
constexpr std::array<std::size_t, 3> kGradFolderOffsets = {kGradFolder1, kGradFolder2, kGradFolder3};

struct TextField {
    std::size_t offset, width;
};
// These are the text fields that repairStoredValues checks for a terminator; a text field left out
// of this table is not repaired.
constexpr std::array<TextField, 13> kTextFields = {{
    {kCalcFolder, kPathWidth},
    {kGradFolder1, kPathWidth},
    {kGradFolder2, kPathWidth},
    {kGradFolder3, kPathWidth},
    {kAccuracyFolder, kPathWidth},
    {kReportPath, kPathWidth},
    {kCommentCalc, kCommentWidth},
    {kCommentGrad, kCommentWidth},
    {kCommentAccuracy, kCommentWidth},
    {kMethodFile1, kPathWidth},
    {kMethodFile2, kPathWidth},
    {kTitleRTFFileName, kPathWidth},
    {kEndRTFFileName, kPathWidth},
}};

// Shared by the setters and by repairStoredValues, so a value the repair keeps is also one the
// setters accept.
constexpr std::uint8_t kMinDigits = 4, kMaxDigits = 8, kMaxNumChrom = 2;
constexpr std::uint8_t kDefaultDigits = 4;
constexpr std::int32_t kDefaultJournalKeep = 60;

// Rejects a SelectionList cast from an integer outside 0..4 before it indexes the tables.
std::size_t listIndex(SelectionList list) {
    const auto i = static_cast<std::size_t>(list);
    if (i >= kSelCountOffsets.size()) throw std::out_of_range("no such selection list");
    return i;
}

}  // namespace

// For example, kWindowLeft with slot 2 and width 4 gives kState + 20 + 8 = kState + 28.
std::size_t StateImage::slotOffset(std::size_t base, int slot, std::size_t width) {
    if (slot < 0 || slot >= kWindowSlots) throw std::out_of_range("window placement slot outside 0..4");
    return base + static_cast<std::size_t>(slot) * width;
}

void StateImage::setCurrentHeader() {
    view().writeI32(kLayoutMarker, kCurrentMarker);
    view().writeI32(kStateSizeField, static_cast<std::int32_t>(kStateSize));
    view().writeI32(kSettingsSizeField, static_cast<std::int32_t>(kSettingsSize));
}

// The clear comes first, so every field not set below stays zero. The defaults are 4 digits, 60
// journal days, and true for the three BeginData flags and both MVI flags.
void StateImage::setDefaults() {
    record_.clear();
    setCurrentHeader();
    setBeginDataCalc(true);
    setBeginDataGrad(true);
    setBeginDataAccuracy(true);
    setNumDigitCalc(kDefaultDigits);
    setNumDigitGrad(kDefaultDigits);
    setNumDigitAccuracy(kDefaultDigits);
    setJournalKeep(kDefaultJournalKeep);
    setCalcMVI(true);
    setGradMVI(true);
}

// Repaired fields get fixed values, not the defaults of setDefaults: counts, NumChrom and
// ReportFormat become 0, and digits become 4.
int StateImage::repairStoredValues() {
    int repaired = 0;
    for (std::size_t off : kSelCountOffsets) {
        const std::int32_t n = view().readI32(off);
        if (n < 0 || n > kMaxSelected) {
            view().writeI32(off, 0);
            ++repaired;
        }
    }
    // A 0 or a 9 here becomes 4; the values 4 through 8 are kept.
    for (std::size_t off : {kNumDigitCalc, kNumDigitGrad, kNumDigitAccuracy}) {
        const std::uint8_t d = view().readU8(off);
        if (d < kMinDigits || d > kMaxDigits) {
            view().writeU8(off, kDefaultDigits);
            ++repaired;
        }
    }
    if (NumChrom() > kMaxNumChrom) {
        view().writeU8(kNumChrom, 0);
        ++repaired;
    }
    if (ReportFormat() > exchange::kMaxExportFormat) {
        view().writeU8(kReportFormat, 0);
        ++repaired;
    }
    for (const TextField& f : kTextFields) {
        // A raw text as long as the field has no terminator, so its last byte is zeroed. For
        // example, a 260-byte folder keeps 259 bytes.
        const std::size_t last = f.offset + f.width - 1;
        if (view().readRawText(f.offset, f.width).size() == f.width) {
            view().writeU8(last, 0);
            ++repaired;
        }
    }
    return repaired;
}

// Mixtures 0..2 map to GradFolder1..GradFolder3.
std::string StateImage::gradFolder(int mixture) const {
    if (mixture < 0 || mixture > 2) throw std::out_of_range("calibration mixture outside 0..2");
    return text(kGradFolderOffsets[static_cast<std::size_t>(mixture)], kPathWidth);
}

bool StateImage::setGradFolder(int mixture, std::string_view v) {
    if (mixture < 0 || mixture > 2) throw std::out_of_range("calibration mixture outside 0..2");
    return setText(kGradFolderOffsets[static_cast<std::size_t>(mixture)], kPathWidth, v);
}

// No range check here; the stored count is in 0..10 once repairStoredValues or setSelCount has
// run.
std::int32_t StateImage::selCount(SelectionList list) const {
    return view().readI32(kSelCountOffsets[listIndex(list)]);
}

void StateImage::setSelCount(SelectionList list, std::int32_t count) {
    if (count < 0 || count > kMaxSelected) throw std::out_of_range("selection count outside 0..10");
    view().writeI32(kSelCountOffsets[listIndex(list)], count);
}

// For example, Grad2 with k = 3 reads at kGrad2Selected + 12. The entry is readable whatever the
// count is.
std::int32_t StateImage::selected(SelectionList list, int k) const {
    if (k < 0 || k >= kMaxSelected) throw std::out_of_range("selection entry outside 0..9");
    return view().readI32(kSelectedOffsets[listIndex(list)] + 4 * static_cast<std::size_t>(k));
}

void StateImage::setSelected(SelectionList list, int k, std::int32_t itemIndex) {
    if (k < 0 || k >= kMaxSelected) throw std::out_of_range("selection entry outside 0..9");
    view().writeI32(kSelectedOffsets[listIndex(list)] + 4 * static_cast<std::size_t>(k), itemIndex);
}

void StateImage::setReportFormat(std::uint8_t format) {
    if (format > exchange::kMaxExportFormat) throw std::out_of_range("report format outside 0..6");
    view().writeU8(kReportFormat, format);
}

// Shared by the three digit setters, so all of them enforce the same 4..8 range.
void StateImage::setDigits(std::size_t off, std::uint8_t v) {
    if (v < kMinDigits || v > kMaxDigits) throw std::out_of_range("rounding digits outside 4..8");
    view().writeU8(off, v);
}

void StateImage::setNumChrom(std::uint8_t v) {
    if (v > kMaxNumChrom) throw std::out_of_range("NumChrom outside 0..2");
    view().writeU8(kNumChrom, v);
}

}  // namespace measurement
