// The four reports prepared from jobs as the measurement program publishes them, written
// as PDF and read back with poppler's tools: texts in order, page numbers, the document
// information, and a picture of the first page against a stored reference.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <QPdfWriter>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

#include "base/Clock.h"
#include "printing/render/PagePainter.h"
#include "printing/render/PdfExport.h"
#include "printing/render/QtTextMeasurer.h"
#include "printing/report/ReportPreparation.h"
#include "printing/report/layouts/LayoutKit.h"
#include "tests/printing/export/ReportTexts.h"
#include "tests/printing/render/ReportJobs.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/TempDir.h"

using namespace printing;
using namespace testsupport;

namespace {

// The one moment every test's clock and locale report; kTitle's "01.07.2021 09:05:03" is this
// value as the reports print it.
const double kNow = dayCountOf(2021, 7, 1, 9, 5, 3);

// Where each text is found in `text`, searching on from the previous one; the first that
// is missing (or out of order) is reported.
::testing::AssertionResult inOrder(const std::string& text, const std::vector<std::string>& expected) {
    // The search resumes just past the end of the previous match, so a text listed twice must
    // occur twice. In "a b a", {"a", "a"} finds 0, then resumes at 1 and finds 4. An empty list
    // always succeeds.
    std::size_t pos = 0;
    for (const std::string& e : expected) {
        const std::size_t at = text.find(e, pos);
        if (at == std::string::npos)
            return ::testing::AssertionFailure() << "\"" << e << "\" missing or out of order in:\n" << text;
        // Resuming past the whole match, not just its first character, keeps one occurrence from
        // satisfying two overlapping entries: {"ab", "b"} fails on "ab".
        pos = at + e.size();
    }
    return ::testing::AssertionSuccess();
}

// Counts non-overlapping occurrences, since each search resumes after the whole match: "aa" is
// found once in "aaa".
std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size()))
        ++n;
    return n;
}

// The pages of pdftotext's output.
std::vector<std::string> Pages(const std::string& text) {
    // A piece is kept only when a form feed ends it, so pdftotext's form feed after the last page
    // yields no empty extra page.
    std::vector<std::string> pages;
    std::size_t pos = 0;
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', pos)) {
        pages.push_back(text.substr(pos, ff - pos));
        pos = ff + 1;
    }
    return pages;
}

// Each test fills `m` with loadReportJob, prepares it with the fixed clock and writes its files
// into `folder`. Google Test builds a fresh fixture per test, so no state carries from one test to
// the next.
class ReportPdfTest : public ::testing::Test {
protected:
    // Needs `m` to be loaded first; measures text with Qt's fonts, which is why the offscreen
    // QGuiApplication must exist.
    engine::PreparedReport prepare() { return preparedReportJob(m, clock); }

    std::string writePdf(const std::string& name) {
        // Each call prepares the report again from `m`, so a test that also calls prepare() gets
        // two separately prepared reports of the same job.
        const engine::PreparedReport report = prepare();
        const std::string path = folder.file(name);
        // The author string passed here is what the document-information test reads back as
        // "Author".
        render::PdfExport pdf(render::pdfExportInfo("ООО «Лаборатория» №1"));
        // A failed write is recorded as a non-fatal failure, and the path is returned anyway.
        // Later read-backs then fail on a missing file.
        EXPECT_TRUE(pdf.Write(report, path)) << pdf.errorString();
        return path;
    }

    // The pages as Qt's PDF writer paints them, on `paper` or on each page's own sheet.
    static bool paintWithQt(const engine::PreparedReport& report, const std::string& path,
                            const std::optional<QPageSize>& paper) {
        QPdfWriter writer(QString::fromStdString(path));
        // At 1200 dpi the painted coordinates are fine enough for word boxes to match the exported
        // file within 0.05 points.
        writer.setResolution(1200);
        // Paints every page, from index 0 to the page count. With `paper` empty, each page keeps
        // its own sheet size.
        return render::paintPages(writer, report, 0, report.pages.size(), paper);
    }

    // Page 1 at 50 dpi against tests/printing/render/references/<name>.png. With
    // VENTRIX_UPDATE_REFERENCES set, the picture becomes the reference.
    void comparePageOne(const std::string& pdf, const std::string& name) {
        // With -singlefile, pdftoppm writes exactly prefix + ".png", without a page number in the
        // name.
        const std::string prefix = folder.file("page");
        ASSERT_EQ(
            runCommand("pdftoppm -r 50 -png -f 1 -l 1 -singlefile " + shellQuoted(pdf) + " " + shellQuoted(prefix))
                .status,
            0);
        QImage actual(QString::fromStdString(prefix + ".png"));
        ASSERT_FALSE(actual.isNull());
        // Both pictures go to RGB32 so that pixel() compares like with like, whatever depth or
        // alpha the PNG files were saved with.
        actual = actual.convertToFormat(QImage::Format_RGB32);
        const std::string reference = std::string(VENTRIX_RENDER_REFERENCES) + "/" + name + ".png";
        // In update mode the new picture is saved as the reference and nothing is compared, so the
        // test passes whatever it drew.
        if (std::getenv("VENTRIX_UPDATE_REFERENCES")) {
            ASSERT_TRUE(actual.save(QString::fromStdString(reference)));
            return;
        }
        QImage expected(QString::fromStdString(reference));
        ASSERT_FALSE(expected.isNull()) << "no reference picture " << reference;
        expected = expected.convertToFormat(QImage::Format_RGB32);
        // The size check comes first because the pixel loop indexes the reference with the actual
        // picture's coordinates.
        ASSERT_EQ(actual.size(), expected.size());
        // Anti-aliasing may differ a little between machines; a moved line or a changed
        // colour does not pass.
        long differing = 0;
        for (int y = 0; y < actual.height(); ++y)
            for (int x = 0; x < actual.width(); ++x) {
                const QRgb a = actual.pixel(x, y), e = expected.pixel(x, y);
                // A pixel counts as differing only when some channel moves by more than 64 of 255.
                // Soft edge shading stays below that; a line drawn where there was paper does not.
                const int d = std::max(
                    {std::abs(qRed(a) - qRed(e)), std::abs(qGreen(a) - qGreen(e)), std::abs(qBlue(a) - qBlue(e))});
                if (d > 64) ++differing;
            }
        // Up to one pixel in 200 may differ; a 400 x 600 picture allows 1200.
        const long allowed = static_cast<long>(actual.width()) * actual.height() / 200;
        // The failing picture is saved only on failure, into Google Test's temporary folder, for
        // inspection.
        if (differing > allowed) actual.save(QString::fromStdString(::testing::TempDir() + name + "-actual.png"));
        EXPECT_LE(differing, allowed) << name << ": the picture differs from the reference in " << differing
                                      << " pixels; it is kept as " << ::testing::TempDir() << name << "-actual.png";
    }

    // The ',' matches the decimal commas in the expected texts, such as "0,05".
    FixedClockAndLocale locale{kNow, ','};
    base::FixedClock clock{kNow};
    TVizeroPrintDataModule m;
    TempDir folder;
};

// The program line and the date with page "1/1" open every one-page report; join puts them before
// each test's own texts.
const std::vector<std::string> kTitle = {"VentrixDravik 1.2.0.3", "01.07.2021 09:05:03 1/1"};

// `a` is taken by value, so the caller's list is never changed.
std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace

// Kind 0 with seven rows fits on one page; the first-page picture is also the reference for the A4
// painting test at the end.
TEST_F(ReportPdfTest, MeasurementControl) {
    loadReportJob(m, 0, reportStreamBytes(makeCalcJobReport(7)));
    const std::string pdf = writePdf("calc.pdf");
    const std::string text = pdfText(pdf);
    EXPECT_TRUE(inOrder(text, join(kTitle, {"Контроль измерений по МВИ № 1 - 08",
                                            "Путь:",
                                            "/data/Chroms/Chrom1/",
                                            "№",
                                            "Имя хроматограммы",
                                            "Дата",
                                            "Время",
                                            "1 проба 1.chr 05.03.2021 09:03:07",
                                            "2 проба 2.chr 05.03.2021 10:15:00",
                                            "3 проба 3.chr 06.03.2021 23:59:59",
                                            "Проба гелий марки А",
                                            "Комментарии:",
                                            "Гелий марки \"А\", баллон №7",
                                            "Исходные данные",
                                            "Компонент",
                                            "Концентрация, объем. ppm",
                                            "1 2 3",
                                            "Компонент 0 0,05 0,15 0,25",
                                            "Водо род 1,05 1,15 1,25",
                                            "Компонент 6 6,05 6,15 6,25",
                                            "Результаты контроля",
                                            "Компонент",
                                            "Концентрация,",
                                            "Отн. расширенная",
                                            "Относительное",
                                            "Норматив относит.",
                                            "Компонент 0 0,35 0,45 0,55 0,65",
                                            "Компонент 6 6,35 6,45 6,55 6,65",
                                            "Результат контроля сходимости положительный",
                                            "Все компоненты в норме",
                                            "Оператор: О'Нил И."})));
    EXPECT_EQ(pdfInfo(pdf)["Pages"], "1");
    comparePageOne(pdf, "CalcGost");
}

// Every row flags only its third mean area and no deviation; the expected texts include both the
// first and the third area headings.
TEST_F(ReportPdfTest, CalibrationControlWithOnlyTheThirdMeanAreaFlagged) {
    GradJobReport job = makeGradJobReport(7);
    for (exchange::INFORM_GRAD_ROW& row : job.rows) {
        row.AreaFlag = {false, false, true};
        row.SKOFlag = {false, false, false};
    }
    loadReportJob(m, 1, reportStreamBytes(job));
    const std::string pdf = writePdf("grad.pdf");
    const std::string text = pdfText(pdf);
    EXPECT_TRUE(inOrder(text, join(kTitle, {"Контроль градуировки по МВИ № 1 - 08",
                                            "Путь:",
                                            "/data/Grad/",
                                            "Градуировочная смесь 1",
                                            "№",
                                            "Хроматограммы",
                                            "1 смесь1_1.chr",
                                            "4 смесь1_4.chr",
                                            "Градуировочная смесь 2",
                                            "1 смесь2_1.chr 11.03.2021 08:30:00",
                                            "Градуировочная смесь 3",
                                            "3 смесь3_3.chr",
                                            "4",
                                            "Результаты контроля",
                                            "Компонент",
                                            "Сред. площадь\n1, мв*мин",
                                            "Сред. площадь\n3, мв*мин",
                                            "Комп'онент 0 0,05 0,15 0,25",
                                            "Комп'онент 6 6,05 6,15 6,25",
                                            "Компонент",
                                            "Относительное\nСКО 1, %",
                                            "Норматив\nотносительного СКО, %",
                                            "Комп'онент 0 0,35 0,45 0,55 0,95",
                                            "Градуировка не прошла контроль",
                                            "Оператор: Петров"})));
    // A comment of blanks hides its band with its header.
    EXPECT_EQ(text.find("Комментарии:"), std::string::npos);
    comparePageOne(pdf, "GradReport");
}

// The job asks for its source data, yet the expected output of kind 2 has no "Исходные данные"
// band.
TEST_F(ReportPdfTest, AccuracyControlNeverShowsTheSourceData) {
    AccuracyJobReport job = makeAccuracyJobReport(5);
    job.block.PrintSourceData = true;
    loadReportJob(m, 2, reportStreamBytes(job));
    const std::string pdf = writePdf("acc.pdf");
    const std::string text = pdfText(pdf);
    EXPECT_TRUE(inOrder(
        text, join(kTitle,
                   {"Контроль точности измерений по МВИ № 1 - 08", "Путь:", "C:\\Chroms\\Chrom2\\", "Хроматограммы",
                    "1 точн 1.chr 20.03.2021 12:00:01", "2 точн 2.chr 20.03.2021 12:30:02", "3", "Без двоеточия",
                    "Данные точности измерения", "Название", "Концентрация в контрольной", "Азот 0 0,35 0,45 0,55 0,65",
                    "Азот 4 4,35 4,45 4,55 4,65", "Контрольная смесь №3", "Оператор: Сидорова"})));
    EXPECT_EQ(text.find("Исходные данные"), std::string::npos);
    EXPECT_EQ(text.find("Комментарии:"), std::string::npos);
    comparePageOne(pdf, "ACCReport");
}

// Kind 3 carries its report as the reference-data record's bytes, not as a report stream.
TEST_F(ReportPdfTest, ReferenceData) {
    const exchange::INFORM_REPORT_COMPONENTS c = makeComponentsJobReport();
    loadReportJob(m, 3, componentsJobBytes(c));
    const std::string pdf = writePdf("components.pdf");
    const std::string text = pdfText(pdf);
    EXPECT_TRUE(
        inOrder(text, join(kTitle, {"Исходные данные", "Название Формула Синоним", "Неон Ne Ne син", "Метан CH4 Мет'ан",
                                    "Диоксид углерода CO2 CO2 син", "Название", "Концентрация, объем. ppm",
                                    "Град. смесь 1", "Контр. смесь", "Неон 0 8,75 17,5 26,25",
                                    "Водород 1,25 10 18,75 27,5", "Диоксид углерода 7,5 16,25 25 33,75"})));
    comparePageOne(pdf, "CompPropertyReport");
}

// Comment, result details and sample line are blank or empty and source data is off. The header
// callback runs before the header is encoded, so the title and end RTF flags are cleared in the
// job itself.
TEST_F(ReportPdfTest, AMeasurementReportWithEveryOptionalBandHidden) {
    CalcJobReport job = makeCalcJobReport(3);
    job.block.Comment = " \t ";
    job.block.ResultText = "";
    job.block.ResultDetails = "  ";
    job.block.PrintSourceData = false;
    job.block.SampleLine = "";
    loadReportJob(m, 0, reportStreamBytes(job), [](exchange::INFORM_PRINT_PROTOCOL& h) {
        h.PrintTitleRTF = 0;
        h.PrintEndRTF = 0;
    });
    const std::string text = pdfText(writePdf("bare.pdf"));
    EXPECT_TRUE(
        inOrder(text, join(kTitle, {"Контроль измерений по МВИ № 1 - 08", "Путь:", "Имя хроматограммы", "3 проба 3.chr",
                                    "Результаты контроля", "Компонент 2 2,35", "Оператор: О'Нил И."})));
    // Each hidden text is checked on its own and named in its failure.
    for (const char* hidden : {"Проба", "Комментарии:", "Исходные данные", "Результат контроля сходимости"})
        EXPECT_EQ(text.find(hidden), std::string::npos) << hidden;
}

// A hundred rows force several pages; each page's text is checked on its own, then all pages
// together.
TEST_F(ReportPdfTest, AHundredRowsRunOverSeveralPagesEachNumbered) {
    loadReportJob(m, 0, reportStreamBytes(makeCalcJobReport(100)));
    const std::string pdf = writePdf("hundred.pdf");
    // pdfinfo's page count is the authority; pdftotext's pages must agree with it.
    const int pages = std::stoi(pdfInfo(pdf)["Pages"]);
    ASSERT_GE(pages, 3);
    const std::vector<std::string> texts = Pages(pdfText(pdf));
    ASSERT_EQ(texts.size(), static_cast<std::size_t>(pages));
    const std::string total = std::to_string(pages);
    for (int p = 0; p < pages; ++p) {
        SCOPED_TRACE(p);
        const std::string& page = texts[static_cast<std::size_t>(p)];
        // The title on the first page, the page header on every other one.
        EXPECT_EQ(Count(page, "VentrixDravik 1.2.0.3"), 1u);
        EXPECT_NE(page.find("01.07.2021 09:05:03 " + std::to_string(p + 1) + "/" + total), std::string::npos);
        // The report heading appears on the first page only.
        EXPECT_EQ(page.find("Контроль измерений") != std::string::npos, p == 0);
    }
    // Every row twice (source data and results), in order; the operator at the end.
    std::vector<std::string> rows;
    // Row 1 is left out of both lists because its component name prints differently ("Водо род" in
    // the seven-row report). Source rows end in ",05", result rows in ",35".
    for (int i = 0; i < 100; ++i)
        if (i != 1) rows.push_back("Компонент " + std::to_string(i) + " " + std::to_string(i) + ",05");
    for (int i = 0; i < 100; ++i)
        if (i != 1) rows.push_back("Компонент " + std::to_string(i) + " " + std::to_string(i) + ",35");
    rows.push_back("Оператор: О'Нил И.");
    // Pages are joined so a table that runs over a page break is still checked in one ordered
    // pass.
    std::string all;
    for (const std::string& page : texts)
        all += page;
    EXPECT_TRUE(inOrder(all, rows));
}

// The pages' content is rewritten compact: read back, it holds the same texts at the same
// places as the pages Qt painted, and the four pages with their fonts stay within 150 KB
// (uncompressed, Qt's own content took 500 KB).
TEST_F(ReportPdfTest, TheCompactPagesReadBackAsQtPaintedThem) {
    // The same hundred-row job is painted by Qt and written by the exporter. writePdf prepares it
    // again, with the same module and clock.
    loadReportJob(m, 0, reportStreamBytes(makeCalcJobReport(100)));
    const engine::PreparedReport report = prepare();
    const std::string painted = folder.file("painted.pdf");
    ASSERT_TRUE(paintWithQt(report, painted, std::nullopt));
    const std::string compact = writePdf("compact.pdf");
    // The whole extracted text, page breaks included, must be identical before any positions are
    // compared.
    EXPECT_EQ(pdfText(compact), pdfText(painted));
    // Every word's box, in points.
    const auto words = [](const std::string& pdf) {
        // Poppler's messages on stderr are dropped so that only its word list is parsed.
        const CommandOutput out = runCommand("pdftotext -bbox " + shellQuoted(pdf) + " - 2>/dev/null");
        const std::regex word(
            R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)</word>)re");
        std::vector<std::pair<std::string, std::array<double, 4>>> found;
        for (auto it = std::sregex_iterator(out.text.begin(), out.text.end(), word); it != std::sregex_iterator(); ++it)
            found.push_back({(*it)[5].str(),
                             {std::stod((*it)[1].str()), std::stod((*it)[2].str()), std::stod((*it)[3].str()),
                              std::stod((*it)[4].str())}});
        return found;
    };
    const auto expected = words(painted);
    const auto actual = words(compact);
    // More than a thousand words keeps the comparison from passing on an empty or near-empty
    // read-back.
    ASSERT_GT(expected.size(), 1000u);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(actual[i].first, expected[i].first) << i;
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(actual[i].second[k], expected[i].second[k], 0.05) << actual[i].first;
    }
    EXPECT_EQ(pdfInfo(compact)["Pages"], "4");
    // The 150 KB bound holds with streams uncompressed, as the next test requires.
    EXPECT_LE(std::filesystem::file_size(compact), 150'000u);
}

TEST_F(ReportPdfTest, TheDocumentInformationIsSetAndTheStreamsAreUncompressed) {
    loadReportJob(m, 3, componentsJobBytes(makeComponentsJobReport()));
    const std::string pdf = writePdf("info.pdf");
    auto info = pdfInfo(pdf);
    // These three fields do not come from the job; only the author is passed in from writePdf.
    EXPECT_EQ(info["Subject"], "VentrixGas PDF Export");
    EXPECT_EQ(info["Creator"], "VentrixGas");
    EXPECT_EQ(info["Producer"], "VentrixGas");
    EXPECT_EQ(info["Author"], "ООО «Лаборатория» №1");
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // No FlateDecode filter anywhere in the file means no stream is compressed.
    EXPECT_EQ(bytes.find("/FlateDecode"), std::string::npos);
    // The fonts are embedded.
    const CommandOutput fonts = runCommand("pdffonts " + shellQuoted(pdf));
    EXPECT_NE(fonts.text.find("LiberationSans"), std::string::npos) << fonts.text;
    std::istringstream lines(fonts.text);
    std::string line;
    int fontsSeen = 0;
    // The first two lines of pdffonts' output are the column heads and the rule beneath them.
    for (int n = 0; std::getline(lines, line); ++n) {
        if (n < 2 || line.empty()) continue;  // the column heads
        std::istringstream fields(line);
        // Fields are split on spaces, and a font's name or type may contain spaces, so the columns
        // are counted from the end.
        std::vector<std::string> f{std::istream_iterator<std::string>(fields), {}};
        ASSERT_GE(f.size(), 5u) << line;
        // The last five columns are emb, sub, uni, object and ID; the fifth from the end is "emb".
        EXPECT_EQ(f[f.size() - 5], "yes") << "not embedded: " << line;
        ++fontsSeen;
    }
    // At least one font row must have been seen, or the loop checked nothing.
    EXPECT_GE(fontsSeen, 1);
    // Readable as any new file is, and nothing but the PDF is left in its folder.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat st {};
    ASSERT_EQ(::stat(pdf.c_str(), &st), 0);
    // A new file gets 0666 less the mask: with a mask of 022 that is 0644.
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++files;
    // One entry only, the PDF, so no temporary file is left beside it.
    EXPECT_EQ(files, 1u);
}

TEST_F(ReportPdfTest, AFailedWriteLeavesNoFileAndSaysWhy) {
    loadReportJob(m, 3, componentsJobBytes(makeComponentsJobReport()));
    const engine::PreparedReport report = prepare();
    // An empty author is enough here; the write is meant to fail before anything is written.
    render::PdfExport pdf(render::pdfExportInfo(""));
    // The parent folder does not exist, and the error must name the path the caller gave.
    EXPECT_FALSE(pdf.Write(report, folder.file("missing/report.pdf")));
    EXPECT_NE(pdf.errorString().find("missing/report.pdf"), std::string::npos) << pdf.errorString();
    // A file in the way of the rename is not half-replaced: here a folder of that name.
    std::filesystem::create_directory(folder.file("taken.pdf"));
    EXPECT_FALSE(pdf.Write(report, folder.file("taken.pdf")));
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path()))
        ++files;
    // Only that directory remains: neither the PDF nor any leftover temporary file.
    EXPECT_EQ(files, 1u);  // the folder only
}

// Checks positions against the layout's own numbers, not against a reference picture.
TEST_F(ReportPdfTest, TextIsDrawnWhereItWasMeasured) {
    loadReportJob(m, 0, reportStreamBytes(makeCalcJobReport(2)));
    const std::string pdf = writePdf("bbox.pdf");
    const CommandOutput out = runCommand("pdftotext -bbox " + shellQuoted(pdf) + " -");
    ASSERT_EQ(out.status, 0);
    // A word's box in points, from poppler's word boxes.
    const auto box = [&](const std::string& word) -> std::pair<double, double> {
        // Takes the first word with this text, then looks back to the start of its <word> element
        // to read the box.
        const std::size_t at = out.text.find(">" + word + "</word>");
        // A missing word gives -1, which fails the nearness checks instead of throwing from stod.
        if (at == std::string::npos) return {-1, -1};
        const std::size_t line = out.text.rfind("<word", at);
        const auto field = [&](const char* name) {
            return std::stod(out.text.substr(out.text.find(name, line) + std::strlen(name)));
        };
        return {field("xMin=\""), field("xMax=\"")};
    };
    // Layout units become points at 72/96: 100 units are 75 points.
    const double pointsPerUnit = 72.0 / 96.0;
    // The page info is right-aligned at the band's right edge less the inset of 2 units.
    EXPECT_NEAR(box("1/1").second, (75 + layouts::bandWidth() - 2) * pointsPerUnit, 0.5);
    // The head "Время" is centred in its cell (578.7, 100 wide).
    const auto [left, right] = box("Время");
    // The cell's centre is 578.7 + 50 = 628.7 units, plus 75 gives 703.7, or about 527.8 points.
    EXPECT_NEAR((left + right) / 2, (75 + 578.7 + 50) * pointsPerUnit, 0.5);
}

TEST_F(ReportPdfTest, OnASheetOtherThanThePagesEveryPageIsFittedWholeAndCentred) {
    // A 40-row measurement report and an accuracy report, laid out on A4.
    struct Case {
        std::uint8_t kind;
        QPageSize paper;
        const char* size;  // pdfinfo's page size of the sheet
    };
    // Letter is wider and shorter than the pages, A5 smaller in both directions, so fitting has to
    // shrink the pages or fit them to a different shape.
    const Case cases[] = {
        {0, QPageSize(QPageSize::Letter), "612 x 792 pts"},
        {0, QPageSize(QPageSize::A5), "420 x 595 pts"},
        {2, QPageSize(QPageSize::Letter), "612 x 792 pts"},
        {2, QPageSize(QPageSize::A5), "420 x 595 pts"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " on " + c.paper.name().toStdString());
        // The module is reloaded for each case, so every case prepares only its own job.
        loadReportJob(
            m, c.kind,
            c.kind == 0 ? reportStreamBytes(makeCalcJobReport(40)) : reportStreamBytes(makeAccuracyJobReport(7)));
        const engine::PreparedReport report = prepare();
        ASSERT_FALSE(report.pages.empty());
        // Every case writes the same file name, and each paint replaces the previous case's file.
        const std::string path = folder.file("sheet.pdf");
        ASSERT_TRUE(paintWithQt(report, path, c.paper));
        const auto info = pdfInfo(path);
        // Only the prefix is compared, because pdfinfo may add the paper's name after the size.
        EXPECT_EQ(info.at("Page size").substr(0, std::strlen(c.size)), c.size);
        EXPECT_EQ(info.at("Pages"), std::to_string(report.pages.size()));
        // Every line of every page, the last rows, columns and page numbers too.
        const std::optional<std::string> missing = firstMissingInOrder(pdfText(path), paintOrderLines(report));
        EXPECT_FALSE(missing) << "\"" << *missing << "\" is cut off";
        // Nothing is drawn beyond the sheet: the text's boxes lie within it.
        const CommandOutput boxes = runCommand("pdftotext -bbox " + shellQuoted(path) + " - 2>/dev/null");
        const std::regex word(R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)")re");
        // The sheet's size in points, the unit of pdftotext's boxes.
        const QSizeF sheet = c.paper.size(QPageSize::Point);
        int words = 0;
        for (auto it = std::sregex_iterator(boxes.text.begin(), boxes.text.end(), word); it != std::sregex_iterator();
             ++it, ++words) {
            const auto number = [](const std::string& text) {
                double v = 0;
                // A field that does not parse stays 0, which passes the bounds; words > 50 still
                // guards against an empty read-back.
                std::from_chars(text.data(), text.data() + text.size(), v);
                return v;
            };
            // Half a point of slack allows for the rounding of the printed box coordinates.
            EXPECT_LE(number((*it)[3]), sheet.width() + 0.5);
            EXPECT_LE(number((*it)[4]), sheet.height() + 0.5);
        }
        EXPECT_GT(words, 50);
    }
}

// On A4 the page is drawn unscaled, so Qt's painting must match the exporter's reference picture
// of the same report.
TEST_F(ReportPdfTest, OnThePagesOwnSheetThePageIsPaintedAsItIs) {
    loadReportJob(m, 0, reportStreamBytes(makeCalcJobReport(7)));
    const engine::PreparedReport report = prepare();
    const std::string path = folder.file("a4.pdf");
    ASSERT_TRUE(paintWithQt(report, path, QPageSize(QPageSize::A4)));
    comparePageOne(path, "CalcGost");
}
