// The measurement road of an automatic run through the real program: a builder-made set of
// three parallels in the station's folder, the program started as the station starts it, the
// outcome read back from the station block and from the chromatograms themselves.

#include <gtest/gtest.h>

#include <cstdlib>

#include "measurement/core/ChromImage.h"
#include "tests/support/CalcSetBuilder.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/StationRun.h"

namespace {

constexpr int kInstrument = 2;

std::string binFolder() {
    const char* bin = std::getenv("VENTRIX_BIN_DIR");
    return bin ? bin : ".";
}

}  // namespace

TEST(AutomaticMeasurement, ThreePositiveParallelsGiveCodeTwoAndCarryTheirReports) {
    testsupport::StationRun station(binFolder());
    testsupport::CalcSetSpec spec = testsupport::CalcSetSpec::measurement(3);
    spec.components[0].conc = 20;  // neon inside its range: every component within the norms
    // Analysed 20 minutes apart, so the two earlier ones are the parallels of the last.
    spec.adjust = [](int i, testsupport::MethodSpec&, testsupport::ChromSpec& file) {
        file.analysisDate = testsupport::dayCountOf(2025, 12, 17, 10, 20 * i);
    };
    const testsupport::CalcSet set = testsupport::CalcSetBuilder(spec).write(station.chromFolder());
    const std::string given = set.sources.paths[2];

    ASSERT_EQ(station.run(kInstrument, false, false, given), 0);

    const platform::StationBlock& b = station.station();
    EXPECT_EQ(b.DoneFlag(kInstrument), 1);
    EXPECT_EQ(b.StateCode(kInstrument), 2) << b.ResultText(kInstrument);
    EXPECT_EQ(b.ResultText(kInstrument), "");
    EXPECT_EQ(b.InputFileName(kInstrument, 0), given);
    EXPECT_EQ(b.InputFileName(kInstrument, 1), set.sources.paths[1]);
    EXPECT_EQ(b.InputFileName(kInstrument, 2), set.sources.paths[0]);
    for (const std::string& path : set.sources.paths) {
        SCOPED_TRACE(path);
        measurement::ChromImage image;
        ASSERT_TRUE(image.load(path));
        EXPECT_TRUE(image.header().resultStored());
        EXPECT_FALSE(image.header().resultNegative());
        EXPECT_GT(image.header().rtfSize(), 0);
    }
    const std::vector<std::string> lines = station.journal(kInstrument);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("Выполнен расчет по МВИ №1-08, файлы: chrom03.chr, chrom02.chr. Результат контроля "
                            "результатов измерений - положительный."),
              std::string::npos)
        << lines[0];
}
