// Exports that cannot be written whole: a full disk (a file-size limit) leaves neither a
// partial file nor a temporary one, and an older file of that name as it was, and the
// failure is reported; a process killed half-way leaves no torn file.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "printing/export/ReportExport.h"
#include "printing/report/ReportKinds.h"
#include "tests/printing/export/PreparedReportSamples.h"
#include "tests/support/InterruptedWrites.h"
#include "tests/support/TempDir.h"

using namespace printing;
using testsupport::TempDir;

namespace {

// Reads the whole file as raw bytes; a path that cannot be opened gives an empty string, so
// comparisons against it still work after a file has gone.
std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Format {
    std::uint8_t number;
    const char* name;
};
// Two formats can share an extension, so each entry has its own name ("a.xls", "b.xls") and the
// trace shows which format failed.
constexpr Format kFormats[] = {{0, "a.fp3"}, {2, "a.htm"}, {3, "a.rtf"}, {4, "a.xls"}, {5, "a.ods"}, {6, "b.xls"}};

// Writes the export of the report with the format's registered writer (format 6: the job's
// workbook).
base::Result exportIn(std::uint8_t format, const engine::PreparedReport& report, const PrintJobData& job,
                      const std::string& path) {
    // A fresh writer set is built and registered on every call, so no state carries over from one
    // export to the next.
    TExcelModule excel;
    ExportWriters writers;
    registerReportExports(writers);
    registerJobWorkbookExport(writers, excel);
    const ExportWriter* writer = writers.find(format);
    // An unregistered format number fails the export like any write error, and the tests then see
    // a failure instead of a crash.
    if (!writer) return base::Result::failure("no writer");
    return writer->write({job, &report, path, nullptr});
}

PrintJobData calcJob() {
    PrintJobData job;
    const auto printer = testsupport::makePrinterData().toRecord();
    const base::Result r = decodePrintJob(
        printer.view(), 36,
        testsupport::protocolBytes(testsupport::makeJobHeader(0), testsupport::sampleJobReport(0, 7)), job);
    // This is EXPECT rather than ASSERT, so a job that fails to decode is still returned and the
    // tests run on with it.
    EXPECT_TRUE(r.ok()) << r.errorString();
    return job;
}

}  // namespace

TEST(ExportFailures, AFullDiskLeavesNoFileAndTheOlderOneAsItWas) {
    const engine::PreparedReport report = testsupport::preparedSampleReport(0, 7, 0);
    const PrintJobData job = calcJob();
    for (const Format& f : kFormats) {
        SCOPED_TRACE(f.name);
        TempDir dir;
        const std::string path = dir.file(f.name);
        // No file may grow beyond 1 KB: every export is larger.
        const int fresh = testsupport::runUnderFileSizeLimit(1024, [&] {
            const base::Result r = exportIn(f.number, report, job, path);
            // The limited run counts as passing (0) only if the export failed and its error text
            // holds the expected failure phrase. Any success, or any other message, gives 1.
            return !r.ok() && r.errorString().find("не удалось") != std::string::npos ? 0 : 1;
        });
        EXPECT_EQ(fresh, 0);
        // An empty folder means neither a partial file nor a temporary one was left behind.
        EXPECT_TRUE(testsupport::folderNames(dir.path()).empty());

        // Over an older export of the same name.
        ASSERT_TRUE(exportIn(f.number, report, job, path).ok());
        const std::vector<std::string> before = testsupport::folderNames(dir.path());
        const std::string old = fileBytes(path);
        // Here the lambda returns ok() as an int, so the expected 0 means the export failed.
        // Unlike the fresh case, the error text is not checked.
        EXPECT_EQ(testsupport::runUnderFileSizeLimit(1024, [&] { return exportIn(f.number, report, job, path).ok(); }),
                  0);
        EXPECT_EQ(testsupport::folderNames(dir.path()), before);
        EXPECT_EQ(fileBytes(path), old);
    }
}

TEST(ExportFailures, AnExportKilledAtAnyStepLeavesNothingOrTheWholeFile) {
    const engine::PreparedReport report = testsupport::preparedSampleReport(2, 3, 0);
    const PrintJobData job = calcJob();
    for (const exchange::ExportFormat which : {exchange::ExportFormat::PreparedReport, exchange::ExportFormat::Rtf,
                                               exchange::ExportFormat::Spreadsheet, exchange::ExportFormat::Ods}) {
        const std::uint8_t format = exchange::exportFormatNumber(which);
        SCOPED_TRACE(int(format));
        TempDir dir;
        // The fixed name lets the kill check tell the finished export apart from any other name in
        // the folder.
        const std::string path = dir.file("whole");
        ASSERT_TRUE(exportIn(format, report, job, path).ok());
        const std::string expected = fileBytes(path);
        // Removed so that every killed run starts with no file of that name.
        std::filesystem::remove(path);
        int leftovers = 0;
        // The helper returns how many kill points it tried; the second callback inspects the
        // folder after each one.
        const int points =
            testsupport::forEachKillPoint([&] { return exportIn(format, report, job, path).ok() ? 0 : 1; },
                                          [&](int step, const testsupport::StepRun& run) {
                                              SCOPED_TRACE("killed after step " + std::to_string(step));
                                              bool whole = false;
                                              for (const std::string& n : testsupport::folderNames(dir.path())) {
                                                  if (n == "whole") {
                                                      // A present file counts only if its bytes match the
                                                      // uninterrupted export exactly; anything else is a
                                                      // torn file.
                                                      whole = fileBytes(path) == expected;
                                                      EXPECT_TRUE(whole) << "a torn export";
                                                      continue;
                                                  }
                                                  // A hidden temporary name is the only trace a killed export may
                                                  // leave: only between the naming of its nameless new file and the
                                                  // rename.
                                                  EXPECT_EQ(n.rfind(".ventrix-", 0), 0u) << n;
                                                  // Counted across all kill points of this format,
                                                  // then deleted so the next point starts clean.
                                                  ++leftovers;
                                                  std::filesystem::remove(dir.file(n));
                                              }
                                              // A run that was not killed must have finished the
                                              // whole file.
                                              if (!run.killed) {
                                                  EXPECT_TRUE(whole);
                                              }
                                              std::filesystem::remove(path);
                                              // HasFailure covers the whole test, so once any
                                              // expectation has failed, every later callback also
                                              // reports failure.
                                              return !::testing::Test::HasFailure();
                                          });
        // Across every kill point at most one temporary file may appear, namely the one from the
        // step between naming and renaming.
        EXPECT_LE(leftovers, 1);
        // Fewer than three kill points would mean the export was barely interrupted at all.
        EXPECT_GE(points, 3);
    }
}
