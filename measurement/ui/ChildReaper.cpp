/*
 * Watches each child through a descriptor that becomes readable when it ends, collects it from the
 * Qt loop and emits collected. ReapingProcessStarter passes every successful start to watch.
 */
#include "measurement/ui/ChildReaper.h"

#include <QSocketNotifier>

#include <unistd.h>

#include "platform/ProcessStart.h"

namespace measurement {

ChildReaper::~ChildReaper() {
    for (const int fd : watched_)
        ::close(fd);
}

void ChildReaper::watch(pid_t pid) {
    const int fd = platform::openProcessExitWatch(pid);
    // No descriptor means no watch, and no notifier is made.
    if (fd < 0) return;
    watched_.push_back(fd);
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, fd, pid] {
        // Readable once the process has ended; collecting it ends the watch.
        if (platform::isChildRunning(pid)) return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        // Removed before closing, so the destructor does not close it again.
        std::erase(watched_, fd);
        ::close(fd);
        emit collected(pid);
    });
}

platform::ProcessStart ReapingProcessStarter::start(const std::string& program, const std::vector<std::string>& args) {
    platform::ProcessStart started = platform::startProcess(program, args);
    if (started.started) reaper_.watch(started.pid);
    return started;
}

}  // namespace measurement
