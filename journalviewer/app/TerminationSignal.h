#pragma once
// Ends the event loop cleanly (exit status 0) on SIGTERM, SIGINT or SIGHUP, so a session's end
// or a supervisor's stop closes the viewer like its close button.
//
// The signals are unblocked once the handler is in place: a parent that starts the viewer with
// them blocked (the tests do) may send one at any moment, and it waits until the viewer can end
// cleanly instead of killing it half set up.

#include <QObject>

#include <csignal>

class QSocketNotifier;

namespace journalviewer {

class TerminationSignal : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignal(QObject* parent = nullptr);
    ~TerminationSignal() override;
    TerminationSignal(const TerminationSignal&) = delete;
    TerminationSignal& operator=(const TerminationSignal&) = delete;

private:
    void received();

    int fds_[2] = {-1, -1};  // the handler writes into [0]; the event loop reads [1]
    QSocketNotifier* notifier_ = nullptr;
    struct sigaction previous_[3] = {};
};

}  // namespace journalviewer
