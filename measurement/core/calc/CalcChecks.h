#pragma once
// The checks over all records of a loaded calculation: the same composition in every
// chromatogram, the entries of every record in the order of the first, and the reference
// concentrations the mode needs. Each returns false with its message in lastErrorText.

#include "measurement/core/calc/CalcContext.h"

#include <string>
#include <string_view>

namespace measurement {

namespace calc_check_texts {
inline constexpr std::string_view kPeakCountDiffers = "Неоднородный компонентный состав в хроматограммах";
inline constexpr std::string_view kNamesDiffer = "Неоднородный компонентный состав: ";
inline constexpr std::string_view kNotInReference = "Отсутствуют в справочных данных компоненты : ";
inline constexpr std::string_view kNoMixtureConc = "Отсутствует концентация в градуировочных смесях для компонентов: ";
inline constexpr std::string_view kNoControlConc = "Отсутствует концентация в контрольной смеси для компонентов: ";
// Between the names of a list of misses.
inline constexpr std::string_view kNameSeparator = " ,";
}  // namespace calc_check_texts

// The first row of ComponentTable whose name or synonym equals `name` ignoring case; -1 for
// none. An empty synonym matches nothing.
std::int32_t findTableRow(const CALC_CONTEXT& context, std::string_view name);

// Every record has record 0's entry count and names, and every name of record 0 is a
// component of the table. Sets the table index of each entry of the context and of every record.
bool CheckComposition(CALC_CONTEXT& context, std::string& lastErrorText);

// Brings every record into the order of record 0 by table index; the methane entries follow
// their data and take the places record 0 gives them. A record holding some component fewer
// times than record 0 cannot be ordered: the run is refused, naming that component.
bool AlignEntries(CALC_CONTEXT& context, std::string& lastErrorText);

// Calibration: every component of record 0 has a concentration in the mixtures that calibrate
// it (oxygen and nitrogen in mixtures 2 and 3, every other one in all three).
bool CheckMixtureConc(CALC_CONTEXT& context, std::string& lastErrorText);

// Accuracy control: every component of record 0 has a concentration in the control mixture.
bool CheckControlConc(CALC_CONTEXT& context, std::string& lastErrorText);

// Record editing shared with the methane merge: entries a and b change places with all their
// data (the methane entries follow), or entry e is removed and the later ones move up.
void swapEntries(CALC_COMP_RECORD& record, std::int32_t a, std::int32_t b);
void removeEntry(CALC_COMP_RECORD& record, std::int32_t e);

}  // namespace measurement
