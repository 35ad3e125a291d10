#pragma once
// Loading the chromatograms of a calculation into the calculation context: each one is read,
// checked for what the procedure can evaluate and turned into one record; then the records
// are checked together, brought into one order and the two methane peaks of a method that
// measures methane on two channels are merged.

#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/calc/CalcSources.h"
#include "measurement/core/common/ControlKinds.h"
#include "measurement/core/common/MessageBox.h"
#include "measurement/core/files/CalcChromatograms.h"
#include "measurement/core/program/ProgramContext.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace measurement {

namespace calc_load_texts {
inline constexpr std::string_view kReadError = "Ошибка чтения файла хроматограммы ";
inline constexpr std::string_view kCalcTypeLead = "Тип расчета метода хроматограммы ";
inline constexpr std::string_view kCalcTypeTail = " не <Внешний стандарт>";
inline constexpr std::string_view kConcUnitLead = "Размерность концентраций компонентов в хроматограмме ";
inline constexpr std::string_view kConcUnitTail = " не обьем. ppm";
inline constexpr std::string_view kNoMethaneLead = "В методе хроматограммы ";
inline constexpr std::string_view kNoMethaneTail = " не найден метан";
inline constexpr std::string_view kMethaneNotIdentifiedLead = "В хроматограмме ";
inline constexpr std::string_view kMethaneNotIdentifiedTail = " не идентифицирован метан";
inline constexpr std::string_view kPeakCountDiffers =
    "В хроматограммах разное количество идентифицированных компонентов";
inline constexpr std::string_view kNoChromatograms = "Не выбраны хроматограммы для расчета";
inline constexpr std::string_view kMethaneCurveLead = "Тип градуировочной кривой метана в хроматограмме ";
inline constexpr std::string_view kMethaneCurveTail = " не поддерживается при сложении площадей метана";
}  // namespace calc_load_texts

// Which stored calibration point gives an entry's PointValue: the third, mixture 3's point as
// the calibration of methods stores them; read only when the component has at least 3 points.
inline constexpr std::int32_t kPointValuePoint = 2;

// What loading works with besides the chromatograms: the rounding digits and switches of the
// state, the reference data, and the method engine that walks each chromatogram's method block.
struct CalcLoadInputs {
    const StateImage& state;
    const ReferenceData& reference;
    MethodEngine& engine;
};

// The run-time objects of `program` loading works with; a missing one is a broken
// precondition (std::logic_error).
CalcLoadInputs calcLoadInputsOf(const ProgramContext& program);

// Fills `context` from the chromatograms `chroms` holds loaded, entry by entry in load order
// (an entry that did not load is its file's read error when its turn comes). Empty on
// success, else the reason.
std::string loadCalcRecords(const CalcLoadInputs& inputs, CALC_CONTEXT& context, CalculationKind mode,
                            const CalcChromatograms& chroms);

// loadCalcRecords for the chromatograms of `sources`, loaded for this call and released on
// return. On false, `lastErrorText` holds the reason, and outside automatic mode it has been
// shown as an error box; on true it is empty.
bool LoadCalcChromatograms(const CalcLoadInputs& inputs, std::string& lastErrorText, bool autoMode,
                           CALC_CONTEXT& context, CalculationKind mode, const CalcSources& sources,
                           MessageBoxSink& messages);

// loadCalcRecords with the program's objects. On false, program.LastErrorText holds the
// reason, and outside automatic mode it has been shown as an error box; on true
// LastErrorText is empty.
bool LoadCalcChromatograms(ProgramContext& program, CALC_CONTEXT& context, CalculationKind mode,
                           const CalcChromatograms& chroms, MessageBoxSink& messages);
// The same for the chromatograms of `sources`, loaded for this call and released on return.
bool LoadCalcChromatograms(ProgramContext& program, CALC_CONTEXT& context, CalculationKind mode,
                           const CalcSources& sources, MessageBoxSink& messages);

}  // namespace measurement
