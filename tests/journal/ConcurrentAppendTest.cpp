// Two real processes append to one day file at once; no line may be lost or torn.

#include "journal/LogReading.h"
#include "journal/TChromLogMaker.h"
#include "platform/FileHandle.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

using namespace journal;
using testsupport::dayCountOf;

namespace {

constexpr int kWriters = 2;
constexpr int kLinesEach = 1000;

// The child's whole life: wait for the start signal, append its lines, leave.
[[noreturn]] void runWriter(int writer, int startPipe, const std::string& programFolder) {
    char go;
    if (::read(startPipe, &go, 1) != 0) _exit(3);  // returns 0 when the parent closes its end
    TChromLogMaker log;
    log.setEditionMode(true);
    log.setProgramFolder(programFolder);
    int failures = 0;
    for (int n = 0; n < kLinesEach; ++n) {
        TChromEvent e;
        e.DateTime = 0.5;
        e.InUse = 1;
        e.Code = writer + 1;
        e.Device = 1;
        e.Text = "Процесс " + std::to_string(writer) + " строка " + std::to_string(n);
        if (!log.SetNewEvent(e)) ++failures;
    }
    _exit(failures == 0 ? 0 : 2);
}

}  // namespace

TEST(ConcurrentAppend, TwoProcessesLoseNoLine) {
    testsupport::TempDir dir;
    testsupport::FixedClockAndLocale env(dayCountOf(2021, 3, 5, 12));
    platform::createFolder(dir.file("Journals_Dravik"));

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t children[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        children[w] = ::fork();
        ASSERT_GE(children[w], 0);
        if (children[w] == 0) {
            ::close(fds[1]);
            runWriter(w, fds[0], dir.path());
        }
    }
    // Both children start together: neither the day file nor its folder exists yet.
    ::close(fds[0]);
    ::close(fds[1]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
    }

    bool wellFormed = false;
    const auto lines =
        testsupport::readJournalLines(dir.path() + "Journals_Dravik/Journal1/5-3-2021.g_log", &wellFormed);
    EXPECT_TRUE(wellFormed);
    ASSERT_EQ(lines.size(), std::size_t{kWriters * kLinesEach});
    int next[kWriters] = {};
    for (const std::string& line : lines) {
        std::vector<std::string> fields;
        StrToStrings(line, Log_Divider, fields, true);
        ASSERT_EQ(fields.size(), 5u) << line;
        const int writer = std::stoi(fields[3]) - 1;
        ASSERT_TRUE(writer >= 0 && writer < kWriters) << line;
        // Each writer's lines arrive whole and in its own order.
        EXPECT_EQ(fields[4], "Процесс " + std::to_string(writer) + " строка " + std::to_string(next[writer]));
        ++next[writer];
    }
    for (int count : next)
        EXPECT_EQ(count, kLinesEach);
}
