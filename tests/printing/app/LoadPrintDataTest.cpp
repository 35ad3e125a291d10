/*
 * Drives LoadPrintData against a real shared-memory exchange. JobPublisher writes a printer
 * record, the job's protocol bytes and a control record under a unique handle. LoadPrintData reads
 * them into a TVizeroPrintDataModule, while RecordingOutput and RecordingErrors capture the output
 * steps and any error text. The fixture plants a marker in the control record, and each shown
 * error snapshots that record. Tests can then prove the job was taken, with ready flags cleared
 * and other bytes unchanged, before anything was shown. Cases cover every report kind, bad
 * arguments, missing mappings, lying sizes and counts, unknown kinds and failing outputs.
 */
#include "printing/app/PrintJobLoader.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <climits>
#include <cstring>
#include <functional>
#include <stdexcept>

#include "platform/SharedMemory.h"
#include "printing/job/PrintingTexts.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/UniqueNames.h"

using namespace printing;
using namespace testsupport;
using exchange::TMemConfig;

namespace {

// Logs each output step in call order. Either step can be made to fail by returning false or
// throwing, and errorString and omissions hand back whatever text a case set.
struct RecordingOutput : ReportOutput {
    std::vector<std::string> calls;
    // Stays -1 unless ApplyPrinterSettings ran, so a step that never happened is visible.
    int compCountAtSettings = -1;
    // When set, a step's answer (false: failed with `reason`), or the error it raises.
    std::function<bool()> failSettings, failPrint;
    std::string reason;
    bool ApplyPrinterSettings(TVizeroPrintDataModule& m) override {
        calls.push_back("ApplyPrinterSettings");
        compCountAtSettings = m.CompDataSet.RecordCount;  // the fill has not run yet
        // An unset function means the step succeeds.
        return failSettings ? failSettings() : true;
    }
    bool PrintReports(TVizeroPrintDataModule&) override {
        calls.push_back("PrintReports");
        return failPrint ? failPrint() : true;
    }
    std::string errorString() const override { return reason; }
    std::string omissions() const override { return omitted; }
    std::string omitted;  // what the output left out, when set
};

// Records what is shown, and how the control record stood at that moment.
struct RecordingErrors : LoadErrorSink {
    std::vector<std::string> shown;
    std::function<TMemConfig()> exchange;
    std::vector<TMemConfig> seen;
    void showLoadError(const std::string& text) override {
        shown.push_back(text);
        // The snapshot is taken inside the call, so it shows the control record exactly as it
        // stood when the error appeared.
        if (exchange) seen.push_back(exchange());
    }
};

// The job's bytes as the module holds it, encoded again.
std::vector<std::uint8_t> encodeJob(const PrintJobData& job) {
    std::vector<std::uint8_t> report;
    const auto add = [&report](const std::vector<std::uint8_t>& b) { report.insert(report.end(), b.begin(), b.end()); };
    // Kinds 0 to 2 are a report block followed by its rows. Any other kind is the components
    // record alone, which is also what reportOfKind publishes for kind 3.
    switch (job.ReportKind()) {
        case 0:
            add(exchange::recordBytes(job.ReportCalc));
            for (const auto& r : job.CalcRows)
                add(exchange::recordBytes(r));
            break;
        case 1:
            add(exchange::recordBytes(job.ReportGrad));
            for (const auto& r : job.GradRows)
                add(exchange::recordBytes(r));
            break;
        case 2:
            add(exchange::recordBytes(job.ReportAccuracy));
            for (const auto& r : job.AccuracyRows)
                add(exchange::recordBytes(r));
            break;
        default: {
            const auto c = job.ReportComponents.toRecord();
            report.assign(c.bytes.begin(), c.bytes.end());
        }
    }
    // The header goes in front just as publishJob builds it, so the result can be compared with
    // the published protocol byte for byte.
    return protocolBytes(job.PrintProtocol, report);
}

// For kinds 0 to 2 builds a report stream with the given number of rows. Any other kind yields the
// components record, which ignores the row count.
std::vector<std::uint8_t> reportOfKind(std::uint8_t kind, int rows = 5) {
    switch (kind) {
        case 0: return reportStreamBytes(makeCalcJobReport(rows));
        case 1: return reportStreamBytes(makeGradJobReport(rows));
        case 2: return reportStreamBytes(makeAccuracyJobReport(rows));
        default: {
            const auto c = makeComponentsJobReport().toRecord();
            return {c.bytes.begin(), c.bytes.end()};
        }
    }
}

// The printer record every publishJob publishes; tests compare the module's copy against it.
std::vector<std::uint8_t> printerBytes() {
    const auto p = makePrinterData().toRecord();
    return {p.bytes.begin(), p.bytes.end()};
}

class LoadPrintDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The publisher's worker and LoadPrintData are given the same lock file name.
        publisher.worker.setLockName(lock.name());
        // A marker the loader has no reason to touch. expectTaken checks it survives the
        // write-back, proving only the ready flags change.
        publisher.rewriteConfig([](TMemConfig& c) { c.PasportProbeFileSize = 0x0BADF00D; });
        // Every shown error reads the control record at that moment.
        errors.exchange = [this] { return publisher.shared(); };
    }

    // Every box came after the job was taken.
    void expectShownAfterTheWriteBack() const {
        // One snapshot per shown error is required before the snapshots are checked.
        ASSERT_EQ(errors.seen.size(), errors.shown.size());
        for (const TMemConfig& c : errors.seen) {
            // A flag still set would mean the error came up while the job was still on offer.
            EXPECT_EQ(c.PrinterDataReady, 0);
            EXPECT_EQ(c.ProtocolReady, 0);
        }
    }

    LoadResult load(std::string_view argument) { return LoadPrintData(module, argument, output, errors, lock.name()); }
    // Loads the job under the fixture's own handle, passed as the decimal text the program
    // receives on its command line.
    LoadResult load() { return load(std::to_string(publisher.handle())); }

    bool publishJob(std::uint8_t kind, std::vector<std::uint8_t> report) {
        printer = printerBytes();
        // The header names the kind while the report bytes are used as given, so a case can
        // publish a report that does not fit what it announces.
        protocol = protocolBytes(makeJobHeader(kind), report);
        return publisher.publish(&printer, &protocol);
    }

    // Nothing of a refused job may reach the module.
    void expectModuleUntouched() const {
        EXPECT_EQ(module.Job.PrintProtocol.ReportKind, 0);
        EXPECT_EQ(module.Job.PrintProtocol.Marker, 0);
        EXPECT_EQ(module.Job.PrinterData.PrinterIndex, 0);
        EXPECT_TRUE(module.Job.ReportCalc.VersionProgram.empty());
        EXPECT_TRUE(module.Job.CalcRows.empty());
        EXPECT_EQ(module.WorkReport, nullptr);
        // The default module holds 5 records here; a fill from a job would change that.
        EXPECT_EQ(module.CompDataSet.RecordCount, 5);
        EXPECT_TRUE(output.calls.empty());
    }

    void expectTaken() const {
        const TMemConfig c = publisher.shared();
        EXPECT_EQ(c.PrinterDataReady, 0);
        EXPECT_EQ(c.ProtocolReady, 0);
        // The SetUp marker shows that the rest of the control record went back exactly as it was
        // read.
        EXPECT_EQ(c.PasportProbeFileSize, 0x0BADF00D);
    }

    ScopedLockFile lock;
    JobPublisher publisher{uniqueMainHandle()};
    TVizeroPrintDataModule module;
    RecordingOutput output;
    RecordingErrors errors;
    std::vector<std::uint8_t> printer, protocol;
};

}  // namespace

TEST_F(LoadPrintDataTest, AJobOfEveryKindIsReadWholeFilledOutputAndTaken) {
    // Kinds 0 to 3 all carry a report. Each kind loads into a fresh module, so nothing carries
    // over between them.
    for (std::uint8_t kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(static_cast<int>(kind));
        TVizeroPrintDataModule fresh;
        output.calls.clear();
        ASSERT_TRUE(publishJob(kind, reportOfKind(kind, 5)));
        // Taken before loading, to show later that only the two flags changed.
        const auto before = publisher.sharedConfigBytes();
        ASSERT_EQ(publisher.shared().ProtocolReady, 1);

        const LoadResult r = LoadPrintData(fresh, std::to_string(publisher.handle()), output, errors, lock.name());
        EXPECT_EQ(r.status, LoadStatus::Done);
        EXPECT_TRUE(r.wroteBack);
        EXPECT_TRUE(errors.shown.empty());
        EXPECT_EQ(output.calls, (std::vector<std::string>{"ApplyPrinterSettings", "PrintReports"}));
        EXPECT_EQ(output.compCountAtSettings, 5);  // the stored count: settings come before the fill
        EXPECT_EQ(fresh.WorkReport, fresh.reportOfKind(kind));
        // Only the components job, kind 3, ends with a count other than 5, the number of rows
        // published for the others.
        EXPECT_EQ(fresh.CompDataSet.RecordCount, kind == 3 ? 7 : 5);
        EXPECT_FALSE(fresh.XMLIsYes);

        // The model read back is what was published, byte for byte.
        EXPECT_EQ(encodeJob(fresh.Job), protocol);
        const auto p = fresh.Job.PrinterData.toRecord();
        EXPECT_EQ(std::vector<std::uint8_t>(p.bytes.begin(), p.bytes.end()), printer);

        // Only the two ready flags changed in the control record.
        auto after = publisher.sharedConfigBytes();
        // The control record is 380 bytes. Setting both flags back to 1 must give the earlier
        // snapshot exactly.
        ASSERT_EQ(after.size(), 380u);
        after[offsetof(TMemConfig, PrinterDataReady)] = 1;
        after[offsetof(TMemConfig, ProtocolReady)] = 1;
        EXPECT_EQ(after, before);
    }
}

TEST_F(LoadPrintDataTest, TheSpreadsheetExportMarksLongTexts) {
    struct Case {
        std::uint8_t doExport, doPreview, format;
        bool xml;
    };
    // XMLIsYes follows only an export in format 4. Format 5, or a preview in format 4, leaves it
    // false.
    for (const Case c : {Case{1, 0, 4, true}, Case{1, 0, 5, false}, Case{0, 1, 4, false}}) {
        auto header = makeJobHeader(0);
        header.DoExport = c.doExport;
        header.DoPreview = c.doPreview;
        header.ExportFormat = c.format;
        printer = printerBytes();
        protocol = protocolBytes(header, reportOfKind(0));
        ASSERT_TRUE(publisher.publish(&printer, &protocol));
        EXPECT_EQ(load().status, LoadStatus::Done);
        EXPECT_EQ(module.XMLIsYes, c.xml) << int(c.format);
    }
}

TEST(ParseMainHandle, OnlyASignedDecimalNumber) {
    struct Case {
        const char* text;
        std::int32_t value;
    };
    // Only an optional sign followed by digits within int32 parses. Anything else gives 0,
    // including blanks on either side, a hex prefix and 2147483648, which overflows. Take
    // -2147483648: it still fits and parses.
    const Case cases[] = {
        {"123", 123},      {"+5", 5},
        {"-7", -7},        {"0", 0},
        {"", 0},           {"12ab", 0},
        {" 5", 0},         {"5 ", 0},
        {"+", 0},          {"+-5", 0},
        {"0x10", 0},       {"2147483647", INT32_MAX},
        {"2147483648", 0}, {"-2147483648", INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseMainHandle(c.text), c.value) << c.text;
}

// Only a missing or empty first argument opens the window. Any other text, even one that is no
// number, goes to loading, where ParseMainHandle decides. An extra argument does not change that.
TEST(StartupAction, NoArgumentOrAnEmptyOneShowsTheWindow) {
    const char* none[] = {"VentrixPrintDravik"};
    const char* empty[] = {"VentrixPrintDravik", ""};
    const char* number[] = {"VentrixPrintDravik", "12", "more"};
    const char* word[] = {"VentrixPrintDravik", "abc"};
    EXPECT_EQ(startupActionOf(1, none), StartupAction::ShowNoDataWindow);
    EXPECT_EQ(startupActionOf(2, empty), StartupAction::ShowNoDataWindow);
    EXPECT_EQ(startupActionOf(3, number), StartupAction::LoadJob);
    EXPECT_EQ(startupActionOf(2, word), StartupAction::LoadJob);
}

TEST_F(LoadPrintDataTest, AnArgumentThatIsNoJobTouchesNothing) {
    ASSERT_TRUE(publishJob(0, reportOfKind(0)));
    const auto before = publisher.sharedConfigBytes();
    // Each of these parses to 0 or a negative number, so none names a job.
    for (const char* arg : {"", "0", "-7", "12ab", "abc"}) {
        const LoadResult r = load(arg);
        EXPECT_EQ(r.status, LoadStatus::NotAJob) << arg;
        EXPECT_FALSE(r.wroteBack);
    }
    // The published job stays on offer, with the control record byte for byte as published.
    EXPECT_EQ(publisher.sharedConfigBytes(), before);
    EXPECT_TRUE(errors.shown.empty());
    expectModuleUntouched();
}

TEST_F(LoadPrintDataTest, NoControlRecordEndsSilently) {
    // A fresh handle has no control mapping at all.
    const std::uint32_t other = uniqueMainHandle();
    EXPECT_EQ(load(std::to_string(other)).status, LoadStatus::NoConfig);

    // A control object too small to be one is not read.
    platform::SharedMemory small;
    // 100 bytes, too few for a control record, with every byte set to 1.
    ASSERT_TRUE(small.create(exchange::mmfMappingName(exchange::mmf_CONFIG, other), 100));
    std::memset(small.data(), 1, 100);
    const LoadResult r = load(std::to_string(other));
    EXPECT_EQ(r.status, LoadStatus::NoConfig);
    EXPECT_FALSE(r.wroteBack);
    // Still 1, so nothing was written back into the undersized object.
    EXPECT_EQ(small.data()[52], 1);
    EXPECT_TRUE(errors.shown.empty());
    expectModuleUntouched();
}

TEST_F(LoadPrintDataTest, AMissingJobMappingKeepsTheJobPending) {
    // No printer record: the control record goes back as it was read.
    protocol = protocolBytes(makeJobHeader(0), reportOfKind(0));
    ASSERT_TRUE(publisher.publish(nullptr, &protocol));
    // The flag is set by hand while no printer mapping exists, so the loader looks for one and
    // finds none.
    publisher.rewriteConfig([](TMemConfig& c) { c.PrinterDataReady = 1; });
    LoadResult r = load();
    EXPECT_EQ(r.status, LoadStatus::NoPrinterData);
    // A write-back did happen, but of the record as read, so both flags stay set and the job stays
    // pending.
    EXPECT_TRUE(r.wroteBack);
    EXPECT_EQ(publisher.shared().PrinterDataReady, 1);
    EXPECT_EQ(publisher.shared().ProtocolReady, 1);
    expectModuleUntouched();

    // No job: the printer record was taken, the job is still announced.
    JobPublisher second(uniqueMainHandle());
    // A second exchange under its own handle, using the same lock.
    second.worker.setLockName(lock.name());
    printer = printerBytes();
    ASSERT_TRUE(second.publish(&printer, nullptr));
    // Only the flag is set; no protocol mapping was published.
    second.rewriteConfig([](TMemConfig& c) { c.ProtocolReady = 1; });
    r = LoadPrintData(module, std::to_string(second.handle()), output, errors, lock.name());
    EXPECT_EQ(r.status, LoadStatus::NoProtocol);
    EXPECT_EQ(second.shared().PrinterDataReady, 0);
    EXPECT_EQ(second.shared().ProtocolReady, 1);
    EXPECT_TRUE(errors.shown.empty());
    expectModuleUntouched();
}

namespace {

// Overwrites the calc block's RowCount field, so the announced count can differ from the rows
// actually present.
std::vector<std::uint8_t> calcWithRowCount(std::int32_t count, int realRows) {
    auto bytes = reportOfKind(0, realRows);
    base::ByteView(bytes).writeI32(exchange::report_calc::RowCount, count);
    return bytes;
}

}  // namespace

// Sizes and counts that lie: a job is either read whole within what it can hold, or refused
// with nothing of it kept; either way it is taken off the exchange before anything is shown.
TEST_F(LoadPrintDataTest, LyingMappingsAreBoundedOrRefused) {
    // Every refused case expects this same text, whatever the cause.
    const std::string cutShort(texts::kJobCutShort);
    struct Case {
        const char* what;
        std::uint8_t kind;
        std::vector<std::uint8_t> report;
        std::function<void(TMemConfig&)> lie;
        std::string error;  // empty: the job is read
    };
    // The last row is one byte short.
    auto cut = reportOfKind(1, 5);
    cut.pop_back();
    // Announced sizes beyond the objects are read within what the objects hold, and the job
    // succeeds. A negative size, one below the header, a short report or a row count beyond the
    // rows present refuses the job.
    const Case cases[] = {
        {"huge announced job size", 2, reportOfKind(2), [](TMemConfig& c) { c.ProtocolSize = INT32_MAX; }, ""},
        {"huge announced printer size", 3, reportOfKind(3), [](TMemConfig& c) { c.PrinterDataFileSize = INT32_MAX; },
         ""},
        {"negative job size", 0, reportOfKind(0), [](TMemConfig& c) { c.ProtocolSize = -5; }, cutShort},
        {"job size below the header", 0, reportOfKind(0), [](TMemConfig& c) { c.ProtocolSize = 787; }, cutShort},
        {"announced beyond the object", 0, reportOfKind(0),
         [](TMemConfig& c) {
             c.ProtocolSize += 132;
             c.PrinterDataFileSize = 36;
         },
         ""},
        {"a row missing", 1, cut, {}, cutShort},
        {"block cut short", 2, std::vector<std::uint8_t>(2335, 0), {}, cutShort},
        {"header only", 3, {}, {}, cutShort},
        {"a huge row count with one row", 0, calcWithRowCount(INT32_MAX, 1), {}, cutShort},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVizeroPrintDataModule fresh;
        errors.shown.clear();
        errors.seen.clear();
        output.calls.clear();
        ASSERT_TRUE(publishJob(c.kind, c.report));
        // The lie is written after publishing, so the mappings keep their real size.
        if (c.lie) publisher.rewriteConfig(c.lie);
        // Kept to check that the write-back restores the announced sizes, not the sizes actually
        // used.
        const TMemConfig announced = publisher.shared();

        const LoadResult r = LoadPrintData(fresh, std::to_string(publisher.handle()), output, errors, lock.name());
        EXPECT_TRUE(r.wroteBack);
        expectTaken();
        // The announced sizes go back as they were.
        EXPECT_EQ(publisher.shared().ProtocolSize, announced.ProtocolSize);
        EXPECT_EQ(publisher.shared().PrinterDataFileSize, announced.PrinterDataFileSize);
        if (c.error.empty()) {
            EXPECT_EQ(r.status, LoadStatus::Done);
            EXPECT_TRUE(errors.shown.empty());
            EXPECT_EQ(encodeJob(fresh.Job), protocol);
        } else {
            EXPECT_EQ(r.status, LoadStatus::Refused);
            EXPECT_EQ(r.error, c.error);
            EXPECT_EQ(errors.shown, std::vector<std::string>{c.error});
            expectShownAfterTheWriteBack();
            // A refusal leaves the fresh module at its defaults.
            EXPECT_TRUE(fresh.Job.CalcRows.empty());
            EXPECT_EQ(fresh.Job.PrintProtocol.ReportKind, 0);
            EXPECT_EQ(fresh.WorkReport, nullptr);
            EXPECT_TRUE(output.calls.empty());
        }
    }
}

TEST_F(LoadPrintDataTest, APrinterRecordOfAnotherSize) {
    // Announced smaller: the rest of the record stays zero.
    ASSERT_TRUE(publishJob(3, reportOfKind(3)));
    publisher.rewriteConfig([](TMemConfig& c) { c.PrinterDataFileSize = 10; });
    ASSERT_EQ(load().status, LoadStatus::Done);
    EXPECT_EQ(module.Job.PrinterData.PrinterIndex, 2);
    EXPECT_EQ(module.Job.PrinterData.SimplePrint, 1);
    EXPECT_EQ(module.Job.PrinterData.dm[exchange::INFORM_PRINTER_DATA::dmCopies], 0);
    EXPECT_EQ(module.Job.PrinterData.dm[exchange::INFORM_PRINTER_DATA::dmOrientation], 0);

    // An object shorter than announced: the job is refused.
    TVizeroPrintDataModule fresh;
    // 20 bytes are mapped, each 7, while more are announced below.
    const std::vector<std::uint8_t> shortPrinter(20, 7);
    protocol = protocolBytes(makeJobHeader(3), reportOfKind(3));
    ASSERT_TRUE(publisher.publish(&shortPrinter, &protocol));
    // Announcing more than the printer object holds refuses the job.
    publisher.rewriteConfig([](TMemConfig& c) { c.PrinterDataFileSize = 36; });
    const LoadResult r = LoadPrintData(fresh, std::to_string(publisher.handle()), output, errors, lock.name());
    EXPECT_EQ(r.status, LoadStatus::Refused);
    EXPECT_EQ(r.error, texts::kJobCutShort);
    EXPECT_EQ(fresh.Job.PrinterData.PrinterIndex, 0);
    expectTaken();
}

// The row count is used limited to 0..100: a larger count reads and reports the first 100
// rows, a negative one none; the rows beyond stay unread.
TEST_F(LoadPrintDataTest, TheRowCountIsLimitedToAHundred) {
    struct Case {
        std::int32_t announced;
        int published, read;
    };
    // Each case is announced count, rows published and rows expected read. With 150 announced and
    // 100 published, 100 rows are read with no refusal, since the limit stops before the missing
    // rows. With -1 announced and 3 published, none are read.
    for (const Case c : {Case{150, 150, 100}, Case{150, 100, 100}, Case{101, 101, 100}, Case{-1, 0, 0}, Case{-1, 3, 0},
                         Case{INT32_MIN, 0, 0}, Case{100, 100, 100}}) {
        SCOPED_TRACE(std::to_string(c.announced) + " announced, " + std::to_string(c.published) + " published");
        TVizeroPrintDataModule fresh;
        output.calls.clear();
        ASSERT_TRUE(publishJob(0, calcWithRowCount(c.announced, c.published)));
        const LoadResult r = LoadPrintData(fresh, std::to_string(publisher.handle()), output, errors, lock.name());
        EXPECT_EQ(r.status, LoadStatus::Done);
        EXPECT_TRUE(errors.shown.empty());
        expectTaken();
        ASSERT_EQ(fresh.Job.CalcRows.size(), static_cast<std::size_t>(c.read));
        EXPECT_EQ(fresh.Job.reportRowCount(), c.read);
        EXPECT_EQ(fresh.CompDataSet.RecordCount, c.read);
        EXPECT_EQ(fresh.Job.ReportCalc.RowCount, c.announced);  // the block itself as published
        // The rows read are the first ones, byte for byte.
        const auto published = calcWithRowCount(c.announced, c.published);
        for (int i = 0; i < c.read; ++i) {
            const auto row = exchange::recordBytes(fresh.Job.CalcRows[static_cast<std::size_t>(i)]);
            // Row i starts right after the measurement block, at blockSize plus i times the row
            // size.
            const std::size_t at = exchange::reportBlockLayout(exchange::ControlKind::Measurement).blockSize +
                                   static_cast<std::size_t>(i) * row.size();
            EXPECT_TRUE(std::equal(row.begin(), row.end(), published.begin() + static_cast<std::ptrdiff_t>(at)))
                << "row " << i;
        }
        EXPECT_EQ(output.calls, (std::vector<std::string>{"ApplyPrinterSettings", "PrintReports"}));
    }
}

// A kind with no report: nothing is printed and nothing is shown, and the job is taken.
TEST_F(LoadPrintDataTest, AnUnknownKindIsTakenSilently) {
    // Kinds 4 and 255 publish no report and 5 publishes kind 0's report. None of them yields rows.
    for (const std::uint8_t kind : {4, 5, 255}) {
        SCOPED_TRACE(static_cast<int>(kind));
        TVizeroPrintDataModule fresh;
        ASSERT_TRUE(publishJob(kind, kind == 5 ? reportOfKind(0) : std::vector<std::uint8_t>{}));
        const LoadResult r = LoadPrintData(fresh, std::to_string(publisher.handle()), output, errors, lock.name());
        EXPECT_EQ(r.status, LoadStatus::UnknownKind);
        EXPECT_TRUE(r.wroteBack);
        EXPECT_TRUE(r.error.empty());
        expectTaken();
        // The header is still read, so the module reports the kind it was given.
        EXPECT_EQ(fresh.Job.ReportKind(), kind);
        EXPECT_EQ(fresh.WorkReport, nullptr);
        EXPECT_TRUE(fresh.Job.CalcRows.empty());
    }
    EXPECT_TRUE(errors.shown.empty());
    EXPECT_TRUE(output.calls.empty());
}

// An error of the settings, the fill or the output: the job is taken first, then the box
// says so in the user's words; a library's own text never reaches it.
TEST_F(LoadPrintDataTest, AnOutputErrorIsShownAfterTheJobWasTaken) {
    // Every failure is shown under this text, with an output's own reason appended after a colon.
    const std::string failed(texts::kOutputFailed);
    struct Case {
        const char* what;
        std::function<bool()> settings, print;
        std::string shown;
    };
    // A false answer with a reason shows the prefix, a colon and that reason. Without a reason, or
    // when anything at all is thrown, only the prefix is shown.
    const Case cases[] = {
        {"the output's own reason",
         {},
         [this] {
             output.reason = "Принтер 7 не найден";
             return false;
         },
         failed + ": Принтер 7 не найден"},
        {"the printer settings' own reason",
         [this] {
             output.reason = "Принтер 7 не найден";
             return false;
         },
         {},
         failed + ": Принтер 7 не найден"},
        {"a failure without a reason", {}, [] { return false; }, failed},
        {"a library error in the output",
         {},
         []() -> bool { throw std::runtime_error("QPrinter: invalid printer"); },
         failed},
        {"an error of the printer settings", []() -> bool { throw std::out_of_range("printer index"); }, {}, failed},
        {"something that is no exception class", {}, []() -> bool { throw 7; }, failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        errors.seen.clear();
        output.reason.clear();
        // Assigned every round, so one case's failing step never carries into the next.
        output.failSettings = c.settings;
        output.failPrint = c.print;
        ASSERT_TRUE(publishJob(1, reportOfKind(1, 2)));
        const LoadResult r = load();
        EXPECT_EQ(r.status, LoadStatus::OutputFailed);
        EXPECT_TRUE(r.wroteBack);
        EXPECT_EQ(r.error, c.shown);
        EXPECT_EQ(errors.shown, std::vector<std::string>{c.shown});
        expectShownAfterTheWriteBack();
        expectTaken();
    }
}

// A report output without a block the job asked for: the job is taken, then the box says what
// was left out and why, after an output's own failure when there was one too.
TEST_F(LoadPrintDataTest, WhatTheOutputLeftOutIsShownAfterTheJobWasTaken) {
    const std::string omitted = "Отчет выведен без заголовка протокола: Файл RTF больше 16 МБ: /rtf/титул.rtf";
    struct Case {
        const char* what;
        std::function<bool()> print;
        LoadStatus status;
        std::string shown;
    };
    // Omissions alone give OutputPartly. A failed output as well gives OutputFailed, and its line
    // comes first, followed by a newline and the omission text.
    const Case cases[] = {
        {"output without the block", {}, LoadStatus::OutputPartly, omitted},
        {"and the output failed as well",
         [this] {
             output.reason = "Принтер 7 не найден";
             return false;
         },
         LoadStatus::OutputFailed, std::string(texts::kOutputFailed) + ": Принтер 7 не найден\n" + omitted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        errors.shown.clear();
        errors.seen.clear();
        output.reason.clear();
        // Every case reports the omission; the second case also fails the print step.
        output.omitted = omitted;
        output.failPrint = c.print;
        ASSERT_TRUE(publishJob(0, reportOfKind(0, 2)));
        const LoadResult r = load();
        EXPECT_EQ(r.status, c.status);
        EXPECT_TRUE(r.wroteBack);
        EXPECT_EQ(errors.shown, std::vector<std::string>{c.shown});
        expectShownAfterTheWriteBack();
        expectTaken();
    }
}
