#include "platform/FatalSignals.h"

#include <atomic>
#include <csignal>
#include <stdexcept>

namespace platform {

namespace {

struct Watched {
    int signal;
    const char* name;
    bool fault;  // raised by the instruction that failed: it fails again when resumed
};

constexpr Watched kWatched[] = {
    {SIGSEGV, "SIGSEGV", true},  {SIGBUS, "SIGBUS", true},    {SIGFPE, "SIGFPE", true},  {SIGILL, "SIGILL", true},
    {SIGABRT, "SIGABRT", false}, {SIGTERM, "SIGTERM", false}, {SIGINT, "SIGINT", false}, {SIGHUP, "SIGHUP", false},
    {SIGQUIT, "SIGQUIT", false}, {SIGXCPU, "SIGXCPU", false},
};
constexpr int kWatchedCount = sizeof kWatched / sizeof kWatched[0];

std::atomic<FatalSignalWatch::Handler> onFatalSignal{nullptr};
std::atomic<bool> watching{false};
struct sigaction previous[kWatchedCount];
bool installed[kWatchedCount];

int indexOf(int signal) {
    for (int i = 0; i < kWatchedCount; ++i)
        if (kWatched[i].signal == signal) return i;
    return -1;
}

void restoreAll() {
    for (int i = 0; i < kWatchedCount; ++i) {
        if (installed[i]) ::sigaction(kWatched[i].signal, &previous[i], nullptr);
        installed[i] = false;
    }
}

void onSignal(int signal, siginfo_t* info, void*) {
    if (const FatalSignalWatch::Handler h = onFatalSignal.exchange(nullptr)) h(signal);
    const int i = indexOf(signal);
    if (i < 0) return;
    // The previous disposition back, then the signal once more: a fault repeats by itself
    // when its instruction runs again; a signal sent or raised is raised again (it stays
    // blocked until this handler returns).
    ::sigaction(signal, &previous[i], nullptr);
    installed[i] = false;
    if (!kWatched[i].fault || !info || info->si_code <= 0) ::raise(signal);
}

}  // namespace

void ignoreFileSizeLimitSignal() { ::signal(SIGXFSZ, SIG_IGN); }

FatalSignalWatch::FatalSignalWatch(Handler onFatal) {
    if (watching.exchange(true)) throw std::logic_error("one fatal signal watch at a time");
    onFatalSignal = onFatal;
    for (int i = 0; i < kWatchedCount; ++i) {
        struct sigaction now {};
        installed[i] = false;
        if (::sigaction(kWatched[i].signal, nullptr, &now) != 0 || now.sa_handler == SIG_IGN) continue;
        struct sigaction mine {};
        mine.sa_sigaction = onSignal;
        mine.sa_flags = SA_SIGINFO;
        sigemptyset(&mine.sa_mask);
        installed[i] = ::sigaction(kWatched[i].signal, &mine, &previous[i]) == 0;
    }
}

FatalSignalWatch::~FatalSignalWatch() {
    onFatalSignal = nullptr;
    restoreAll();
    watching = false;
}

const char* signalName(int signal) {
    const int i = indexOf(signal);
    return i < 0 ? "?" : kWatched[i].name;
}

}  // namespace platform
