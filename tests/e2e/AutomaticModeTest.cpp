// The automatic road through the real program: the station block in real shared memory,
// builder-made chromatograms in a folder of their own, the program started as the station
// starts it.

#include <gtest/gtest.h>

#include <cstdlib>

#include "base/TextUtil.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/ParallelChroms.h"
#include "tests/support/StationRun.h"

using testsupport::ParallelChrom;
using testsupport::StationRun;

namespace {

constexpr int kInstrument = 4;

double at(int hour, int minute) { return testsupport::dayCountOf(2025, 12, 17, hour, minute, 0); }

std::string binFolder() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    return bin ? bin : ".";
}

// The text field of a journal line.
std::string eventText(const std::string& line) {
    const std::vector<std::string> fields = base::split(line, '\t');
    return fields.size() > 4 ? fields[4] : std::string();
}
std::string eventCode(const std::string& line) {
    const std::vector<std::string> fields = base::split(line, '\t');
    return fields.size() > 3 ? fields[3] : std::string();
}

}  // namespace

TEST(AutomaticMode, AnUnreadableGivenChromatogram) {
    StationRun station(binFolder());
    testsupport::writeParallelChrom(station.chromFolder(), {"0001.chr", at(10, 0)});
    testsupport::writeParallelChrom(station.chromFolder(), {"0002.chr", at(10, 40)});
    const auto before = station.chromFiles();
    const std::string given = station.chromFolder() + "0003.chr3";

    ASSERT_EQ(station.run(kInstrument, true, false, given), 0);

    const platform::StationBlock& b = station.station();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.StateCode(kInstrument), 3);
    EXPECT_EQ(b.ResultText(kInstrument), "Ошибка чтения файла хроматограммы 0003.chr3");
    EXPECT_EQ(b.InputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.OutputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.NameChanged(kInstrument, 0), 0);
    EXPECT_EQ(b.InputFileName(kInstrument, 1), "");
    EXPECT_EQ(station.chromFiles(), before) << "no report is written into any chromatogram";
    const auto lines = station.journal(kInstrument);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(eventCode(lines[0]), "8");
    EXPECT_EQ(eventText(lines[0]), "Расчет после анализа. Ошибка чтения файла хроматограммы 0003.chr3");
}

TEST(AutomaticMode, TooFewParallels) {
    StationRun station(binFolder());
    const std::string folder = station.chromFolder();
    testsupport::writeParallelChrom(folder, {"0001.chr", at(9, 49)});  // 91 minutes before
    testsupport::writeParallelChrom(folder, ParallelChrom("0002.chr", at(10, 40)).evaluated(false));
    testsupport::writeParallelChrom(folder, {"0003.chr", at(11, 0)});
    const std::string given = testsupport::writeParallelChrom(folder, {"0004.chr", at(11, 20)});
    const auto before = station.chromFiles();

    ASSERT_EQ(station.run(kInstrument, false, false, given), 0);

    const platform::StationBlock& b = station.station();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.StateCode(kInstrument), 0);
    EXPECT_EQ(b.ResultText(kInstrument), " Для расчета нет требуемого количества файлов хроматограмм");
    EXPECT_EQ(b.InputFileName(kInstrument, 0), "");
    EXPECT_EQ(b.OutputFileName(kInstrument, 0), "");
    // The error report goes into 0004.chr and 0003.chr, the two chromatograms found; the
    // others stay as they were.
    const auto after = station.chromFiles();
    EXPECT_EQ(after.at("0001.chr"), before.at("0001.chr"));
    EXPECT_EQ(after.at("0002.chr"), before.at("0002.chr"));
    const auto lines = station.journal(kInstrument);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(eventCode(lines[0]), "2");
    EXPECT_EQ(eventText(lines[0]),
              "Расчет по МВИ № 1-08, файл: 0004.chr. Для расчета нет требуемого количества файлов хроматограмм");
}

TEST(AutomaticMode, TheStationsEarliestTimeAndCurrentFileReachTheRun) {
    StationRun station(binFolder());
    const std::string folder = station.chromFolder();
    testsupport::writeParallelChrom(folder, {"0001.chr", at(10, 0)});
    testsupport::writeParallelChrom(folder, {"0002.chr", at(10, 40)});
    const std::string given = testsupport::writeParallelChrom(folder, {"0003.chr", at(11, 20)});
    station.setEarliestTime(kInstrument, at(10, 30));  // leaves only 0002.chr
    station.setCurrentFile(kInstrument, given);

    ASSERT_EQ(station.run(kInstrument, true, false, given), 0);

    const platform::StationBlock& b = station.station();
    EXPECT_EQ(b.StateCode(kInstrument), 0);
    EXPECT_EQ(b.CurrentFileUsed(kInstrument), 1);
    const auto lines = station.journal(kInstrument);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(eventText(lines[0]), "Расчет после анализа. Расчет по МВИ № 1-08, файл: 0003.chr. Для расчета нет "
                                   "требуемого количества файлов хроматограмм");
}
