#pragma once
// Codes and texts of the measurement program's journal events.

#include <string>
#include <string_view>
#include <vector>

#include "measurement/core/common/ControlKinds.h"

namespace measurement {

// Every code the program posts; no other is ever written.
enum JournalEventCode : int {
    kEventManualStart = 1,      // manual start, with version and build date
    kEventAutomaticRun = 2,     // automatic evaluation of a chromatogram
    kEventFolderChosen = 3,     // a chromatogram folder was chosen
    kEventSettingsChanged = 4,  // settings dialog accepted
    kEventPrint = 5,            // report printed
    kEventReportSaved = 6,      // report file path accepted; the text is the path
    kEventExit = 7,             // manual run ends
    kEventChromReadError = 8,   // automatic run: the given chromatogram cannot be read
    kEventReferenceData = 9,    // synonyms or mixture concentrations changed
    kEventCalculate = 10,       // Calculate pressed
    kEventOldSettings = 11,     // the state file had the old layout; defaults written
};

inline constexpr std::string_view kTextSettingsWriteError = "Ошибка записи файла настроек";
inline constexpr std::string_view kTextSettingsChanged = "Изменены настройки программы";
inline constexpr std::string_view kTextPrint = "Печать отчета";
inline constexpr std::string_view kTextExit = "Выход из программы.";
inline constexpr std::string_view kTextSynonymsChanged = "Изменен набор синонимов";
inline constexpr std::string_view kTextConcentrationChanged =
    "Изменена концентрация градуировочной или контрольной смеси";
inline constexpr std::string_view kTextOldSettings =
    "Изменилась структура настроек программы, настройки программы заданы по умолчанию";
// Ends the too-few-chromatograms text of an automatic run; it is that run's error text too.
inline constexpr std::string_view kTextTooFewChroms = " Для расчета нет требуемого количества файлов хроматограмм";
inline constexpr std::string_view kTextChromReadError = "Ошибка чтения файла хроматограммы ";

// How an automatic evaluation came out.
enum class AutoOutcome { Negative, Positive, Failed };

// Event 1: "Ручной запуск программы, версия 1.2.0.3, сборка 01.07.2021г".
std::string manualStartEventText();

// What automatic-mode texts (events 2 and 8) begin with: "Расчет после анализа. " after an
// analysis ("/R"), followed by "Добавочный анализ. " for an additional one ("/A"); else empty.
std::string automaticPrefix(bool afterAnalysis, bool additionalAnalysis);

// Event 2, enough chromatograms: the given chromatogram and its first partner (paths; only
// their file names are written; the partner may be empty) and the outcome. errorText is the
// failed calculation's message and is used only for AutoOutcome::Failed.
std::string automaticRunEventText(bool afterAnalysis, bool additionalAnalysis, std::string_view givenChromPath,
                                  std::string_view partnerChromPath, AutoOutcome outcome, std::string_view errorText);

// Event 2, too few chromatograms for the evaluation of the given one.
std::string automaticTooFewEventText(bool afterAnalysis, bool additionalAnalysis, std::string_view givenChromPath);

// What a chosen chromatogram folder is for, in the folder dialog's prompt and in event 3:
// every calculation when one common folder serves them all, else the page's control.
std::string folderPurpose(bool commonFolder, CalculationKind page);
// Event 3: a folder was chosen for the page's lists, or for all of them when one common
// folder serves every control.
std::string folderChosenEventText(bool commonFolder, CalculationKind page, std::string_view folder);

// Event 8: the given chromatogram (a path; its file name is written) cannot be read.
std::string chromReadErrorEventText(bool afterAnalysis, bool additionalAnalysis, std::string_view chromPath);

// Event 10: the page's heading and the selected chromatograms' file names, in list order.
// Calibration has three mixture lists; the other pages use only the first. At most ten
// names are taken from each list.
std::string calculateEventText(CalculationKind page, const std::vector<std::string>& list1,
                               const std::vector<std::string>& list2 = {}, const std::vector<std::string>& list3 = {});

}  // namespace measurement
