/*
 * Makes and frees the one calculation context, words the loader's refusals, and checks the records
 * before evaluation. checkCompRecords keeps the evaluation within the record arrays.
 */
#include "measurement/core/calc/CalcContext.h"

namespace measurement {

// TableIndex starts at -1, so an entry never resolved is refused by checkCompRecords.
CALC_CONTEXT::CALC_CONTEXT() : ReportRows(ControlKind::Measurement) { TableIndex.fill(-1); }

CALC_CONTEXT& CreateCalcContext(std::unique_ptr<CALC_CONTEXT>& slot) {
    // Assigning to the slot destroys any earlier context.
    slot = std::make_unique<CALC_CONTEXT>();
    return *slot;
}

void FreeCalcContext(std::unique_ptr<CALC_CONTEXT>& slot) { slot.reset(); }

std::string tooManyEntriesText(const std::string& fileName) {
    return "В хроматограмме " + fileName + " идентифицировано больше " + std::to_string(kMaxEntries) + " компонентов";
}

std::string checkCompRecords(const CALC_CONTEXT& context) {
    if (context.CompRecords.empty()) return "Нет загруженных хроматограмм для расчета";
    const std::int32_t peaks = context.CompRecords.front().PeakCount;
    // Record 0's count bounds all the others, since each must equal it.
    if (peaks < 0 || peaks > kMaxEntries)
        return "Число компонентов хроматограммы (" + std::to_string(peaks) + ") больше допустимого (" +
               std::to_string(kMaxEntries) + ")";
    for (const CALC_COMP_RECORD& r : context.CompRecords)
        if (r.PeakCount != peaks) return "Неоднородный компонентный состав в хроматограммах";
    for (std::int32_t e = 0; e < peaks; ++e) {
        const std::int32_t t = context.TableIndex[static_cast<std::size_t>(e)];
        // A row outside the table is reported under record 0's name for that entry.
        if (t < 0 || t >= static_cast<std::int32_t>(kComponentCount))
            return "Компонент " + context.CompRecords.front().CompNames[static_cast<std::size_t>(e)] +
                   " не найден в справочных данных";
    }
    return {};
}

}  // namespace measurement
