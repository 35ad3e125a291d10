/*
 * Tests command-line handling: parseRunRequest turns the program's argument list into a
 * RunRequest, and applyRunRequest copies that into a ProgramContext. The first test splits each
 * line of a table at blanks and applies the parsed request to a context whose InstrumentIndex was
 * preset. It then checks the index, the three flags and the first ChromPaths and CalcPaths
 * entries, and requires the second and third entries to stay empty. The second test inspects
 * RunRequest directly for argument lists that a blank split would not produce, showing that the
 * arguments are joined with single blanks before parsing.
 */
#include "measurement/core/program/CommandLine.h"

#include <gtest/gtest.h>

using measurement::ProgramContext;

namespace {

// Expected outcome of one line. In these cases calcPath comes from chromPath by dropping the last
// character of an extension longer than three characters, counted in characters rather than bytes:
// .хром3 becomes .хром, .chromx becomes .chrom, and a closing quote is dropped. A .chr extension,
// a bare trailing dot, or a dot only in a directory name leaves the path unchanged.
struct Case {
    const char* line;
    int index;
    bool autoMode, after, additional;
    const char* chromPath;
    const char* calcPath;
    // Put into InstrumentIndex before applying. Where /N= is missing or rejected, the case expects
    // this value back, so "/N=8" with a preset of 3 leaves 3.
    int presetIndex = 0;
};

// Read case by case: /N= takes a single digit from 0 to 7, while 8, 9, a letter, an empty value or
// a lowercase /n= set nothing, and after "/N=x" a later "/N=3" is ignored too. Options need no
// blank between them. /R and /A count only together with /F=, and /A only together with /R. Any
// /F=, even an empty one, turns on AutoMode.
const Case kCases[] = {
    {.line = "", .index = 0, .autoMode = false, .after = false, .additional = false, .chromPath = "", .calcPath = ""},
    {.line = "",
     .index = 4,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = "",
     .presetIndex = 4},
    {.line = "/N=2 /R /A /F=C:/Data/Проба 1.chr3",
     .index = 2,
     .autoMode = true,
     .after = true,
     .additional = true,
     .chromPath = "C:/Data/Проба 1.chr3",
     .calcPath = "C:/Data/Проба 1.chr"},
    {.line = "/N=0",
     .index = 0,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/N=7",
     .index = 7,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/N=8",
     .index = 0,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/N=9",
     .index = 0,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/N=a",
     .index = 0,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/N=8",
     .index = 3,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = "",
     .presetIndex = 3},
    {.line = "/N=",
     .index = 5,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = "",
     .presetIndex = 5},
    {.line = "/n=2 /f=/x.chr",
     .index = 0,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/N=x /N=3",
     .index = 0,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/N=3/F=/d/a.chr",
     .index = 3,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/d/a.chr",
     .calcPath = "/d/a.chr"},
    {.line = "/R", .index = 0, .autoMode = false, .after = false, .additional = false, .chromPath = "", .calcPath = ""},
    {.line = "/R /A",
     .index = 0,
     .autoMode = false,
     .after = false,
     .additional = false,
     .chromPath = "",
     .calcPath = ""},
    {.line = "/A /F=/d/a.chr",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/d/a.chr",
     .calcPath = "/d/a.chr"},
    {.line = "/R /F=/d/a.chr",
     .index = 0,
     .autoMode = true,
     .after = true,
     .additional = false,
     .chromPath = "/d/a.chr",
     .calcPath = "/d/a.chr"},
    {.line = "/F=/d/my file .chr",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/d/my file .chr",
     .calcPath = "/d/my file .chr"},
    {.line = "/F=\"/d/a.chr\"",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "\"/d/a.chr\"",
     .calcPath = "\"/d/a.chr"},
    {.line = "/F=/d/a.chromx",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/d/a.chromx",
     .calcPath = "/d/a.chrom"},
    {.line = "/F=/d/проба.хром3",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/d/проба.хром3",
     .calcPath = "/d/проба.хром"},
    {.line = "/F=/d.x/chrom",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/d.x/chrom",
     .calcPath = "/d.x/chrom"},
    {.line = "/F=/d/a.",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/d/a.",
     .calcPath = "/d/a."},
    {.line = "/F=", .index = 0, .autoMode = true, .after = false, .additional = false, .chromPath = "", .calcPath = ""},
    // Options are searched only before "/F=": the path switches nothing on.
    {.line = "/F=/data/R/A/a.chr",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/data/R/A/a.chr",
     .calcPath = "/data/R/A/a.chr"},
    {.line = "/R /F=/data/A/a.chr",
     .index = 0,
     .autoMode = true,
     .after = true,
     .additional = false,
     .chromPath = "/data/A/a.chr",
     .calcPath = "/data/A/a.chr"},
    {.line = "/F=/data/N=5/a.chr",
     .index = 0,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/data/N=5/a.chr",
     .calcPath = "/data/N=5/a.chr"},
    {.line = "/N=1 /F=/x/a.chr /N=6 /R",
     .index = 1,
     .autoMode = true,
     .after = false,
     .additional = false,
     .chromPath = "/x/a.chr /N=6 /R",
     .calcPath = "/x/a.chr /N=6 /R"},
};

// The arguments the system hands over for a line: split at each blank.
std::vector<std::string> argsOf(std::string_view line) {
    std::vector<std::string> args;
    // An empty line yields no arguments at all, not one empty argument.
    if (line.empty()) return args;
    std::size_t begin = 0;
    // Splits at every single blank, so two blanks in a row give an empty argument; the last piece
    // is added after the loop even when it is empty.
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
        // Parsing and applying run in one step, so these cases check what reaches the context
        // rather than the RunRequest itself.
        measurement::applyRunRequest(ctx, measurement::parseRunRequest(argsOf(c.line)));
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ctx.InstrumentIndex, c.index);
        EXPECT_EQ(ctx.AutoMode, c.autoMode);
        EXPECT_EQ(ctx.AfterAnalysis, c.after);
        EXPECT_EQ(ctx.AdditionalAnalysis, c.additional);
        EXPECT_EQ(ctx.ChromPaths[0], c.chromPath);
        EXPECT_EQ(ctx.CalcPaths[0], c.calcPath);
        // Only the first path slot is filled from the command line; slots 1 and 2 must stay empty.
        EXPECT_EQ(ctx.ChromPaths[1], "");
        EXPECT_EQ(ctx.ChromPaths[2], "");
        EXPECT_EQ(ctx.CalcPaths[1], "");
        EXPECT_EQ(ctx.CalcPaths[2], "");
    }
}

// Each case builds its argument list by hand, so split paths, empty arguments and options glued
// together can be tested apart from argsOf.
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
        const measurement::RunRequest r = measurement::parseRunRequest(c.args);
        // Traced by the expected path, which differs in every case.
        SCOPED_TRACE(c.expected.chromPath);
        EXPECT_EQ(r.instrumentIndex, c.expected.instrumentIndex);
        EXPECT_EQ(r.automatic, c.expected.automatic);
        EXPECT_EQ(r.chromPath, c.expected.chromPath);
        EXPECT_EQ(r.afterAnalysis, c.expected.afterAnalysis);
        EXPECT_EQ(r.additionalAnalysis, c.expected.additionalAnalysis);
    }
}
