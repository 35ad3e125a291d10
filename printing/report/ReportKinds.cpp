/*
 * Holds one descriptor per control kind, stored in the order controlKindNumber gives, and looks
 * them up either by kind or by the module report that needs a layout. saveJobWorkbook registers
 * the kind's workbook builder with the Excel module for the length of one SaveToExcelXLS call and
 * removes it again on every return. registerJobWorkbookExport adds that save to the export writers
 * as the workbook format, which needs no prepared pages.
 */
#include "printing/report/ReportKinds.h"

#include <array>

#include "printing/export/ReportWorkbooks.h"
#include "printing/report/layouts/ReportLayouts.h"

namespace printing {

namespace {

using Module = TVizeroPrintDataModule;

// These accessors fill the sampleLine slot; kinds without a condition list put nullptr there
// instead.
const std::string& calcSampleLine(const PrintJobData& job) { return job.ReportCalc.SampleLine; }
const std::string& accuracySampleLine(const PrintJobData& job) { return job.ReportAccuracy.SampleLine; }

// Each wrapper passes the kind's report header together with its rows as a single argument to the
// exporter.
void calcWorkbook(TExcelModule& m, const PrintJobData& job) {
    ExportCalcReportToExcel(m, {job.ReportCalc, job.CalcRows});
}
void gradWorkbook(TExcelModule& m, const PrintJobData& job) {
    ExportGradReportToExcel(m, {job.ReportGrad, job.GradRows});
}
void accuracyWorkbook(TExcelModule& m, const PrintJobData& job) {
    ExportAccuracyReportToExcel(m, {job.ReportAccuracy, job.AccuracyRows});
}
void componentsWorkbook(TExcelModule& m, const PrintJobData& job) { ExportComponentsToExcel(m, job.ReportComponents); }

// In the order of the kinds.
const std::array<ReportKindDescriptor, exchange::kControlKinds.size()> kDescriptors = {{
    {.kind = ControlKind::Measurement,
     .report = &Module::CalcGost,
     .layout = layouts::calcGostLayout,
     .fill = &Module::FillCalcReportVariables,
     .sampleLine = calcSampleLine,
     .conditionHeaderReport = &Module::CalcGost,
     .chromListRecord = &Module::fillCalcChromEntry,
     .componentRecord = &Module::fillCalcComponent,
     .workbook = calcWorkbook},
    {.kind = ControlKind::Calibration,
     .report = &Module::GradReport,
     .layout = layouts::gradReportLayout,
     .fill = &Module::FillGradReportVariables,
     .sampleLine = nullptr,
     .conditionHeaderReport = nullptr,
     .chromListRecord = &Module::fillGradChromEntries,
     .componentRecord = &Module::fillGradComponent,
     .workbook = gradWorkbook},
    {.kind = ControlKind::Accuracy,
     .report = &Module::ACCReport,
     .layout = layouts::accReportLayout,
     .fill = &Module::FillAccuracyReportVariables,
     .sampleLine = accuracySampleLine,
     .conditionHeaderReport = &Module::ACCReport,
     .chromListRecord = &Module::fillAccuracyChromEntry,
     .componentRecord = &Module::fillAccuracyComponent,
     .workbook = accuracyWorkbook},
    // The reference-data report has no condition list, but its records set the measurement
    // report's condition header, as the stored design's handler does.
    {.kind = ControlKind::ReferenceData,
     .report = &Module::CompPropertyReport,
     .layout = layouts::compPropertyReportLayout,
     .fill = &Module::FillCompPropertyReportVariables,
     .sampleLine = nullptr,
     .conditionHeaderReport = &Module::CalcGost,
     .chromListRecord = nullptr,
     .componentRecord = &Module::fillReferenceComponent,
     .workbook = componentsWorkbook},
}};

}  // namespace

const ReportKindDescriptor& reportKindOf(ControlKind kind) {
    // Indexing by the kind's number requires the array order to match controlKindNumber; the .kind
    // field shows which kind each entry is meant to be.
    const ReportKindDescriptor& d = kDescriptors[exchange::controlKindNumber(kind)];
    return d;
}

std::optional<engine::ReportLayout> layoutOfModuleReport(const TVizeroPrintDataModule& module,
                                                         const PrintReport& report) {
    // Matching is by the address of the module's member, so only the module's own report objects
    // are found; a copy of one gives nullopt.
    for (const ReportKindDescriptor& d : kDescriptors)
        if (&(module.*d.report) == &report) return d.layout();
    return std::nullopt;
}

base::Result saveJobWorkbook(TExcelModule& excel, const PrintJobData& job, const std::string& path) {
    // An empty path fails before any builder is registered.
    if (path.empty()) return base::Result::failure("не задано имя файла");
    const std::optional<ControlKind> kind = job.Kind();
    // A job without a kind registers nothing, and SaveToExcelXLS still runs with job.ReportKind().
    if (kind) {
        const ReportKindDescriptor& d = reportKindOf(*kind);
        // The builder captures the job and the descriptor by reference, so it must not outlive
        // this call; the guard below removes it.
        excel.setReportBuilder(*kind, [&job, &d](TExcelModule& m) { d.workbook(m, job); });
    }
    // The builder reads the job while SaveToExcelXLS runs; it is let go after it.
    struct Unregister {
        TExcelModule& excel;
        std::optional<ControlKind> kind;
        // Runs on both returns, including a failed save, so the module never keeps a builder that
        // points at this job.
        ~Unregister() {
            if (kind) excel.setReportBuilder(*kind, nullptr);
        }
    } unregister{excel, kind};
    if (!excel.SaveToExcelXLS(path, job.ReportKind()))
        return base::Result::failure("не удалось записать книгу \"" + path + "\": " + excel.errorString());
    return {};
}

void registerJobWorkbookExport(ExportWriters& writers, TExcelModule& excel) {
    // excel is captured by reference, which is why it has to outlive writers.
    writers.add(exchange::ExportFormat::ExcelWorkbook, {.needsPages = false, .write = [&excel](const ExportInput& in) {
                                                            return saveJobWorkbook(excel, in.job, in.path);
                                                        }});
}

}  // namespace printing
