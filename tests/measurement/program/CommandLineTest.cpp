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

// The arguments the system hands over for a line: split at each blank.
std::vector<std::string> argsOf(std::string_view line) {
    std::vector<std::string> args;
    if (line.empty()) return args;
    std::size_t begin = 0;
    for (std::size_t blank; (blank = line.find(' ', begin)) != std::string_view::npos; begin = blank + 1)
        args.emplace_back(line.substr(begin, blank - begin));
    args.emplace_back(line.substr(begin));
    return args;
}

}  // namespace

TEST(CommandLine, ParseCases) {
    for (const Case& c : kCases) {
        ProgramContext ctx;
        ctx.InstrumentIndex = c.presetIndex;
        measurement::ApplyRunRequest(ctx, measurement::ParseRunRequest(argsOf(c.line)));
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

TEST(CommandLine, TheArgumentsReadAsOneLineJoinedWithSingleBlanks) {
    struct ArgsCase {
        std::vector<std::string> args;
        measurement::RunRequest expected;
    };
    const ArgsCase cases[] = {
        // A path split by the caller into arguments comes back whole, empty arguments too.
        {.args = {"/N=2", "/R", "/F=/data/my", "file.chr3"},
         .expected = {.instrumentIndex = 2,
                      .automatic = true,
                      .chromPath = "/data/my file.chr3",
                      .afterAnalysis = true,
                      .additionalAnalysis = false}},
        {.args = {"/F=/d/a", "", "b.chr"},
         .expected = {.instrumentIndex = std::nullopt,
                      .automatic = true,
                      .chromPath = "/d/a  b.chr",
                      .afterAnalysis = false,
                      .additionalAnalysis = false}},
        // "/N=" ending its argument is followed by a blank, not by the next argument's digit.
        {.args = {"/N=", "3", "/F=/d/a.chr"},
         .expected = {.instrumentIndex = std::nullopt,
                      .automatic = true,
                      .chromPath = "/d/a.chr",
                      .afterAnalysis = false,
                      .additionalAnalysis = false}},
        // Options within the argument that holds "/F=", before it.
        {.args = {"/R/A/N=4/F=/d/a.chr"},
         .expected = {.instrumentIndex = 4,
                      .automatic = true,
                      .chromPath = "/d/a.chr",
                      .afterAnalysis = true,
                      .additionalAnalysis = true}},
        // Options after the path belong to the path.
        {.args = {"/F=/d/a.chr", "/R", "/A"},
         .expected = {.instrumentIndex = std::nullopt,
                      .automatic = true,
                      .chromPath = "/d/a.chr /R /A",
                      .afterAnalysis = false,
                      .additionalAnalysis = false}},
    };
    for (const ArgsCase& c : cases) {
        const measurement::RunRequest r = measurement::ParseRunRequest(c.args);
        SCOPED_TRACE(c.expected.chromPath);
        EXPECT_EQ(r.instrumentIndex, c.expected.instrumentIndex);
        EXPECT_EQ(r.automatic, c.expected.automatic);
        EXPECT_EQ(r.chromPath, c.expected.chromPath);
        EXPECT_EQ(r.afterAnalysis, c.expected.afterAnalysis);
        EXPECT_EQ(r.additionalAnalysis, c.expected.additionalAnalysis);
    }
}
