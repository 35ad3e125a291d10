#pragma once
// The report module as the engine's data source: the work report's variables and the
// module's user data sets, the per-record handlers and the report handlers that run before
// each object prints. And preparing the work report of a job into pages.

#include <string>
#include <string_view>

#include "base/Clock.h"
#include "printing/engine/PreparedReport.h"
#include "printing/engine/ReportDataSource.h"
#include "printing/engine/TextMeasurer.h"
#include "printing/engine/WorkProgress.h"
#include "printing/report/VizeroPrintDataModule.h"

namespace printing {

// ApplyMatrixMode: for a matrix printer a memo prints in black on white, without its style
// and without highlights. Other objects are left alone.
void ApplyMatrixMode(bool matrixMode, engine::ReportObject& object);

// LoadTitleEndRtf for a report object: "Rich1" shows the module's title block, "Rich2" its
// end block, or is emptied and hidden when the job's flag is clear. Other objects are left
// alone.
void LoadTitleEndRtf(const TVizeroPrintDataModule& module, engine::ReportObject& object);

class ModuleDataSource : public engine::ReportDataSource {
public:
    ModuleDataSource(TVizeroPrintDataModule& module, const PrintReport& report) : module_(module), report_(report) {}

    std::optional<int> RecordCount(std::string_view dataSet) override;
    void selectRecord(std::string_view dataSet, int record) override;
    std::optional<engine::Value> variable(std::string_view name) override;
    // CalcGostBeforePrint, GradReportBeforePrint, ACCReportBeforePrint,
    // CompPropertyReportBeforePrint: matrix mode, the RTF blocks, then the memo texts.
    void BeforePrint(engine::ReportObject& object) override;

private:
    UserDataSet* dataSetOf(std::string_view userName) const;

    TVizeroPrintDataModule& module_;
    const PrintReport& report_;
    int conditionRecord_ = 0;
};

// Prepares the module's work report (the report of the job's kind) with its stored layout;
// the title and end blocks are those the module holds (readRtfBlocks). False with the
// reason when there is none or it cannot be prepared (or the progress was cancelled).
bool prepareWorkReport(TVizeroPrintDataModule& module, engine::TextMeasurer& measurer, const base::Clock& clock,
                       engine::PreparedReport& out, std::string& error, engine::WorkProgress* progress = nullptr);

}  // namespace printing
