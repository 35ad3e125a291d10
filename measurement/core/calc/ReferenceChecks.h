#pragma once
// The reference-data page: its grids as a table of texts, the checks run when the operator
// leaves the page, and the take-over of the grids into the working data.

#include "measurement/core/calc/ReferenceData.h"

#include <array>
#include <functional>
#include <string>
#include <string_view>

namespace measurement {

// What the five grids of the page hold, row i = component i.
struct ReferenceGridTexts {
    std::array<std::string, kComponentCount> names;     // component grid, column 1
    std::array<std::string, kComponentCount> formulas;  // column 2
    std::array<std::string, kComponentCount> synonyms;  // column 3, the editable one
    // Column 2 of the calibration mixture 1..3 grids and of the control mixture grid.
    std::array<std::array<std::string, kComponentCount>, kMixtureCount> concentrations;
};

// The grids filled from the working data (concentrations in general format).
ReferenceGridTexts makeReferenceGridTexts(const ReferenceData& data);

// Each returns its complete message, or an empty text when the check passes.
std::string CheckDuplicateNames(const ReferenceGridTexts& grids);
std::string CheckMissingSynonyms(const ReferenceGridTexts& grids);
std::string CheckMissingConcentrations(const ReferenceGridTexts& grids);

// A concentration cell as a number: digits with one decimal comma or point, an optional
// exponent as the grid shows very small or large values. An empty cell, or one left with only
// the separator, is 0 (not given). False for anything else.
bool parseConcentrationCell(std::string_view text, double& value);

enum class TakeOverOccasion { LeavePage, CloseWindow };

// Posts one journal event (code, text); the caller adds the instrument.
using JournalEventPoster = std::function<void(int code, const std::string& text)>;
inline constexpr int kReferenceDataEvent = 9;

// Runs the checks and takes the grids over in the order of the page: duplicate names,
// missing synonyms, synonyms taken over, missing concentrations, concentrations taken over.
// The first failing check stops there and its message is returned (what was taken over
// before it stays). On leaving the page, event 9 is posted after each take-over whose data
// differs from what was loaded.
std::string takeOverReferenceGrids(const ReferenceGridTexts& grids, ReferenceData& data, TakeOverOccasion occasion,
                                   const JournalEventPoster& postEvent);

namespace reference_texts {
inline constexpr std::string_view kDuplicateNames = "В справочных данных обнаружены одинаковые имена компонентов: ";
inline constexpr std::string_view kMissingSynonyms = "Не заданы синонимы компонентов: ";
inline constexpr std::string_view kMissingConcentrations = "Не задана концентрация для компонентов: ";
inline constexpr std::string_view kBadConcentrations = "Неверно задана концентрация для компонентов: ";
inline constexpr std::string_view kSynonymsChanged = "Изменен набор синонимов";
inline constexpr std::string_view kConcentrationsChanged = "Изменена концентрация градуировочной или контрольной смеси";
}  // namespace reference_texts

}  // namespace measurement
