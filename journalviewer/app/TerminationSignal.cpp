/*
 * Turns SIGTERM, SIGINT and SIGHUP into an exit of the event loop through a socket pair. The
 * handler only writes one byte into one end; a socket notifier on the other end wakes the event
 * loop, and received() drains the bytes and calls exit. The destructor puts back the handlers
 * saved at construction.
 */
#include "journalviewer/app/TerminationSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <cerrno>

namespace journalviewer {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The handler's write end; -1 while no TerminationSignal is set up.
volatile std::sig_atomic_t writeFd = -1;

// Only an async-signal-safe write: the event loop does the rest.
void onSignal(int) {
    // errno is put back so the interrupted code never sees the write's errno.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(writeFd, &byte, 1);
    errno = saved;
}

}  // namespace

TerminationSignal::TerminationSignal(QObject* parent) : QObject(parent) {
    // Non-blocking ends make the handler's write fail instead of blocking inside a signal. On
    // failure nothing is installed and fds_ stay -1.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) return;
    writeFd = fds_[0];
    notifier_ = new QSocketNotifier(fds_[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignal::received);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // System calls interrupted by these signals are restarted.
    action.sa_flags = SA_RESTART;
    sigset_t set;
    sigemptyset(&set);
    for (std::size_t i = 0; i < std::size(kSignals); ++i) {
        ::sigaction(kSignals[i], &action, &previous_[i]);
        sigaddset(&set, kSignals[i]);
    }
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

TerminationSignal::~TerminationSignal() {
    if (fds_[0] < 0) return;
    for (std::size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous_[i], nullptr);
    writeFd = -1;
    delete notifier_;
    ::close(fds_[0]);
    ::close(fds_[1]);
}

void TerminationSignal::received() {
    char buffer[16];
    // Reads until the non-blocking socket is empty, so several signals end in one exit.
    while (::read(fds_[1], buffer, sizeof buffer) > 0) {
    }
    // exit() leaves every running event loop, a modal box's too.
    QCoreApplication::exit(0);
}

}  // namespace journalviewer
