/*
 * Tests StartPrintJob, which hands a print job to a separate printing program through named
 * shared-memory mappings. These are a config record with ready flags and sizes, a protocol made of
 * a 788-byte header and the report body, and a printer record. The fixture links a test reader
 * executable into the program folder under the printing program's name. The reader copies what it
 * sees into files under an output folder and clears the flags, so a test can compare both sides.
 * Further tests cover a busy exchange, a missing, unstartable or killed program, malformed report
 * streams, and the builders of the printer and components records.
 */
#include "measurement/core/reports/PrintJob.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "measurement/core/common/ProgramTexts.h"
#include "platform/FileHandle.h"
#include "platform/ProcessStart.h"
#include "platform/SharedMemory.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

using namespace measurement;
using namespace exchange;
using testsupport::RecordingMessageBox;

namespace {

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // Reads at most 1 << 20 bytes of the file.
    platform::readWholeFile(path, bytes, 1 << 20);
    return bytes;
}

std::vector<std::uint8_t> shared(TMMFFileType kind, std::uint32_t handle) {
    platform::SharedMemory m;
    // A mapping that does not exist yields an empty vector, which the tests use to check that
    // nothing was published.
    if (!m.open(mmfMappingName(kind, handle))) return {};
    return {m.data(), m.data() + m.size()};
}

TMemConfig sharedConfig(std::uint32_t handle) {
    TMemConfig c{};
    const auto bytes = shared(mmf_CONFIG, handle);
    // Only a mapping of exactly TMemConfig's size is copied; otherwise the zeroed config comes
    // back, which reads as no job pending.
    if (bytes.size() == sizeof c) std::memcpy(&c, bytes.data(), sizeof c);
    return c;
}

// A report stream of a page: the block with its RowCount, then the rows, bytes made up.
std::vector<std::uint8_t> reportStream(std::uint8_t kind, std::int32_t rows, std::size_t extraRows = 0) {
    // The kind's layout gives the block size, the row size and the offset of RowCount inside the
    // block.
    const auto layout = reportBlockLayout(exchange::kControlKinds[kind]);
    // A negative RowCount allocates no rows; extraRows adds rows that the count does not include.
    const std::size_t realRows = static_cast<std::size_t>(std::max(rows, 0)) + extraRows;
    std::vector<std::uint8_t> s(layout.blockSize + realRows * layout.rowSize);
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<std::uint8_t>(i * 31 + kind);
    // The count is written over the pattern after filling.
    base::ByteView(s).writeI32(layout.rowCountOffset, rows);
    return s;
}

ComponentsReportInput referenceData() {
    ComponentsReportInput in;
    const char* names[] = {"Неон", "Водород", "Кислород", "Азот", "Метан", "Оксид углерода", "Диоксид углерода"};
    // Seven components, all but the first with a second range, plus 28 mixture values 0, 1.25, 2.5
    // and so on.
    for (std::size_t i = 0; i < 7; ++i) {
        in.components[i].Name = names[i];
        in.components[i].Formula = "F" + std::to_string(i);
        in.components[i].HasRange2 = i > 0;
        in.components[i].Range1Low = 0.1;
        in.components[i].Uncertainty = 20.0;
        in.synonyms.push_back("syn " + std::to_string(i));
    }
    for (std::size_t k = 0; k < 28; ++k)
        in.mixConc[k] = 1.25 * static_cast<double>(k);
    return in;
}

class StartPrintJobTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fresh main handle per test keeps its mappings apart from those of other tests.
        worker.MainHandle = testsupport::uniqueMainHandle();
        // The config mapping must exist before any job is started, since jobs are signalled
        // through its flags.
        ASSERT_TRUE(CreateConfigMapping(worker));
        ::setenv("VENTRIX_EXCHANGE_READER_OUT", out.path().c_str(), 1);
        input.settings.ReportFormat = 1;
        input.settings.ReportPath = "/отчёты/протокол.pdf";
        input.settings.SimplePrint = true;
        input.settings.PrintTitleRTF = true;
        input.settings.TitleRTFFileName = "/rtf/title.rtf";
        input.settings.EndRTFFileName = "/rtf/end.rtf";
        input.printer.anyPrinter = true;
        input.printer.index = 2;
        input.printer.landscape = true;
        // With devModeLocked set, buildPrinterData carries the dm fields and values through, as
        // the printer record test shows.
        input.printer.devModeLocked = true;
        input.printer.dmFields = devmode::DM_ORIENTATION | devmode::DM_PAPERSIZE;
        input.printer.dm[INFORM_PRINTER_DATA::dmOrientation] = devmode::DMORIENT_LANDSCAPE;
        input.printer.dm[INFORM_PRINTER_DATA::dmPaperSize] = devmode::DMPAPER_A4;
        input.components = referenceData();
    }

    // The printing program of the program folder: a link to the given executable.
    void installProgram(const std::string& target) {
        const std::string path = program.file(std::string(texts::kPrintProgram));
        ::unlink(path.c_str());
        ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
    }
    void installReader() { installProgram(VENTRIX_EXCHANGE_READER); }

    // Starts the reader as a printing program that takes the job and hangs with it; returns
    // once it has taken it.
    PrintJobOutcome startHeld(std::uint8_t kind, PrintAction action) {
        installReader();
        // The reader gets the pipe's write end by number; it writes one byte once it holds the job
        // and then waits.
        int held[2];
        EXPECT_EQ(::pipe(held), 0);
        ::setenv("VENTRIX_EXCHANGE_READER_HOLD", std::to_string(held[1]).c_str(), 1);
        const PrintJobOutcome o = start(kind, action);
        ::unsetenv("VENTRIX_EXCHANGE_READER_HOLD");
        ::close(held[1]);
        char c = 0;
        EXPECT_EQ(::read(held[0], &c, 1), 1) << "the reader took the job";
        ::close(held[0]);
        return o;
    }

    PrintJobOutcome start(std::uint8_t kind, PrintAction action) {
        // Passing &printing lets StartPrintJob record the started process and, on a later call,
        // tell whether the program of a pending job is still alive.
        PrintJobContext ctx{worker, box, program.path(), &printing};
        return StartPrintJob(ctx, input, exchange::kControlKinds[kind], action);
    }

    bool pending() const {
        const TMemConfig c = sharedConfig(worker.MainHandle);
        // Either flag set means the last job has not been given back.
        return c.PrinterDataReady || c.ProtocolReady;
    }

    void expectOneError(std::string_view text) {
        ASSERT_EQ(box.shown.size(), 1u);
        EXPECT_EQ(box.shown[0].text, text);
        EXPECT_EQ(box.shown[0].caption, texts::kCaptionError);
        EXPECT_EQ(box.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(box.shown[0].buttons, MessageButtons::Ok);
        // Cleared so each check sees only the messages of its own call.
        box.shown.clear();
    }

    testsupport::TempDir program, out;
    pid_t printing = 0;  // the printing program of the last job, as the program keeps it
    TMemoryWorker worker;
    RecordingMessageBox box;
    PrintJobInput input;
};

}  // namespace

// Two real processes: the measurement side publishes a job of every report kind, the
// reader takes it in the printing program's order and writes the control record back.
TEST_F(StartPrintJobTest, TheReaderTakesAJobOfEveryKindAndClearsBothFlags) {
    installReader();
    worker.ReadConfig();
    // This field of the shared config lies beyond what the reader knows; the test shows its
    // write-back leaves it alone.
    worker.Config.PasportProbeFileSize = 0x0BADF00D;  // beyond the reader's record: must survive
    worker.WriteConfig();

    struct Case {
        std::uint8_t kind;
        PrintAction action;
        std::int32_t rows;
        std::size_t protocolSize;
    };
    // Protocol size is the 788-byte header plus the kind's block plus RowCount rows; kind 3 has no
    // stream and carries a 1123-byte components report instead. For kind 1 with 7 rows: 788 + 3903
    // + 7 * 136 = 5643.
    const Case cases[] = {
        {.kind = 0, .action = PrintAction::Print, .rows = 7, .protocolSize = 788 + 2037 + 7 * 132},    // 3749
        {.kind = 1, .action = PrintAction::Preview, .rows = 7, .protocolSize = 788 + 3903 + 7 * 136},  // 5643
        {.kind = 2, .action = PrintAction::Export, .rows = 7, .protocolSize = 788 + 2336 + 7 * 132},
        {.kind = 3, .action = PrintAction::Print, .rows = 0, .protocolSize = 788 + 1123},  // 1911
        {.kind = 0, .action = PrintAction::Preview, .rows = 0, .protocolSize = 788 + 2037},
        {.kind = 1, .action = PrintAction::Export, .rows = 100, .protocolSize = 788 + 3903 + 100 * 136},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind) + " rows " + std::to_string(c.rows));
        // Rows beyond RowCount are not part of the report.
        if (c.kind < 3) input.reportStream = reportStream(c.kind, c.rows, 2);
        const PrintJobOutcome o = start(c.kind, c.action);
        ASSERT_EQ(o.result, PrintJobResult::Started);
        EXPECT_TRUE(box.shown.empty());
        const auto published = shared(mmf_PROTOCOL, worker.MainHandle);
        const auto printer = shared(mmf_PRINTER_DATA, worker.MainHandle);
        // The two extra rows are not published, so the size follows RowCount exactly.
        ASSERT_EQ(published.size(), c.protocolSize);
        // Exit status 0 also means the reader has finished writing its files.
        ASSERT_EQ(platform::waitForProcess(o.printingProcess), 0);

        // The reader's copy equals what was published.
        EXPECT_EQ(readFile(out.file("protocol.bin")), published);
        EXPECT_EQ(readFile(out.file("printer.bin")), printer);
        const auto arg = readFile(out.file("argument.txt"));
        EXPECT_EQ(std::string(arg.begin(), arg.end()), std::to_string(worker.MainHandle));

        // It saw the job as pending, with the job's sizes.
        TMemConfig seen{};
        const auto seenBytes = readFile(out.file("config.bin"));
        // The reader's config record is 376 bytes, shorter than TMemConfig.
        ASSERT_EQ(seenBytes.size(), 376u);
        std::memcpy(&seen, seenBytes.data(), seenBytes.size());
        EXPECT_EQ(seen.ProtocolReady, 1);
        EXPECT_EQ(seen.PrinterDataReady, 1);
        EXPECT_EQ(seen.ProtocolSize, static_cast<std::int32_t>(c.protocolSize));
        // The printer record is 36 bytes.
        EXPECT_EQ(seen.PrinterDataFileSize, 36);

        // What the job says.
        const auto header = INFORM_PRINT_PROTOCOL::fromRecord(base::ConstByteView(published).sub(0, 788));
        EXPECT_EQ(header.Marker, 1);
        EXPECT_EQ(header.ReportKind, c.kind);
        EXPECT_EQ(header.DoPrint, c.action == PrintAction::Print);
        EXPECT_EQ(header.DoPreview, c.action == PrintAction::Preview);
        EXPECT_EQ(header.DoExport, c.action == PrintAction::Export);
        EXPECT_EQ(header.ExportFormat, 1);
        EXPECT_EQ(header.ExportFileName, "/отчёты/протокол.pdf");
        EXPECT_EQ(header.PrintTitleRTF, 1);
        // No end file was enabled in the settings, so only the title flag is set.
        EXPECT_EQ(header.PrintEndRTF, 0);
        EXPECT_EQ(header.TitleRTFFileName, "/rtf/title.rtf");
        EXPECT_EQ(header.EndRTFFileName, "/rtf/end.rtf");
        if (c.kind < 3) {
            // For stream kinds the report body is the stream copied as it is, up to RowCount rows.
            EXPECT_TRUE(std::equal(published.begin() + 788, published.end(), input.reportStream.begin()));
        } else {
            const auto report = INFORM_REPORT_COMPONENTS::fromRecord(base::ConstByteView(published).sub(788, 1123));
            EXPECT_EQ(report.VersionProgram, "1.2.0.3");
            EXPECT_EQ(report.Components[5].Name, "Оксид углерода");
            EXPECT_EQ(report.Synonyms[6], "syn 6");
        }

        // The write-back: both flags cleared, the bytes the reader does not know untouched.
        worker.ReadConfig();
        EXPECT_EQ(worker.Config.PrinterDataReady, 0);
        EXPECT_EQ(worker.Config.ProtocolReady, 0);
        // The size stays; only the two flags are cleared.
        EXPECT_EQ(worker.Config.ProtocolSize, static_cast<std::int32_t>(c.protocolSize));
        EXPECT_EQ(worker.Config.PasportProbeFileSize, 0x0BADF00D);
    }
}

TEST_F(StartPrintJobTest, APendingJobRefusesTheNextRequestAndChangesNothing) {
    input.reportStream = reportStream(0, 3);
    // The reader holds the preview job open, so both flags stay set.
    const PrintJobOutcome first = startHeld(0, PrintAction::Preview);  // a preview still open
    ASSERT_EQ(first.result, PrintJobResult::Started);
    ASSERT_TRUE(pending());
    const auto protocol = shared(mmf_PROTOCOL, worker.MainHandle);
    const auto config = shared(mmf_CONFIG, worker.MainHandle);

    // Every kind, kind 3 included, is refused while the job is pending.
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        input.reportStream = reportStream(kind < 3 ? kind : 0, 1);
        EXPECT_EQ(start(kind, PrintAction::Print).result, PrintJobResult::Busy);
        expectOneError(texts::kPrintProgramBusy);
    }
    EXPECT_EQ(texts::kPrintProgramBusy, "Программа печати занята - повторите попытку");
    // The refused requests left the published protocol and config unchanged byte for byte.
    EXPECT_EQ(shared(mmf_PROTOCOL, worker.MainHandle), protocol);
    EXPECT_EQ(shared(mmf_CONFIG, worker.MainHandle), config);
    ::kill(first.printingProcess, SIGKILL);
    platform::waitForProcess(first.printingProcess);
}

TEST_F(StartPrintJobTest, NoPrintingProgramInTheFolder) {
    // No program is installed in the folder.
    const PrintJobOutcome o = start(3, PrintAction::Print);
    EXPECT_EQ(o.result, PrintJobResult::ProgramMissing);
    expectOneError("Не найдена программа печати - VentrixPrintDravik.exe");
    // Nothing is published and no flag is set when the program is absent.
    EXPECT_TRUE(shared(mmf_PROTOCOL, worker.MainHandle).empty());
    EXPECT_TRUE(shared(mmf_PRINTER_DATA, worker.MainHandle).empty());
    EXPECT_FALSE(pending());
}

// A printing program that cannot be started takes no job: the job is withdrawn, so the
// next request is not refused as busy.
TEST_F(StartPrintJobTest, AJobThatCannotBeStartedIsWithdrawn) {
    const std::string path = program.file(std::string(texts::kPrintProgram));
    // A file with the right name that is not executable, so starting it fails.
    ASSERT_TRUE(platform::writeWholeFile(path, "not a program", 13));
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);

    EXPECT_EQ(start(3, PrintAction::Print).result, PrintJobResult::StartFailed);
    expectOneError(texts::kPrintProgramFailed);
    // Flags cleared and mappings gone: the job was withdrawn.
    EXPECT_FALSE(pending());
    EXPECT_TRUE(shared(mmf_PROTOCOL, worker.MainHandle).empty());
    EXPECT_TRUE(shared(mmf_PRINTER_DATA, worker.MainHandle).empty());

    installReader();
    // With a real program in place, the next request is not refused as busy.
    const PrintJobOutcome o = start(3, PrintAction::Preview);
    ASSERT_EQ(o.result, PrintJobResult::Started);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(platform::waitForProcess(o.printingProcess), 0);
    EXPECT_FALSE(pending());
}

// The printing program takes the job and dies before it gives it back: while it runs the
// exchange is busy; once it is gone (not even collected yet) the job is nobody's, and the
// next hand-off goes through.
TEST_F(StartPrintJobTest, APrintingProgramKilledWithItsJobDoesNotKeepTheExchangeBusy) {
    const PrintJobOutcome first = startHeld(3, PrintAction::Preview);
    ASSERT_EQ(first.result, PrintJobResult::Started);
    // StartPrintJob stored the started process through the context's pointer.
    EXPECT_EQ(printing, first.printingProcess);
    ASSERT_TRUE(pending());

    EXPECT_EQ(start(3, PrintAction::Print).result, PrintJobResult::Busy);
    expectOneError(texts::kPrintProgramBusy);

    ASSERT_EQ(::kill(first.printingProcess, SIGKILL), 0);
    // Dead, and left a zombie for the hand-off to find.
    siginfo_t info{};
    // WNOWAIT waits for the exit but leaves the process unreaped, so only its state shows it is
    // gone.
    ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(first.printingProcess), &info, WEXITED | WNOWAIT), 0);
    const PrintJobOutcome next = start(3, PrintAction::Print);
    ASSERT_EQ(next.result, PrintJobResult::Started);
    EXPECT_TRUE(box.shown.empty());
    EXPECT_EQ(platform::waitForProcess(next.printingProcess), 0);
    EXPECT_FALSE(pending());
    // The argument file was rewritten by the second reader and holds just the main handle.
    EXPECT_EQ(readFile(out.file("argument.txt")).size(), std::to_string(worker.MainHandle).size());
}

// Without the number of the program it started, a pending job keeps the exchange busy.
TEST_F(StartPrintJobTest, WithoutItsProcessAPendingJobStaysBusy) {
    // /bin/true exits without clearing the flags, so its job stays pending after it ends.
    installProgram("/bin/true");
    const PrintJobOutcome first = start(3, PrintAction::Print);
    ASSERT_EQ(first.result, PrintJobResult::Started);
    EXPECT_EQ(platform::waitForProcess(first.printingProcess), 0);
    // This context has no process pointer, so StartPrintJob cannot see that the pending job's
    // program has ended.
    PrintJobContext ctx{worker, box, program.path()};
    EXPECT_EQ(StartPrintJob(ctx, input, ControlKind::ReferenceData, PrintAction::Print).result, PrintJobResult::Busy);
    expectOneError(texts::kPrintProgramBusy);
    // With it, the ended program's job is withdrawn.
    EXPECT_EQ(start(3, PrintAction::Print).result, PrintJobResult::Started);
}

TEST_F(StartPrintJobTest, AReportThatIsNotWholeIsRefusedBeforeAnythingChanges) {
    installProgram("/bin/true");
    struct Case {
        const char* what;
        std::uint8_t kind;
        PrintAction action;
        std::vector<std::uint8_t> stream;
    };
    // One byte short of the fifth row.
    auto cut = reportStream(1, 5);
    cut.pop_back();
    // 2335 bytes is one short of kind 2's 2336-byte block, RowCount 101 exceeds the 100 the main
    // test accepts, and action 3 is not a known PrintAction.
    const Case cases[] = {
        {.what = "empty stream", .kind = 0, .action = PrintAction::Print, .stream = {}},
        {.what = "block cut short",
         .kind = 2,
         .action = PrintAction::Print,
         .stream = std::vector<std::uint8_t>(2335, 0)},
        {.what = "a row missing", .kind = 1, .action = PrintAction::Print, .stream = cut},
        {.what = "RowCount above 100", .kind = 0, .action = PrintAction::Print, .stream = reportStream(0, 101)},
        {.what = "negative RowCount", .kind = 2, .action = PrintAction::Print, .stream = reportStream(2, -1)},
        {.what = "unknown action", .kind = 0, .action = static_cast<PrintAction>(3), .stream = reportStream(0, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        input.reportStream = c.stream;
        // Each malformed request is refused as Failed before anything is published or flagged.
        EXPECT_EQ(start(c.kind, c.action).result, PrintJobResult::Failed);
        expectOneError(texts::kPrintProgramFailed);
        EXPECT_TRUE(shared(mmf_PROTOCOL, worker.MainHandle).empty());
        EXPECT_FALSE(pending());
    }
}

TEST(PrintJobParts, PrinterRecordFromThePrinterDescription) {
    PrinterDescription p;
    p.index = 4;
    p.landscape = true;
    p.dmFields = devmode::DM_COPIES;
    p.dm[INFORM_PRINTER_DATA::dmCopies] = 3;

    // No printer at all: index -2, nothing else but the setting.
    auto d = buildPrinterData(p, true);
    EXPECT_EQ(d.PrinterIndex, -2);
    EXPECT_EQ(d.Landscape, 0);
    EXPECT_EQ(d.SimplePrint, 1);
    EXPECT_EQ(d.dmFields, 0u);
    EXPECT_EQ(d.dm[INFORM_PRINTER_DATA::dmCopies], 0);

    // A printer whose device mode could not be read: index and orientation only.
    p.anyPrinter = true;
    // A printer without devModeLocked gives its index and orientation only, with the device-mode
    // fields left zero.
    d = buildPrinterData(p, false);
    EXPECT_EQ(d.PrinterIndex, 4);
    EXPECT_EQ(d.Landscape, 1);
    EXPECT_EQ(d.SimplePrint, 0);
    EXPECT_EQ(d.dmFields, 0u);
    EXPECT_EQ(d.dm[INFORM_PRINTER_DATA::dmCopies], 0);

    p.devModeLocked = true;
    // With devModeLocked the fields and values are carried over.
    d = buildPrinterData(p, false);
    EXPECT_EQ(d.dmFields, devmode::DM_COPIES);
    EXPECT_EQ(d.dm[INFORM_PRINTER_DATA::dmCopies], 3);
}

TEST(PrintJobParts, ReferenceDataReport) {
    ComponentsReportInput in = referenceData();
    in.synonyms = {"Неон-20 из метода номер один", "H2"};  // the first is 28 characters; the rest are missing
    for (std::size_t k = 0; k < 28; ++k)
        in.mixConc[k] = static_cast<double>(k);
    // buildComponentsReport cuts each synonym to 24 characters and leaves missing synonyms empty;
    // the record is checked after a round trip through its bytes.
    const auto report = buildComponentsReport(in);
    const auto bytes = report.toRecord();
    const auto back = INFORM_REPORT_COMPONENTS::fromRecord(bytes.view());
    EXPECT_EQ(back.VersionProgram, "1.2.0.3");
    EXPECT_EQ(back.CompCount, 7);
    EXPECT_EQ(back.Synonyms[0], "Неон-20 из метода номер ");  // its first 24 characters
    EXPECT_EQ(back.Synonyms[1], "H2");
    EXPECT_EQ(back.Synonyms[2], "");
    // MixConc holds the 28 values as rows of seven: value k goes to [k / 7][k % 7], so 6 lands at
    // [0][6].
    EXPECT_EQ(back.MixConc[0][6], 6.0);
    EXPECT_EQ(back.MixConc[3][0], 21.0);  // the control mixture, entry 3 * 7 + 0
    EXPECT_EQ(back.Components[6].Name, "Диоксид углерода");
    EXPECT_EQ(back.Components[1].HasRange2, 1);
}
