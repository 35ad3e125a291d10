#pragma once
// Signals that end a program abnormally. A program that must leave word of its end (the
// automatic run owes the station an outcome) watches them; a file-size limit becomes a
// failed write instead of a death.

namespace platform {

// SIGXFSZ ignored: a write past the file-size limit then fails (EFBIG) and is reported like
// any failed write, instead of ending the program with the file half-written.
void ignoreFileSizeLimitSignal();

// While a watch exists, the first fatal signal (a crash: SIGSEGV, SIGBUS, SIGFPE, SIGILL,
// SIGABRT; an end asked from outside: SIGTERM, SIGINT, SIGHUP, SIGQUIT; SIGXCPU) calls
// `onFatal(signal)` once, which must be async-signal-safe (no allocation, no lock, no
// exception); then the signal takes its course as it would have without the watch. Signals
// the process ignores are left alone. One watch at a time; it puts the previous handlers
// back when it ends.
class FatalSignalWatch {
public:
    using Handler = void (*)(int signal);
    explicit FatalSignalWatch(Handler onFatal);
    ~FatalSignalWatch();
    FatalSignalWatch(const FatalSignalWatch&) = delete;
    FatalSignalWatch& operator=(const FatalSignalWatch&) = delete;
};

// The signal's name ("SIGSEGV"), or "?"; a constant text, usable in a signal handler.
const char* signalName(int signal);

}  // namespace platform
