// A title block whose file is refused (over 16 MB, or a text the reader refuses) is left out
// of the report, which still comes out, and the reason is shown where an output's failure is:
// on the standard error of the real program where nobody can answer a box, in the error box
// where a person can. The job is taken and ends as one not output whole (exit status 2). A
// block whose file is missing prints blank without a word, as before.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "printing/app/ErrorBox.h"
#include "printing/app/ReportOutputStage.h"
#include "printing/richtext/RtfReader.h"
#include "tests/support/BinFolder.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"
#include "tests/support/qt/ModalScript.h"

extern char** environ;

using namespace printing;
using namespace testsupport;
namespace fs = std::filesystem;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The title's files: one over the reader's 16 MB, one of more runs than it takes.
std::string overLimit() {
    std::string s = "{\\rtf1 Титул отчета ";
    s.resize(RtfReader::kMaxInputBytes + 1, ' ');
    return s + "}";
}
std::string tooManyRuns() {
    std::string s = "{\\rtf1 Титул отчета ";
    for (int i = 0; i <= 100000; ++i)
        s += "\\b a\\b0 b";
    return s + "}";
}

class RefusedRtfBlockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        std::ofstream(end, std::ios::binary) << "{\\rtf1 Closing words}";
    }

    // A PDF export job with both blocks, the title from `titleFile`.
    bool publish(const std::string& titleFile) {
        job = makePdfExportJob(pdf, 3, titleFile, end);
        fs::remove(pdf);
        return publisher.publish(&job.printer, &job.protocol);
    }

    void expectTaken() const {
        const exchange::TMemConfig seen = publisher.shared();
        EXPECT_EQ(seen.ProtocolReady, 0);
        EXPECT_EQ(seen.PrinterDataReady, 0);
    }

    // The report is in the PDF with its end block, without the title.
    void expectReportWithoutTheTitle() const {
        ASSERT_TRUE(fs::exists(pdf));
        const std::string text = pdfText(pdf);
        EXPECT_EQ(firstMissingInOrder(text, {"Контроль измерений", "Closing words"}), std::nullopt) << text;
        EXPECT_EQ(text.find("Титул"), std::string::npos) << text;
    }

    TempDir folder;
    TempDir registry;
    ScopedEnv config{"XDG_CONFIG_HOME", registry.path().c_str()};
    std::string title = folder.file("титул.rtf");
    std::string end = folder.file("конец.rtf");
    std::string pdf = folder.file("протокол.pdf");
    JobPublisher publisher{uniqueMainHandle()};
    PdfExportJob job;
};

// The real program started with the job's handle, as the measurement program starts it; its
// standard error into `errors`. Its exit status (as waitBounded gives it).
int runProgram(std::uint32_t handle, const std::string& errors) {
    std::string program = binFolder() + "/VentrixPrintDravik";
    std::string argument = std::to_string(handle);
    char* argv[] = {program.data(), argument.data(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int started = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -100;
    return waitBounded(pid, std::chrono::minutes(5));
}

}  // namespace

TEST_F(RefusedRtfBlockTest, TheProgramOutputsTheReportWithoutTheBlockAndSaysWhyOnItsStandardError) {
    if (runCommand("command -v pdftotext").status != 0) GTEST_SKIP() << "poppler's tools are not installed";
    struct Case {
        const char* what;
        std::string content;
        std::string reason;
    };
    const Case cases[] = {
        {"over 16 MB", overLimit(), "Файл RTF больше 16 МБ: " + title},
        {"too many runs", tooManyRuns(),
         "Файл RTF " + title + ": В тексте RTF слишком много фрагментов текста: больше 200000 (позиция"},
    };
    const std::string errors = folder.file("stderr.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ofstream(title, std::ios::binary) << c.content;
        ASSERT_TRUE(publish(title));
        EXPECT_EQ(runProgram(publisher.handle(), errors), 2);
        expectTaken();
        expectReportWithoutTheTitle();
        const std::string said = fileText(errors);
        EXPECT_NE(said.find("Ошибка: Отчет выведен без заголовка протокола: " + c.reason), std::string::npos) << said;
    }
    // A missing title file: its band prints blank, nothing is said, the job is done.
    ASSERT_TRUE(publish(folder.file("нет.rtf")));
    EXPECT_EQ(runProgram(publisher.handle(), errors), 0);
    expectTaken();
    expectReportWithoutTheTitle();
    EXPECT_EQ(fileText(errors).find("Ошибка"), std::string::npos) << fileText(errors);
}

TEST_F(RefusedRtfBlockTest, WhereAPersonCanAnswerTheReasonIsInTheErrorBox) {
    if (runCommand("command -v pdftotext").status != 0) GTEST_SKIP() << "poppler's tools are not installed";
    ScopedLockFile lock;
    publisher.worker.setLockName(lock.name());
    std::ofstream(title, std::ios::binary) << tooManyRuns();
    ASSERT_TRUE(publish(title));
    TExcelModule excel;
    TVizeroPrintDataModule module;
    ReportOutputStage stage(excel);
    ModalScript script;
    script.answerBox(QMessageBox::Ok);
    ErrorBox box(true);
    const LoadResult result = LoadPrintData(module, std::to_string(publisher.handle()), stage, box, lock.name());
    EXPECT_EQ(result.status, LoadStatus::OutputPartly);
    expectTaken();
    expectReportWithoutTheTitle();
    ASSERT_EQ(script.boxes.size(), 1u);
    EXPECT_EQ(script.boxes[0].title, "Ошибка");
    EXPECT_EQ(script.boxes[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(script.boxes[0].text.startsWith(
        QString::fromStdString("Отчет выведен без заголовка протокола: Файл RTF " + title +
                               ": В тексте RTF слишком много фрагментов текста: больше 200000 (позиция")))
        << script.boxes[0].text.toStdString();
}
