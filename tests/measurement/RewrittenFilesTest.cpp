// Every file the measurement program rewrites (method files, the state file, the reference
// data) survives a write-back that stops half-way: killed after any of its writes, or cut
// short by a file system that takes no more bytes. Each file afterwards holds its old bytes,
// byte for byte, or its whole new content.

#include <gtest/gtest.h>
#include <unistd.h>

#include <functional>
#include <map>

#include "measurement/core/calc/ReferenceData.h"
#include "measurement/core/files/MethodEngine.h"
#include "measurement/core/program/StateFile.h"
#include "measurement/core/program/WorkObjects.h"
#include "platform/FileHandle.h"
#include "tests/support/InterruptedWrites.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/MethodBuilder.h"
#include "tests/support/StateGolden.h"
#include "tests/support/TempDir.h"

using namespace measurement;

namespace {

using Files = std::map<std::string, std::vector<std::uint8_t>>;

struct RewriteCase {
    const char* name;
    // Writes the files as the run finds them into the folder (with its trailing '/').
    std::function<void(const std::string& folder)> prepare;
    // The rewrite, run in a child: 0 when it reported success.
    std::function<int(const std::string& folder)> rewrite;
};

void PrintTo(const RewriteCase& c, std::ostream* os) { *os << c.name; }

// Every file of the folder; temporary names of a killed replacement are removed and counted.
Files filesOf(const std::string& folder, int* leftovers = nullptr) {
    Files files;
    for (const std::string& name : testsupport::folderNames(folder)) {
        if (name.rfind(".ventrix-", 0) == 0) {
            if (leftovers) ++*leftovers;
            ::unlink((folder + name).c_str());
            continue;
        }
        std::vector<std::uint8_t> bytes;
        platform::readWholeFile(folder + name, bytes, std::size_t{1} << 26);
        files[name] = std::move(bytes);
    }
    return files;
}

void restore(const std::string& folder, const Files& files) {
    for (const auto& [name, bytes] : files)
        platform::writeWholeFile(folder + name, bytes.data(), bytes.size());
}

testsupport::MethodSpec methodIn(testsupport::MethodLayoutSpec layout) {
    testsupport::MethodSpec s;
    s.layout = layout;
    s.patternFill = true;
    for (const char* name : {"Неон", "Азот", "Метан"}) {
        testsupport::MethodComponentSpec c;
        c.name = name;
        c.points.resize(3);
        s.components.push_back(c);
    }
    return s;
}

// Calibration's edit of a method: every point of the first component removed, one added to
// the second, the file written back.
int recalibrate(const std::string& path) {
    MethodEngine e;
    e.setMethodFilePath(path);
    if (e.OpenMethodFile() != 1 || e.SelectFileImage() != 1) return 2;
    if (e.DeleteComponentPoints(0) != 1) return 3;
    e.locatedSubHeader()->setCalPointCount(0);
    if (e.LocateComponent(1) != 1) return 4;
    const std::int32_t n = e.locatedSubHeader()->CalPointCount();
    if (e.InsertPoint(1, n) != 1 || !e.NewCalibrationPoint()) return 5;
    e.locatedSubHeader()->setCalPointCount(n + 1);
    return e.WriteBackMethodFile() == 1 ? 0 : 6;
}

int rewriteState(const std::string& folder, bool expectOlderLayout) {
    ProgramContext ctx;
    ctx.ExeFolder = folder;
    CreateWorkObjects(ctx);
    const StateFileOutcome read = ReadStateFile(ctx);
    if (expectOlderLayout) {
        // The replacement of an older layout is not reported: its file tells.
        std::vector<std::uint8_t> now;
        platform::readWholeFile(stateFilePath(ctx), now, 1 << 20);
        return read == StateFileOutcome::OldLayoutReplaced && now.size() == StateImage::kSize ? 0 : 2;
    }
    if (read != StateFileOutcome::Read) return 3;
    ctx.StateImage->setNumDigitCalc(7);
    ctx.StateImage->setWindowTop(0, 123);
    return WriteStateFile(ctx) ? 0 : 4;
}

const RewriteCase kCases[] = {
    {"MethodFile", [](const std::string& f) { testsupport::MethodBuilder(methodIn({})).write(f + "a.met"); },
     [](const std::string& f) { return recalibrate(f + "a.met"); }},
    {"MethodFileOfAnOlderLayout",
     [](const std::string& f) {
         testsupport::MethodBuilder(methodIn(testsupport::MethodLayoutSpec::older())).write(f + "a.met");
     },
     [](const std::string& f) { return recalibrate(f + "a.met"); }},
    {"StateFile",
     [](const std::string& f) {
         std::vector<std::uint8_t> b = testsupport::defaultStateBytes();
         b.resize(b.size() + 500, 0x5A);  // a longer file keeps its tail
         platform::writeWholeFile(f + "statedravik.dat", b.data(), b.size());
     },
     [](const std::string& f) { return rewriteState(f, false); }},
    {"StateFileOfAnOlderLayout",
     [](const std::string& f) {
         const std::vector<std::uint8_t> b(100, 0);
         platform::writeWholeFile(f + "statedravik.dat", b.data(), b.size());
     },
     [](const std::string& f) { return rewriteState(f, true); }},
    {"ReferenceData",
     [](const std::string& f) {
         const std::string synonyms = "Ne\r\nH2\r\nO2\r\nN2\r\nCH4\r\nCO\r\nCO2\r\n";
         platform::writeWholeFile(f + "synonymdravik.dat", synonyms.data(), synonyms.size());
         ReferenceData data;
         static_cast<void>(LoadReferenceData(f, data));  // creates the concentration file
     },
     [](const std::string& f) {
         ReferenceData data;
         if (!LoadReferenceData(f, data)) return 3;
         data.SynonymList[4] = "Метан";
         data.MixConcArray[5] = 12.5;
         return SaveReferenceData(f, data) ? 0 : 2;
     }},
};

class RewrittenFiles : public ::testing::TestWithParam<RewriteCase> {
protected:
    void SetUp() override {
        GetParam().prepare(dir.path());
        before = filesOf(dir.path());
        // What the rewrite leaves when nothing stops it.
        GetParam().prepare(reference.path());
        EXPECT_EQ(GetParam().rewrite(reference.path()), 0);
        after = filesOf(reference.path());
        ASSERT_EQ(before.size(), after.size());
        for (const auto& [name, bytes] : before)
            ASSERT_NE(after.at(name), bytes) << name << " is rewritten";
    }

    // Every file holds its old bytes or its new ones; how many hold the new.
    int expectOldOrNew(const Files& now) {
        EXPECT_EQ(now.size(), before.size());
        int renewed = 0;
        for (const auto& [name, bytes] : now) {
            const bool isOld = bytes == before.at(name), isNew = bytes == after.at(name);
            EXPECT_TRUE(isOld || isNew) << name << " is torn (" << bytes.size() << " bytes)";
            renewed += isNew;
        }
        return renewed;
    }

    // A calibration point carries the time it was made: the same in every run here.
    testsupport::FixedClockAndLocale fixed{testsupport::dayCountOf(2021, 7, 1, 9, 5, 3), ','};
    testsupport::TempDir dir, reference;
    Files before, after;
};

}  // namespace

TEST_P(RewrittenFiles, AKillAfterEveryWriteLeavesEachFileOldOrNew) {
    int leftovers = 0, lastRenewed = 0;
    const int points = testsupport::forEachKillPoint([&] { return GetParam().rewrite(dir.path()); },
                                                     [&](int step, const testsupport::StepRun& run) {
                                                         SCOPED_TRACE("killed after step " + std::to_string(step));
                                                         if (!run.killed) {
                                                             EXPECT_EQ(run.exitCode, 0);
                                                         }
                                                         lastRenewed = expectOldOrNew(filesOf(dir.path(), &leftovers));
                                                         restore(dir.path(), before);
                                                         return !::testing::Test::HasFailure();
                                                     });
    EXPECT_GE(points, 4);
    EXPECT_EQ(lastRenewed, static_cast<int>(before.size()));
    // Only a kill between the naming of a nameless new file and its rename leaves a name behind.
    EXPECT_LE(leftovers, static_cast<int>(before.size()));
}

TEST_P(RewrittenFiles, AFullFileSystemIsAReportedFailureAndKeepsTheOldBytes) {
    std::size_t largest = 0;
    std::string largestName;
    for (const auto& [name, bytes] : after) {
        if (bytes.size() > largest) largest = bytes.size(), largestName = name;
    }
    const int rc = testsupport::runUnderFileSizeLimit(largest - 1, [&] { return GetParam().rewrite(dir.path()); });
    EXPECT_GT(rc, 0) << "the failure is reported";
    const Files now = filesOf(dir.path());
    expectOldOrNew(now);
    EXPECT_EQ(now.at(largestName), before.at(largestName));
    EXPECT_EQ(testsupport::folderNames(dir.path()).size(), before.size()) << "nothing is left behind";
}

INSTANTIATE_TEST_SUITE_P(Writers, RewrittenFiles, ::testing::ValuesIn(kCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });
