// A fatal signal is noticed once before it ends the program as it would have anyway.

#include "platform/FatalSignals.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace {

int reportTo = -1;

void report(int signal) {
    const unsigned char s = static_cast<unsigned char>(signal);
    (void)!::write(reportTo, &s, 1);
}

struct ChildEnd {
    int noticed = 0;  // the signal the watch reported, 0 for none
    int status = 0;
};

// Runs `work` in a forked child under a watch; what the watch reported and how the child ended.
ChildEnd underWatch(const std::function<void()>& before, const std::function<void()>& work) {
    int fds[2];
    EXPECT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(fds[0]);
        reportTo = fds[1];
        before();
        const platform::FatalSignalWatch watch(report);
        work();
        ::_exit(0);
    }
    ::close(fds[1]);
    ChildEnd end;
    unsigned char s = 0;
    if (::read(fds[0], &s, 1) == 1) end.noticed = s;
    ::close(fds[0]);
    ::waitpid(child, &end.status, 0);
    return end;
}

}  // namespace

TEST(FatalSignals, ASentSignalIsNoticedAndStillEndsTheProgram) {
    for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(platform::signalName(sig));
        const ChildEnd end = underWatch([] {}, [sig] { ::raise(sig); });
        EXPECT_EQ(end.noticed, sig);
        ASSERT_TRUE(WIFSIGNALED(end.status));
        EXPECT_EQ(WTERMSIG(end.status), sig);
    }
}

TEST(FatalSignals, AnAbortIsNoticed) {
    const ChildEnd end = underWatch([] {}, [] { std::abort(); });
    EXPECT_EQ(end.noticed, SIGABRT);
    EXPECT_FALSE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
}

// A fault repeats when its instruction runs again, now with the handler the program had.
TEST(FatalSignals, AFaultIsNoticedAndThenTakesItsCourse) {
    const ChildEnd end = underWatch([] {},
                                    [] {
                                        // A page that may not be touched: a real fault, not one a sanitizer stops
                                        // first.
                                        void* page =
                                            ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                                        if (page == MAP_FAILED) ::_exit(3);
                                        *static_cast<volatile int*>(page) = 1;
                                    });
    EXPECT_EQ(end.noticed, SIGSEGV);
    EXPECT_FALSE(WIFEXITED(end.status) && WEXITSTATUS(end.status) == 0);
}

TEST(FatalSignals, AnIgnoredSignalStaysIgnored) {
    const ChildEnd end = underWatch([] { ::signal(SIGHUP, SIG_IGN); }, [] { ::raise(SIGHUP); });
    EXPECT_EQ(end.noticed, 0);
    ASSERT_TRUE(WIFEXITED(end.status));
    EXPECT_EQ(WEXITSTATUS(end.status), 0);
}

TEST(FatalSignals, TheWatchPutsThePreviousHandlersBack) {
    struct sigaction before {
    }, after{};
    ::sigaction(SIGTERM, nullptr, &before);
    { const platform::FatalSignalWatch watch(report); }
    ::sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(before.sa_handler, after.sa_handler);
    EXPECT_STREQ(platform::signalName(SIGSEGV), "SIGSEGV");
}
