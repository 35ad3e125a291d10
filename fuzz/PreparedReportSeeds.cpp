// Writes the seed files of the prepared-report fuzzer into the folder given: the four
// reports prepared from jobs, and a report that sets every field, each as a whole file and
// as a bare body.

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "printing/export/PreparedReportFormat.h"
#include "printing/export/PreparedReportWriter.h"
#include "tests/printing/export/PreparedReportSamples.h"

namespace {

void save(const std::string& folder, const std::string& name, const printing::engine::PreparedReport& report) {
    printing::PreparedReportWriter writer;
    std::vector<std::uint8_t> bytes;
    if (!writer.write(report, bytes)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), writer.errorString().c_str());
        std::exit(1);
    }
    std::ofstream(folder + "/" + name + ".fp3", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::size_t skip = printing::prepared::kHeaderSize;
    std::ofstream(folder + "/" + name + ".body", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data() + skip), static_cast<std::streamsize>(bytes.size() - skip));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[1];
    for (std::uint8_t kind = 0; kind < 4; ++kind)
        save(folder, "kind" + std::to_string(kind), testsupport::preparedSampleReport(kind, 2));
    save(folder, "every_field", testsupport::everyFieldReport());
    save(folder, "empty", {});
    return 0;
}
