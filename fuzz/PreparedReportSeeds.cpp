// Writes the seed files of the prepared-report fuzzer into the folder given: the four
// reports prepared from jobs, and a report that sets every field (pictures and tables
// included), each as a whole file and as a bare body; and the files of earlier versions
// the tests keep.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "printing/export/PreparedReportFormat.h"
#include "printing/export/PreparedReportWriter.h"
#include "tests/printing/export/PreparedReportSamples.h"

namespace {

// The file and its body.
void save(const std::string& folder, const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::ofstream(folder + "/" + name + ".fp3", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::size_t skip = printing::prepared::kHeaderSize;
    std::ofstream(folder + "/" + name + ".body", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data() + skip), static_cast<std::streamsize>(bytes.size() - skip));
}

void save(const std::string& folder, const std::string& name, const printing::engine::PreparedReport& report) {
    printing::PreparedReportWriter writer;
    std::vector<std::uint8_t> bytes;
    if (!writer.write(report, bytes)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), writer.errorString().c_str());
        std::exit(1);
    }
    save(folder, name, bytes);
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
    save(folder, "empty", printing::engine::PreparedReport{});
    for (const auto& sample : std::filesystem::directory_iterator(VENTRIX_PREPARED_REPORT_SAMPLES)) {
        std::ifstream in(sample.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        if (bytes.size() < printing::prepared::kHeaderSize) {
            std::fprintf(stderr, "%s: not a prepared-report file\n", sample.path().c_str());
            return 1;
        }
        save(folder, sample.path().stem().string(), bytes);
    }
    return 0;
}
