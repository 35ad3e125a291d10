#include "measurement/core/program/CommandLine.h"

#include <gtest/gtest.h>

using measurement::ProgramContext;

namespace {

struct Case {
    const char* line;
    int index;
    bool autoMode, after, additional;
    const char* chromPath;
    const char* calcPath;
    int presetIndex = 0;
};

const Case kCases[] = {
    {"", 0, false, false, false, "", ""},
    {"", 4, false, false, false, "", "", 4},
    {"/N=2 /R /A /F=C:/Data/Проба 1.chr3", 2, true, true, true, "C:/Data/Проба 1.chr3", "C:/Data/Проба 1.chr"},
    {"/N=0", 0, false, false, false, "", ""},
    {"/N=7", 7, false, false, false, "", ""},
    {"/N=8", 0, false, false, false, "", ""},
    {"/N=9", 0, false, false, false, "", ""},
    {"/N=a", 0, false, false, false, "", ""},
    {"/N=8", 3, false, false, false, "", "", 3},
    {"/N=", 5, false, false, false, "", "", 5},
    {"/n=2 /f=/x.chr", 0, false, false, false, "", ""},
    {"/N=x /N=3", 0, false, false, false, "", ""},
    {"/N=3/F=/d/a.chr", 3, true, false, false, "/d/a.chr", "/d/a.chr"},
    {"/R", 0, false, false, false, "", ""},
    {"/R /A", 0, false, false, false, "", ""},
    {"/A /F=/d/a.chr", 0, true, false, false, "/d/a.chr", "/d/a.chr"},
    {"/R /F=/d/a.chr", 0, true, true, false, "/d/a.chr", "/d/a.chr"},
    {"/F=/d/my file .chr", 0, true, false, false, "/d/my file .chr", "/d/my file .chr"},
    {"/F=\"/d/a.chr\"", 0, true, false, false, "\"/d/a.chr\"", "\"/d/a.chr"},
    {"/F=/d/a.chromx", 0, true, false, false, "/d/a.chromx", "/d/a.chrom"},
    {"/F=/d/проба.хром3", 0, true, false, false, "/d/проба.хром3", "/d/проба.хром"},
    {"/F=/d.x/chrom", 0, true, false, false, "/d.x/chrom", "/d.x/chrom"},
    {"/F=/d/a.", 0, true, false, false, "/d/a.", "/d/a."},
    {"/F=", 0, true, false, false, "", ""},
    // Options are searched only before "/F=": the path switches nothing on.
    {"/F=/data/R/A/a.chr", 0, true, false, false, "/data/R/A/a.chr", "/data/R/A/a.chr"},
    {"/R /F=/data/A/a.chr", 0, true, true, false, "/data/A/a.chr", "/data/A/a.chr"},
    {"/F=/data/N=5/a.chr", 0, true, false, false, "/data/N=5/a.chr", "/data/N=5/a.chr"},
    {"/N=1 /F=/x/a.chr /N=6 /R", 1, true, false, false, "/x/a.chr /N=6 /R", "/x/a.chr /N=6 /R"},
};

}  // namespace

TEST(CommandLine, ParseCases) {
    for (const Case& c : kCases) {
        ProgramContext ctx;
        ctx.InstrumentIndex = c.presetIndex;
        ctx.CommandLineText = c.line;
        measurement::ParseCommandLine(ctx);
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ctx.InstrumentIndex, c.index);
        EXPECT_EQ(ctx.AutoMode, c.autoMode);
        EXPECT_EQ(ctx.AfterAnalysis, c.after);
        EXPECT_EQ(ctx.AdditionalAnalysis, c.additional);
        EXPECT_EQ(ctx.ChromPaths[0], c.chromPath);
        EXPECT_EQ(ctx.CalcPaths[0], c.calcPath);
        EXPECT_EQ(ctx.ChromPaths[1], "");
        EXPECT_EQ(ctx.ChromPaths[2], "");
        EXPECT_EQ(ctx.CalcPaths[1], "");
        EXPECT_EQ(ctx.CalcPaths[2], "");
    }
}

TEST(CommandLine, ArgumentsAreJoinedWithSingleBlanks) {
    const char* argv[] = {"VentrixDravik", "/N=2", "/R", "/F=/data/my file.chr3"};
    EXPECT_EQ(measurement::JoinCommandLine(4, argv), "/N=2 /R /F=/data/my file.chr3");
    EXPECT_EQ(measurement::JoinCommandLine(1, argv), "");
    // A path split by the caller into two arguments comes back as one.
    EXPECT_EQ(measurement::JoinCommandLine({"/F=/data/my", "file.chr"}), "/F=/data/my file.chr");
}
