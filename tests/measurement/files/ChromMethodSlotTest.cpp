// A loaded chromatogram's method block is the method engine's current image, and goes
// with the chromatogram when it is released.

#include <gtest/gtest.h>

#include "measurement/core/files/ChromImage.h"
#include "measurement/core/files/MethodEngine.h"
#include "tests/support/ChromBuilder.h"
#include "tests/support/TempDir.h"

using testsupport::ChromBuilder;
using testsupport::ChromSpec;

// LoadChromFile loads the file into the image and gives its method block to the engine.
// engine.header() is then non-null and reports the block's components. ReleaseChromFile empties
// both.
TEST(ChromMethodSlot, TheLoadedMethodBlockIsTheEnginesImage) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ChromBuilder(ChromSpec::example()).write(path);

    measurement::ChromImage image;
    measurement::MethodEngine engine;
    ASSERT_TRUE(measurement::LoadChromFile(image, engine, path));
    ASSERT_TRUE(engine.header());
    EXPECT_EQ(engine.header()->CompCount(), 4);
    // Only after the call returns 1 does the test read locatedComponent, which must then be
    // non-null.
    ASSERT_EQ(engine.MethodImageOp(2, 2, 0), 1);
    EXPECT_EQ(engine.locatedComponent()->Name(), "Метан");
    measurement::ReleaseChromFile(image, engine);
    EXPECT_FALSE(engine.header()) << "the slot is freed with the chromatogram";
}

TEST(ChromMethodSlot, AMethodBlockThatCannotBeWalkedMakesTheChromatogramUnreadable) {
    testsupport::TempDir dir;
    const std::string path = dir.file("a.chr");
    ChromSpec spec = ChromSpec::example();
    // The load fails as a whole. Neither the image nor the engine keeps anything, which is shown
    // by the checks below.
    spec.methodBlock.assign(300, 0x7F);  // counts far beyond the block
    ChromBuilder(spec).write(path);

    measurement::ChromImage image;
    measurement::MethodEngine engine;
    EXPECT_FALSE(measurement::LoadChromFile(image, engine, path));
    EXPECT_FALSE(image.isLoaded());
    EXPECT_FALSE(engine.header());
    // Nothing stays loaded: the next chromatogram loads.
    ChromBuilder(ChromSpec::example()).write(dir.file("b.chr"));
    // The same image and engine load the next file, so the failed load left no state that blocks
    // them.
    EXPECT_TRUE(measurement::LoadChromFile(image, engine, dir.file("b.chr")));
    measurement::ReleaseChromFile(image, engine);
}
