// A chromatogram that is ours to write in a folder that is not (a station's shared
// acquisition folder) takes its report and verdict in place: killed after any step and
// started again, it reads as before the run or with the whole result, and nothing is left
// beside it.

#include <gtest/gtest.h>

#include "measurement/core/files/ChromImage.h"
#include "platform/WriteRecovery.h"
#include "tests/measurement/files/ChromTestFiles.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/ForeignFolder.h"
#include "tests/support/InterruptedWrites.h"
#include "tests/support/TempDir.h"

using measurement::ChromImage;
using testsupport::ChromBuilder;
using testsupport::ChromSpec;
using testsupport::ForeignFolder;

namespace {

class ChromForeignFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ChromSpec spec = ChromSpec::example();
        spec.rtf.assign(300, 'o');
        ChromBuilder(spec).write(path);
        shared.giveToWriter(path);
        shared.seal();
        before = chromtest::readFile(path);
    }
    void TearDown() override { platform::setRecoveryFolder({}); }

    // The write-back as an automatic run makes it; 0 when it reported success.
    int writeBack() const {
        ForeignFolder::becomeWriter();
        platform::setRecoveryFolder(recovery);
        ChromImage image;
        if (!image.load(path)) return 2;
        image.header().setResultStored(true);
        image.header().setResultNegative(true);
        const std::string report = "{\\rtf1 verdict}";
        if (!image.replaceRtfBlock({reinterpret_cast<const std::uint8_t*>(report.data()), report.size()})) return 3;
        return image.saveResult() ? 0 : 4;
    }

    // Whether the file as it stands holds the whole result.
    bool holdsTheResult() const {
        ChromImage image;
        return image.load(path) && image.header().resultStored() && image.header().resultNegative() &&
               image.header().rtfSize() == 15;
    }

    testsupport::TempDir dir;
    ForeignFolder shared{dir.path()};
    const std::string path = shared.file("0001.chr");
    const std::string recovery = shared.programFolder() + "Recovery_Dravik";
    std::vector<std::uint8_t> before;
};

}  // namespace

TEST_F(ChromForeignFolder, AKillAfterEveryStepLeavesTheChromatogramAsItWasOrWithItsWholeResult) {
    int untouched = 0, written = 0;
    const int points = testsupport::forEachKillPoint(
        [&] { return writeBack(); },
        [&](int step, const testsupport::StepRun& run) {
            SCOPED_TRACE("killed after step " + std::to_string(step));
            if (!run.killed) {
                EXPECT_EQ(run.exitCode, 0);
            }
            // The next start puts back what a killed write left unfinished.
            platform::restoreUnfinishedWrites(recovery);
            const bool isOld = chromtest::readFile(path) == before, isNew = holdsTheResult();
            EXPECT_TRUE(isOld || isNew) << "a torn chromatogram";
            untouched += isOld;
            written += isNew;
            EXPECT_EQ(testsupport::folderNames(shared.folder()), std::vector<std::string>{"0001.chr"});
            EXPECT_TRUE(testsupport::folderNames(recovery).empty());
            if (isNew && run.killed) {
                platform::writeWholeFile(path, before.data(), before.size());
                shared.giveToWriter(path);
            }
            return !::testing::Test::HasFailure();
        });
    EXPECT_GT(points, 4);
    EXPECT_GT(untouched, 0);
    EXPECT_GT(written, 0);
    EXPECT_TRUE(holdsTheResult());
}
