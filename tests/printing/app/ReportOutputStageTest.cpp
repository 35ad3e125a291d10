// The output stage: the printer record chooses the printer, the report goes to the printer
// or the preview as the job asks; every export format writes the job's report to the job's
// path (format 1 as PDF with the organisation's name from the registry as its author), a
// format above 6 nothing and fails so; the title and end RTF files are read only for the outputs that
// show them, and print in their bands; a failed output is reported and leaves no file.

#include "printing/app/ReportOutputStage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>

#include "base/Cp1251.h"
#include "printing/job/PrintingTexts.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace testsupport;

namespace {

// The system's printers as the test sets them; how often they were asked for and what was
// printed are kept.
class FakePrinters : public PrinterSystem {
public:
    std::vector<std::string> printers() override {
        ++asked;
        return names;
    }
    bool Print(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) override {
        if (!failure.empty()) {
            error = failure;
            return false;
        }
        printed.push_back({report, choice});
        return true;
    }
    std::vector<std::string> names = {"Canon", "VentrixPDF"};
    std::string failure;
    int asked = 0;
    std::vector<std::pair<engine::PreparedReport, PrinterChoice>> printed;
};

// The preview as a person closes it at once, or a screen that cannot show it.
class FakePreview : public ReportPreview {
public:
    bool show(const engine::PreparedReport& report, const PrinterChoice& choice, std::string& error) override {
        if (!failure.empty()) {
            error = failure;
            return false;
        }
        shown.push_back({report, choice});
        return true;
    }
    std::string failure;
    std::vector<std::pair<engine::PreparedReport, PrinterChoice>> shown;
};

// Time that moves on by a step each time it is read: the work lasts as long as the test
// says. Each restart (each piece of work) takes the next step; the last one stays.
class SteppingStopwatch : public Stopwatch {
public:
    explicit SteppingStopwatch(std::vector<std::chrono::milliseconds> steps) : steps_(std::move(steps)) {}
    void restart() override {
        now_ = {};
        step_ = steps_.at(std::min(restarts_++, steps_.size() - 1));
    }
    std::chrono::milliseconds elapsed() const override { return now_ += step_; }

private:
    std::vector<std::chrono::milliseconds> steps_;
    std::size_t restarts_ = 0;
    std::chrono::milliseconds step_{};
    mutable std::chrono::milliseconds now_{};
};

// The progress windows shown while it lives, with their texts; it cancels them at once
// when told so, as a person presses the cancel button.
class ProgressWatch : public QObject {
public:
    explicit ProgressWatch(bool cancel = false) : cancel_(cancel) { qApp->installEventFilter(this); }
    ~ProgressWatch() override { qApp->removeEventFilter(this); }
    std::vector<QString> shown;
    bool cancelOffered = false;

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* dialog = qobject_cast<QProgressDialog*>(object);
        if (dialog && event->type() == QEvent::Show && dialog->objectName() == "ProgressWindow") {
            shown.push_back(dialog->windowTitle());
            QPushButton* button = dialog->findChild<QPushButton*>();
            cancelOffered = button != nullptr;
            if (cancel_ && button) QMetaObject::invokeMethod(button, &QPushButton::click, Qt::QueuedConnection);
        }
        return false;
    }

private:
    bool cancel_;
};

class ReportOutputStageTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        static int argc = 1;
        static char name[] = "test_printing_app";
        static char* argv[] = {name, nullptr};
        if (!QApplication::instance()) app = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite() { app.reset(); }

    // A measurement job asking for export in `format` to `path`; `header` and `printer` may
    // change the job header and the printer record first.
    void load(std::uint8_t format, const std::string& path, std::uint8_t doExport = 1,
              const std::function<void(exchange::INFORM_PRINT_PROTOCOL&)>& header = {},
              const std::function<void(exchange::INFORM_PRINTER_DATA&)>& printer = {}) {
        exchange::INFORM_PRINT_PROTOCOL h = makeJobHeader(0);
        h.DoPreview = doExport ? 0 : 1;
        h.DoExport = doExport;
        h.ExportFormat = format;
        h.ExportFileName = path;
        h.PrintTitleRTF = 0;
        if (header) header(h);
        exchange::INFORM_PRINTER_DATA d = makePrinterData();
        d.PrinterIndex = 1;
        if (printer) printer(d);
        const auto record = d.toRecord();
        const base::Result r =
            decodePrintJob(record.view(), 36, protocolBytes(h, reportStreamBytes(makeCalcJobReport(3))), m.Job);
        ASSERT_TRUE(r.ok()) << r.errorString();
        ASSERT_TRUE(stage.ApplyPrinterSettings(m)) << stage.errorString();
        m.WorkReport = m.reportOfKind(0);
        m.fillReportOfJob();
    }

    void setOrganization(const std::string& name) {
        const std::string key = registry.file("registry/Software/Ventrix/Organization");
        std::filesystem::create_directories(key);
        std::ofstream(key + "/default") << name << "\n";
    }

    std::size_t filesIn(const std::string& dir) const {
        std::size_t n = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir))
            ++n;
        return n;
    }

    static std::unique_ptr<QApplication> app;
    TempDir registry;
    ScopedEnv config{"XDG_CONFIG_HOME", registry.path().c_str()};
    FixedClockAndLocale locale{dayCountOf(2021, 7, 1, 9, 5, 3), ','};
    base::FixedClock clock{dayCountOf(2021, 7, 1, 9, 5, 3)};
    TExcelModule excel;
    TVizeroPrintDataModule m;
    FakePrinters printers;
    FakePreview preview;
    ReportOutputStage stage{excel, printers, preview, clock};
    TempDir folder;
};

std::unique_ptr<QApplication> ReportOutputStageTest::app;

}  // namespace

TEST_F(ReportOutputStageTest, ExportFormatOneWritesThePdfWithTheOrganisationAsAuthor) {
    setOrganization("НИИ «Гелий»");
    const std::string path = folder.file("протокол 1.pdf");
    load(1, path);
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    auto info = pdfInfo(path);
    EXPECT_EQ(info["Author"], "НИИ «Гелий»");
    EXPECT_EQ(info["Subject"], "VentrixGas PDF Export");
    const std::string text = pdfText(path);
    EXPECT_NE(text.find("Контроль измерений по МВИ № 1 - 08"), std::string::npos) << text;
    EXPECT_NE(text.find("01.07.2021 09:05:03 1/1"), std::string::npos) << text;
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST_F(ReportOutputStageTest, WithoutTheOrganisationKeyTheAuthorIsEmpty) {
    EXPECT_EQ(organizationName(), "");
    const std::string path = folder.file("a.pdf");
    load(1, path);
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    EXPECT_EQ(pdfInfo(path)["Author"], "");
}

TEST_F(ReportOutputStageTest, AFailedExportIsReportedAndLeavesNothing) {
    const std::string path = folder.file("no such folder/a.pdf");
    load(1, path);
    EXPECT_FALSE(stage.PrintReports(m));
    EXPECT_NE(stage.errorString().find(path), std::string::npos) << stage.errorString();
    EXPECT_EQ(filesIn(folder.path()), 0u);

    load(1, "");
    EXPECT_FALSE(stage.PrintReports(m));
}

TEST_F(ReportOutputStageTest, EveryExportFormatWritesItsFileAndAFormatAboveSixFailsWritingNothing) {
    struct Case {
        std::uint8_t format;
        const char* name;
        const char* starts;  // the first bytes of the file
    };
    const Case cases[] = {{0, "a.fp3", "VDPREP\r\n"},
                          {2, "a.htm", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>"},
                          {3, "a.rtf", "{\\rtf1\\ansi\\ansicpg1251"},
                          {4, "a4.xls", "\xD0\xCF\x11\xE0"},
                          {5, "a.ods", "PK\x03\x04"},
                          {6, "a6.xls", "\xD0\xCF\x11\xE0"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.format));
        load(c.format, folder.file(c.name));
        ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
        std::ifstream in(folder.file(c.name), std::ios::binary);
        std::string head(std::strlen(c.starts), '\0');
        in.read(head.data(), static_cast<std::streamsize>(head.size()));
        EXPECT_EQ(head, c.starts);
    }
    // Six files and the HTML pages' folder.
    EXPECT_EQ(filesIn(folder.path()), 7u);

    // A format no filter writes: nothing written, and the job fails saying so.
    const std::string path = folder.file("a.out");
    for (const std::uint8_t format : {7, 9, 255}) {
        load(format, path);
        EXPECT_FALSE(stage.PrintReports(m));
        EXPECT_EQ(stage.errorString(), std::string(texts::kUnknownExportFormat) + std::to_string(format) + ", файл \"" +
                                           path + "\" не записан");
    }
    load(1, path, 0);  // a preview naming format 1 exports nothing
    EXPECT_TRUE(stage.PrintReports(m));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_TRUE(printers.printed.empty());
}

TEST_F(ReportOutputStageTest, APrintJobGoesToTheChosenPrinterWithTheRecordsParameters) {
    load(0, "", 0, [](exchange::INFORM_PRINT_PROTOCOL& h) {
        h.DoPreview = 0;
        h.DoPrint = 1;
    });
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    ASSERT_EQ(printers.printed.size(), 1u);
    const auto& [report, choice] = printers.printed[0];
    EXPECT_EQ(choice.printerName, "VentrixPDF");
    ASSERT_TRUE(choice.parameters);
    EXPECT_EQ(choice.parameters->copies, 3);
    EXPECT_EQ(choice.parameters->paper, (PaperChoice{9, 210, 297}));
    // Landscape in the record: every page is laid out turned.
    ASSERT_FALSE(report.pages.empty());
    for (const engine::PreparedPage& page : report.pages)
        EXPECT_EQ(page.format.orientation, engine::Orientation::Landscape);
    EXPECT_EQ(report.name, "CalcGost");
    EXPECT_TRUE(preview.shown.empty());

    printers.failure = "принтер не отвечает";
    EXPECT_FALSE(stage.PrintReports(m));
    EXPECT_EQ(stage.errorString(), "принтер не отвечает");
}

TEST_F(ReportOutputStageTest, APrinterIndexBeyondTheListIsRefusedWithTheReason) {
    exchange::INFORM_PRINTER_DATA d = makePrinterData();
    d.PrinterIndex = 2;
    m.Job.PrinterData = d;
    EXPECT_FALSE(stage.ApplyPrinterSettings(m));
    EXPECT_EQ(stage.errorString(), "принтер с номером 2 отсутствует в списке принтеров системы (принтеров: 2)");
}

TEST_F(ReportOutputStageTest, AJobNamingNoPrinterIsSettledWithoutAskingTheSystemForItsPrinters) {
    exchange::INFORM_PRINTER_DATA d = makePrinterData();
    d.PrinterIndex = exchange::kNoPrinterIndex;
    m.Job.PrinterData = d;
    ASSERT_TRUE(stage.ApplyPrinterSettings(m)) << stage.errorString();
    EXPECT_EQ(printers.asked, 0);
    EXPECT_FALSE(stage.printerChoice().printerAvailable);
    EXPECT_EQ(stage.printerChoice().printerName, "");

    // A job naming one asks, and takes the one it names.
    d.PrinterIndex = 0;
    m.Job.PrinterData = d;
    ASSERT_TRUE(stage.ApplyPrinterSettings(m)) << stage.errorString();
    EXPECT_EQ(printers.asked, 1);
    EXPECT_TRUE(stage.printerChoice().printerAvailable);
    EXPECT_EQ(stage.printerChoice().printerName, "Canon");
}

TEST_F(ReportOutputStageTest, WithoutAPrinterAPrintFailsAndThePreviewHasNoPrintButton) {
    printers.names.clear();
    const auto job = [](exchange::INFORM_PRINT_PROTOCOL& h) {
        h.DoPreview = 0;
        h.DoPrint = 1;
    };
    load(0, "", 0, job);
    EXPECT_FALSE(stage.printerChoice().printerAvailable);
    EXPECT_FALSE(stage.PrintReports(m));
    EXPECT_EQ(stage.errorString(), texts::kNoPrinterToPrint);
    EXPECT_TRUE(printers.printed.empty());

    // A preview: shown without the print button, its pages as designed although the
    // record says landscape.
    load(0, "", 0);
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    ASSERT_EQ(preview.shown.size(), 1u);
    EXPECT_FALSE(preview.shown[0].second.printerAvailable);
    EXPECT_EQ(preview.shown[0].first.pages.at(0).format.orientation, engine::Orientation::Portrait);

    // With a printer the preview offers it.
    printers.names = {"VentrixPDF"};
    load(0, "", 0, {}, [](exchange::INFORM_PRINTER_DATA& d) { d.PrinterIndex = 0; });
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    ASSERT_EQ(preview.shown.size(), 2u);
    EXPECT_TRUE(preview.shown[1].second.printerAvailable);
    EXPECT_EQ(preview.shown[1].second.printerName, "VentrixPDF");
}

TEST_F(ReportOutputStageTest, APreviewWhereNoWindowCanBeSeenFailsWithTheReason) {
    preview.failure = std::string(texts::kNoDisplayForPreview);
    load(0, "", 0);
    EXPECT_FALSE(stage.PrintReports(m));
    EXPECT_EQ(stage.errorString(), texts::kNoDisplayForPreview);

    // The program's own preview on the offscreen platform says so itself.
    QtReportPreview real;
    std::string error;
    EXPECT_FALSE(real.show(engine::PreparedReport{}, PrinterChoice{}, error));
    EXPECT_EQ(error, texts::kNoDisplayForPreview);
}

TEST_F(ReportOutputStageTest, TheTitleAndEndRtfPrintInTheirBandsOfThePdf) {
    const std::string title = folder.file("титул.rtf");
    std::ofstream(title, std::ios::binary) << base::toCp1251(
        "{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fswiss\\fcharset204 Arial;}}\\pard\\qc\\f0\\fs28\\b "
        "Испытательная лаборатория\\b0\\par\\pard Гелий высокой чистоты\\par}");
    const std::string end = folder.file("конец.rtf");
    std::ofstream(end, std::ios::binary) << base::toCp1251("{\\rtf1\\ansi\\ansicpg1251 \\i Протокол выдан\\i0\\par}");
    TempDir out;
    const std::string pdf = out.file("отчет.pdf");
    load(1, pdf, 1, [&](exchange::INFORM_PRINT_PROTOCOL& h) {
        h.PrintTitleRTF = 1;
        h.TitleRTFFileName = title;
        h.PrintEndRTF = 1;
        h.EndRTFFileName = end;
    });
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    const std::string text = pdfText(pdf);
    // The title band after the report's title, the end band after the operator.
    const std::size_t program = text.find("VentrixDravik 1.2.0.3");
    const std::size_t titleAt = text.find("Испытательная лаборатория");
    const std::size_t heading = text.find("Контроль измерений по МВИ № 1 - 08");
    const std::size_t operatorAt = text.find("Оператор:");
    const std::size_t endAt = text.find("Протокол выдан");
    ASSERT_NE(titleAt, std::string::npos) << text;
    ASSERT_NE(endAt, std::string::npos) << text;
    EXPECT_LT(program, titleAt);
    EXPECT_LT(text.find("Гелий высокой чистоты"), heading);
    EXPECT_LT(titleAt, heading);
    EXPECT_LT(operatorAt, endAt);
    // Its bold and italic words in the fonts of their own.
    const CommandOutput fonts = runCommand("pdffonts " + shellQuoted(pdf));
    EXPECT_NE(fonts.text.find("LiberationSans-Bold"), std::string::npos) << fonts.text;
    EXPECT_NE(fonts.text.find("LiberationSans-Italic"), std::string::npos) << fonts.text;
}

TEST_F(ReportOutputStageTest, TheRtfFilesAreReadOnlyForOutputsThatShowThem) {
    const std::string title = folder.file("титул.rtf"), end = folder.file("конец.rtf");
    std::ofstream(title) << "{\\rtf1\\ansi\\ansicpg1251 \\'d2\\'e8\\'f2\\'f3\\'eb \\'ee\\'f2\\'f7\\'e5\\'f2\\'e0}";
    std::ofstream(end) << "{\\rtf1\\ansi Closing words}";
    const auto withBlocks = [&](std::uint8_t format, const std::string& path) {
        load(format, path);
        m.Job.PrintProtocol.PrintTitleRTF = 1;
        m.Job.PrintProtocol.PrintEndRTF = 1;
        m.Job.PrintProtocol.TitleRTFFileName = title;
        m.Job.PrintProtocol.EndRTFFileName = end;
    };
    for (const std::uint8_t format : {2, 4, 5, 6}) {
        SCOPED_TRACE(int(format));
        withBlocks(format, folder.file("out" + std::to_string(format)));
        ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
        EXPECT_TRUE(m.TitleRTF.empty());
        EXPECT_TRUE(m.EndRTF.empty());
    }
    // The PDF shows both blocks, the title before the report and the end after it.
    const std::string pdf = folder.file("blocks.pdf");
    withBlocks(1, pdf);
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    const std::string text = pdfText(pdf);
    const std::size_t titleAt = text.find("Титул отчета");
    const std::size_t reportAt = text.find("Контроль измерений по МВИ № 1 - 08");
    const std::size_t endAt = text.find("Closing words");
    ASSERT_NE(titleAt, std::string::npos) << text;
    ASSERT_NE(endAt, std::string::npos) << text;
    EXPECT_LT(titleAt, reportAt);
    EXPECT_LT(reportAt, endAt);
}

TEST_F(ReportOutputStageTest, AProgressWindowShowsOnlyWhenThePreparingLastsMoreThanHalfASecond) {
    struct Case {
        std::chrono::milliseconds step;  // how much time passes between two pages
        bool shown;
    };
    for (const Case c : {Case{.step = std::chrono::milliseconds(0), .shown = false},
                         Case{.step = std::chrono::milliseconds(100), .shown = false},
                         Case{.step = std::chrono::milliseconds(300), .shown = true}}) {
        SCOPED_TRACE(c.step.count());
        SteppingStopwatch stopwatch({c.step});
        stage.setStopwatch(stopwatch);
        ProgressWatch watch;
        load(0, "", 0);  // a preview of a one-page report: two passes, a page each
        ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
        EXPECT_EQ(!watch.shown.empty(), c.shown);
        EXPECT_EQ(preview.shown.size(), 1u);
        preview.shown.clear();
        if (c.shown) {
            EXPECT_TRUE(watch.cancelOffered);
        }
    }
}

TEST_F(ReportOutputStageTest, ACancelledPreparingOrExportOutputsNothingAndSaysSo) {
    using std::chrono::milliseconds;
    struct Case {
        const char* what;
        std::uint8_t doExport;
        std::vector<milliseconds> steps;  // of the preparing, then of the export
    };
    const Case cases[] = {
        {.what = "a long preview preparing", .doExport = 0, .steps = {milliseconds(600)}},
        {.what = "a long export preparing", .doExport = 1, .steps = {milliseconds(600)}},
        {.what = "a short preparing and a long PDF", .doExport = 1, .steps = {milliseconds(0), milliseconds(600)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SteppingStopwatch stopwatch(c.steps);
        stage.setStopwatch(stopwatch);
        ProgressWatch watch(true);
        load(1, folder.file("отмена.pdf"), c.doExport);
        EXPECT_FALSE(stage.PrintReports(m));
        EXPECT_EQ(stage.errorString(), texts::kOutputCancelled);
        EXPECT_EQ(watch.shown.size(), 1u);
        EXPECT_TRUE(preview.shown.empty());
        EXPECT_EQ(filesIn(folder.path()), 0u);
    }
}
