#include "printing/app/ReportOutputStage.h"

#include <stdexcept>

#include "platform/Registry.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"

namespace printing {

namespace {

constexpr std::uint8_t kExportPdf = 1;

}  // namespace

std::string OrganizationName() {
    std::string name;
    if (!platform::readRegistryDefaultValue(kOrganizationKey, name)) return {};
    return name;
}

void ReportOutputStage::ApplyPrinterSettings(TVizeroPrintDataModule& /*module*/) {}

void ReportOutputStage::PrintReports(TVizeroPrintDataModule& module) {
    const OutputResult result = OutputReport(module);
    if (!result.ok) throw std::runtime_error(result.error);
}

OutputResult ReportOutputStage::OutputReport(TVizeroPrintDataModule& module) {
    static_cast<void>(excel_);
    const INFORM_PRINT_PROTOCOL& p = module.Job.PrintProtocol;
    ShowWantedRtfBands(module);
    if (p.DoExport != 0 && p.ExportFormat == kExportPdf) return exportPdf(module, p.ExportFileName);
    return {};
}

OutputResult ReportOutputStage::exportPdf(TVizeroPrintDataModule& module, const std::string& path) {
    if (path.empty()) return {false, "не задано имя файла PDF"};
    render::QtTextMeasurer measurer;
    engine::PreparedReport report;
    std::string error;
    if (!PrepareWorkReport(module, measurer, clock_, report, error)) return {false, "отчет не построен: " + error};
    render::PdfExport pdf(render::PdfExportInfo(OrganizationName()));
    if (!pdf.Write(report, path)) return {false, pdf.errorString()};
    return {};
}

}  // namespace printing
