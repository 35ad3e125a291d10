#pragma once
// Calibration of the instrument's two method files from the chromatograms of the three
// calibration mixtures: every method component that is a component of the procedure gets one
// new calibration point per mixture holding a concentration of it (the mixture's
// concentration and the mean peak area of the mixture's chromatograms); all earlier points
// of the method are removed. Method file 1 serves detector channels 0 and 1, method file 2
// channels 2 and 3. The station computes the curves from the points; the coefficients are
// not touched here.
//
// Both methods are first edited in memory without writing, so that a method file that
// cannot be opened or does not fit the chromatograms stops the run before either file is
// written. Only a failed write of method file 2 can still leave method file 1 written; the
// result then names the file that was written.

#include "measurement/core/calc/CalcSources.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/program/ProgramContext.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace measurement {

namespace calibration_texts {
inline constexpr std::string_view kDone = "Произведена градуировка";
inline constexpr std::string_view kChromUnreadable = "Ошибка чтения хроматограммы";
inline constexpr std::string_view kMethodMissing = "Не найден файл метода ";
inline constexpr std::string_view kReadOnlyKept = "Не удалось снять атрибут \"только чтение\" с файла метода ";
inline constexpr std::string_view kMethodUnreadable = "Ошибка чтения файла метода ";
inline constexpr std::string_view kMethodNotEdited = "Ошибка изменения файла метода ";
inline constexpr std::string_view kMethodNotWritten = "Ошибка записи файла метода ";
inline constexpr std::string_view kNothingWritten = "Градуировка не выполнена";
inline constexpr std::string_view kOnlyWritten = "Градуировка записана только в файл метода ";
}  // namespace calibration_texts

// Result codes.
inline constexpr std::int32_t kCalibrationDone = 0;
inline constexpr std::int32_t kCalibrationChromUnreadable = 2;  // also: the loading of the chromatograms failed
inline constexpr std::int32_t kCalibrationMethodMissing = 4;    // the path is in MethodFilePath
inline constexpr std::int32_t kCalibrationMethodFailed = 5;     // the method-file engine failed

// Where the engine failed (code kCalibrationMethodFailed).
enum class MethodFileFailure {
    None,
    ReadOnly,  // the read-only attribute could not be cleared
    Open,      // the file could not be opened or read
    Edit,      // a component or point could not be located or inserted (the method does not
               // hold the chromatograms' components, or it would grow too large)
    Write,     // the write-back or the close failed
};

struct CalibrationResult {
    std::int32_t code = kCalibrationDone;
    // Code 4: the missing method file; code 5: the method file the engine failed on.
    std::string methodPath;
    // Code 5: where it failed, the engine's reason, and the method file written before the
    // failure (empty when neither file was written).
    MethodFileFailure failure = MethodFileFailure::None;
    std::string reason;
    std::string writtenPath;
};

// The chromatograms of a calibration: their sources in load order (mixture 1, 2, 3) with
// the count of each mixture, and the file name of the first chromatogram of each mixture
// (the caption of the first remembered selection of its list, without the leading blank),
// which names the mixture's points.
struct CalibrationSources {
    CalcSources chromatograms;
    std::array<std::string, 3> firstFileNames;
};

// What a calibration works with: the state (its method files), the reference data, the
// chromatogram slot and the method engine, the slot of the calculation context, and where a
// refused load leaves its reason.
struct CalibrationObjects {
    const StateImage& state;
    const ReferenceData& reference;
    ChromImage& chromImage;
    MethodEngine& engine;
    std::unique_ptr<CALC_CONTEXT>& calcContext;
    std::string& lastErrorText;  // LastErrorText
    bool autoMode;
};

// The objects of `program` (CreateWorkObjects makes them); a missing one is a broken
// precondition (std::logic_error).
CalibrationObjects calibrationObjectsOf(ProgramContext& program);

// Runs the calibration of MethodFile1 and MethodFile2 of the state. The loader's own refusal
// is shown through `messages` (outside automatic mode) before code 2 is returned.
CalibrationResult CalibrateMethods(const CalibrationObjects& run, const CalibrationSources& sources,
                                   MessageBoxSink& messages);
CalibrationResult CalibrateMethods(ProgramContext& program, const CalibrationSources& sources,
                                   MessageBoxSink& messages);

// The box the main window shows for a result.
struct CalibrationMessage {
    std::string text;
    std::string caption;
    MessageIcon icon = MessageIcon::Information;
};
CalibrationMessage calibrationResultMessage(const CalibrationResult& result);
void showCalibrationResult(const CalibrationResult& result, MessageBoxSink& messages);

// The stored form of a mean peak area: rounded to 7 significant digits and at most 6
// decimals, as the text the station reads back.
double storedMeanArea(double mean);

// The name of a mixture's points: the file name without its last 4 characters (the
// extension), cut to 20 characters.
std::string calibrationPointName(std::string_view fileName);

}  // namespace measurement
