// Two real processes: the measurement program's hand-off (or the test as publisher) puts a
// job into the exchange and the real VentrixPrintDravik takes it and clears both ready flags.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string_view>

#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/reports/PrintJob.h"
#include "platform/ProcessStart.h"
#include "tests/support/BinFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolLocale.h"
#include "tests/support/UniqueNames.h"
#include "tests/support/XvfbServer.h"

using namespace testsupport;
using exchange::TMemConfig;

namespace {

std::string printProgram() { return binFolder() + "/VentrixPrintDravik"; }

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
        // Exports the prepared pages: the job reaches the output stage whatever printers and
        // display the machine has.
        input.settings.ReportFormat = 0;
        input.settings.ReportPath = folder.file("отчет.fp3");
        const auto c = makeComponentsJobReport();
        for (std::size_t i = 0; i < 7; ++i) {
            input.components.components[i] = c.Components[i];
            input.components.synonyms.push_back(c.Synonyms[i]);
        }
    }

    std::vector<std::uint8_t> configTail() const {
        const auto bytes = sharedMappingBytes(exchange::mmf_CONFIG, worker.MainHandle);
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
        std::uint8_t kind;
        exchange::PrintAction action;
        std::vector<std::uint8_t> stream;
    };
    const Case cases[] = {
        {.kind = 0, .action = exchange::PrintAction::Export, .stream = reportStreamBytes(makeCalcJobReport(7))},
        {.kind = 1, .action = exchange::PrintAction::Export, .stream = reportStreamBytes(makeGradJobReport(7))},
        {.kind = 2, .action = exchange::PrintAction::Export, .stream = reportStreamBytes(makeAccuracyJobReport(3))},
        {.kind = 3, .action = exchange::PrintAction::Export, .stream = {}},
        {.kind = 0, .action = exchange::PrintAction::Export, .stream = reportStreamBytes(makeCalcJobReport(0))},
        {.kind = 1, .action = exchange::PrintAction::Export, .stream = reportStreamBytes(makeGradJobReport(100))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        input.reportStream = c.stream;
        measurement::PrintJobContext ctx{worker, box, folder.path()};
        const measurement::PrintJobOutcome o =
            measurement::StartPrintJob(ctx, input, exchange::kControlKinds[c.kind], c.action);
        ASSERT_EQ(o.result, measurement::PrintJobResult::Started);
        ASSERT_TRUE(box.shown.empty());
        const auto published = sharedMappingBytes(exchange::mmf_PROTOCOL, worker.MainHandle);
        if (c.kind < 3) {
            EXPECT_TRUE(std::equal(published.begin() + 788, published.end(), c.stream.begin(), c.stream.end()));
        }

        // Exit 0: the job was read whole and reached the output stage.
        EXPECT_EQ(platform::waitForProcess(o.printingProcess), 0);
        const TMemConfig seen = sharedControlRecord(worker.MainHandle);
        EXPECT_EQ(seen.PrinterDataReady, 0);
        EXPECT_EQ(seen.ProtocolReady, 0);
        EXPECT_EQ(seen.ProtocolSize, static_cast<std::int32_t>(published.size()));
        EXPECT_EQ(seen.PrinterDataFileSize, 36);
        EXPECT_EQ(configTail(), tail);
    }
}

TEST_F(PrintProgramTest, AnArgumentThatIsNoJobEndsAtOnceAndTouchesNothing) {
    input.reportStream = reportStreamBytes(makeCalcJobReport(2));
    // Published by hand so that nobody takes it.
    std::vector<std::uint8_t> protocol;
    ASSERT_TRUE(measurement::buildPrintProtocol(input, exchange::ControlKind::Measurement,
                                                exchange::PrintAction::Export, protocol));
    JobPublisher publisher(uniqueMainHandle());
    exchange::INFORM_PRINTER_DATA record = makePrinterData();
    record.PrinterIndex = 0;  // a printer of any machine that has one
    const auto printer = record.toRecord();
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

// A refused job, a job of no known kind, row counts out of range and a failed output, each
// through the real exchange with the real program as the second process, on an X server,
// offscreen and with no display at all. Every one is taken (both ready flags cleared) before
// anything waits for a person; a box is shown only where a person can answer it.

namespace {

enum class Screen { X, Offscreen, None };

std::string screenName(const ::testing::TestParamInfo<Screen>& info) {
    switch (info.param) {
        case Screen::X: return "OnAnXServer";
        case Screen::Offscreen: return "Offscreen";
        case Screen::None: return "WithoutADisplay";
    }
    return "Unknown";
}

constexpr auto kBound = std::chrono::seconds(30);  // generous: reaching it is a failure

// This process's environment without anything that chooses a display, then `extra`.
std::vector<std::string> environmentWith(const std::vector<std::string>& extra) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view v(*e);
        if (v.starts_with("DISPLAY=") || v.starts_with("WAYLAND_DISPLAY=") || v.starts_with("QT_QPA_PLATFORM=") ||
            v.starts_with("LSAN_OPTIONS="))
            continue;
        env.emplace_back(v);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

std::vector<char*> pointers(std::vector<std::string>& texts) {
    std::vector<char*> p;
    for (std::string& t : texts)
        p.push_back(t.data());
    p.push_back(nullptr);
    return p;
}

pid_t spawn(std::vector<std::string> args, std::vector<std::string> env, int outFd = -1) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (outFd >= 0) posix_spawn_file_actions_adddup2(&actions, outFd, 1);
    pid_t pid = -1;
    const std::vector<char*> argv = pointers(args), envp = pointers(env);
    const int rc = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}
int waitBounded(pid_t pid) { return testsupport::waitBounded(pid, kBound); }

bool stillRunning(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

// What a tool prints (run in the tools' locale); empty when it did not end within the bound (it is then killed).
std::string output(std::vector<std::string> args, std::vector<std::string> env) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    const pid_t pid = spawn(std::move(args), testsupport::withToolLocale(std::move(env)), fds[1]);
    ::close(fds[1]);
    std::string out;
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    bool ended = false;
    while (pid > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{fds[0], POLLIN, 0};
        const int ready = left.count() > 0 ? ::poll(&p, 1, static_cast<int>(left.count())) : 0;
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buf[256];
        const ssize_t n = ::read(fds[0], buf, sizeof buf);
        if (n <= 0) {
            ended = n == 0;
            break;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (!ended && pid > 0) ::kill(pid, SIGKILL);
    if (pid > 0) waitBounded(pid);
    return ended ? out : std::string();
}

// The error box of the program on the display, found by its caption as soon as it shows:
// its window id, or empty when none showed within the bound.
std::string waitForErrorBox(const std::vector<std::string>& env) {
    const std::string found = output({"xdotool", "search", "--sync", "--onlyvisible", "--name", "^Ошибка$"}, env);
    return found.substr(0, found.find('\n'));
}

// Answers the box the way a person does: it gets the focus and Enter presses its default button.
void answerErrorBox(const std::vector<std::string>& env, const std::string& window) {
    output({"xdotool", "windowfocus", "--sync", window}, env);
    output({"xdotool", "key", "--clearmodifiers", "Return"}, env);
}

std::vector<std::uint8_t> withRowCount(std::int32_t count, int rows) {
    std::vector<std::uint8_t> bytes = reportStreamBytes(makeCalcJobReport(rows));
    base::ByteView(bytes).writeI32(exchange::report_calc::RowCount, count);
    return bytes;
}

class PrintProgramScreens : public ::testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        if (GetParam() == Screen::X) xvfb = std::make_unique<XvfbServer>();
    }

    std::vector<std::string> environment() const {
        switch (GetParam()) {
            case Screen::X:
                // Under the leak checker, the session bus of the X platform is not ours. The
                // tools' locale too: without any, Qt writes the box's old-style title property
                // (WM_NAME) as Latin-1 text holding UTF-8 bytes, which xdotool cannot match.
                return testsupport::withToolLocale(environmentWith(
                    {"DISPLAY=" + xvfb->display(), "LSAN_OPTIONS=suppressions=" VENTRIX_LSAN_SYSTEM_SUPPRESSIONS}));
            case Screen::Offscreen: return environmentWith({"QT_QPA_PLATFORM=offscreen"});
            case Screen::None: return environmentWith({});
        }
        return {};
    }

    std::unique_ptr<XvfbServer> xvfb;
};

}  // namespace

TEST_P(PrintProgramScreens, EveryJobIsTakenBeforeAnyBoxAndNoneWaitsWithoutAPerson) {
    const std::string failing = VENTRIX_FAILING_OUTPUT_PRINTER;
    std::vector<std::uint8_t> cut = reportStreamBytes(makeGradJobReport(3));
    cut.resize(cut.size() - 1);
    struct Case {
        const char* what;
        std::string program;
        std::uint8_t kind;
        std::vector<std::uint8_t> report;
        int status;
        bool box;  // an error box for a person
        std::uint8_t format = 0;
    };
    const Case cases[] = {
        {.what = "150 rows announced",
         .program = printProgram(),
         .kind = 0,
         .report = withRowCount(150, 150),
         .status = 0,
         .box = false},
        {.what = "-1 rows announced",
         .program = printProgram(),
         .kind = 0,
         .report = withRowCount(-1, 0),
         .status = 0,
         .box = false},
        {.what = "kind 5",
         .program = printProgram(),
         .kind = 5,
         .report = reportStreamBytes(makeCalcJobReport(2)),
         .status = 2,
         .box = false},
        {.what = "a stream cut short", .program = printProgram(), .kind = 1, .report = cut, .status = 2, .box = true},
        {.what = "an output that fails",
         .program = failing,
         .kind = 0,
         .report = reportStreamBytes(makeCalcJobReport(7)),
         .status = 2,
         .box = true},
        {.what = "an export format no filter writes",
         .program = printProgram(),
         .kind = 0,
         .report = reportStreamBytes(makeCalcJobReport(2)),
         .status = 2,
         .box = true,
         .format = 8},
    };
    TempDir out;
    exchange::INFORM_PRINTER_DATA printerData = makePrinterData();
    printerData.PrinterIndex = -2;  // whatever printers this machine has
    const auto printer = printerData.toRecord();
    const std::vector<std::uint8_t> printerBytes(printer.bytes.begin(), printer.bytes.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        JobPublisher publisher(uniqueMainHandle());
        // An export: neither a printer nor a window is needed where the job is whole.
        exchange::INFORM_PRINT_PROTOCOL header = makeJobHeader(c.kind);
        header.DoPreview = 0;
        header.DoExport = 1;
        header.ExportFormat = c.format;
        header.ExportFileName = out.file(std::string("отчет ") + c.what);
        const std::vector<std::uint8_t> protocol = protocolBytes(header, c.report);
        ASSERT_TRUE(publisher.publish(&printerBytes, &protocol));
        ASSERT_EQ(publisher.shared().ProtocolReady, 1);

        const pid_t pid = spawn({c.program, std::to_string(publisher.handle())}, environment());
        ASSERT_GT(pid, 0);
        if (c.box && GetParam() == Screen::X) {
            // The box waits for its answer, and the job was taken before it came.
            const std::vector<std::string> env = environmentWith({"DISPLAY=" + xvfb->display()});
            const std::string box = waitForErrorBox(env);
            EXPECT_FALSE(box.empty()) << "no error box";
            EXPECT_TRUE(stillRunning(pid)) << "the box waits for a person";
            EXPECT_EQ(publisher.shared().PrinterDataReady, 0);
            EXPECT_EQ(publisher.shared().ProtocolReady, 0);
            if (!box.empty()) answerErrorBox(env, box);
        }
        EXPECT_EQ(waitBounded(pid), c.status);
        if (c.format > 6) {
            EXPECT_FALSE(std::filesystem::exists(header.ExportFileName));
        }
        EXPECT_EQ(publisher.shared().PrinterDataReady, 0);
        EXPECT_EQ(publisher.shared().ProtocolReady, 0);
    }
}

TEST_P(PrintProgramScreens, AnArgumentThatIsNoJobEndsWithoutQt) {
    for (const char* arg : {"0", "-7", "12ab"})
        EXPECT_EQ(waitBounded(spawn({printProgram(), arg}, environment())), 1) << arg;
    // A number with nothing under it: Qt starts (offscreen without a display) and the
    // program ends silently.
    EXPECT_EQ(waitBounded(spawn({printProgram(), std::to_string(uniqueMainHandle())}, environment())), 1);
}

INSTANTIATE_TEST_SUITE_P(Screens, PrintProgramScreens, ::testing::Values(Screen::X, Screen::Offscreen, Screen::None),
                         screenName);

TEST(PrintProgramWithoutADisplay, TheNoDataWindowIsNotShownToNobody) {
    // The window would wait for ever: the program says why it ends, and ends.
    EXPECT_EQ(waitBounded(spawn({printProgram()}, environmentWith({}))), 1);
    EXPECT_EQ(waitBounded(spawn({printProgram()}, environmentWith({"QT_QPA_PLATFORM=offscreen"}))), 1);
}
