/*
 * Builds the journal event texts as plain strings and keeps no state. The automatic-mode texts
 * start with automaticPrefix and write file names only, never the paths. The page-dependent texts
 * pick their wording from tables indexed by CalculationKind::index().
 */
#include "measurement/core/program/JournalEventTexts.h"

#include <array>

#include "base/TextUtil.h"
#include "measurement/core/common/ProgramTexts.h"

namespace measurement {
namespace {

// The cap on each list, so a large selection cannot make the calculate event's text grow without
// bound.
constexpr std::size_t kMaxNamesPerList = 10;

std::string outcomeText(AutoOutcome outcome, std::string_view errorText) {
    switch (outcome) {
        case AutoOutcome::Negative: return ". Результат контроля результатов измерений - отрицательный.";
        case AutoOutcome::Positive: return ". Результат контроля результатов измерений - положительный.";
        case AutoOutcome::Failed: break;
    }
    // Failed leaves the switch and lands here, so the caller's error text follows ". " in place of
    // a fixed result sentence.
    return ". " + std::string(errorText);
}

// Appends up to ten list captions (a blank and the file name); each is preceded by ","
// except the first of the first list.
void appendCaptions(std::string& text, const std::vector<std::string>& names, bool firstList) {
    // Example: list1 {"a","b"} and list2 {"c"} on the calibration page give "...файлы: a, b, c".
    // Only the very first name lacks the comma.
    for (std::size_t i = 0; i < names.size() && i < kMaxNamesPerList; ++i) {
        if (!(firstList && i == 0)) text += ',';
        text += ' ' + names[i];
    }
}

}  // namespace

std::string manualStartEventText() {
    return "Ручной запуск программы, " + std::string(texts::kVersionWord) + std::string(texts::kVersion) + ", сборка " +
           std::string(texts::kBuildDate);
}

std::string automaticPrefix(bool afterAnalysis, bool additionalAnalysis) {
    // Without "/R" there is no prefix at all, even when additionalAnalysis is set.
    if (!afterAnalysis) return {};
    std::string prefix = "Расчет после анализа. ";
    if (additionalAnalysis) prefix += "Добавочный анализ. ";
    return prefix;
}

std::string automaticRunEventText(bool afterAnalysis, bool additionalAnalysis, std::string_view givenChromPath,
                                  std::string_view partnerChromPath, AutoOutcome outcome, std::string_view errorText) {
    // "МВИ №1-08" here, without the blank; the too-few text has "МВИ № 1-08".
    return automaticPrefix(afterAnalysis, additionalAnalysis) +
           "Выполнен расчет по МВИ №1-08, файлы: " + base::fileNameOf(givenChromPath) + ", " +
           base::fileNameOf(partnerChromPath) + outcomeText(outcome, errorText);
}

std::string automaticTooFewEventText(bool afterAnalysis, bool additionalAnalysis, std::string_view givenChromPath) {
    // kTextTooFewChroms begins with a blank, so the text reads "file." followed by a space and the
    // sentence.
    return automaticPrefix(afterAnalysis, additionalAnalysis) +
           "Расчет по МВИ № 1-08, файл: " + base::fileNameOf(givenChromPath) + "." + std::string(kTextTooFewChroms);
}

std::string folderPurpose(bool commonFolder, CalculationKind page) {
    if (commonFolder) return "всех расчетов";
    // The entries follow the order of CalculationKind::index(). A page index of kCount or more
    // falls outside the table.
    static constexpr std::array<std::string_view, CalculationKind::kCount> kPurposes = {
        "выполнения измерений", "выполнения градуировки", "контроля точности измерений"};
    return std::string(kPurposes[page.index()]);
}

std::string folderChosenEventText(bool commonFolder, CalculationKind page, std::string_view folder) {
    // The "c" of "c хроматограммами" is the Latin letter, as the viewer's users know it.
    return "Выбрана папка c хроматограммами для " + folderPurpose(commonFolder, page) + " - " + std::string(folder);
}

std::string chromReadErrorEventText(bool afterAnalysis, bool additionalAnalysis, std::string_view chromPath) {
    return automaticPrefix(afterAnalysis, additionalAnalysis) + std::string(kTextChromReadError) +
           base::fileNameOf(chromPath);
}

std::string calculateEventText(CalculationKind page, const std::vector<std::string>& list1,
                               const std::vector<std::string>& list2, const std::vector<std::string>& list3) {
    static constexpr std::array<std::string_view, CalculationKind::kCount> kLeads = {
        "Выполнено измерение, файлы:", "Выполнена градуировка, файлы:", "Выполнен контроль точности измерений"};
    // The leads are in the same index order as kPurposes. Each lead for a page with files ends in
    // ':', so the first name follows it with a blank only.
    std::string text(kLeads[page.index()]);
    appendCaptions(text, list1, true);
    // Only calibration writes its second and third mixture lists. Other pages ignore list2 and
    // list3 even when they are given.
    if (page == ControlKind::Calibration) {
        appendCaptions(text, list2, false);
        appendCaptions(text, list3, false);
    }
    return text;
}

}  // namespace measurement
