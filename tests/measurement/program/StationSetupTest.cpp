#include "measurement/core/program/StationSetup.h"

#include <gtest/gtest.h>

#include "measurement/core/program/WorkObjects.h"
#include "tests/support/StationBlockFixture.h"

using measurement::ProgramContext;
using testsupport::StationBlockFixture;

TEST(StationSetup, TheRealBlockNameIsTheDefault) {
    ProgramContext ctx;
    EXPECT_EQ(ctx.StationBlockName, "3f6c2a90-5d1e-4b87-a2c4-9e07b1d58f36");
}

TEST(StationSetup, ManualModeTakesBoundedValuesFromTheBlock) {
    struct Case {
        const char* what;
        std::size_t size;  // 0: no block
        std::int32_t instrument, count;
        int commandLineIndex;
        int index, expectedCount;
        bool open;
    } cases[] = {
        {"no block", 0, 0, 0, 2, 2, 1, false},
        {"too short", 35223, 5, 3, 2, 2, 1, false},
        {"valid", 35224, 5, 6, 2, 5, 6, true},
        {"first and last", 35224, 7, 8, 0, 7, 8, true},
        {"instrument 0 count 1", 40000, 0, 1, 4, 0, 1, true},
        {"instrument 8", 35224, 8, 3, 2, 2, 3, true},
        {"negative instrument", 35224, -1, 3, 1, 1, 3, true},
        {"huge instrument", 35224, INT32_MAX, 3, 1, 1, 3, true},
        {"count 0", 35224, 1, 0, 0, 1, 1, true},
        {"negative count", 35224, 1, -7, 0, 1, 1, true},
        {"count 9", 35224, 1, 9, 0, 1, 8, true},
        {"huge count", 35224, 1, INT32_MAX, 0, 1, 8, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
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

TEST(StationSetup, FreeWorkObjectsClosesTheBlockAndLeavesItToTheStation) {
    StationBlockFixture station(35224);
    ProgramContext ctx;
    ctx.StationBlockName = station.name();
    measurement::CreateWorkObjects(ctx);
    measurement::OpenStationBlock(ctx);
    ASSERT_TRUE(ctx.Station.isOpen());
    ctx.Station.SetDoneFlag(0, 1);
    measurement::FreeWorkObjects(ctx);
    EXPECT_FALSE(ctx.Station.isOpen());
    EXPECT_FALSE(ctx.StateImage);
    EXPECT_EQ(station.bytes().readU8(8), 1) << "the write reached the station's block";
    platform::StationBlock again;
    EXPECT_TRUE(again.open(station.name())) << "the program never unlinks the station's block";
}
