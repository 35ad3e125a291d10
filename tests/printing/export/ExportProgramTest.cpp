// Two real processes: the measurement program's hand-off publishes an export job of every
// report kind in every export format through the shared memory, the real VentrixPrintDravik
// takes it and writes the file, and independent readers read it back: the prepared-report
// reader (and its round trip), lxml's strict parser for the HTML, unrtf for the RTF, xlrd for
// both Excel 97 workbooks, poppler for the PDF and LibreOffice for the OpenDocument
// spreadsheets. The program runs in the laboratory's locale and in C.UTF-8, alike.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/reports/PrintJob.h"
#include "platform/ProcessStart.h"
#include "printing/export/PreparedReportFile.h"
#include "tests/printing/export/ExportReaders.h"
#include "tests/printing/export/ReportTexts.h"
#include "tests/support/BinFolder.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/PrintJobBuilder.h"
#include "tests/support/ProgramLocales.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempDir.h"
#include "tests/support/UniqueNames.h"

using namespace testsupport;
using namespace printingtest;
namespace fs = std::filesystem;

namespace {

std::string printProgram() { return testsupport::binFolder() + "/VentrixPrintDravik"; }

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Format {
    std::uint8_t number;
    const char* extension;
};
constexpr Format kFormats[] = {{0, "fp3"}, {2, "htm"}, {3, "rtf"}, {4, "xls"}, {5, "ods"}, {6, "xls"}};

// What every reader must find of a report, in this order, in its text with runs of blanks
// as one blank: the report texts for formats 0 to 5, the workbook's for format 6.
std::vector<std::string> reportParts(std::uint8_t kind) {
    switch (kind) {
        case 0:
            return {"VentrixDravik 1.2.0.3",
                    "Контроль измерений по МВИ № 1 - 08",
                    "проба 1.chr",
                    "проба 2.chr",
                    "проба 3.chr",
                    "Гелий марки \"А\", баллон №7",
                    "Исходные данные",
                    "Компонент 0 0,05 0,15 0,25",
                    "Водо род 1,05 1,15 1,25",
                    "Компонент 2 2,05 2,15 2,25",
                    "Результаты контроля",
                    "Компонент 0 0,35 0,45 0,55 0,65",
                    "Водо род 1,35 1,45 1,55 1,65",
                    "Компонент 2 2,35 2,45 2,55 2,65",
                    "Результат контроля сходимости положительный",
                    "Оператор: О'Нил И."};
        case 1:
            return {"VentrixDravik 1.2.0.3",
                    "Контроль градуировки по МВИ № 1 - 08",
                    "Градуировочная смесь 1",
                    "смесь1_1.chr",
                    "Градуировочная смесь 3",
                    "смесь3_3.chr",
                    "Комп'онент 0 0,05 0,15 0,25",
                    "Комп'онент 2 2,05 2,15 2,25",
                    "Комп'онент 0 0,35 0,45 0,55 0,95",
                    "Комп'онент 2 2,35 2,45 2,55 2,95",
                    "Градуировка не прошла контроль",
                    "Оператор: Петров"};
        case 2:
            return {"VentrixDravik 1.2.0.3",
                    "Контроль точности измерений по МВИ № 1 - 08",
                    "точн 1.chr",
                    "точн 2.chr",
                    "Данные точности измерения",
                    "Азот 0 0,35 0,45 0,55 0,65",
                    "Азот 2 2,35 2,45 2,55 2,65",
                    "Оператор: Сидорова"};
        default:
            return {"VentrixDravik 1.2.0.3",
                    "Исходные данные",
                    "Неон Ne Ne син",
                    "Метан CH4 Мет'ан",
                    "Диоксид углерода CO2 CO2 син",
                    "Неон 0 8,75 17,5 26,25",
                    "Диоксид углерода 7,5 16,25 25 33,75"};
    }
}

// The same for the workbook of format 6, whose numbers are numbers (xlrd shows 0.35).
std::vector<std::string> workbookParts(std::uint8_t kind) {
    switch (kind) {
        case 0:
            return {"VentrixDravik 1.2.0.3",
                    "Контроль измерений по МВИ № 1 - 08",
                    "1.0 проба 1.chr",
                    "3.0 проба 3.chr",
                    "Гелий марки \"А\", баллон №7",
                    "Исходные данные",
                    "Компонент 0 0.05 0.15 0.25",
                    "Водо род 1.05 1.15 1.25",
                    "Результаты контроля",
                    "Компонент 0 0.35 0.45 0.55 0.65",
                    "Компонент 2 2.35 2.45 2.55 2.65",
                    "Результат контроля сходимости положительный",
                    "Оператор: О'Нил И."};
        case 1:
            return {"VentrixDravik 1.2.0.3",
                    "Контроль градуировки по МВИ № 1 - 08",
                    "Градуировочная смесь 1",
                    "1.0 смесь1_1.chr",
                    "Градуировочная смесь 3",
                    "Комп'онент 0 0.05 0.15 0.25",
                    "Комп'онент 2 2.35 2.45 2.55 2.95",
                    "Градуировка не прошла контроль",
                    "Оператор: Петров"};
        case 2:
            return {"VentrixDravik 1.2.0.3",
                    "Контроль точности измерений по МВИ № 1 - 08",
                    "1.0 точн 1.chr",
                    "Данные точности измерения",
                    "Азот 0 0.35 0.45 0.55 0.65",
                    "Азот 2 2.35 2.45 2.55 2.65",
                    "Оператор: Сидорова"};
        default:
            return {"VentrixDravik 1.2.0.3", "Исходные данные", "1.0 Неон Ne син Ne 0.0 8.75 17.5 26.25",
                    "7.0 Диоксид углерода CO2 син CO2 7.5 16.25 25.0 33.75"};
    }
}

class ExportProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(printProgram())) GTEST_SKIP() << "no printing program in " << printProgram();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        const std::string link = folder.file(std::string(measurement::texts::kPrintProgram));
        ASSERT_EQ(::symlink(fs::absolute(printProgram()).c_str(), link.c_str()), 0);
        worker.MainHandle = uniqueMainHandle();
        ASSERT_TRUE(exchange::CreateConfigMapping(worker));
        input.printer.anyPrinter = false;
        const auto c = makeComponentsJobReport();
        for (std::size_t i = 0; i < 7; ++i) {
            input.components.components[i] = c.Components[i];
            input.components.synonyms.push_back(c.Synonyms[i]);
            for (std::size_t m = 0; m < 4; ++m)
                input.components.mixConc[m * 7 + i] = c.MixConc[m][i];
        }
    }

    void setJob(std::uint8_t kind, std::uint8_t format, const std::string& path) {
        input.settings.ReportFormat = format;
        input.settings.ReportPath = path;
        switch (kind) {
            case 0: input.reportStream = reportStreamBytes(makeCalcJobReport(3)); break;
            case 1: input.reportStream = reportStreamBytes(makeGradJobReport(3)); break;
            case 2: input.reportStream = reportStreamBytes(makeAccuracyJobReport(3)); break;
            default: input.reportStream.clear(); break;
        }
    }

    // Publishes an export job as the measurement program does and waits for the program.
    void exportJob(std::uint8_t kind, std::uint8_t format, const std::string& path) {
        setJob(kind, format, path);
        measurement::PrintJobContext ctx{worker, box, folder.path()};
        const measurement::PrintJobOutcome o =
            measurement::StartPrintJob(ctx, input, exchange::kControlKinds[kind], exchange::PrintAction::Export);
        ASSERT_EQ(o.result, measurement::PrintJobResult::Started);
        EXPECT_EQ(platform::waitForProcess(o.printingProcess), 0);
        expectTaken();
    }

    void expectTaken() {
        const exchange::TMemConfig seen = sharedControlRecord(worker.MainHandle);
        EXPECT_EQ(seen.ProtocolReady, 0);
        EXPECT_EQ(seen.PrinterDataReady, 0);
    }

    // Publishes the job as the measurement program does and runs the program on it as a child
    // of this test: no file of it may grow beyond `fileLimit` bytes (0: no limit), with
    // SIGXFSZ ignored as the program ignores it; its standard error goes into `errors`.
    int runWithLimit(std::uint8_t kind, std::uint8_t format, const std::string& path, rlim_t fileLimit,
                     const std::string& errors) {
        setJob(kind, format, path);
        std::vector<std::uint8_t> protocol;
        EXPECT_TRUE(measurement::buildPrintProtocol(input, exchange::kControlKinds[kind], exchange::PrintAction::Export,
                                                    protocol));
        exchange::INFORM_PRINTER_DATA printerData = makePrinterData();
        printerData.PrinterIndex = -2;  // an export needs no printer, whatever the machine has
        const auto printer = printerData.toRecord();
        const std::vector<std::uint8_t> printerBytes(printer.bytes.begin(), printer.bytes.end());
        worker.ReadConfig();
        JobPublisher publisher(worker.MainHandle);
        EXPECT_TRUE(publisher.publish(&printerBytes, &protocol));
        const std::string program = fs::absolute(printProgram()).string();
        const std::string handle = std::to_string(worker.MainHandle);
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int fd = ::open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd >= 0) ::dup2(fd, 2);
            if (fileLimit > 0) {
                const rlimit limit{fileLimit, fileLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
            }
            ::signal(SIGXFSZ, SIG_IGN);
            ::execl(program.c_str(), program.c_str(), handle.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        const exchange::TMemConfig seen = publisher.shared();
        EXPECT_EQ(seen.ProtocolReady, 0);
        EXPECT_EQ(seen.PrinterDataReady, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // The texts the readers find in an export: path -> texts. The OpenDocument spreadsheets,
    // which LibreOffice reads in one call for them all, are only listed.
    struct ReadBack {
        std::map<std::string, std::vector<std::string>> texts;
        std::vector<std::string> odsFiles;
    };

    // Every kind in every format (the PDF too) exported by the program, run in
    // `programLocale`, into `into`, and read back; each holds the report's parts in order.
    void exportEveryKindInEveryFormat(const char* programLocale, const std::string& into, ReadBack& read);

    TempDir folder;
    TempDir out;
    TempDir registry;
    ScopedEnv config{"XDG_CONFIG_HOME", registry.path().c_str()};
    // The programs run in no locale of their user's unless a test chooses one.
    ScopedEnv locale{"LC_ALL", kPlainLocale};
    exchange::TMemoryWorker worker;
    RecordingMessageBox box;
    measurement::PrintJobInput input;
};

}  // namespace

void ExportProgramTest::exportEveryKindInEveryFormat(const char* programLocale, const std::string& into,
                                                     ReadBack& read) {
    std::vector<Format> formats(std::begin(kFormats), std::end(kFormats));
    formats.push_back({1, "pdf"});
    for (std::uint8_t kind = 0; kind < 4; ++kind)
        for (const Format& f : formats) {
            const std::string path =
                into + "отчет " + std::to_string(kind) + "-" + std::to_string(f.number) + "." + f.extension;
            SCOPED_TRACE(path);
            {
                const ProgramLocaleScope session(programLocale);
                exportJob(kind, f.number, path);
            }
            ASSERT_TRUE(fs::exists(path));
            std::vector<std::string> texts;
            switch (f.number) {
                case 0: {
                    printing::engine::PreparedReport report;
                    const base::Result loaded = printing::loadPreparedReport(path, report);
                    ASSERT_TRUE(loaded.ok()) << loaded.errorString();
                    // Saved again, the pages give the program's file byte for byte.
                    const std::string again = out.file("again.fp3");
                    ASSERT_TRUE(printing::savePreparedReport(report, again).ok());
                    EXPECT_EQ(fileBytes(again), fileBytes(path));
                    texts = readingOrderTexts(report, false);
                    break;
                }
                case 1: texts = {pdfText(path)}; break;
                case 2: texts = htmlTexts(exportCheck("html", path)); break;
                case 3: texts = htmlTexts(exportCheck("rtf", path)); break;
                case 5: {
                    const std::vector<std::string> check = exportCheck("ods", path);
                    ASSERT_FALSE(check.empty());
                    EXPECT_EQ(check.front(), "package ok");
                    read.odsFiles.push_back(path);
                    continue;
                }
                default: texts = cellTexts(exportCheck("xls", path)); break;
            }
            read.texts[path] = texts;
            std::string missing;
            std::string seen = flattened(texts);
            std::vector<std::string> parts = f.number == 6 ? workbookParts(kind) : reportParts(kind);
            if (f.number == 4) {
                // A number cell shows the sheet's decimal separator, whichever the report printed.
                static const std::regex decimal("([0-9])[.,]([0-9])");
                seen = std::regex_replace(seen, decimal, "$1,$2");
                for (std::string& part : parts)
                    part = std::regex_replace(part, decimal, "$1,$2");
            }
            if (f.number == 1) {
                // pdftotext may split a word or join two: the parts without their blanks.
                const std::optional<std::string> lost = firstMissingInOrder(texts.front(), parts);
                EXPECT_FALSE(lost) << "missing " << lost.value_or("") << " in\n" << texts.front();
                continue;
            }
            EXPECT_TRUE(appearInOrder(seen, parts, &missing)) << "missing " << missing << " in\n" << seen;
        }
}

// The laboratory's locale has a decimal comma, which the C library's conversions would take
// for theirs; C.UTF-8 chooses no locale. Every export of both runs says the same.
TEST_F(ExportProgramTest, EveryKindInEveryFormatIsReadBackByAnIndependentReaderAlikeInTheLabsLocale) {
    const std::string missingLocale = missingProgramLocale();
    ASSERT_TRUE(missingLocale.empty()) << missingLocale;
    RunDays days;
    std::map<std::string, ReadBack> runs;
    for (const char* programLocale : kProgramLocales) {
        SCOPED_TRACE(programLocale);
        const std::string runFolder = out.file(programLocale) + "/";
        fs::create_directory(runFolder);
        exportEveryKindInEveryFormat(programLocale, runFolder, runs[programLocale]);
    }

    // LibreOffice, once for all the OpenDocument files: every sheet, page after page.
    std::vector<std::string> odsFiles;
    for (const auto& [programLocale, read] : runs)
        odsFiles.insert(odsFiles.end(), read.odsFiles.begin(), read.odsFiles.end());
    // LibreOffice given no file would wait for one.
    ASSERT_EQ(odsFiles.size(), 2 * 4u);
    const auto sheets = libreOfficeCsvFiles(odsFiles, out.path());
    ASSERT_EQ(sheets.size(), 2 * 4u);
    for (auto& [programLocale, read] : runs)
        for (std::uint8_t kind = 0; kind < 4; ++kind) {
            const std::string& path = read.odsFiles.at(kind);
            SCOPED_TRACE(path);
            std::vector<std::string> texts;
            const auto& pages = sheets.at(path);
            for (std::size_t p = 1; pages.contains("Страница " + std::to_string(p)); ++p) {
                const auto page = cellTexts(exportCheck("csv", pages.at("Страница " + std::to_string(p))));
                texts.insert(texts.end(), page.begin(), page.end());
            }
            std::string missing;
            const std::string seen = flattened(texts);
            EXPECT_TRUE(appearInOrder(seen, reportParts(kind), &missing)) << "missing " << missing << " in\n" << seen;
            read.texts[path] = texts;
        }

    // The same texts, file by file, but for the moment each run printed.
    days.ended();
    const ReadBack& plain = runs.at(kPlainLocale);
    const ReadBack& lab = runs.at(kLabLocale);
    ASSERT_EQ(plain.texts.size(), lab.texts.size());
    ASSERT_EQ(plain.texts.size(), 4 * 7u);
    for (const auto& [plainPath, texts] : plain.texts) {
        const std::string labPath = out.file(kLabLocale) + plainPath.substr(out.file(kPlainLocale).size());
        SCOPED_TRACE(labPath);
        ASSERT_TRUE(lab.texts.contains(labPath));
        EXPECT_EQ(days.comparable(lab.texts.at(labPath)), days.comparable(texts));
    }
}

// With no locale chosen the program writes dates and numbers as its Russian texts ask: the
// chromatograms' dates 05.03.2021, not 03/05/21, and 8,75 beside them, not 8.75.
TEST_F(ExportProgramTest, WithNoLocaleChosenTheReportsDatesAndNumbersAreRussian) {
    struct Session {
        const char* lcAll;
        const char* lang;
    };
    const Session sessions[] = {{nullptr, nullptr}, {nullptr, "C"}, {nullptr, "POSIX"}, {"C.UTF-8", nullptr}};
    RunDays days;
    for (const Session& session : sessions) {
        const std::string name =
            std::string(session.lcAll ? session.lcAll : "-") + " " + (session.lang ? session.lang : "-");
        SCOPED_TRACE("LC_ALL LANG: " + name);
        std::vector<std::string> texts;
        {
            const ScopedEnv all("LC_ALL", session.lcAll), numeric("LC_NUMERIC", nullptr), time("LC_TIME", nullptr),
                lang("LANG", session.lang);
            for (std::uint8_t kind : {0, 3}) {
                const std::string path = out.file(name + " " + std::to_string(kind) + ".fp3");
                exportJob(kind, 0, path);
                printing::engine::PreparedReport report;
                ASSERT_TRUE(printing::loadPreparedReport(path, report).ok());
                const std::vector<std::string> read = readingOrderTexts(report, false);
                texts.insert(texts.end(), read.begin(), read.end());
            }
        }
        days.ended();
        std::string missing;
        const std::string seen = flattened(texts);
        EXPECT_TRUE(appearInOrder(seen,
                                  {"проба 1.chr 05.03.2021 09:03:07", "проба 3.chr 06.03.2021 23:59:59",
                                   "Неон 0 8,75 17,5 26,25", "Диоксид углерода 7,5 16,25 25 33,75"},
                                  &missing))
            << "missing " << missing << " in\n"
            << seen;
        // The page's date of printing as well.
        EXPECT_NE(days.comparable(seen), seen);
    }
}

namespace {

// Watches files for being opened or read, from another process too.
class OpenWatch {
public:
    explicit OpenWatch(const std::vector<std::string>& paths) : fd_(::inotify_init1(IN_NONBLOCK)) {
        for (const std::string& p : paths)
            EXPECT_GE(::inotify_add_watch(fd_, p.c_str(), IN_OPEN | IN_ACCESS), 0) << p;
    }
    ~OpenWatch() { ::close(fd_); }
    // Whether anything opened or read a watched file since the last call.
    bool touched() {
        alignas(inotify_event) char buf[4096];
        bool any = false;
        while (::read(fd_, buf, sizeof buf) > 0)
            any = true;
        return any;
    }

private:
    int fd_;
};

}  // namespace

TEST_F(ExportProgramTest, OnlyTheOutputsThatShowThemReadTheTitleAndEndFiles) {
    const std::string title = folder.file("титул.rtf"), end = folder.file("конец.rtf");
    std::ofstream(title) << "{\\rtf1\\ansi\\ansicpg1251 \\'d2\\'e8\\'f2\\'f3\\'eb \\'ee\\'f2\\'f7\\'e5\\'f2\\'e0}";
    std::ofstream(end) << "{\\rtf1\\ansi Closing words}";
    input.settings.PrintTitleRTF = 1;
    input.settings.PrintEndRTF = 1;
    input.settings.TitleRTFFileName = title;
    input.settings.EndRTFFileName = end;
    OpenWatch watch({title, end});
    for (const Format& f : kFormats) {
        if (f.number == 0 || f.number == 3) continue;
        SCOPED_TRACE(int(f.number));
        const std::string path = out.file("без блоков " + std::to_string(f.number) + "." + f.extension);
        exportJob(0, f.number, path);
        EXPECT_TRUE(fs::exists(path));
        EXPECT_FALSE(watch.touched());
    }
    // The RTF and the PDF show both blocks: the title before the report, the end after it.
    const std::string rtf = out.file("блоки.rtf"), pdf = out.file("блоки.pdf");
    exportJob(0, 3, rtf);
    EXPECT_TRUE(watch.touched());
    exportJob(0, 1, pdf);
    EXPECT_TRUE(watch.touched());
    for (const std::string& seen : {flattened(htmlTexts(exportCheck("rtf", rtf))), pdfText(pdf)}) {
        std::string missing;
        EXPECT_TRUE(appearInOrder(seen, {"Титул отчета", "Контроль измерений", "Оператор: О'Нил И.", "Closing words"},
                                  &missing))
            << "missing " << missing << " in\n"
            << seen;
    }
}

// Where nobody can answer a box the program's error goes to its standard error.
TEST_F(ExportProgramTest, AFailedExportLeavesNoFileIsReportedAndTheJobIsTaken) {
    const std::string errors = folder.file("stderr.txt");
    for (const Format& f : kFormats) {
        SCOPED_TRACE(int(f.number));
        // A folder that does not exist.
        EXPECT_EQ(runWithLimit(0, f.number, out.file("нет/отчет." + std::string(f.extension)), 0, errors), 2);
        EXPECT_NE(fileBytes(errors).find("не удалось"), std::string::npos) << fileBytes(errors);
        // A disk that is full: no file may grow beyond 1 KB.
        EXPECT_EQ(runWithLimit(0, f.number, out.file("отчет." + std::string(f.extension)), 1024, errors), 2);
        EXPECT_NE(fileBytes(errors).find("не удалось"), std::string::npos) << fileBytes(errors);
        // A folder the program may not write into (the superuser may).
        if (::geteuid() != 0) {
            const std::string locked = out.file("закрыто");
            fs::create_directory(locked);
            fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
            EXPECT_EQ(runWithLimit(0, f.number, locked + "/отчет." + f.extension, 0, errors), 2);
            fs::permissions(locked, fs::perms::owner_all);
            EXPECT_TRUE(fs::is_empty(locked));
            fs::remove(locked);
        }
        EXPECT_TRUE(fs::is_empty(out.path())) << "left behind in " << out.path();
    }
}
