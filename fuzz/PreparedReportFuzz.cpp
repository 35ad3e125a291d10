// Any bytes as a prepared-report file, and as the body of a file of each version (the fuzzer
// cannot forge the checksum that guards a whole file). The reader must refuse them with a
// reason or give a report within the format's limits, without reading past the input or
// reserving memory the input does not back; what it accepts, the writer writes back: to the
// very same bytes when they are of the current version, else to a file that reads back to
// the same report.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "printing/export/PreparedReportFormat.h"
#include "printing/export/PreparedReportReader.h"
#include "printing/export/PreparedReportWriter.h"

namespace {

using printing::engine::PreparedReport;

// The version of the input: of its header for a whole file, given for a body.
void check(bool accepted, const printing::PreparedReportReader& reader, const PreparedReport& report,
           std::span<const std::uint8_t> input, bool body, std::uint32_t version) {
    if (!accepted) {
        if (reader.errorString().empty()) std::abort();
        return;
    }
    if (!reader.errorString().empty() || report.pages.size() > printing::prepared::kMaxPages) std::abort();
    printing::PreparedReportWriter writer;
    std::vector<std::uint8_t> again;
    if (!writer.write(report, again)) std::abort();
    if (version == printing::prepared::kCurrentVersion) {
        const std::size_t skip = body ? printing::prepared::kHeaderSize : 0;
        if (again.size() - skip != input.size() || !std::equal(input.begin(), input.end(), again.begin() + skip))
            std::abort();
        return;
    }
    printing::PreparedReportReader rereader;
    PreparedReport reread;
    if (!rereader.read(again, reread) || !(reread == report)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace printing::prepared;
    const std::span<const std::uint8_t> input(data, size);
    printing::PreparedReportReader reader;
    PreparedReport report;
    std::uint32_t fileVersion = 0;
    for (std::size_t i = 0; i < 4 && size >= kHeaderSize; ++i)
        fileVersion |= std::uint32_t{data[8 + i]} << (8 * i);
    check(reader.read(input, report), reader, report, input, false, fileVersion);
    for (const std::uint32_t version : {kVersion1, kVersion2}) {
        PreparedReport fromBody;
        check(reader.readBody(version, input, fromBody), reader, fromBody, input, true, version);
    }
    return 0;
}
