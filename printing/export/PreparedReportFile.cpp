/*
 * Saves and loads a prepared report by handing the file work to PreparedReportWriter or
 * PreparedReportReader and turning a false return into a failure Result that carries their error
 * text.
 */
#include "printing/export/PreparedReportFile.h"

#include "printing/export/PreparedReportReader.h"
#include "printing/export/PreparedReportWriter.h"

namespace printing {

base::Result savePreparedReport(const engine::PreparedReport& report, const std::string& path) {
    PreparedReportWriter writer;
    // An empty Result means success.
    if (!writer.writeFile(report, path)) return base::Result::failure(writer.errorString());
    return {};
}

base::Result loadPreparedReport(const std::string& path, engine::PreparedReport& out) {
    PreparedReportReader reader;
    if (!reader.readFile(path, out)) return base::Result::failure(reader.errorString());
    return {};
}

}  // namespace printing
