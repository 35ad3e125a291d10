/*
 * Checks how OpenStationBlock fills a ProgramContext from a shared station block that
 * StationBlockFixture creates, and how FreeWorkObjects later closes that block. Each test writes a
 * 32-bit instrument value at offset 0 and a count at offset 4. It then points StationBlockName at
 * the fixture's name, calls OpenStationBlock, and inspects Station, InstrumentIndex and
 * InstrumentCount. The last test calls CreateWorkObjects before opening and FreeWorkObjects after,
 * then checks what the station still sees.
 */
#include "measurement/core/program/StationSetup.h"

#include <gtest/gtest.h>

#include "measurement/core/program/WorkObjects.h"
#include "tests/support/StationBlockFixture.h"

using measurement::ProgramContext;
using testsupport::StationBlockFixture;

// A freshly constructed context must already carry this exact block name, since nothing is set
// before the comparison.
TEST(StationSetup, TheRealBlockNameIsTheDefault) {
    ProgramContext ctx;
    EXPECT_EQ(ctx.StationBlockName, "3f6c2a90-5d1e-4b87-a2c4-9e07b1d58f36");
}

// Traced through the loop below: a block of 35223 bytes is refused like a missing one, which
// leaves the command-line index and a count of 1, while 35224 bytes or more opens it. The
// instrument value is taken only within 0..7: 7 is taken, but 8, -1 and INT32_MAX keep the
// command-line index. The count is clamped to 1..8 whether or not the instrument was taken: 0 and
// -7 give 1, and 9 and INT32_MAX give 8.
TEST(StationSetup, ManualModeTakesBoundedValuesFromTheBlock) {
    struct Case {
        const char* what;
        std::size_t size;  // 0: no block
        std::int32_t instrument, count;
        int commandLineIndex;
        int index, expectedCount;
        bool open;
    } cases[] = {
        {.what = "no block",
         .size = 0,
         .instrument = 0,
         .count = 0,
         .commandLineIndex = 2,
         .index = 2,
         .expectedCount = 1,
         .open = false},
        {.what = "too short",
         .size = 35223,
         .instrument = 5,
         .count = 3,
         .commandLineIndex = 2,
         .index = 2,
         .expectedCount = 1,
         .open = false},
        {.what = "valid",
         .size = 35224,
         .instrument = 5,
         .count = 6,
         .commandLineIndex = 2,
         .index = 5,
         .expectedCount = 6,
         .open = true},
        {.what = "first and last",
         .size = 35224,
         .instrument = 7,
         .count = 8,
         .commandLineIndex = 0,
         .index = 7,
         .expectedCount = 8,
         .open = true},
        {.what = "instrument 0 count 1",
         .size = 40000,
         .instrument = 0,
         .count = 1,
         .commandLineIndex = 4,
         .index = 0,
         .expectedCount = 1,
         .open = true},
        {.what = "instrument 8",
         .size = 35224,
         .instrument = 8,
         .count = 3,
         .commandLineIndex = 2,
         .index = 2,
         .expectedCount = 3,
         .open = true},
        {.what = "negative instrument",
         .size = 35224,
         .instrument = -1,
         .count = 3,
         .commandLineIndex = 1,
         .index = 1,
         .expectedCount = 3,
         .open = true},
        {.what = "huge instrument",
         .size = 35224,
         .instrument = INT32_MAX,
         .count = 3,
         .commandLineIndex = 1,
         .index = 1,
         .expectedCount = 3,
         .open = true},
        {.what = "count 0",
         .size = 35224,
         .instrument = 1,
         .count = 0,
         .commandLineIndex = 0,
         .index = 1,
         .expectedCount = 1,
         .open = true},
        {.what = "negative count",
         .size = 35224,
         .instrument = 1,
         .count = -7,
         .commandLineIndex = 0,
         .index = 1,
         .expectedCount = 1,
         .open = true},
        {.what = "count 9",
         .size = 35224,
         .instrument = 1,
         .count = 9,
         .commandLineIndex = 0,
         .index = 1,
         .expectedCount = 8,
         .open = true},
        {.what = "huge count",
         .size = 35224,
         .instrument = 1,
         .count = INT32_MAX,
         .commandLineIndex = 0,
         .index = 1,
         .expectedCount = 8,
         .open = true},
    };
    // SCOPED_TRACE names the failing case. Each pass makes its own block and context, so no state
    // carries over between cases.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A size of 0 creates no block, so exists() is false, nothing is written, and the name
        // handed to the context fails to open.
        StationBlockFixture station(c.size);
        if (station.exists()) {
            station.bytes().writeI32(0, c.instrument);
            station.bytes().writeI32(4, c.count);
        }
        ProgramContext ctx;
        ctx.StationBlockName = station.name();
        ctx.InstrumentIndex = c.commandLineIndex;
        ctx.InstrumentCount = 5;  // set afresh by the opening
        measurement::OpenStationBlock(ctx);
        EXPECT_EQ(ctx.Station.isOpen(), c.open);
        EXPECT_EQ(ctx.InstrumentIndex, c.index);
        EXPECT_EQ(ctx.InstrumentCount, c.expectedCount);
    }
}

// In automatic mode the block still opens. The index set before the call stays 3 and the count
// becomes 1, although the block holds 6 and 8.
TEST(StationSetup, AutomaticModeTakesNeitherIndexNorCount) {
    StationBlockFixture station(35224);
    station.bytes().writeI32(0, 6);
    station.bytes().writeI32(4, 8);
    ProgramContext ctx;
    ctx.StationBlockName = station.name();
    ctx.AutoMode = true;
    ctx.InstrumentIndex = 3;
    measurement::OpenStationBlock(ctx);
    EXPECT_TRUE(ctx.Station.isOpen()) << "the automatic run writes its outcome into it";
    EXPECT_EQ(ctx.InstrumentIndex, 3);
    EXPECT_EQ(ctx.InstrumentCount, 1);
}

// FreeWorkObjects is checked for both effects here: the block is closed and the state image made
// by CreateWorkObjects is gone.
TEST(StationSetup, FreeWorkObjectsClosesTheBlockAndLeavesItToTheStation) {
    StationBlockFixture station(35224);
    ProgramContext ctx;
    ctx.StationBlockName = station.name();
    measurement::CreateWorkObjects(ctx);
    measurement::OpenStationBlock(ctx);
    ASSERT_TRUE(ctx.Station.isOpen());
    // Setting the done flag for index 0 writes the byte at offset 8, which the fixture reads back
    // through its own mapping after the close.
    ctx.Station.setDoneFlag(0, 1);
    measurement::FreeWorkObjects(ctx);
    EXPECT_FALSE(ctx.Station.isOpen());
    EXPECT_FALSE(ctx.StateImage);
    EXPECT_EQ(station.bytes().readU8(8), 1) << "the write reached the station's block";
    // A fresh handle opening the same name after the program's close shows that the block outlives
    // the program's handle.
    platform::StationBlock again;
    EXPECT_TRUE(again.open(station.name())) << "the program never unlinks the station's block";
}
