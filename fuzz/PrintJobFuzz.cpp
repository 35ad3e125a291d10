// Any bytes as a print job, read as the printing program reads the copies it took out of
// the exchange: the printer record (with the size the control record announces) and the
// job mapping. A job read whole must then fill its report and walk every record of its
// data sets without reading past a record or a row.

#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "printing/report/VizeroPrintDataModule.h"

using namespace printing;

namespace {

void walk(TVizeroPrintDataModule& m) {
    for (int r = -1; r <= m.CompDataSet.RecordCount; ++r) {
        m.CompDataSetFirst(r);
        m.FillComponentVariables(r);
    }
    for (int r = -1; r <= m.ChromListDataSet.RecordCount; ++r) {
        m.ChromListDataSetFirst(r);
        m.FillChromListVariables(r);
    }
    for (int r = -1; r <= m.StringDataSet1.RecordCount; ++r)
        m.StringDataSet1First(r);
    static_cast<void>(m.GetXMLAddOn(m.AllGostResultsText1));
}

}  // namespace

// Input: the announced printer size (int32, little-endian), the printer copy's length
// (one byte, at most 40), the printer copy, then the job mapping's copy.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    std::int32_t printerSize = 0;
    std::memcpy(&printerSize, data, 4);
    const std::size_t printerLength = std::min<std::size_t>(data[4] % 41, size - 5);
    const base::ConstByteView printer(data + 5, printerLength);
    const base::ConstByteView protocol(data + 5 + printerLength, size - 5 - printerLength);

    PrintJobData job;
    const base::Result decoded = decodePrintJob(printer, printerSize, protocol, job);
    if (!decoded) {
        if (decoded.errorString().empty()) std::abort();  // a refusal always says why
        return 0;
    }
    const int rows = job.reportRowCount();
    if (rows < 0 || rows > exchange::kMaxReportRows) std::abort();

    TVizeroPrintDataModule module;
    module.Job = std::move(job);
    module.XMLIsYes = module.Job.PrintProtocol.DoExport != 0;
    module.WorkReport = module.reportOfKind(module.Job.ReportKind());
    if (!module.WorkReport) return 0;  // a kind without a report: nothing is filled
    module.fillReportOfJob();
    walk(module);
    return 0;
}
