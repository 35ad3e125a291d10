#include "printing/app/ReportOutputStage.h"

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

bool ReportOutputStage::ApplyPrinterSettings(TVizeroPrintDataModule& /*module*/) { return true; }

bool ReportOutputStage::PrintReports(TVizeroPrintDataModule& module) {
    static_cast<void>(excel_);
    error_.clear();
    const INFORM_PRINT_PROTOCOL& p = module.Job.PrintProtocol;
    ShowWantedRtfBands(module);
    if (p.DoExport != 0 && p.ExportFormat == kExportPdf) {
        const base::Result written = exportPdf(module, p.ExportFileName);
        error_ = written.errorString();
        return written.ok();
    }
    return true;
}

base::Result ReportOutputStage::exportPdf(TVizeroPrintDataModule& module, const std::string& path) {
    if (path.empty()) return base::Result::failure("не задано имя файла PDF");
    render::QtTextMeasurer measurer;
    engine::PreparedReport report;
    std::string error;
    if (!PrepareWorkReport(module, measurer, clock_, report, error))
        return base::Result::failure("отчет не построен: " + error);
    render::PdfExport pdf(render::PdfExportInfo(OrganizationName()));
    if (!pdf.Write(report, path)) return base::Result::failure(pdf.errorString());
    return {};
}

}  // namespace printing
