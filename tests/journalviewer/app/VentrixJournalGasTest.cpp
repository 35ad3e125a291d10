// The real VentrixJournalGas, started as the measurement program starts it, from a program
// folder that holds a journal. It is stopped with SIGTERM, which it takes as a close: exit 0
// says it came up to its window's event loop and ended cleanly.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "tests/support/ChildProcess.h"
#include "tests/support/JournalFiles.h"
#include "tests/support/TempDir.h"

extern char** environ;

using namespace testsupport;

namespace {

class JournalViewerProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        // A copy, not a link: the program folder is the folder of the resolved executable.
        const char* bin = std::getenv("VENTRIX_BIN_DIR");
        std::filesystem::copy_file(std::string(bin ? bin : ".") + "/VentrixJournalGas", program());
        FixedClockAndLocale env(dayCountOf(2021, 3, 10, 12));
        ASSERT_TRUE(writeJournalEvent(env, dir.path(), 3, dayCountOf(2021, 3, 9, 8), 1, "Ручной запуск программы"));
        ASSERT_TRUE(writeJournalEvent(env, dir.path(), 3, dayCountOf(2021, 3, 10, 8), 5, "Печать отчета"));
    }

    std::string program() const { return dir.file("VentrixJournalGas"); }

    // The viewer starts with SIGTERM blocked, so the one sent at once waits in it until it can
    // take it as a close. The exit status; -1 when it did not exit by itself, or had not ended
    // a generous while after the signal (then it is killed).
    int runAndStop(std::vector<std::string> args) const {
        std::string path = program();
        std::vector<char*> argv{path.data()};
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t term;
        sigemptyset(&term);
        sigaddset(&term, SIGTERM);
        posix_spawnattr_setsigmask(&attr, &term);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK);
        pid_t pid = 0;
        const int rc = ::posix_spawn(&pid, path.c_str(), nullptr, &attr, argv.data(), environ);
        posix_spawnattr_destroy(&attr);
        if (rc != 0) return -100;
        ::kill(pid, SIGTERM);
        return testsupport::waitBounded(pid, std::chrono::seconds(120));
    }

    TempDir dir;
};

}  // namespace

TEST_F(JournalViewerProgram, StartsWithAnInstrumentAndEndsCleanly) {
    EXPECT_EQ(runAndStop({"2", "/H"}), 0);
    EXPECT_EQ(runAndStop({"0", "/H"}), 0);  // an instrument without journal
    EXPECT_EQ(runAndStop({}), 0);
}

TEST_F(JournalViewerProgram, RefusesAWrongInstrument) {
    // The refusal box is closed by the signal too; the exit status tells the refusal.
    EXPECT_EQ(runAndStop({"8", "/H"}), 2);
    EXPECT_EQ(runAndStop({"abc"}), 2);
}
