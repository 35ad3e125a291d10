/*
 * Adapts the print module to the report engine. ModuleDataSource answers record counts, record
 * selection, variables and the before-print hook from the module's data sets and its work report.
 * prepareWorkReport finds the stored layout of the work report, applies any orientation the
 * printer settings chose, and runs the engine with that source to fill the prepared pages. Before
 * an object prints, matrix mode is applied first, then the title and end RTF blocks, then the
 * module's memo text.
 */
#include "printing/report/ReportPreparation.h"

#include "printing/engine/ReportEngine.h"
#include "printing/report/DataSetNames.h"
#include "printing/report/ReportKinds.h"
#include "printing/richtext/TitleEndRtf.h"

namespace printing {

void ApplyMatrixMode(bool matrixMode, engine::ReportObject& object) {
    auto* memo = std::get_if<engine::MemoView>(&object);
    // Does nothing outside matrix mode or for objects that are not memos.
    if (!matrixMode || !memo) return;
    memo->fill = engine::colors::White;
    memo->frame.color = engine::colors::Black;
    memo->style.clear();
    memo->highlight.reset();
}

void LoadTitleEndRtf(const TVizeroPrintDataModule& module, engine::ReportObject& object) {
    auto* rich = std::get_if<engine::RichView>(&object);
    if (!rich) return;
    std::optional<RichViewContent> shown =
        LoadTitleEndRtf(rich->name, module.Job.PrintProtocol, module.TitleRTF, module.EndRTF);
    // When there is no content for this object's name, the object keeps its design.
    if (!shown) return;
    rich->visible = shown->visible;
    rich->content = std::move(shown->document);
    rich->source = std::move(shown->source);
}

UserDataSet* ModuleDataSource::dataSetOf(std::string_view userName) const {
    // The sets are searched in this order, and the first one with the user name decides the
    // result.
    UserDataSet* const all[] = {&module_.CompDataSet,
                                &module_.ChromListDataSet,
                                &module_.StringDataSet1,
                                &module_.TitlePrintDataSet,
                                &module_.EndPrintDataSet,
                                &module_.CalcGost0SourceData,
                                &module_.CalcGost_szComment,
                                &module_.CalcGost_AllGostResults1,
                                &module_.CalcGost_AllGostResults2,
                                &module_.CalcGost_AllGostResults,
                                &module_.CalcGost_AllGradFileRemark};
    for (UserDataSet* set : all) {
        if (set->UserName != userName) continue;
        // Only the sets the report lists are known to it.
        for (const std::string& listed : report_.DataSets)
            if (listed == set->Name) return set;
        return nullptr;
    }
    return nullptr;
}

std::optional<int> ModuleDataSource::RecordCount(std::string_view dataSet) {
    const UserDataSet* set = dataSetOf(dataSet);
    if (!set) return std::nullopt;
    // An unknown set gives nullopt, and a negative count is reported as zero.
    return std::max(0, set->RecordCount);
}

void ModuleDataSource::selectRecord(std::string_view dataSet, int record) {
    // Selections on any other data set are ignored.
    if (dataSet == datasets::kComponents) {
        module_.CompDataSetFirst(record);
    } else if (dataSet == datasets::kChromList) {
        module_.ChromListDataSetFirst(record);
    } else if (dataSet == datasets::kStrings1) {
        // Remembered so that BeforePrint builds memo texts for the condition record selected last;
        // the value is 0 before any selection.
        conditionRecord_ = record;
        module_.StringDataSet1First(record);
    }
}

std::optional<engine::Value> ModuleDataSource::variable(std::string_view name) {
    const ReportValue* v = report_.Variables.find(name);
    if (!v) return std::nullopt;
    // String values go through evaluateLiteral, while booleans and numbers map directly to engine
    // values.
    if (const auto* s = std::get_if<std::string>(v)) return engine::evaluateLiteral(*s);
    if (const auto* b = std::get_if<bool>(v)) return engine::Value::Boolean(*b);
    if (const auto* d = std::get_if<double>(v)) return engine::Value::Number(*d);
    return std::nullopt;  // a category entry
}

void ModuleDataSource::BeforePrint(engine::ReportObject& object) {
    ApplyMatrixMode(module_.MatrixMode, object);
    LoadTitleEndRtf(module_, object);
    auto* memo = std::get_if<engine::MemoView>(&object);
    if (!memo) return;
    // Only a text returned by the module replaces the memo's own; otherwise the designed text
    // prints.
    if (std::optional<std::string> text = module_.beforePrintMemoText(report_, memo->name, conditionRecord_))
        memo->text = std::move(*text);
}

bool prepareWorkReport(TVizeroPrintDataModule& module, engine::TextMeasurer& measurer, const base::Clock& clock,
                       engine::PreparedReport& out, std::string& error, engine::WorkProgress* progress) {
    if (!module.WorkReport) {
        error = "no report for the job's kind";
        return false;
    }
    std::optional<engine::ReportLayout> layout = layoutOfModuleReport(module, *module.WorkReport);
    if (!layout) {
        error = "no layout for the report " + module.WorkReport->Name;
        return false;
    }
    // An orientation set by ApplyPrinterSettings overrides the layout's; without one, the designed
    // orientation stays.
    if (module.WorkReport->PageOrientation) layout->page.format.orientation = *module.WorkReport->PageOrientation;
    ModuleDataSource source(module, *module.WorkReport);
    engine::ReportEngine engine(measurer, clock);
    engine.setProgress(progress);
    // The engine fills out; on failure its own message is passed on as the reason.
    if (!engine.prepare(*layout, source, out)) {
        error = engine.errorString();
        return false;
    }
    return true;
}

}  // namespace printing
