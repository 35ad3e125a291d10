// Any bytes as a prepared-report file, and as the body of a version-1 file (the fuzzer
// cannot forge the checksum that guards a whole file). The reader must refuse them with a
// reason or give a report within the format's limits, without reading past the input or
// reserving memory the input does not back; and what it accepts, the writer writes back to
// the very same bytes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "printing/export/PreparedReportFormat.h"
#include "printing/export/PreparedReportReader.h"
#include "printing/export/PreparedReportWriter.h"

namespace {

void check(bool accepted, const printing::PreparedReportReader& reader, const printing::engine::PreparedReport& report,
           std::span<const std::uint8_t> input, bool body) {
    if (!accepted) {
        if (reader.errorString().empty()) std::abort();
        return;
    }
    if (!reader.errorString().empty() || report.pages.size() > printing::prepared::kMaxPages) std::abort();
    printing::PreparedReportWriter writer;
    std::vector<std::uint8_t> again;
    if (!writer.write(report, again)) std::abort();
    const std::size_t skip = body ? printing::prepared::kHeaderSize : 0;
    if (again.size() - skip != input.size() || !std::equal(input.begin(), input.end(), again.begin() + skip))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    printing::PreparedReportReader reader;
    printing::engine::PreparedReport report;
    check(reader.read(input, report), reader, report, input, false);
    printing::engine::PreparedReport fromBody;
    check(reader.readBody1(input, fromBody), reader, fromBody, input, true);
    return 0;
}
