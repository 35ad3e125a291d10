#pragma once
// Starting the program's companion programs (the journal viewer) goes through this
// interface, so tests can see what would be started; SystemProcessStarter starts them.

#include <string>
#include <vector>

#include "platform/ProcessStart.h"

namespace measurement {

class ProcessStarter {
public:
    virtual ~ProcessStarter() = default;
    // `program` is a path; `args` follow the program path in the argument vector.
    virtual platform::ProcessStart start(const std::string& program, const std::vector<std::string>& args) = 0;
};

// posix_spawn through the platform layer, never through a shell.
class SystemProcessStarter : public ProcessStarter {
public:
    platform::ProcessStart start(const std::string& program, const std::vector<std::string>& args) override {
        return platform::startProcess(program, args);
    }
};

}  // namespace measurement
