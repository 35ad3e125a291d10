// Calibration of the two method files from builder-made calibration mixtures, checked by
// reopening the written files with the method engine: the points of every component, the
// removal of earlier points, the refusals before anything is written, and failed writes.

#include <gtest/gtest.h>

#include "measurement/core/calc/CalcContext.h"
#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"
#include "measurement/core/program/WorkObjects.h"
#include "measurement/core/runs/MethodCalibration.h"
#include "platform/FileHandle.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/MethodBuilder.h"
#include "tests/support/NumberLocaleTest.h"
#include "tests/support/RecordingMessageBox.h"
#include "tests/support/TempDir.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <functional>
#include <memory>

using namespace measurement;
using testsupport::CalcFault;
using testsupport::CalcSetBuilder;
using testsupport::CalcSetSpec;
using testsupport::MethodBuilder;
using testsupport::MethodComponentSpec;
using testsupport::MethodSpec;
using testsupport::RecordingMessageBox;

namespace {

// A calibration point as reopened from a file.
struct StoredPoint {
    // readMethod fills every field from the engine, so these defaults matter only for a point
    // built by hand; manual starts at -1 so that it differs from both 0 and 1.
    double conc = 0, coef = 0;
    int manual = -1;
    std::string name, date, time;
    // Ten channels each, copied from Value(ch) and Value2(ch) for ch 0..9; expectPoints checks
    // only channels 0, 1 and 9.
    std::array<double, 10> value{}, value2{};
    std::int32_t newMark = 0;
};

// One entry per component, in file order; slope is read at the component's own channel, index 0,
// which component() sets to 0.25.
struct StoredComponent {
    std::string name;
    int pointConcUnit = 0, calibrationMark = 0;
    double slope = 0;  // Slope[channel of the record][0]
    std::vector<StoredPoint> points;
};

// Reopens a method file with the engine and copies out every component and point.
std::vector<StoredComponent> readMethod(const std::string& path) {
    // The engine needs this order: set the path, OpenMethodFile (1 on success), SelectFileImage,
    // then LocateComponent or LocatePoint before reading the located records; EXPECT rather than
    // ASSERT is used because gtest's ASSERT only works in functions returning void.
    MethodEngine e;
    e.setMethodFilePath(path);
    std::vector<StoredComponent> out;
    EXPECT_EQ(e.OpenMethodFile(), 1) << e.errorString();
    e.SelectFileImage();
    const std::int32_t count = e.header()->CompCount();
    for (std::int32_t c = 0; c < count; ++c) {
        EXPECT_EQ(e.LocateComponent(c), 1);
        StoredComponent sc;
        sc.name = e.locatedComponent()->Name();
        const MethodCompSub sub = *e.locatedSubHeader();
        sc.pointConcUnit = sub.PointConcUnit();
        sc.calibrationMark = sub.CalibrationMark();
        sc.slope = sub.Slope(e.locatedComponent()->Channel(), 0);
        const std::int32_t points = sub.CalPointCount();
        for (std::int32_t p = 0; p < points; ++p) {
            EXPECT_EQ(e.LocatePoint(c, p), 1);
            const MethodPoint mp = *e.locatedPoint();
            // The positional initializer follows StoredPoint's member order (conc, coef, manual,
            // name, date, time, value, value2, newMark); the two empty braces zero the arrays
            // filled just below.
            StoredPoint sp{mp.PointConc(), mp.PointCoef(), mp.Manual(), mp.PointName(),
                           mp.PointDate(), mp.PointTime(), {},          {},
                           mp.newMark()};
            for (int ch = 0; ch < 10; ++ch) {
                sp.value[static_cast<std::size_t>(ch)] = mp.Value(ch);
                sp.value2[static_cast<std::size_t>(ch)] = mp.Value2(ch);
            }
            sc.points.push_back(sp);
        }
        out.push_back(sc);
    }
    // Closing releases the file so that later byte comparisons, chmod checks and runs see it
    // unheld.
    e.CloseMethodFile();
    return out;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::vector<std::uint8_t> b;
    // The 1 << 20 (1 MiB) cap is the most the read accepts; the tests compare these bytes before
    // and after a run to prove a file was left untouched.
    EXPECT_TRUE(platform::readWholeFile(path, b, 1 << 20));
    return b;
}

// A method component with two earlier points (one made by hand) and a calibration.
MethodComponentSpec component(const std::string& name, int channel) {
    MethodComponentSpec c;
    c.name = name;
    c.channel = channel;
    // The coefficients {0.25, 0.5} for the component's own channel are what expectPoints expects
    // as slope afterwards, so a calibration must keep them.
    c.calibrations.push_back({channel, {0.25, 0.5}, {0, 0}});
    // Both points, conc 99 with 7.0 on every channel, must vanish: the calibrated components hold
    // only new points and argon ends empty, even though the first point is manual.
    for (int i = 0; i < 2; ++i) {
        testsupport::MethodPointSpec p;
        p.conc = 99;
        p.values.assign(10, 7.0);
        p.manual = i == 0;
        p.name = "Старая точка";
        p.date = "01.01.20";
        p.time = "08:00:00";
        c.points.push_back(p);
    }
    return c;
}

// Method 1 names its components by table name, synonym and case variants; a component the
// procedure does not know comes last.
MethodSpec method1() {
    MethodSpec m;
    m.patternFill = true;
    m.components = {component("Неон", 0), component("водород", 0), component("O2", 1), component("АЗОТ", 1),
                    component("Аргон", 1)};
    return m;
}

MethodSpec method2() {
    MethodSpec m;
    m.patternFill = true;
    // Method 2 uses channels 2 and 3, yet expectPoints reads its values at channels 0 and 1, so
    // the tests expect each method's points to carry the method's own channel numbering.
    m.components = {component("Метан", 2), component("Оксид углерода", 2), component("co2", 3)};
    return m;
}

class MethodCalibrationTest : public ::testing::Test {
protected:
    // Defaults are set before the two method paths so they don't overwrite them; spec starts as
    // the builder's full calibration set and tests may narrow it.
    void SetUp() override {
        CreateWorkObjects(program);
        program.StateImage->setDefaults();
        ASSERT_TRUE(program.StateImage->setMethodFile1(m1));
        ASSERT_TRUE(program.StateImage->setMethodFile2(m2));
        spec = CalcSetSpec::calibration();
    }
    // The default arguments rebuild both methods on every call, which lets loops restore damaged
    // or deleted files before each case.
    void writeMethods(const MethodSpec& a = method1(), const MethodSpec& b = method2()) {
        MethodBuilder(a).write(m1);
        MethodBuilder(b).write(m2);
    }

    CalibrationSources sources() {
        const CalcSetBuilder builder(spec);
        const testsupport::CalcSet set = builder.write(chroms);
        program.Reference = set.reference;
        // The areas list per component has twelve entries, four files per mixture, so files 0, 4
        // and 8 are the first of mixtures 1 to 3, whose names (mix1_01, mix2_01, mix3_01) become
        // point names.
        return {set.sources, {builder.fileName(0), builder.fileName(4), builder.fileName(8)}};
    }

    // Each run calls sources() again, so the chromatograms and program.Reference are rewritten
    // with the current spec.
    CalibrationResult run() { return CalibrateMethods(program, sources(), box); }

    // The engine and the chromatogram slot are free after every run.
    void expectSlotsFree() const {
        EXPECT_EQ(program.MethodEngine->slot(), MethodEngine::Slot::Empty);
        EXPECT_FALSE(program.ChromImage->isLoaded());
        EXPECT_EQ(program.CalcContext, nullptr);
    }

    // Points are dated 05.03.21 09:05:03 (short date "dd.MM.yyyy").
    testsupport::FixedClockAndLocale clock{testsupport::dayCountOf(2021, 3, 5, 9, 5, 3), ','};
    testsupport::TempDir dir;
    // Members initialize in declaration order, so dir exists before chroms, m1 and m2 take paths
    // from it; the chromatograms and both method files share one folder.
    const std::string chroms = dir.path();
    const std::string m1 = dir.file("method1.met");
    const std::string m2 = dir.file("method2.met");
    ProgramContext program;
    RecordingMessageBox box;
    CalcSetSpec spec;
};

// One expected point: mixture (0..2), concentration, the method channel and its value.
struct ExpectedPoint {
    int mixture;
    double conc;
    int channel;
    double value;
};

void expectPoints(const StoredComponent& c, const std::vector<ExpectedPoint>& expected) {
    // Indexed by ExpectedPoint::mixture (0..2).
    static const std::array<std::string, 3> names = {"mix1_01", "mix2_01", "mix3_01"};
    SCOPED_TRACE(c.name);
    ASSERT_EQ(c.points.size(), expected.size());
    // Unit 8, mark 1, coefficient 1.0, manual 0 and newMark -1 are the same for every new point,
    // whatever its component or mixture.
    EXPECT_EQ(c.pointConcUnit, 8);
    EXPECT_EQ(c.calibrationMark, 1);
    EXPECT_EQ(c.slope, 0.25) << "the coefficients are the station's";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const StoredPoint& p = c.points[i];
        const ExpectedPoint& x = expected[i];
        EXPECT_EQ(p.conc, x.conc) << i;
        EXPECT_EQ(p.value[static_cast<std::size_t>(x.channel)], x.value) << i;
        EXPECT_EQ(p.value2[static_cast<std::size_t>(x.channel)], 1.0) << i;
        EXPECT_EQ(p.name, names[static_cast<std::size_t>(x.mixture)]) << i;
        EXPECT_EQ(p.manual, 0);
        EXPECT_EQ(p.coef, 1.0);
        // The date has a two-digit year although the clock is set to 2021 with a dd.MM.yyyy short
        // date.
        EXPECT_EQ(p.date, "05.03.21");
        EXPECT_EQ(p.time, "09:05:03");
        EXPECT_EQ(p.newMark, -1);
        // The other channels keep the defaults of a new point.
        EXPECT_EQ(p.value[static_cast<std::size_t>(1 - x.channel)], 1.0);
        EXPECT_EQ(p.value[9], 1.0);
    }
}

TEST_F(MethodCalibrationTest, BothMethodsGetOnePointPerMixtureWithTheMeanArea) {
    // Neon: a mean rounded to 7 significant digits, one to 6 decimals, and a zero area.
    spec.component("Неон")->areas = {100.12345, 100.12346, 100.12347, 100.12348, 0.1234561, 0.1234562,
                                     0.1234563, 0.1234564, 0,         0,         0,         0};
    writeMethods();
    const CalibrationResult r = run();
    ASSERT_EQ(r.code, kCalibrationDone) << r.reason << program.LastErrorText;
    EXPECT_TRUE(box.shown.empty());
    expectSlotsFree();

    // Base areas 1000 + 100 × row; the builder's mixtures scale them by 1.5, 1.0 and 0.5.
    const std::vector<StoredComponent> a = readMethod(m1);
    ASSERT_EQ(a.size(), 5u);
    expectPoints(a[0], {{0, 50, 0, 100.1235}, {1, 20, 0, 0.123456}, {2, 10, 0, 1.0}});
    // Hydrogen's base area 1100 gives 1100 × 1.5 = 1650, 1100 and 550, with concentrations 10, 5
    // and 2 from the three mixtures.
    expectPoints(a[1], {{0, 10, 0, 1650}, {1, 5, 0, 1100}, {2, 2, 0, 550}});
    // Oxygen and nitrogen have no concentration in mixture 1: two points each.
    expectPoints(a[2], {{1, 5, 1, 1200}, {2, 2, 1, 600}});
    expectPoints(a[3], {{1, 5, 1, 1300}, {2, 2, 1, 650}});
    EXPECT_EQ(a[4].name, "Аргон");
    EXPECT_TRUE(a[4].points.empty()) << "its earlier points are removed, none is added";

    const std::vector<StoredComponent> b = readMethod(m2);
    ASSERT_EQ(b.size(), 3u);
    // Methane, base 1400, gives 2100, 1400 and 700, stored at channel 0 although the method gives
    // it channel 2.
    expectPoints(b[0], {{0, 10, 0, 2100}, {1, 5, 0, 1400}, {2, 2, 0, 700}});
    expectPoints(b[1], {{0, 10, 0, 2250}, {1, 5, 0, 1500}, {2, 2, 0, 750}});
    expectPoints(b[2], {{0, 10, 1, 2400}, {1, 5, 1, 1600}, {2, 2, 1, 800}});

    // The message is derived from the result alone; nothing is shown by run() on success, as
    // box.shown stays empty.
    const CalibrationMessage m = calibrationResultMessage(r);
    EXPECT_EQ(m.text, "Произведена градуировка");
    EXPECT_EQ(m.caption, "Информация");
    EXPECT_EQ(m.icon, MessageIcon::Information);
}

// Peaks on channels 0, 2, 1, 3 with method components 0..3: each method's component index is
// the peak's less the peaks of the other method before it.
TEST_F(MethodCalibrationTest, InterleavedChannelsMatchEachMethodsOwnComponents) {
    CalcSetSpec full = CalcSetSpec::calibration();
    spec.components = {*full.component("Неон"), *full.component("Метан"), *full.component("Водород"),
                       *full.component("Оксид углерода")};
    spec.components[1].channel = 2;
    spec.components[2].channel = 1;
    spec.components[3].channel = 3;
    MethodSpec a, b;
    a.components = {component("Неон", 0), component("Водород", 1)};
    b.components = {component("Метан", 2), component("Оксид углерода", 3)};
    writeMethods(a, b);

    const CalibrationResult r = run();
    ASSERT_EQ(r.code, kCalibrationDone) << r.reason << program.LastErrorText;
    const std::vector<StoredComponent> x = readMethod(m1);
    const std::vector<StoredComponent> y = readMethod(m2);
    ASSERT_EQ(x.size(), 2u);
    ASSERT_EQ(y.size(), 2u);
    expectPoints(x[0], {{0, 50, 0, 1500}, {1, 20, 0, 1000}, {2, 10, 0, 500}});
    expectPoints(x[1], {{0, 10, 1, 1650}, {1, 5, 1, 1100}, {2, 2, 1, 550}});
    expectPoints(y[0], {{0, 10, 0, 2100}, {1, 5, 0, 1400}, {2, 2, 0, 700}});
    expectPoints(y[1], {{0, 10, 1, 2250}, {1, 5, 1, 1500}, {2, 2, 1, 750}});
}

TEST_F(MethodCalibrationTest, AMissingMethodFileIsNamedAndNothingIsWritten) {
    // writeMethods at the top of each pass recreates the file the previous pass deleted.
    for (const bool firstMissing : {true, false}) {
        SCOPED_TRACE(firstMissing);
        writeMethods();
        const std::string missing = firstMissing ? m1 : m2;
        const std::string present = firstMissing ? m2 : m1;
        ASSERT_EQ(::unlink(missing.c_str()), 0);
        const std::vector<std::uint8_t> before = fileBytes(present);

        const CalibrationResult r = run();
        EXPECT_EQ(r.code, kCalibrationMethodMissing);
        EXPECT_EQ(r.methodPath, missing);
        // The engine keeps the missing path, and the run neither creates it nor changes the other
        // file's bytes.
        EXPECT_EQ(program.MethodEngine->MethodFilePath(), missing);
        EXPECT_EQ(fileBytes(present), before);
        EXPECT_FALSE(platform::fileExists(missing));
        expectSlotsFree();

        const CalibrationMessage m = calibrationResultMessage(r);
        EXPECT_EQ(m.text, "Не найден файл метода " + missing);
        EXPECT_EQ(m.caption, "Ошибка");
        EXPECT_EQ(m.icon, MessageIcon::Error);
    }
}

TEST_F(MethodCalibrationTest, AChromatogramThatCannotBeLoadedGivesCode2) {
    writeMethods();
    const std::vector<std::uint8_t> before1 = fileBytes(m1), before2 = fileBytes(m2);
    // File index 5 is the second file of mixture 2, hence the name mix2_02.chr in the loader's
    // message.
    spec.faults.push_back({5, CalcFault::Unreadable});
    const CalibrationResult r = run();
    EXPECT_EQ(r.code, kCalibrationChromUnreadable);
    ASSERT_EQ(box.shown.size(), 1u) << "the loader's own message";
    EXPECT_EQ(box.shown[0].text, "Ошибка чтения файла хроматограммы mix2_02.chr");
    EXPECT_EQ(fileBytes(m1), before1);
    EXPECT_EQ(fileBytes(m2), before2);
    expectSlotsFree();

    // showCalibrationResult adds the run's own message after the loader's, giving two entries.
    showCalibrationResult(r, box);
    ASSERT_EQ(box.shown.size(), 2u);
    EXPECT_EQ(box.shown[1].text, "Ошибка чтения хроматограммы");
    EXPECT_EQ(box.shown[1].caption, "Ошибка");
    EXPECT_EQ(box.shown[1].icon, MessageIcon::Error);

    // Sources whose mixture counts do not add up to the paths are not loaded at all.
    CalibrationSources s = sources();
    // 4 + 4 + 3 = 11 while twelve paths are given, so the mismatch is refused before any load,
    // with the same code as an unreadable file.
    s.chromatograms.mixtureCounts = {4, 4, 3};
    EXPECT_EQ(CalibrateMethods(program, s, box).code, kCalibrationChromUnreadable);
    EXPECT_EQ(fileBytes(m1), before1);
}

TEST_F(MethodCalibrationTest, ReadOnlyMethodFilesAreMadeWritableAndWritten) {
    writeMethods();
    // 0444 clears every write bit; the run must set the owner's write bit again and write three
    // points to each file's first component.
    ASSERT_EQ(::chmod(m1.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(m2.c_str(), 0444), 0);
    const CalibrationResult r = run();
    ASSERT_EQ(r.code, kCalibrationDone) << r.reason;
    for (const std::string& path : {m1, m2}) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_NE(st.st_mode & S_IWUSR, 0u) << path;
        EXPECT_EQ(readMethod(path)[0].points.size(), 3u) << path;
    }
}

// A method file that cannot be read or edited stops the run before either file is written,
// even when it is method file 2.
struct EditRefusal {
    // The fields give a label for SCOPED_TRACE, how to spoil the files after writeMethods, the
    // expected failure stage, which file is named, and the expected message prefix.
    const char* what;
    std::function<void(const std::string& m1, const std::string& m2)> damage;
    MethodFileFailure failure;
    bool inMethod2;
    std::string lead;
};

TEST_F(MethodCalibrationTest, AMethodThatCannotBeEditedStopsTheRunBeforeAnyWrite) {
    // The cases are a 5-byte file refused at open, method 2 lacking its last component (co2)
    // refused at edit, and method 1's third component claiming 1000 points refused at open; in
    // each case both files keep their bytes.
    const std::vector<EditRefusal> cases = {
        {"method 2 shorter than a header",
         [](const std::string&, const std::string& b) { ASSERT_TRUE(platform::writeWholeFile(b, "short", 5)); },
         MethodFileFailure::Open, true, "Ошибка чтения файла метода "},
        {"method 2 without the carbon dioxide component",
         [](const std::string&, const std::string& b) {
             MethodSpec m = method2();
             m.components.pop_back();
             MethodBuilder(m).write(b);
         },
         MethodFileFailure::Edit, true, "Ошибка изменения файла метода "},
        {"method 1 whose counts lie",
         [](const std::string& a, const std::string&) {
             MethodSpec m = method1();
             m.components[2].pointCountOverride = 1000;
             MethodBuilder(m).write(a);
         },
         MethodFileFailure::Open, false, "Ошибка чтения файла метода "},
    };
    for (const EditRefusal& c : cases) {
        SCOPED_TRACE(c.what);
        writeMethods();
        c.damage(m1, m2);
        const std::vector<std::uint8_t> before1 = fileBytes(m1), before2 = fileBytes(m2);
        const CalibrationResult r = run();
        const std::string& path = c.inMethod2 ? m2 : m1;
        EXPECT_EQ(r.code, kCalibrationMethodFailed);
        EXPECT_EQ(r.failure, c.failure);
        EXPECT_EQ(r.methodPath, path);
        // An empty writtenPath means neither file was written before the refusal.
        EXPECT_TRUE(r.writtenPath.empty());
        EXPECT_FALSE(r.reason.empty());
        EXPECT_EQ(fileBytes(m1), before1);
        EXPECT_EQ(fileBytes(m2), before2);
        expectSlotsFree();

        const CalibrationMessage m = calibrationResultMessage(r);
        // The message joins the prefix, the failing path and a line saying the calibration was not
        // done.
        EXPECT_EQ(m.text, c.lead + path + "\nГрадуировка не выполнена");
        EXPECT_EQ(m.caption, "Ошибка");
        EXPECT_EQ(m.icon, MessageIcon::Error);
    }
}

// The run in a child whose files may not grow past `limit`; the child reports through its
// exit status whether it got the expected result and message.
int calibrateUnderFileSizeLimit(ProgramContext& program, const CalibrationSources& s, rlim_t limit,
                                const std::string& failedPath, const std::string& writtenPath) {
    // The child inherits copies of program and s, so its writes reach disk but its state never
    // returns to the parent.
    const pid_t child = fork();
    if (child == 0) {
        // With SIGXFSZ ignored, a write past RLIMIT_FSIZE fails with an error instead of killing
        // the child, so the run can report a Write failure.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit lim{limit, limit};
        // Exit status 3 marks a failed setrlimit, 1 a wrong result or message, 0 success; the
        // parent returns -1 if fork or wait fails or the child did not exit normally.
        if (::setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(3);
        SilentMessageBox silent;
        const CalibrationResult r = CalibrateMethods(program, s, silent);
        const std::string tail = writtenPath.empty() ? "Градуировка не выполнена"
                                                     : "Градуировка записана только в файл метода " + writtenPath;
        const bool ok = r.code == kCalibrationMethodFailed && r.failure == MethodFileFailure::Write &&
                        r.methodPath == failedPath && r.writtenPath == writtenPath &&
                        calibrationResultMessage(r).text == "Ошибка записи файла метода " + failedPath + "\n" + tail;
        // _exit skips destructors, atexit handlers and gtest teardown in the child, so the
        // parent's temp files and test state stay intact.
        _exit(ok ? 0 : 1);
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST_F(MethodCalibrationTest, AFailedWriteOfMethod1IsReportedAndMethod2IsNotTouched) {
    writeMethods();
    const CalibrationSources s = sources();
    const std::vector<std::uint8_t> before2 = fileBytes(m2);
    // Method 1 grows to 25941 bytes: a limit below that stops its write part-way.
    EXPECT_EQ(calibrateUnderFileSizeLimit(program, s, 20000, m1, ""), 0);
    EXPECT_EQ(fileBytes(m2), before2);
}

TEST_F(MethodCalibrationTest, AFailedWriteOfMethod2NamesTheWrittenMethod1) {
    // Three components unknown to the procedure make method 2 larger (27255 bytes after
    // the calibration) than method 1 (25941), so a limit between them fails only method 2.
    MethodSpec b = method2();
    // Three extra components on channel 3 enlarge method 2 without adding any point, since the
    // procedure knows no such component.
    for (int i = 0; i < 3; ++i)
        b.components.push_back(component("Гелий", 3));
    writeMethods(method1(), b);
    const CalibrationSources s = sources();
    // 26500 lies between 25941 and 27255: method 1 completes, method 2 fails, and the message must
    // name method 1 as the only written file.
    EXPECT_EQ(calibrateUnderFileSizeLimit(program, s, 26500, m2, m1), 0);
    const std::vector<StoredComponent> a = readMethod(m1);
    ASSERT_EQ(a.size(), 5u);
    EXPECT_EQ(a[0].points.size(), 3u) << "method 1 holds the new calibration";
    EXPECT_EQ(a[0].points[0].name, "mix1_01");
}

// The stored means do not follow the process's C locale, which Qt sets from the environment:
// the method files are the same written in the laboratory's ru_RU as in a locale with a point.
using MethodCalibrationValuesInLocale = testsupport::InNumberLocales;

INSTANTIATE_IN_NUMBER_LOCALES(MethodCalibrationValuesInLocale);

TEST_P(MethodCalibrationValuesInLocale, MeanAreaKeepsSevenSignificantDigitsAndSixDecimals) {
    const struct {
        double in, out;
    } cases[] = {
        {1234.56789, 1234.568},
        {100.123465, 100.1235},
        {0.12345625, 0.123456},
        {0.0000004, 0.0},
        {0.0000006, 0.000001},
        {12345678.9, 12345680},
        {9999999.6, 10000000},
        {-2.5, -2.5},
        {0, 0},
        {1650, 1650},
        {12.5, 12.5},
        {0.43, 0.43},
        {20, 20},
        {5.0, 5.0},
        {50, 50},
        {10, 10},
        {1e-7, 0.0},
        {1.5e20, 1.5e20},
        {-12.5, -12.5},
    };
    // Each case is rounded both to 7 significant digits and to 6 decimals, and the coarser result
    // is kept: 100.123465 gives 100.1235 and 0.0000004 gives 0.0, while 9999999.6 carries up to
    // 10000000.
    for (const auto& c : cases)
        EXPECT_EQ(storedMeanArea(c.in), c.out) << c.in;
}

TEST(MethodCalibrationValues, PointNameIsTheFileNameWithoutExtensionCutTo20) {
    EXPECT_EQ(calibrationPointName("probe01.chr"), "probe01");
    EXPECT_EQ(calibrationPointName("abcdefghijklmnopqrstuvwxyz.chr"), "abcdefghijklmnopqrst");
    // The cut counts characters, not bytes: twenty Cyrillic and underscore characters remain.
    EXPECT_EQ(calibrationPointName("Смесь_первая_проба_номер_1.chr"), "Смесь_первая_проба_н");
    // Without any name before or after the extension, the point name is empty.
    EXPECT_EQ(calibrationPointName(".chr"), "");
    EXPECT_EQ(calibrationPointName("ab"), "");
}

}  // namespace
