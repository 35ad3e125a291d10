// The demo of scripts/run.sh --window driven on a real X server as a laboratory would, once in
// C.UTF-8 and once in the laboratory's locale, ru_RU.UTF-8, whose decimal comma the C
// library's conversions would take for theirs: the three controls calculated into their
// result lists, a setting changed, each page's report saved in an export format of its own,
// the preview saved, the methods calibrated, concentrations typed into the reference data and
// the page left. Every file both runs leave behind, and every journal event, must be the same
// but for the moment each run printed.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>

#include "measurement/core/calc/ReferenceData.h"
#include "measurement/core/common/ProgramTexts.h"
#include "measurement/core/files/StateImage.h"
#include "platform/ProcessStart.h"
#include "printing/export/PreparedReportFile.h"
#include "tests/e2e/E2eHelpers.h"
#include "tests/e2e/XDriving.h"
#include "tests/printing/export/ReportTexts.h"
#include "tests/support/BinFolder.h"
#include "tests/support/ProgramLocales.h"
#include "tests/support/RtfReaders.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e;
using measurement::StateImage;

const char* const kSaveTitle = "Записать отчет как";
const char* const kPreviewTitle = "Предварительный просмотр отчета программы VentrixDravik";
const char* const kPreviewSaveTitle = "Сохранить как";

// The letter of Calibrate's mnemonic (Alt+Г), XK_Cyrillic_ghe.
constexpr std::uint32_t kCyrillicGhe = 0x6c7;

// What the operator types into the concentrations of calibration mixture 1.
const char* const kTypedNeon = "12,5";
const char* const kTypedHydrogen = "0,0437";

std::string fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::array<double, measurement::kMixConcCount> concentrations(const std::string& folder) {
    const std::string bytes = fileBytes(folder + std::string(measurement::texts::kGradFileName));
    std::array<double, measurement::kMixConcCount> out{};
    if (bytes.size() == measurement::kGradFileSize) std::memcpy(out.data(), bytes.data(), bytes.size());
    return out;
}

// The bytes around the first place where two texts differ, of each.
std::string whereTheyDiffer(const std::string& a, const std::string& b) {
    const auto at = static_cast<std::size_t>(
        std::mismatch(a.begin(), a.begin() + std::min(a.size(), b.size()), b.begin()).first - a.begin());
    const std::size_t from = at > 80 ? at - 80 : 0;
    return "at byte " + std::to_string(at) + ":\n" + a.substr(from, 160) + "\n----\n" + b.substr(from, 160);
}

// A page's HTML with the moment blanked out, and the start of each line that shows it: the
// printed moment's digits are kerned ("11" is narrower than "07"), so a moment aligned to the
// right or centred starts where its own digits put it.
std::string withoutMomentPlaces(const std::string& comparableHtml) {
    static const std::regex momentLine(R"(left:[0-9.]+px(;top:[0-9.]+px">[^<]*(hh:mm:ss|dd\.mm\.yyyy)))");
    return std::regex_replace(comparableHtml, momentLine, "left:?px$1");
}

// What a run leaves behind: every file of the program folder but the programs, keyed by its
// path in the folder (a prepared report as its texts), and the journal's events (code and
// text).
struct RunResult {
    std::map<std::string, std::string> files;
    std::vector<std::string> events;
};

// One operator's session with the demo in `locale`, in the program folder `folder` (the same
// path for every run: the reports name their folders).
class DemoSession {
public:
    DemoSession(std::string folder, const char* locale) : folder_(std::move(folder)), locale_(locale) {}
    ~DemoSession() {
        // A failed step leaves nothing running.
        if (program_ > 0 && ::waitpid(program_, nullptr, WNOHANG) == 0) {
            ::kill(program_, SIGKILL);
            ::waitpid(program_, nullptr, 0);
        }
        for (const char* companion : {"VentrixPrintDravik", "VentrixJournalGas"})
            for (pid_t pid : processesOf(folder_ + companion))
                ::kill(pid, SIGKILL);
    }

    // The whole pass; its steps fail the test where they go wrong.
    void run(RunResult& result);

    const std::array<double, measurement::kMixConcCount>& demoConcentrations() const { return demoConc_; }

private:
    void writeDemo();
    std::optional<platform::WindowId> mainWindow(const std::string& page);
    // Calculate on the page, which journals its run.
    void calculate(platform::WindowId main, const std::string& journalText, std::size_t runs);
    // Save the page's report in `format` as reports/`name`, from the format the dialog offers;
    // the printing program writes it with `extension`.
    void saveReport(platform::WindowId main, const std::string& name, int format, const std::string& extension);
    void savePreview(platform::WindowId main);
    // The next page, reached from the main window with `keys`; its window once its caption
    // names `page`.
    std::optional<platform::WindowId> goToPage(platform::WindowId main, const std::vector<std::string>& keys,
                                               const std::string& page);
    // A control page's calculation and its report.
    struct Control {
        const char* journalText;
        const char* report;
        int format;
        const char* extension;
    };
    void calculateAndSave(platform::WindowId main, const Control& control);
    // The settings of the measurement's page: its source data rounded to five digits.
    void roundToFiveDigits();
    // Calibrate (Alt+Г): the two methods written, which a box tells.
    void calibrateMethods(platform::WindowId main);
    // Two concentrations of mixture 1 typed on the reference data, then the page left by a
    // click on the measurement's tab.
    void typeConcentrationsAndLeave(platform::WindowId main);
    void waitForPrintingToEnd();
    // What a failed wait found: the windows shown and the files of reports/.
    std::string whatIsThere() const;
    void collect(RunResult& result) const;

    std::string folder_;
    const char* locale_;
    pid_t program_ = 0;
    std::unique_ptr<platform::TopLevelWindows> windows_;
    int offeredFormat_ = 0;
    std::array<double, measurement::kMixConcCount> demoConc_{};
};

void DemoSession::writeDemo() {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    int status = -1;
    const std::string out =
        testsupport::runProgram({testsupport::binFolder() + "/station_sim", "--demo-window", folder_}, &status);
    ASSERT_EQ(status, 0) << out;
    fs::create_directory(folder_ + "reports");
    demoConc_ = concentrations(folder_);
}

std::optional<platform::WindowId> DemoSession::mainWindow(const std::string& page) {
    return waitForWindowTitled(*windows_, "прибор № 1 - " + page);
}

void DemoSession::calculate(platform::WindowId main, const std::string& journalText, std::size_t runs) {
    ASSERT_TRUE(focus(main));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "F9"}));
    const auto count = [&] {
        std::size_t n = 0;
        for (const std::string& line : journalLines(folder_))
            if (eventCode(line) == "10" && eventText(line).starts_with(journalText)) ++n;
        return n;
    };
    ASSERT_TRUE(waitUntil([&] { return count() >= runs; })) << "no event 10 \"" << journalText << "\"";
}

void DemoSession::saveReport(platform::WindowId main, const std::string& name, int format,
                             const std::string& extension) {
    ASSERT_TRUE(focus(main));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+s"}));
    const std::optional<platform::WindowId> dialog = waitForWindow(*windows_, kSaveTitle);
    ASSERT_TRUE(dialog) << "no dialog " << kSaveTitle << "\n" << whatIsThere();
    ASSERT_TRUE(focus(*dialog));
    // The type of file first (the dialog offers the format saved last), then back to the name
    // and the path typed over it: once a path is typed, the list of its completions shows up
    // whenever the dialog has read one of its folders, and a loaded program would hand that
    // list the keys meant for the type.
    std::vector<std::string> keys = {"key", "Tab"};
    for (int f = offeredFormat_; f != format; f += format > offeredFormat_ ? 1 : -1)
        keys.emplace_back(format > offeredFormat_ ? "Down" : "Up");
    keys.emplace_back("shift+Tab");
    ASSERT_TRUE(xdotool(keys));
    offeredFormat_ = format;
    ASSERT_TRUE(xdotool({"type", "--delay", "10", folder_ + "reports/" + name}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    const std::string file = folder_ + "reports/" + name + "." + extension;
    ASSERT_TRUE(waitUntil([&] { return fs::exists(file); })) << "no " << file << "\n" << whatIsThere();
    waitForPrintingToEnd();
}

void DemoSession::savePreview(platform::WindowId main) {
    ASSERT_TRUE(focus(main));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+r"}));
    const std::optional<platform::WindowId> preview = waitForWindow(*windows_, kPreviewTitle);
    ASSERT_TRUE(preview) << "no preview";
    ASSERT_TRUE(focus(*preview));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "ctrl+s"}));
    const std::optional<platform::WindowId> dialog = waitForWindow(*windows_, kPreviewSaveTitle);
    ASSERT_TRUE(dialog) << "no dialog " << kPreviewSaveTitle;
    ASSERT_TRUE(focus(*dialog));
    ASSERT_TRUE(xdotool({"type", "--delay", "10", folder_ + "reports/preview"}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitUntil([&] { return fs::exists(folder_ + "reports/preview.fp3"); })) << whatIsThere();
    ASSERT_TRUE(focus(*preview));
    ASSERT_TRUE(xdotool({"key", "Escape"}));
    ASSERT_TRUE(waitForWindow(*windows_, kPreviewTitle, false));
    waitForPrintingToEnd();
}

std::string DemoSession::whatIsThere() const {
    std::string out = "windows:";
    for (const platform::TopLevelWindow& w : windows_->list())
        if (!w.title.empty()) out += " \"" + w.title + "\"";
    out += "\nreports/:";
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder_ + "reports", ec))
        out += " " + e.path().filename().string();
    return out;
}

void DemoSession::waitForPrintingToEnd() {
    // The job is taken only when the program ends: another one before that finds it busy.
    ASSERT_TRUE(waitUntil([&] { return processesOf(folder_ + "VentrixPrintDravik").empty(); }));
}

std::optional<platform::WindowId> DemoSession::goToPage(platform::WindowId main, const std::vector<std::string>& keys,
                                                        const std::string& page) {
    if (!focus(main)) return std::nullopt;
    std::vector<std::string> args = {"key", "--clearmodifiers"};
    args.insert(args.end(), keys.begin(), keys.end());
    if (!xdotool(args)) return std::nullopt;
    return mainWindow(page);
}

void DemoSession::calculateAndSave(platform::WindowId main, const Control& control) {
    ASSERT_NO_FATAL_FAILURE(calculate(main, control.journalText, 1));
    ASSERT_NO_FATAL_FAILURE(saveReport(main, control.report, control.format, control.extension));
}

void DemoSession::roundToFiveDigits() {
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "alt+Return"}));
    const std::optional<platform::WindowId> settings = waitForWindow(*windows_, "Настройки программы");
    ASSERT_TRUE(settings) << "no settings";
    ASSERT_TRUE(focus(*settings));
    // The dialog opens on the page's section: its rounding (after the section's tab and the
    // check box) one up, OK.
    ASSERT_TRUE(xdotool({"key", "Tab", "Tab", "Tab", "Up", "Return"}));
    ASSERT_TRUE(waitForWindow(*windows_, "Настройки программы", false));
    ASSERT_TRUE(waitUntil([&] {
        std::size_t runs = 0;
        for (const std::string& line : journalLines(folder_))
            if (eventCode(line) == "10") ++runs;
        return runs == 2;
    })) << "the settings did not run the measurement again";
}

void DemoSession::calibrateMethods(platform::WindowId main) {
    ASSERT_TRUE(focus(main));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "alt+Cyrillic_ghe"}));
    const std::optional<platform::WindowId> done = waitForWindow(*windows_, "Информация");
    ASSERT_TRUE(done) << "the methods were not calibrated";
    ASSERT_TRUE(focus(*done));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    ASSERT_TRUE(waitForWindow(*windows_, "Информация", false));
}

void DemoSession::typeConcentrationsAndLeave(platform::WindowId main) {
    ASSERT_TRUE(focus(main));
    ASSERT_TRUE(xdotool({"key", "--clearmodifiers", "Right", "Tab", "End"}));
    ASSERT_TRUE(mainWindow("Исходные данные - Градуировочная смесь 1"));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", kTypedNeon}));
    ASSERT_TRUE(xdotool({"key", "Return", "Down"}));
    ASSERT_TRUE(xdotool({"type", "--delay", "20", kTypedHydrogen}));
    ASSERT_TRUE(xdotool({"key", "Return"}));
    // The measurement's tab, at the window's top left below its menu and tool bar.
    ASSERT_TRUE(xdotool({"mousemove", "--window", std::to_string(main), "40", "55", "click", "1"}));
    bool refused = false;
    ASSERT_TRUE(waitUntil([&] {
        refused = windows_->findByTitle(std::string(measurement::texts::kCaptionError)).has_value();
        return refused || windows_->findByTitleContaining("прибор № 1 - Контроль измерений");
    }));
    ASSERT_FALSE(refused) << "leaving the reference data was refused";
}

void DemoSession::run(RunResult& result) {
    ASSERT_NO_FATAL_FAILURE(writeDemo());
    const std::string exe = folder_ + "VentrixDravik";
    {
        const testsupport::ProgramLocaleScope session(locale_);
        const platform::ProcessStart started = platform::startProcess(exe, {});
        ASSERT_TRUE(started.started) << started.message;
        program_ = started.pid;
    }
    windows_ = platform::openTopLevelWindows();

    // Measurement control: calculated, then again with the source data rounded to five
    // digits (the settings' change runs it once more); its report as RTF and in the preview.
    std::optional<platform::WindowId> main = mainWindow("Контроль измерений");
    ASSERT_TRUE(main) << "no main window\n" << whatIsThere();
    ASSERT_NO_FATAL_FAILURE(calculate(*main, "Выполнено измерение, файлы:", 1));
    ASSERT_NO_FATAL_FAILURE(roundToFiveDigits());
    ASSERT_NO_FATAL_FAILURE(saveReport(*main, "measurement", 3, "rtf"));
    ASSERT_NO_FATAL_FAILURE(savePreview(*main));

    // Calibration control from the list of mixture 1, its report as HTML, then the methods
    // calibrated.
    main = goToPage(*main, {"ctrl+Tab"}, "Контроль градуировки");
    ASSERT_TRUE(main) << "not on the calibration page";
    ASSERT_NO_FATAL_FAILURE(calculateAndSave(*main, {"Выполнена градуировка, файлы:", "calibration", 2, "htm"}));
    ASSERT_NO_FATAL_FAILURE(calibrateMethods(*main));

    // Accuracy control, its report as a spreadsheet. The mixtures' tabs would take Ctrl+Tab
    // from their list: the result list below has the keyboard first.
    main = goToPage(*main, {"Tab", "ctrl+Tab"}, "Контроль точности измерений");
    ASSERT_TRUE(main) << "not on the accuracy page";
    ASSERT_NO_FATAL_FAILURE(calculateAndSave(*main, {"Выполнен контроль точности измерений", "accuracy", 4, "xls"}));

    // The reference data: its workbook, then two concentrations of mixture 1 typed, and the
    // page left: the grids as shown are valid.
    main = goToPage(*main, {"ctrl+Tab"}, "Исходные данные");
    ASSERT_TRUE(main) << "not on the reference data";
    ASSERT_NO_FATAL_FAILURE(saveReport(*main, "reference", 6, "xls"));
    ASSERT_NO_FATAL_FAILURE(typeConcentrationsAndLeave(*main));

    windows_->close(*main);
    EXPECT_EQ(waitForExit(program_), 0);
    program_ = 0;
    collect(result);
}

void DemoSession::collect(RunResult& result) const {
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder_)) {
        if (!e.is_regular_file()) continue;
        const std::string relative = e.path().string().substr(folder_.size());
        if (relative.starts_with("Ventrix") || relative.starts_with("Journals_Dravik")) continue;
        if (e.path().extension() == ".fp3") {
            // A prepared report keeps a check sum of its pages: it is compared by its texts.
            printing::engine::PreparedReport report;
            const base::Result loaded = printing::loadPreparedReport(e.path().string(), report);
            EXPECT_TRUE(loaded.ok()) << relative << ": " << loaded.errorString();
            std::string texts;
            for (const std::string& t : testsupport::readingOrderTexts(report, true))
                texts += t + "\n";
            result.files[relative] = texts;
        } else {
            result.files[relative] = fileBytes(e.path().string());
        }
    }
    for (const std::string& line : journalLines(folder_))
        result.events.push_back(eventCode(line) + " " + eventText(line));
}

}  // namespace

TEST(LabLocaleDemo, EveryControlReportCalibrationAndReferenceDataAreAsInCUtf8) {
    const std::string missing = testsupport::missingProgramLocale();
    ASSERT_TRUE(missing.empty()) << missing;
    XSession session;
    ASSERT_TRUE(session.x.running()) << session.x.error();
    ASSERT_TRUE(session.x.addKey(kCyrillicGhe));
    const std::string folder = session.dir.file("demo/");

    testsupport::RunDays days;
    std::map<std::string, RunResult> runs;
    std::array<double, measurement::kMixConcCount> demoConc{};
    for (const char* locale : testsupport::kProgramLocales) {
        SCOPED_TRACE(locale);
        DemoSession demo(folder, locale);
        demo.run(runs[locale]);
        demoConc = demo.demoConcentrations();
        if (HasFatalFailure()) return;
    }
    days.ended();

    const RunResult& plain = runs.at(testsupport::kPlainLocale);
    const RunResult& lab = runs.at(testsupport::kLabLocale);
    // Each page's report, the preview's, the methods the calibration wrote.
    for (const char* expected :
         {"reports/measurement.rtf", "reports/calibration.htm", "reports/accuracy.xls", "reports/reference.xls",
          "reports/preview.fp3", "Methods/Method1.met", "Methods/Method2.met", "graddravik.dat", "statedravik.dat"})
        EXPECT_TRUE(lab.files.contains(expected)) << expected;
    std::vector<std::string> plainNames, labNames;
    for (const auto& [name, bytes] : plain.files)
        plainNames.push_back(name);
    for (const auto& [name, bytes] : lab.files)
        labNames.push_back(name);
    EXPECT_EQ(labNames, plainNames);
    for (const auto& [name, bytes] : plain.files) {
        if (!lab.files.contains(name)) continue;
        std::string labText = days.comparable(lab.files.at(name)), plainText = days.comparable(bytes);
        if (name.ends_with(".html") || name.ends_with(".htm")) {
            labText = withoutMomentPlaces(labText);
            plainText = withoutMomentPlaces(plainText);
        }
        EXPECT_TRUE(labText == plainText)
            << name << " differs between " << testsupport::kLabLocale << " and " << testsupport::kPlainLocale << ":\n"
            << whereTheyDiffer(labText, plainText);
    }
    EXPECT_EQ(days.comparable(lab.events), days.comparable(plain.events));

    // The concentrations as typed, and every other one as the demo had it.
    std::array<double, measurement::kMixConcCount> expected = demoConc;
    expected[0] = 12.5;
    expected[1] = 0.0437;
    for (const char* locale : testsupport::kProgramLocales) {
        const std::string& stored = runs.at(locale).files.at("graddravik.dat");
        ASSERT_EQ(stored.size(), measurement::kGradFileSize) << locale;
        std::array<double, measurement::kMixConcCount> conc{};
        std::memcpy(conc.data(), stored.data(), stored.size());
        EXPECT_EQ(conc, expected) << locale;
    }
    // The setting changed as asked.
    StateImage state;
    const std::string& stateBytes = lab.files.at("statedravik.dat");
    ASSERT_EQ(stateBytes.size(), StateImage::kSize);
    std::memcpy(state.data(), stateBytes.data(), stateBytes.size());
    EXPECT_EQ(state.NumDigitCalc(), 5);
}
