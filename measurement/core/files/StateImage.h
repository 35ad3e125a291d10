/*
 * The image is split into offset constants in statelayout and the StateImage class, which wraps a
 * base::FixedRecord of kImageSize bytes. Each field's file offset is its record offset plus the
 * record's start (kState or kSettings). Every accessor reads or writes that offset through view().
 * Indexed accessors for window slots, selection lists and mixtures go through checked helpers that
 * throw std::out_of_range. The static_asserts check that the records add up to their sizes and end
 * where their last fields end.
 */
#pragma once
// The image of the state file "statedravik.dat": STATE_FILE_HEADER (12 bytes),
// PROGRAM_STATE (3911) and PROGRAM_SETTINGS (529), packed and little-endian. The program
// holds it for the whole run and reads and changes its fields in place by these names;
// the file is read and written whole (StateFile.h).
//
// Stored values are repaired when the file is read (repairStoredValues), and the setters
// refuse values outside the documented ranges, so a count, a rounding digit or a format
// taken from the image can always index what it is meant to index.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/ByteRecord.h"

namespace measurement {

namespace statelayout {

// 12 + 3911 + 529 = 4452, as asserted below.
inline constexpr std::size_t kHeaderSize = 12;
inline constexpr std::size_t kStateSize = 3911;
inline constexpr std::size_t kSettingsSize = 529;
inline constexpr std::size_t kImageSize = kHeaderSize + kStateSize + kSettingsSize;
// setCurrentHeader writes this as the first int32 of the image.
inline constexpr std::int32_t kCurrentMarker = -1;

// Record starts in the file.
inline constexpr std::size_t kState = kHeaderSize;
// 12 + 3911 = 3923.
inline constexpr std::size_t kSettings = kState + kStateSize;

// STATE_FILE_HEADER, file offsets.
inline constexpr std::size_t kLayoutMarker = 0;
// setCurrentHeader stores 3911 and 529 here. Stored values are read back raw and are not repaired.
inline constexpr std::size_t kStateSizeField = 4;
inline constexpr std::size_t kSettingsSizeField = 8;

// PROGRAM_STATE, file offsets (record offset + kState).
inline constexpr std::size_t kWindowTop = kState + 0;
inline constexpr std::size_t kWindowLeft = kState + 20;
inline constexpr std::size_t kWindowHeight = kState + 40;
inline constexpr std::size_t kWindowWidth = kState + 60;
inline constexpr std::size_t kWindowMode = kState + 80;
// The path fields are 260 apart; for example, 85 + 260 = 345 for kGradFolder1.
inline constexpr std::size_t kCalcFolder = kState + 85;
inline constexpr std::size_t kGradFolder1 = kState + 345;
inline constexpr std::size_t kGradFolder2 = kState + 605;
inline constexpr std::size_t kGradFolder3 = kState + 865;
inline constexpr std::size_t kAccuracyFolder = kState + 1125;
// The five int32 counts fill 1385..1404. The five selected arrays of 40 bytes each fill
// 1405..1604.
inline constexpr std::size_t kCalcSelCount = kState + 1385;
inline constexpr std::size_t kGrad1SelCount = kState + 1389;
inline constexpr std::size_t kGrad2SelCount = kState + 1393;
inline constexpr std::size_t kGrad3SelCount = kState + 1397;
inline constexpr std::size_t kAccuracySelCount = kState + 1401;
inline constexpr std::size_t kCalcSelected = kState + 1405;
inline constexpr std::size_t kGrad1Selected = kState + 1445;
inline constexpr std::size_t kGrad2Selected = kState + 1485;
inline constexpr std::size_t kGrad3Selected = kState + 1525;
inline constexpr std::size_t kAccuracySelected = kState + 1565;
// ReportFormat is a single byte, so ReportPath starts at the next offset, 1606.
inline constexpr std::size_t kReportFormat = kState + 1605;
inline constexpr std::size_t kReportPath = kState + 1606;
// Six single bytes: three flags, then three digit counts.
inline constexpr std::size_t kBeginDataCalc = kState + 1866;
inline constexpr std::size_t kBeginDataGrad = kState + 1867;
inline constexpr std::size_t kBeginDataAccuracy = kState + 1868;
inline constexpr std::size_t kNumDigitCalc = kState + 1869;
inline constexpr std::size_t kNumDigitGrad = kState + 1870;
inline constexpr std::size_t kNumDigitAccuracy = kState + 1871;
inline constexpr std::size_t kNumChrom = kState + 1872;
inline constexpr std::size_t kActivePage = kState + 1873;
// Comments are 501 wide; for example, 1874 + 501 = 2375.
inline constexpr std::size_t kCommentCalc = kState + 1874;
inline constexpr std::size_t kCommentGrad = kState + 2375;
inline constexpr std::size_t kCommentAccuracy = kState + 2876;
inline constexpr std::size_t kCalcMVI = kState + 3377;
inline constexpr std::size_t kGradMVI = kState + 3378;
// The page heights are int32 at 3379, 3383 and 3387. The method files follow at 3391 and 3651, and
// 3651 + 260 = 3911 closes PROGRAM_STATE.
inline constexpr std::size_t kCalcPageHeight = kState + 3379;
inline constexpr std::size_t kGradPageHeight = kState + 3383;
inline constexpr std::size_t kAccuracyPageHeight = kState + 3387;
inline constexpr std::size_t kMethodFile1 = kState + 3391;
inline constexpr std::size_t kMethodFile2 = kState + 3651;

// PROGRAM_SETTINGS, file offsets (record offset + kSettings).
inline constexpr std::size_t kSound = kSettings + 0;
// JournalKeep is an int32 at 1..4. The three print flags are single bytes at 5, 6 and 7. The two
// RTF names take 260 bytes each, and GeneralBook is byte 528, the last of the 529.
inline constexpr std::size_t kJournalKeep = kSettings + 1;
inline constexpr std::size_t kSimplePrint = kSettings + 5;
inline constexpr std::size_t kPrintTitleRTF = kSettings + 6;
inline constexpr std::size_t kPrintEndRTF = kSettings + 7;
inline constexpr std::size_t kTitleRTFFileName = kSettings + 8;
inline constexpr std::size_t kEndRTFFileName = kSettings + 268;
inline constexpr std::size_t kGeneralBook = kSettings + 528;

inline constexpr std::size_t kPathWidth = 260;
inline constexpr std::size_t kCommentWidth = 501;
// kWindowSlots bounds slotOffset. kMaxSelected is both the largest count and the length of each
// selected array.
inline constexpr int kWindowSlots = 5;
inline constexpr int kMaxSelected = 10;

// Any change to an offset or size that shifts a record end breaks one of these asserts.
static_assert(kSettings == 3923);
static_assert(kImageSize == 4452);
static_assert(kMethodFile2 + kPathWidth == kSettings, "PROGRAM_STATE ends with MethodFile2");
static_assert(kGeneralBook + 1 == kImageSize, "PROGRAM_SETTINGS ends with GeneralBook");
static_assert(kAccuracySelected + 4 * kMaxSelected == kReportFormat);
static_assert(kCommentAccuracy + kCommentWidth == kCalcMVI);

}  // namespace statelayout

// The five remembered chromatogram selections.
enum class SelectionList { Calc = 0, Grad1 = 1, Grad2 = 2, Grad3 = 3, Accuracy = 4 };

// record_ holds the whole image by value, and every accessor goes through the bounds-checked views
// of base::ByteView.
class StateImage {
public:
    static constexpr std::size_t kSize = statelayout::kImageSize;

    // Zero-filled, as the run-time object is created.
    StateImage() = default;

    // The const overload returns a ConstByteView, so the const getters cannot write to the image.
    base::ByteView view() { return record_.view(); }
    base::ConstByteView view() const { return record_.view(); }
    // The first byte of the image, for reading or writing the file whole.
    const std::uint8_t* data() const { return record_.bytes.data(); }
    std::uint8_t* data() { return record_.bytes.data(); }

    // Zero-fills the image, sets the current header and the defaults of every field.
    void setDefaults();
    // Sets the header of the current layout (-1, 3911, 529).
    void setCurrentHeader();
    // Brings stored values into their ranges: selection counts outside 0..10 become 0,
    // rounding digits outside 4..8 become 4, NumChrom above 2 and ReportFormat above 6
    // become 0, and a text without its terminator loses its last byte. Returns the number
    // of fields changed.
    int repairStoredValues();

    // STATE_FILE_HEADER
    std::int32_t LayoutMarker() const { return view().readI32(statelayout::kLayoutMarker); }
    // Raw values; repairStoredValues does not check them.
    std::int32_t StateSize() const { return view().readI32(statelayout::kStateSizeField); }
    std::int32_t SettingsSize() const { return view().readI32(statelayout::kSettingsSizeField); }

    // PROGRAM_STATE: window placement slots 0..4.
    std::int32_t WindowTop(int slot) const { return view().readI32(slotOffset(statelayout::kWindowTop, slot, 4)); }
    std::int32_t WindowLeft(int slot) const { return view().readI32(slotOffset(statelayout::kWindowLeft, slot, 4)); }
    std::int32_t WindowHeight(int slot) const {
        return view().readI32(slotOffset(statelayout::kWindowHeight, slot, 4));
    }
    std::int32_t WindowWidth(int slot) const { return view().readI32(slotOffset(statelayout::kWindowWidth, slot, 4)); }
    std::uint8_t WindowMode(int slot) const { return view().readU8(slotOffset(statelayout::kWindowMode, slot, 1)); }
    void setWindowTop(int slot, std::int32_t v) { view().writeI32(slotOffset(statelayout::kWindowTop, slot, 4), v); }
    void setWindowLeft(int slot, std::int32_t v) { view().writeI32(slotOffset(statelayout::kWindowLeft, slot, 4), v); }
    void setWindowHeight(int slot, std::int32_t v) {
        view().writeI32(slotOffset(statelayout::kWindowHeight, slot, 4), v);
    }
    void setWindowWidth(int slot, std::int32_t v) {
        view().writeI32(slotOffset(statelayout::kWindowWidth, slot, 4), v);
    }
    void setWindowMode(int slot, std::uint8_t v) { view().writeU8(slotOffset(statelayout::kWindowMode, slot, 1), v); }

    // Chromatogram folders (UTF-8 inside, at most 259 Windows-1251 characters stored).
    // Setters return false when the text was cut or held a character the code page lacks.
    std::string CalcFolder() const { return text(statelayout::kCalcFolder, statelayout::kPathWidth); }
    std::string GradFolder1() const { return text(statelayout::kGradFolder1, statelayout::kPathWidth); }
    std::string GradFolder2() const { return text(statelayout::kGradFolder2, statelayout::kPathWidth); }
    std::string GradFolder3() const { return text(statelayout::kGradFolder3, statelayout::kPathWidth); }
    std::string AccuracyFolder() const { return text(statelayout::kAccuracyFolder, statelayout::kPathWidth); }
    bool setCalcFolder(std::string_view v) { return setText(statelayout::kCalcFolder, statelayout::kPathWidth, v); }
    bool setGradFolder1(std::string_view v) { return setText(statelayout::kGradFolder1, statelayout::kPathWidth, v); }
    bool setGradFolder2(std::string_view v) { return setText(statelayout::kGradFolder2, statelayout::kPathWidth, v); }
    bool setGradFolder3(std::string_view v) { return setText(statelayout::kGradFolder3, statelayout::kPathWidth, v); }
    bool setAccuracyFolder(std::string_view v) {
        return setText(statelayout::kAccuracyFolder, statelayout::kPathWidth, v);
    }
    // Folder of calibration mixture 0..2.
    std::string gradFolder(int mixture) const;
    bool setGradFolder(int mixture, std::string_view v);

    // Remembered selections: a count 0..10 and that many item indices.
    std::int32_t selCount(SelectionList list) const;
    void setSelCount(SelectionList list, std::int32_t count);  // throws std::out_of_range outside 0..10
    std::int32_t selected(SelectionList list, int k) const;    // k 0..9
    void setSelected(SelectionList list, int k, std::int32_t itemIndex);
    std::int32_t CalcSelCount() const { return selCount(SelectionList::Calc); }
    std::int32_t Grad1SelCount() const { return selCount(SelectionList::Grad1); }
    std::int32_t Grad2SelCount() const { return selCount(SelectionList::Grad2); }
    std::int32_t Grad3SelCount() const { return selCount(SelectionList::Grad3); }
    std::int32_t AccuracySelCount() const { return selCount(SelectionList::Accuracy); }
    std::int32_t CalcSelected(int k) const { return selected(SelectionList::Calc, k); }
    std::int32_t Grad1Selected(int k) const { return selected(SelectionList::Grad1, k); }
    std::int32_t Grad2Selected(int k) const { return selected(SelectionList::Grad2, k); }
    std::int32_t Grad3Selected(int k) const { return selected(SelectionList::Grad3, k); }
    std::int32_t AccuracySelected(int k) const { return selected(SelectionList::Accuracy, k); }

    // Report saving.
    std::uint8_t ReportFormat() const { return view().readU8(statelayout::kReportFormat); }
    void setReportFormat(std::uint8_t format);  // 0..6, throws std::out_of_range otherwise
    std::string ReportPath() const { return text(statelayout::kReportPath, statelayout::kPathWidth); }
    bool setReportPath(std::string_view v) { return setText(statelayout::kReportPath, statelayout::kPathWidth, v); }

    // setDefaults sets all three flags to true.
    bool BeginDataCalc() const { return view().readFlag(statelayout::kBeginDataCalc); }
    bool BeginDataGrad() const { return view().readFlag(statelayout::kBeginDataGrad); }
    bool BeginDataAccuracy() const { return view().readFlag(statelayout::kBeginDataAccuracy); }
    void setBeginDataCalc(bool v) { view().writeFlag(statelayout::kBeginDataCalc, v); }
    void setBeginDataGrad(bool v) { view().writeFlag(statelayout::kBeginDataGrad, v); }
    void setBeginDataAccuracy(bool v) { view().writeFlag(statelayout::kBeginDataAccuracy, v); }

    // Rounding digits, 4..8; the setters throw std::out_of_range otherwise.
    std::uint8_t NumDigitCalc() const { return view().readU8(statelayout::kNumDigitCalc); }
    std::uint8_t NumDigitGrad() const { return view().readU8(statelayout::kNumDigitGrad); }
    std::uint8_t NumDigitAccuracy() const { return view().readU8(statelayout::kNumDigitAccuracy); }
    void setNumDigitCalc(std::uint8_t v) { setDigits(statelayout::kNumDigitCalc, v); }
    void setNumDigitGrad(std::uint8_t v) { setDigits(statelayout::kNumDigitGrad, v); }
    void setNumDigitAccuracy(std::uint8_t v) { setDigits(statelayout::kNumDigitAccuracy, v); }

    // Chromatograms of a measurement: 0 three (as the procedure asks), 1 two, 2 one.
    std::uint8_t NumChrom() const { return view().readU8(statelayout::kNumChrom); }
    void setNumChrom(std::uint8_t v);  // 0..2, throws std::out_of_range otherwise
    // Main page at the last exit; values other than 0..3 leave the form's page.
    std::uint8_t ActivePage() const { return view().readU8(statelayout::kActivePage); }
    void setActivePage(std::uint8_t v) { view().writeU8(statelayout::kActivePage, v); }

    // Report comments, at most 500 Windows-1251 characters.
    std::string CommentCalc() const { return text(statelayout::kCommentCalc, statelayout::kCommentWidth); }
    std::string CommentGrad() const { return text(statelayout::kCommentGrad, statelayout::kCommentWidth); }
    std::string CommentAccuracy() const { return text(statelayout::kCommentAccuracy, statelayout::kCommentWidth); }
    bool setCommentCalc(std::string_view v) {
        return setText(statelayout::kCommentCalc, statelayout::kCommentWidth, v);
    }
    bool setCommentGrad(std::string_view v) {
        return setText(statelayout::kCommentGrad, statelayout::kCommentWidth, v);
    }
    bool setCommentAccuracy(std::string_view v) {
        return setText(statelayout::kCommentAccuracy, statelayout::kCommentWidth, v);
    }

    // setDefaults sets both flags to true.
    bool CalcMVI() const { return view().readFlag(statelayout::kCalcMVI); }
    bool GradMVI() const { return view().readFlag(statelayout::kGradMVI); }
    void setCalcMVI(bool v) { view().writeFlag(statelayout::kCalcMVI, v); }
    void setGradMVI(bool v) { view().writeFlag(statelayout::kGradMVI, v); }

    // Result page heights; 0 = as designed.
    std::int32_t CalcPageHeight() const { return view().readI32(statelayout::kCalcPageHeight); }
    std::int32_t GradPageHeight() const { return view().readI32(statelayout::kGradPageHeight); }
    std::int32_t AccuracyPageHeight() const { return view().readI32(statelayout::kAccuracyPageHeight); }
    void setCalcPageHeight(std::int32_t v) { view().writeI32(statelayout::kCalcPageHeight, v); }
    void setGradPageHeight(std::int32_t v) { view().writeI32(statelayout::kGradPageHeight, v); }
    void setAccuracyPageHeight(std::int32_t v) { view().writeI32(statelayout::kAccuracyPageHeight, v); }

    std::string MethodFile1() const { return text(statelayout::kMethodFile1, statelayout::kPathWidth); }
    std::string MethodFile2() const { return text(statelayout::kMethodFile2, statelayout::kPathWidth); }
    bool setMethodFile1(std::string_view v) { return setText(statelayout::kMethodFile1, statelayout::kPathWidth, v); }
    bool setMethodFile2(std::string_view v) { return setText(statelayout::kMethodFile2, statelayout::kPathWidth, v); }

    // PROGRAM_SETTINGS
    bool Sound() const { return view().readFlag(statelayout::kSound); }
    void setSound(bool v) { view().writeFlag(statelayout::kSound, v); }
    // Days the journal keeps; the journal takes the low 16 bits.
    std::int32_t JournalKeep() const { return view().readI32(statelayout::kJournalKeep); }
    void setJournalKeep(std::int32_t v) { view().writeI32(statelayout::kJournalKeep, v); }
    bool SimplePrint() const { return view().readFlag(statelayout::kSimplePrint); }
    bool PrintTitleRTF() const { return view().readFlag(statelayout::kPrintTitleRTF); }
    bool PrintEndRTF() const { return view().readFlag(statelayout::kPrintEndRTF); }
    void setSimplePrint(bool v) { view().writeFlag(statelayout::kSimplePrint, v); }
    void setPrintTitleRTF(bool v) { view().writeFlag(statelayout::kPrintTitleRTF, v); }
    void setPrintEndRTF(bool v) { view().writeFlag(statelayout::kPrintEndRTF, v); }
    std::string TitleRTFFileName() const { return text(statelayout::kTitleRTFFileName, statelayout::kPathWidth); }
    std::string EndRTFFileName() const { return text(statelayout::kEndRTFFileName, statelayout::kPathWidth); }
    bool setTitleRTFFileName(std::string_view v) {
        return setText(statelayout::kTitleRTFFileName, statelayout::kPathWidth, v);
    }
    bool setEndRTFFileName(std::string_view v) {
        return setText(statelayout::kEndRTFFileName, statelayout::kPathWidth, v);
    }
    // This is the last byte of the image.
    bool GeneralBook() const { return view().readFlag(statelayout::kGeneralBook); }
    void setGeneralBook(bool v) { view().writeFlag(statelayout::kGeneralBook, v); }

private:
    // text and setText are the single route for every text field, so all of them share readText
    // and writeText's encoding and cutting.
    static std::size_t slotOffset(std::size_t base, int slot, std::size_t width);
    std::string text(std::size_t off, std::size_t width) const { return view().readText(off, width); }
    bool setText(std::size_t off, std::size_t width, std::string_view utf8) {
        return view().writeText(off, width, utf8);
    }
    void setDigits(std::size_t off, std::uint8_t v);

    // Zero-filled at construction, then filled by setDefaults or by reading the file.
    base::FixedRecord<kSize> record_;
};

}  // namespace measurement
