#pragma once
// The report module as the engine's data source: the work report's variables and the
// module's user data sets, the per-record handlers and the report handlers that run before
// each object prints. And preparing the work report of a job into pages.

#include <functional>
#include <string>
#include <string_view>

#include "base/Clock.h"
#include "printing/engine/PreparedReport.h"
#include "printing/engine/ReportDataSource.h"
#include "printing/engine/RichText.h"
#include "printing/engine/TextMeasurer.h"
#include "printing/report/VizeroPrintDataModule.h"

namespace printing {

// Turns the RTF text of a title or end file into formatted text.
using RtfTextParser = std::function<engine::RichText(std::string_view rtf)>;

// ApplyMatrixMode: for a matrix printer a memo prints in black on white, without its style
// and without highlights. Other objects are left alone.
void ApplyMatrixMode(bool matrixMode, engine::ReportObject& object);

// LoadTitleEndRtf: "Rich1" shows the title RTF when the job wants it, "Rich2" the end RTF;
// a block the job does not want is emptied and hidden. A parser given takes the block's
// text in place of the document read from its file. Other objects are left alone.
void LoadTitleEndRtf(const TVizeroPrintDataModule& module, engine::ReportObject& object, const RtfTextParser& parse);

// Whether the job wants its title (0) or end (1) RTF block: its flag is set and the export
// format is not one that drops the blocks (HTML, the two spreadsheets, the workbook).
bool RtfBlockWanted(const INFORM_PRINT_PROTOCOL& protocol, int which);
// The title and end RTF bands print only for a wanted block.
void ShowWantedRtfBands(TVizeroPrintDataModule& module);

class ModuleDataSource : public engine::ReportDataSource {
public:
    ModuleDataSource(TVizeroPrintDataModule& module, const PrintReport& report, RtfTextParser parse = {})
        : module_(module), report_(report), parse_(std::move(parse)) {}

    std::optional<int> RecordCount(std::string_view dataSet) override;
    void SelectRecord(std::string_view dataSet, int record) override;
    std::optional<engine::Value> Variable(std::string_view name) override;
    // CalcGostBeforePrint, GradReportBeforePrint, ACCReportBeforePrint,
    // CompPropertyReportBeforePrint: matrix mode, the RTF blocks, then the memo texts.
    void BeforePrint(engine::ReportObject& object) override;

private:
    UserDataSet* dataSetOf(std::string_view userName) const;

    TVizeroPrintDataModule& module_;
    const PrintReport& report_;
    RtfTextParser parse_;
    int conditionRecord_ = 0;
};

// Prepares the module's work report (the report of the job's kind) with its stored layout.
// False with the reason when there is none or it cannot be prepared.
bool PrepareWorkReport(TVizeroPrintDataModule& module, engine::TextMeasurer& measurer, const base::Clock& clock,
                       engine::PreparedReport& out, std::string& error, const RtfTextParser& parse = {});

}  // namespace printing
