#include "printing/app/ReportOutputStage.h"

#include "platform/Registry.h"
#include "printing/export/ReportExport.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"

namespace printing {

std::string OrganizationName() {
    std::string name;
    if (!platform::readRegistryDefaultValue(kOrganizationKey, name)) return {};
    return name;
}

bool ReportOutputStage::ApplyPrinterSettings(TVizeroPrintDataModule& /*module*/) { return true; }

bool ReportOutputStage::PrintReports(TVizeroPrintDataModule& module) {
    error_.clear();
    const INFORM_PRINT_PROTOCOL& p = module.Job.PrintProtocol;
    module.ReadRtfBlocks();
    if (p.DoExport != 0) {
        const base::Result written = exportReport(module, p.ExportFormat, p.ExportFileName);
        error_ = written.errorString();
        return written.ok();
    }
    return true;
}

base::Result ReportOutputStage::exportReport(TVizeroPrintDataModule& module, std::uint8_t format,
                                             const std::string& path) {
    if (format == exportformat::ExcelWorkbook) return SaveJobWorkbook(excel_, module.Job, path);
    render::QtTextMeasurer measurer;
    engine::PreparedReport report;
    std::string error;
    if (!PrepareWorkReport(module, measurer, clock_, report, error))
        return base::Result::failure("отчет не построен: " + error);
    if (format != exportformat::Pdf) return ExportPreparedReport(format, report, path);
    if (path.empty()) return base::Result::failure("не задано имя файла PDF");
    render::PdfExport pdf(render::PdfExportInfo(OrganizationName()));
    if (!pdf.Write(report, path)) return base::Result::failure(pdf.errorString());
    return {};
}

}  // namespace printing
