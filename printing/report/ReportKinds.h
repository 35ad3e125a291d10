#pragma once
// What the printing program does with each report kind of a job: which of the module's
// reports it prints, with which stored layout, which routines fill its variables and data
// sets, and how its Excel 97 workbook is built. A new report kind is one descriptor here and
// one layout (beside the reading of its records in job/).

#include <functional>
#include <string>

#include "base/Result.h"
#include "exchange/ControlKind.h"
#include "printing/engine/Layout.h"
#include "printing/export/ExcelModule.h"
#include "printing/export/ExportWriters.h"
#include "printing/report/VizeroPrintDataModule.h"

namespace printing {

struct ReportKindDescriptor {
    ControlKind kind;
    // The module's report of the kind and its stored layout.
    PrintReport TVizeroPrintDataModule::*report;
    engine::ReportLayout (*layout)();
    // The fill routine of the kind (fillReportOfJob).
    void (TVizeroPrintDataModule::*fill)();
    // The sample line the condition list is made of, filled before the report; none for a
    // report without condition list.
    const std::string& (*sampleLine)(const PrintJobData&);
    // The report whose condition header StringDataSet1 sets; none for a report without it.
    PrintReport TVizeroPrintDataModule::*conditionHeaderReport;
    // A record of ChromListDataSet (none: the report has no chromatogram list of its own) and
    // of CompDataSet.
    void (TVizeroPrintDataModule::*chromListRecord)(std::size_t);
    void (TVizeroPrintDataModule::*componentRecord)(std::size_t);
    // Builds the kind's workbook from the job's records.
    void (*workbook)(TExcelModule&, const PrintJobData&);
};

const ReportKindDescriptor& reportKindOf(ControlKind kind);

// The stored layout of a report of the module; nothing for a report of no kind.
std::optional<engine::ReportLayout> layoutOfModuleReport(const TVizeroPrintDataModule& module,
                                                         const PrintReport& report);

// Export format 6: SaveToExcelXLS of the job's report kind with the path, the workbook built
// from the job's records.
base::Result saveJobWorkbook(TExcelModule& excel, const PrintJobData& job, const std::string& path);

// Registers the writer of format 6; `excel` outlives `writers`.
void registerJobWorkbookExport(ExportWriters& writers, TExcelModule& excel);

}  // namespace printing
