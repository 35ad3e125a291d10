#pragma once
// A virtual X server of the test's own on a display number nobody else uses (the server
// picks a free one), stopped when the object goes.

#include <sys/types.h>
#include <string>

namespace testsupport {

class XvfbServer {
public:
    // Starts Xvfb and waits (at most 30 s) until it serves; throws std::runtime_error when
    // it cannot be started.
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // The DISPLAY value of the server (":N").
    const std::string& display() const { return display_; }

private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace testsupport
