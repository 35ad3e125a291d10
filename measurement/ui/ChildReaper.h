#pragma once
// The programs this one starts (the printing program, the journal viewer) are collected as
// soon as they end, from the Qt loop: none lingers as a zombie until the next start. The
// check whether a printing program is still there (platform::isChildRunning) reads a
// collected one as gone, as it reads an ended one.

#include <QObject>

#include <sys/types.h>

#include <vector>

#include "measurement/core/common/ProcessStarter.h"

namespace measurement {

class ChildReaper : public QObject {
    Q_OBJECT
public:
    explicit ChildReaper(QObject* parent = nullptr) : QObject(parent) {}
    ~ChildReaper() override;
    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    // Collects `pid`, a child started through platform::startProcess, once it ends. Where
    // the system cannot watch a process, it is collected at the next start as before.
    void watch(pid_t pid);

signals:
    void collected(int pid);

private:
    // The descriptors still watched, closed when their process is collected or at the end.
    std::vector<int> watched_;
};

// Starts through the platform layer and has the reaper watch what it started.
class ReapingProcessStarter : public ProcessStarter {
public:
    explicit ReapingProcessStarter(ChildReaper& reaper) : reaper_(reaper) {}
    platform::ProcessStart start(const std::string& program, const std::vector<std::string>& args) override;

private:
    ChildReaper& reaper_;
};

}  // namespace measurement
