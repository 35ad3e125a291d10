// The measurement road of an automatic run through the real program: builder-made sets of
// parallels in the station's folder, the program started as the station starts it, the
// outcome read back from the station block, from the chromatograms themselves (through
// the builder's own layout and unrtf) and from the journal.

#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>

#include "platform/FileHandle.h"
#include "tests/e2e/E2eHelpers.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/ChromReadBack.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/StationRun.h"
#include "tests/support/TempDir.h"

using testsupport::CalcSetBuilder;
using testsupport::CalcSetSpec;
using testsupport::ChromReadBack;
using testsupport::StationRun;

namespace {

constexpr int kInstrument = 2;
constexpr std::size_t kNe = 0, kH2 = 1;

double at(int hour, int minute) { return testsupport::dayCountOf(2025, 12, 17, hour, minute, 0); }

// Chromatogram i of the set analysed at 10:00 + 20·i: the earlier ones are the parallels of the last.
CalcSetSpec heliumAt20MinuteSteps() {
    CalcSetSpec spec = CalcSetSpec::helium(3);
    spec.adjust = [](int i, testsupport::MethodSpec&, testsupport::ChromSpec& file) {
        file.analysisDate = at(10, 20 * i);
    };
    return spec;
}

bool hasLine(const ChromReadBack& r, const std::string& text) {
    return std::find(r.lines.begin(), r.lines.end(), text) != r.lines.end();
}
bool hasLineStarting(const ChromReadBack& r, const std::string& start) {
    return std::any_of(r.lines.begin(), r.lines.end(),
                       [&](const std::string& l) { return base::startsWith(l, start); });
}

// The block without the date and time it was written: each chromatogram gets its own
// moment, and on a busy machine the seconds differ.
std::string withoutWriteTime(const std::string& rtf) {
    const std::size_t start = rtf.find("VentrixDravik ");
    if (start == std::string::npos) return rtf;
    const std::size_t end = rtf.find("\\par", start);
    if (end == std::string::npos) return rtf;
    return rtf.substr(0, start) + rtf.substr(end);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines)
        all += l + "\n";
    return all;
}

// The block's names of chromatogram slot k as the outcome code asks.
void expectNames(const platform::StationBlock& b, int k, const std::string& input, const std::string& output) {
    SCOPED_TRACE("slot " + std::to_string(k));
    EXPECT_EQ(b.inputFileName(kInstrument, k), input);
    EXPECT_EQ(b.outputFileName(kInstrument, k), output);
    EXPECT_EQ(b.NameChanged(kInstrument, k), input != output ? 1 : 0);
}

// Every file of the folder except `written` is as it was.
void expectOthersUntouched(const std::map<std::string, std::vector<std::uint8_t>>& before,
                           const std::map<std::string, std::vector<std::uint8_t>>& after,
                           const std::vector<std::string>& written) {
    ASSERT_EQ(after.size(), before.size()) << "no file is created or removed";
    for (const auto& [name, bytes] : before) {
        if (std::find(written.begin(), written.end(), name) != written.end()) {
            EXPECT_NE(after.at(name), bytes) << name << " carries the report";
        } else {
            EXPECT_EQ(after.at(name), bytes) << name << " is not part of the run";
        }
    }
}

// The measurement report of the run in one of its chromatograms: the verdict in the header
// and in the block, the partner recorded, the run's chromatograms listed in order by their
// ".chr" names. Returns what was read for further checks.
ChromReadBack expectReport(const std::string& path, const std::string& workDir, bool negative,
                           const std::string& partner, const std::string& verdictLine,
                           const std::array<std::string, 3>& listed) {
    SCOPED_TRACE(path);
    const ChromReadBack r = testsupport::readChromBack(path, workDir);
    EXPECT_TRUE(r.resultStored);
    EXPECT_EQ(r.resultNegative, negative);
    EXPECT_EQ(r.pairedFileName, partner);
    EXPECT_TRUE(hasLine(r, "Контроль измерений по МВИ № 1 - 08")) << joined(r.lines);
    EXPECT_TRUE(hasLine(r, verdictLine)) << joined(r.lines);
    for (std::size_t k = 0; k < listed.size(); ++k)
        EXPECT_TRUE(hasLineStarting(r, std::to_string(k + 1) + "\t" + listed[k] + "\t")) << joined(r.lines);
    return r;
}

}  // namespace

TEST(AutomaticMeasurement, OutcomesOfThreeParallels) {
    struct Case {
        const char* what;
        std::function<void(CalcSetSpec&)> change;
        int code;
        const char* verdictLine;  // a line of the report block
        const char* journalTail;
    } cases[] = {
        {"every impurity within its range and norm", [](CalcSetSpec&) {}, 2,
         "Результат измерения удовлетворяет требованиям нормативов", "положительный."},
        {"hydrogen diverging beyond its norm",
         [](CalcSetSpec& s) {
             s.components[kH2].concs = {0.30, 0.42, 0.50};
         },
         1, "Результат измерения не удовлетворяет требованиям нормативов", "отрицательный."},
        {"neon below its range",
         [](CalcSetSpec& s) {
             s.components[kNe].concs = {2.0, 2.1, 2.0};
         },
         1, "Не соответствуют диапазону обьемной доли компоненты: Неон", "отрицательный."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StationRun station(e2e::binFolder());
        const std::string folder = station.chromFolder();
        CalcSetSpec spec = heliumAt20MinuteSteps();
        c.change(spec);
        const testsupport::CalcSet set = CalcSetBuilder(spec).write(folder);
        // Beside the set: one analysed too long before, one after the given chromatogram.
        testsupport::writeParallelChrom(folder, {"0001.chr", at(8, 30)});
        testsupport::writeParallelChrom(folder, {"0009.chr", at(11, 0)});
        const std::string given = set.sources.paths[2];
        station.setCurrentFile(kInstrument, given);
        const auto before = station.chromFiles();

        ASSERT_EQ(station.run(kInstrument, true, false, given), 0);

        const platform::StationBlock& b = station.station();
        e2e::expectOutcome(station, kInstrument, c.code, "");
        EXPECT_EQ(b.CurrentFileUsed(kInstrument), 1);
        const std::string suffix = c.code == 2 ? "" : "3";
        expectNames(b, 0, given, given + suffix);
        expectNames(b, 1, set.sources.paths[1], set.sources.paths[1] + suffix);
        expectNames(b, 2, set.sources.paths[0], set.sources.paths[0] + suffix);

        expectOthersUntouched(before, station.chromFiles(), {"chrom01.chr", "chrom02.chr", "chrom03.chr"});
        testsupport::TempDir work;
        std::string firstBlock;
        for (std::size_t i = 0; i < 3; ++i) {
            // "/R": the given chromatogram and its first parallel record each other.
            const std::string partner = i == 2 ? set.sources.paths[1] : i == 1 ? given : "";
            const ChromReadBack r = expectReport(set.sources.paths[i], work.path(), c.code == 1, partner, c.verdictLine,
                                                 {"chrom03.chr", "chrom02.chr", "chrom01.chr"});
            EXPECT_TRUE(hasLineStarting(r, "VentrixDravik ")) << joined(r.lines);
            const std::string block = withoutWriteTime(r.rtf);
            ASSERT_NE(block, r.rtf) << "the block carries the moment it was written";
            if (firstBlock.empty()) firstBlock = block;
            EXPECT_EQ(block, firstBlock) << "one report goes into every chromatogram of the run";
            EXPECT_TRUE(hasLine(r, "Путь: " + folder)) << joined(r.lines);
            EXPECT_TRUE(hasLine(r, "Проба: Гелий газообразный марки А, баллон № 4417")) << joined(r.lines);
            EXPECT_TRUE(hasLineStarting(r, "Оператор: Иванова А.С.")) << joined(r.lines);
        }

        e2e::expectOneEvent(station, kInstrument, "2",
                            std::string("Расчет после анализа. Выполнен расчет по МВИ №1-08, файлы: chrom03.chr, "
                                        "chrom02.chr. Результат контроля результатов измерений - ") +
                                c.journalTail);
    }
}

namespace {

// Chromatogram i of a set's spec written under `name`, evaluated before with a negative
// result (the station then keeps it under its ".chr3" name), with the partners recorded.
std::string writeEvaluatedNegative(const CalcSetBuilder& set, int i, const std::string& path, double date,
                                   const std::string& paired1 = "", const std::string& paired2 = "") {
    testsupport::ChromSpec file = set.chromSpec(i);
    file.analysisDate = date;
    file.resultStored = file.resultNegative = true;
    file.pairedFileName = paired1;
    file.pairedFileName2 = paired2;
    testsupport::ChromBuilder(file).write(path);
    return path;
}

}  // namespace

TEST(AutomaticMeasurement, TheRecordedPartnersAreTakenWithoutSearchingTheFolder) {
    StationRun station(e2e::binFolder());
    const std::string folder = station.chromFolder();
    // An earlier negative evaluation recorded the partners under their ".chr" names in the
    // folder the set was measured in; the set has been moved since and renamed ".chr3".
    CalcSetSpec spec = CalcSetSpec::helium(3);
    spec.components[kH2].concs = {0.30, 0.44, 0.43};
    const CalcSetBuilder set(spec);
    const std::string measuredIn = "/srv/station/Chroms/Chrom3/";
    const std::string first = writeEvaluatedNegative(set, 0, folder + "chrom01.chr3", at(10, 0));
    const std::string second =
        writeEvaluatedNegative(set, 1, folder + "chrom02.chr3", at(10, 20), measuredIn + "chrom03.chr");
    const std::string given = writeEvaluatedNegative(set, 2, folder + "chrom03.chr3", at(10, 40),
                                                     measuredIn + "chrom02.chr", measuredIn + "chrom01.chr");
    // A search of the folder would take this one as the first parallel.
    testsupport::writeParallelChrom(folder, {"0005.chr", at(10, 30)});
    const auto before = station.chromFiles();

    ASSERT_EQ(station.run(kInstrument, false, false, given), 0);

    const platform::StationBlock& b = station.station();
    e2e::expectOutcome(station, kInstrument, 1, "");
    // Negative again: each stays under its ".chr3" name.
    expectNames(b, 0, given, given);
    expectNames(b, 1, second, second);
    expectNames(b, 2, first, first);

    expectOthersUntouched(before, station.chromFiles(), {"chrom01.chr3", "chrom02.chr3", "chrom03.chr3"});
    testsupport::TempDir work;
    const std::string recorded[3] = {"", measuredIn + "chrom03.chr", measuredIn + "chrom02.chr"};
    const std::string paths[3] = {first, second, given};
    for (int i = 0; i < 3; ++i) {
        // Neither "/R" nor an unpaired run: the recorded partners stay as they were.
        expectReport(paths[i], work.path(), true, recorded[i],
                     "Результат измерения не удовлетворяет требованиям нормативов",
                     {"chrom03.chr", "chrom02.chr", "chrom01.chr"});
    }

    e2e::expectOneEvent(station, kInstrument, "2",
                        "Выполнен расчет по МВИ №1-08, файлы: chrom03.chr, chrom02.chr. "
                        "Результат контроля результатов измерений - отрицательный.");
}

TEST(AutomaticMeasurement, AnAdditionalAnalysisCompletesAnEarlierNegativeSet) {
    StationRun station(e2e::binFolder());
    const std::string folder = station.chromFolder();
    // The first analysis of the set carried a hydrogen outlier; the station renamed the
    // negative set ".chr3" and made one more analysis.
    CalcSetSpec spec = CalcSetSpec::helium(3);
    spec.components[kH2].concs = {0.30, 0.44, 0.43};
    const CalcSetBuilder earlier(spec);
    writeEvaluatedNegative(earlier, 0, folder + "chrom01.chr3", at(10, 0));
    const std::string second = writeEvaluatedNegative(earlier, 1, folder + "chrom02.chr3", at(10, 20));
    const std::string third = writeEvaluatedNegative(earlier, 2, folder + "chrom03.chr3", at(10, 40));
    testsupport::ChromSpec added = CalcSetBuilder(CalcSetSpec::helium(3)).chromSpec(0);
    added.analysisDate = at(11, 0);
    const std::string given = folder + "chrom04.chr";
    testsupport::ChromBuilder(added).write(given);
    station.setCurrentFile(kInstrument, given);
    const auto before = station.chromFiles();

    ASSERT_EQ(station.run(kInstrument, true, true, given), 0);

    const platform::StationBlock& b = station.station();
    e2e::expectOutcome(station, kInstrument, 2, "");
    EXPECT_EQ(b.CurrentFileUsed(kInstrument), 1);
    // Positive: the two earlier ones go back to their ".chr" names.
    expectNames(b, 0, given, given);
    expectNames(b, 1, third, folder + "chrom03.chr");
    expectNames(b, 2, second, folder + "chrom02.chr");

    expectOthersUntouched(before, station.chromFiles(), {"chrom02.chr3", "chrom03.chr3", "chrom04.chr"});
    testsupport::TempDir work;
    const std::string paths[3] = {given, third, second};
    const std::string partners[3] = {third, given, ""};
    for (int i = 0; i < 3; ++i) {
        // The earlier negative mark went with the earlier report.
        expectReport(paths[i], work.path(), false, partners[i],
                     "Результат измерения удовлетворяет требованиям нормативов",
                     {"chrom04.chr", "chrom03.chr", "chrom02.chr"});
    }

    e2e::expectOneEvent(station, kInstrument, "2",
                        "Расчет после анализа. Добавочный анализ. Выполнен расчет по МВИ №1-08, файлы: chrom04.chr, "
                        "chrom03.chr. Результат контроля результатов измерений - положительный.");
}

TEST(AutomaticMeasurement, AFailedMeasurementRunLeavesTheErrorReportInItsChromatograms) {
    StationRun station(e2e::binFolder());
    const std::string folder = station.chromFolder();
    CalcSetSpec spec = heliumAt20MinuteSteps();
    spec.faults.push_back({1, testsupport::CalcFault::NotVolumePpm});
    const testsupport::CalcSet set = CalcSetBuilder(spec).write(folder);
    testsupport::writeParallelChrom(folder, {"0001.chr", at(8, 30)});
    const std::string given = set.sources.paths[2];
    const auto before = station.chromFiles();

    ASSERT_EQ(station.run(kInstrument, true, false, given), 0);

    const std::string message = "Размерность концентраций компонентов в хроматограмме chrom02.chr не обьем. ppm";
    const platform::StationBlock& b = station.station();
    e2e::expectOutcome(station, kInstrument, 4, message);
    expectNames(b, 0, given, given + "3");
    expectNames(b, 1, set.sources.paths[1], set.sources.paths[1] + "3");
    expectNames(b, 2, set.sources.paths[0], set.sources.paths[0] + "3");

    expectOthersUntouched(before, station.chromFiles(), {"chrom01.chr", "chrom02.chr", "chrom03.chr"});
    testsupport::TempDir work;
    for (const std::string& path : set.sources.paths) {
        SCOPED_TRACE(path);
        const ChromReadBack r = testsupport::readChromBack(path, work.path());
        EXPECT_FALSE(r.resultStored) << "an error report carries no verdict";
        EXPECT_EQ(r.pairedFileName, "");
        EXPECT_TRUE(hasLine(r, "Расчет обьемной доли примесей в гелии по МВИ № 1-08")) << joined(r.lines);
        EXPECT_TRUE(hasLineStarting(r, "1\tchrom03.chr\t")) << joined(r.lines);
        EXPECT_TRUE(hasLineStarting(r, "3\tchrom01.chr\t")) << joined(r.lines);
        ASSERT_FALSE(r.lines.empty());
        EXPECT_EQ(r.lines.back(), message);
    }

    e2e::expectOneEvent(
        station, kInstrument, "2",
        "Расчет после анализа. Выполнен расчет по МВИ №1-08, файлы: chrom03.chr, chrom02.chr. " + message);
}

namespace {

// What the kernel saw happen to the files of a folder while it was watched: opens and
// renames onto each name (inotify), counted after the fact, so no timing is involved. The
// kernel merges an event with an identical one just before it; the closes are watched too, so
// an open after a close is never merged into the one before it.
class FolderWatch {
public:
    explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        if (fd_ >= 0) ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE | IN_MOVED_TO);
    }
    ~FolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;
    bool watching() const { return fd_ >= 0; }

    // Takes the events queued so far.
    void collect() {
        alignas(inotify_event) char buf[64 * 1024];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                // A new file without a name yet (O_TMPFILE) is reported as "#<inode>".
                std::string name = e->len ? std::string(e->name) : std::string();
                if (name.starts_with('#')) name.clear();
                if (!name.empty() && (e->mask & IN_OPEN)) ++opens[name];
                if (!name.empty() && (e->mask & IN_MOVED_TO)) ++replacements[name];
                overflowed = overflowed || (e->mask & IN_Q_OVERFLOW);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
    }

    std::map<std::string, int> opens, replacements;
    bool overflowed = false;

private:
    int fd_;
};

}  // namespace

// Each chromatogram of the calculation is opened once, and each is replaced once by the
// write-back that carries its report, verdict and mark together. Partners found by the folder
// search are loaded from the files its header read opened; a candidate it passes over is
// opened by that read alone.
TEST(AutomaticMeasurement, EachChromatogramIsOpenedOnceAndReplacedOnce) {
    struct Case {
        const char* what;
        bool recordedPartners;
        std::map<std::string, int> opens;
    } cases[] = {
        {.what = "partners recorded in the given chromatogram",
         .recordedPartners = true,
         .opens = {{"chrom01.chr", 1}, {"chrom02.chr", 1}, {"chrom03.chr", 1}}},
        {.what = "partners found by the folder search",
         .recordedPartners = false,
         .opens = {{"chrom01.chr", 1}, {"chrom02.chr", 1}, {"chrom03.chr", 1}, {"0001.chr", 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StationRun station(e2e::binFolder());
        const std::string folder = station.chromFolder();
        CalcSetSpec spec = heliumAt20MinuteSteps();
        if (c.recordedPartners) {
            spec.adjust = [&](int i, testsupport::MethodSpec&, testsupport::ChromSpec& file) {
                file.analysisDate = at(10, 20 * i);
                if (i != 2) return;
                file.resultStored = true;
                file.pairedFileName = folder + "chrom02.chr";
                file.pairedFileName2 = folder + "chrom01.chr";
            };
        }
        const testsupport::CalcSet set = CalcSetBuilder(spec).write(folder);
        if (!c.recordedPartners) testsupport::writeParallelChrom(folder, {"0001.chr", at(8, 30)});
        const std::string given = set.sources.paths[2];

        FolderWatch watch(folder);
        ASSERT_TRUE(watch.watching());
        ASSERT_EQ(station.run(kInstrument, false, false, given), 0);
        watch.collect();
        ASSERT_FALSE(watch.overflowed);

        e2e::expectOutcome(station, kInstrument, 2, "");
        EXPECT_EQ(watch.opens, c.opens);
        const std::map<std::string, int> replaced = {{"chrom01.chr", 1}, {"chrom02.chr", 1}, {"chrom03.chr", 1}};
        EXPECT_EQ(watch.replacements, replaced);
        // The mark is read back with the block it belongs to.
        testsupport::TempDir work;
        for (const std::string& path : set.sources.paths) {
            const ChromReadBack r = testsupport::readChromBack(path, work.path());
            EXPECT_TRUE(r.resultStored) << path;
            EXPECT_FALSE(r.resultNegative) << path;
            EXPECT_TRUE(hasLine(r, "Результат измерения удовлетворяет требованиям нормативов")) << path;
        }
    }
}

// The station's run loads no window library: no Qt Gui, Widgets or PrintSupport and no X11,
// however the run goes. The dynamic loader lists every library it loads (LD_DEBUG), those
// opened at run time included.
TEST(AutomaticMeasurement, TheRunLoadsNoWindowLibrary) {
    StationRun station(e2e::binFolder());
    const testsupport::CalcSet set = CalcSetBuilder(heliumAt20MinuteSteps()).write(station.chromFolder());
    testsupport::TempDir trace;
    {
        testsupport::ScopedEnv debug("LD_DEBUG", "files");
        testsupport::ScopedEnv output("LD_DEBUG_OUTPUT", trace.file("loader").c_str());
        ASSERT_EQ(station.run(kInstrument, true, false, set.sources.paths[2]), 0);
    }
    e2e::expectOutcome(station, kInstrument, 2, "");

    std::string loaded;
    for (const std::filesystem::directory_entry& e : std::filesystem::directory_iterator(trace.path())) {
        std::vector<std::uint8_t> bytes;
        ASSERT_TRUE(platform::readWholeFile(e.path().string(), bytes, 1 << 24));
        loaded.append(bytes.begin(), bytes.end());
    }
    ASSERT_NE(loaded.find("file=libc.so.6"), std::string::npos) << "the loader listed nothing:\n" << loaded;
    for (const char* library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libX11", "libxcb"})
        EXPECT_EQ(loaded.find(std::string("file=") + library), std::string::npos) << library << " loaded:\n" << loaded;
}
