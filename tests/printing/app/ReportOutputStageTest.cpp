// The output stage: export format 1 writes the job's report as PDF to the job's path, with
// the organisation's name from the registry as its author; a failed export is reported and
// leaves no file.

#include "printing/app/ReportOutputStage.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "tests/support/JournalFiles.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace testsupport;

namespace {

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

    // A job of the kind asking for export in `format` to `path`.
    void load(std::uint8_t format, const std::string& path, std::uint8_t doExport = 1) {
        exchange::INFORM_PRINT_PROTOCOL h = MakeJobHeader(0);
        h.DoPreview = doExport ? 0 : 1;
        h.DoExport = doExport;
        h.ExportFormat = format;
        h.ExportFileName = path;
        const auto printer = MakePrinterData().toRecord();
        const base::Result r =
            DecodePrintJob(printer.view(), 36, ProtocolBytes(h, ReportStreamBytes(MakeCalcJobReport(3))), m.Job);
        ASSERT_TRUE(r.ok()) << r.errorString();
        m.WorkReport = m.ReportOfKind(0);
        m.FillReportOfJob();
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
    ReportOutputStage stage{excel, clock};
    TempDir folder;
};

std::unique_ptr<QApplication> ReportOutputStageTest::app;

}  // namespace

TEST_F(ReportOutputStageTest, ExportFormatOneWritesThePdfWithTheOrganisationAsAuthor) {
    setOrganization("НИИ «Гелий»");
    const std::string path = folder.file("протокол 1.pdf");
    load(1, path);
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    auto info = PdfInfo(path);
    EXPECT_EQ(info["Author"], "НИИ «Гелий»");
    EXPECT_EQ(info["Subject"], "VentrixGas PDF Export");
    const std::string text = PdfText(path);
    EXPECT_NE(text.find("Контроль измерений по МВИ № 1 - 08"), std::string::npos) << text;
    EXPECT_NE(text.find("01.07.2021 09:05:03 1/1"), std::string::npos) << text;
    EXPECT_EQ(filesIn(folder.path()), 1u);
}

TEST_F(ReportOutputStageTest, WithoutTheOrganisationKeyTheAuthorIsEmpty) {
    EXPECT_EQ(OrganizationName(), "");
    const std::string path = folder.file("a.pdf");
    load(1, path);
    ASSERT_TRUE(stage.PrintReports(m)) << stage.errorString();
    EXPECT_EQ(PdfInfo(path)["Author"], "");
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

TEST_F(ReportOutputStageTest, OutputsNotBuiltYetWriteNothing) {
    const std::string path = folder.file("a.out");
    for (const std::uint8_t format : {0, 2, 3, 4, 5, 7}) {
        load(format, path);
        EXPECT_TRUE(stage.PrintReports(m)) << int(format);
    }
    load(1, path, 0);  // a preview naming format 1 exports nothing
    EXPECT_TRUE(stage.PrintReports(m));
    EXPECT_EQ(filesIn(folder.path()), 0u);
}
