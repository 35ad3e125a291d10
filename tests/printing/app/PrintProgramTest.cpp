// Two real processes: the measurement program's hand-off publishes a job and starts the
// real VentrixPrintDravik, which takes it and clears both ready flags.

#include <gtest/gtest.h>
#include <unistd.h>
#include <cstdlib>

#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/reports/PrintJob.h"
#include "platform/ProcessStart.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

using namespace testsupport;
using exchange::TMemConfig;

namespace {

std::string printProgram() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    return std::string(bin ? bin : ".") + "/VentrixPrintDravik";
}

int runProgram(const std::vector<std::string>& args) {
    const platform::ProcessStart started = platform::startProcess(printProgram(), args);
    if (!started.started) return -100;
    return platform::waitForProcess(started.pid);
}

class PrintProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // The hand-off starts the program from its own folder.
        const std::string link = folder.file(std::string(measurement::texts::kPrintProgram));
        ASSERT_EQ(::symlink(printProgram().c_str(), link.c_str()), 0);
        worker.MainHandle = uniqueMainHandle();
        ASSERT_TRUE(exchange::CreateConfigMapping(worker));
        worker.ReadConfig();
        worker.Config.PasportProbeFileSize = 0x0BADF00D;  // bytes 376..379: not the printing program's
        worker.WriteConfig();
        input.printer.anyPrinter = true;
        input.printer.index = 0;
        // An export job writes the prepared-report file (format 0) here.
        input.settings.ReportPath = folder.file("отчет.fp3");
        const auto c = MakeComponentsJobReport();
        for (std::size_t i = 0; i < 7; ++i) {
            input.components.components[i] = c.Components[i];
            input.components.synonyms.push_back(c.Synonyms[i]);
        }
    }

    std::vector<std::uint8_t> configTail() const {
        const auto bytes = SharedMappingBytes(exchange::mmf_CONFIG, worker.MainHandle);
        return {bytes.begin() + 376, bytes.end()};
    }

    TempDir folder;
    exchange::TMemoryWorker worker;
    RecordingMessageBox box;
    measurement::PrintJobInput input;
};

}  // namespace

TEST_F(PrintProgramTest, TakesAJobOfEveryKind) {
    const std::vector<std::uint8_t> tail = configTail();
    struct Case {
        std::uint8_t kind, action;
        std::vector<std::uint8_t> stream;
    };
    const Case cases[] = {
        {0, 0, ReportStreamBytes(MakeCalcJobReport(7))},     {1, 1, ReportStreamBytes(MakeGradJobReport(7))},
        {2, 2, ReportStreamBytes(MakeAccuracyJobReport(3))}, {3, 1, {}},
        {0, 1, ReportStreamBytes(MakeCalcJobReport(0))},     {1, 0, ReportStreamBytes(MakeGradJobReport(100))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        input.reportStream = c.stream;
        measurement::PrintJobContext ctx{worker, box, folder.path()};
        const measurement::PrintJobOutcome o = measurement::StartPrintJob(ctx, input, c.kind, c.action);
        ASSERT_EQ(o.result, measurement::PrintJobResult::Started);
        ASSERT_TRUE(box.shown.empty());
        const auto published = SharedMappingBytes(exchange::mmf_PROTOCOL, worker.MainHandle);
        if (c.kind < 3) {
            EXPECT_TRUE(std::equal(published.begin() + 788, published.end(), c.stream.begin(), c.stream.end()));
        }

        // Exit 0: the job was read whole and reached the output stage.
        EXPECT_EQ(platform::waitForProcess(o.printingProcess), 0);
        const TMemConfig seen = SharedControlRecord(worker.MainHandle);
        EXPECT_EQ(seen.PrinterDataReady, 0);
        EXPECT_EQ(seen.ProtocolReady, 0);
        EXPECT_EQ(seen.ProtocolSize, static_cast<std::int32_t>(published.size()));
        EXPECT_EQ(seen.PrinterDataFileSize, 36);
        EXPECT_EQ(configTail(), tail);
    }
}

TEST_F(PrintProgramTest, AnArgumentThatIsNoJobEndsAtOnceAndTouchesNothing) {
    input.reportStream = ReportStreamBytes(MakeCalcJobReport(2));
    // Published by hand so that nobody takes it.
    std::vector<std::uint8_t> protocol;
    ASSERT_TRUE(measurement::BuildPrintProtocol(input, 0, 0, protocol));
    JobPublisher publisher(uniqueMainHandle());
    const auto printer = MakePrinterData().toRecord();
    const std::vector<std::uint8_t> printerBytes(printer.bytes.begin(), printer.bytes.end());
    ASSERT_TRUE(publisher.publish(&printerBytes, &protocol));
    const auto before = publisher.sharedConfigBytes();

    for (const char* arg : {"0", "-7", "12ab", "abc"})
        EXPECT_EQ(runProgram({arg}), 1) << arg;
    // A number with nothing published under it.
    EXPECT_EQ(runProgram({std::to_string(uniqueMainHandle())}), 1);
    EXPECT_EQ(publisher.sharedConfigBytes(), before);

    // Only the first argument counts.
    EXPECT_EQ(runProgram({std::to_string(publisher.handle()), "0"}), 0);
    EXPECT_EQ(publisher.shared().ProtocolReady, 0);
    EXPECT_EQ(publisher.shared().PrinterDataReady, 0);
}
