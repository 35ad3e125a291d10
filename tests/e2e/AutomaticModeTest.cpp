// The automatic road through the real program: the station block in real shared memory,
// builder-made chromatograms in a folder of their own, the program started as the station
// starts it.

#include <gtest/gtest.h>

#include "tests/e2e/E2eHelpers.h"
#include "tests/support/ChromReadBack.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/StationRun.h"
#include "tests/support/TempDir.h"

using testsupport::ParallelChrom;
using testsupport::StationRun;

namespace {

constexpr int kInstrument = 4;

// Turns an hour and minute on one fixed day into the day count the builder stores as a
// chromatogram's analysis time, so files differ only by clock time, e.g. at(10, 40) is 40 minutes
// after at(10, 0).
double at(int hour, int minute) { return testsupport::dayCountOf(2025, 12, 17, hour, minute, 0); }

}  // namespace

using e2e::binFolder;

// The given file does not exist, so the run ends with code 3 before it looks for partners, and
// 0001.chr and 0002.chr stay unread.
TEST(AutomaticMode, AnUnreadableGivenChromatogram) {
    StationRun station(binFolder());
    testsupport::writeParallelChrom(station.chromFolder(), {"0001.chr", at(10, 0)});
    testsupport::writeParallelChrom(station.chromFolder(), {"0002.chr", at(10, 40)});
    const auto before = station.chromFiles();
    const std::string given = station.chromFolder() + "0003.chr3";

    // This run is passed true, like the third test, and its journal event starts with "Расчет
    // после анализа."; TooFewParallels passes false and its event lacks that prefix.
    ASSERT_EQ(station.run(kInstrument, true, false, given), 0);

    const platform::StationBlock& b = station.station();
    e2e::expectOutcome(station, kInstrument, 3, "Ошибка чтения файла хроматограммы 0003.chr3");
    // On a read error the station block still names the given file as both input and output in
    // slot 0, with no name change, and slot 1 stays empty.
    EXPECT_EQ(b.inputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.outputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.NameChanged(kInstrument, 0), 0);
    EXPECT_EQ(b.inputFileName(kInstrument, 1), "");
    EXPECT_EQ(station.chromFiles(), before) << "no report is written into any chromatogram";
    e2e::expectOneEvent(station, kInstrument, "8", "Расчет после анализа. Ошибка чтения файла хроматограммы 0003.chr3");
}

TEST(AutomaticMode, TooFewParallels) {
    StationRun station(binFolder());
    const std::string folder = station.chromFolder();
    testsupport::writeParallelChrom(folder, {"0001.chr", at(9, 49)});  // 91 minutes before
    // A chromatogram marked as not evaluated is skipped as a partner even though its time lies
    // between the others.
    testsupport::writeParallelChrom(folder, ParallelChrom("0002.chr", at(10, 40)).evaluated(false));
    testsupport::writeParallelChrom(folder, {"0003.chr", at(11, 0)});
    const std::string given = testsupport::writeParallelChrom(folder, {"0004.chr", at(11, 20)});
    const auto before = station.chromFiles();

    // Exit code 0 means the run itself ended normally; the too-few outcome is reported through the
    // block's code 0 and text.
    ASSERT_EQ(station.run(kInstrument, false, false, given), 0);
    const std::string kTooFew = " Для расчета нет требуемого количества файлов хроматограмм";

    const platform::StationBlock& b = station.station();
    e2e::expectOutcome(station, kInstrument, 0, kTooFew);
    // Too few parallels leaves all three file slots of the block empty, unlike the read error,
    // which fills slot 0.
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(b.inputFileName(kInstrument, k), "");
        EXPECT_EQ(b.outputFileName(kInstrument, k), "");
        EXPECT_EQ(b.NameChanged(kInstrument, k), 0);
    }
    // The error report goes into 0004.chr and 0003.chr, the two chromatograms found; the
    // others stay as they were.
    const auto after = station.chromFiles();
    // 0001.chr is outside the time window and 0002.chr is skipped as not evaluated, so neither
    // receives the report.
    EXPECT_EQ(after.at("0001.chr"), before.at("0001.chr"));
    EXPECT_EQ(after.at("0002.chr"), before.at("0002.chr"));
    testsupport::TempDir work;
    for (const char* name : {"0004.chr", "0003.chr"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(after.at(name), before.at(name));
        // The file is read back through a scratch folder, so reading it cannot change the
        // chromatogram under test.
        const testsupport::ChromReadBack r = testsupport::readChromBack(folder + name, work.path());
        EXPECT_FALSE(r.resultStored) << "an error report carries no verdict";
        EXPECT_FALSE(r.resultNegative);
        ASSERT_GE(r.lines.size(), 10u);
        EXPECT_TRUE(base::startsWith(r.lines[0], "VentrixDravik 1.2.0.3\t"));
        EXPECT_EQ(r.lines[2], "Расчет обьемной доли примесей в гелии по МВИ № 1-08");
        EXPECT_EQ(r.lines[4], "Путь: " + folder);
        EXPECT_EQ(r.lines[6], "№\tХроматограмма\tДата\tВремя");
        // The report's table lists the given file first, then its partner, newest to oldest, with
        // the time in the last column.
        EXPECT_TRUE(base::startsWith(r.lines[7], "1\t0004.chr\t")) << r.lines[7];
        EXPECT_TRUE(base::endsWith(r.lines[7], "\t11:20:00")) << r.lines[7];
        EXPECT_TRUE(base::startsWith(r.lines[8], "2\t0003.chr\t")) << r.lines[8];
        EXPECT_TRUE(base::endsWith(r.lines[8], "\t11:00:00")) << r.lines[8];
        EXPECT_EQ(r.lines.back(), kTooFew);
    }
    e2e::expectOneEvent(station, kInstrument, "2", "Расчет по МВИ № 1-08, файл: 0004.chr." + kTooFew);
}

TEST(AutomaticMode, TheStationsEarliestTimeAndCurrentFileReachTheRun) {
    StationRun station(binFolder());
    const std::string folder = station.chromFolder();
    testsupport::writeParallelChrom(folder, {"0001.chr", at(10, 0)});
    testsupport::writeParallelChrom(folder, {"0002.chr", at(10, 40)});
    const std::string given = testsupport::writeParallelChrom(folder, {"0003.chr", at(11, 20)});
    // With 0001.chr cut off, 0003.chr and 0002.chr are the only candidates, and two are still too
    // few, as in TooFewParallels.
    station.setEarliestTime(kInstrument, at(10, 30));  // leaves only 0002.chr
    station.setCurrentFile(kInstrument, given);

    ASSERT_EQ(station.run(kInstrument, true, false, given), 0);

    e2e::expectOutcome(station, kInstrument, 0, " Для расчета нет требуемого количества файлов хроматограмм");
    // The station's current file was set to the given one, and the block records that the run used
    // it.
    EXPECT_EQ(station.station().CurrentFileUsed(kInstrument), 1);
    e2e::expectOneEvent(station, kInstrument, "2",
                        "Расчет после анализа. Расчет по МВИ № 1-08, файл: 0003.chr. Для расчета нет "
                        "требуемого количества файлов хроматограмм");
}
