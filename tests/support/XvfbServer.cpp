#include "tests/support/XvfbServer.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace testsupport {

namespace {

constexpr int kStartBoundMs = 30000;

void stop(pid_t pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
}

}  // namespace

XvfbServer::XvfbServer() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("Xvfb: no pipe");
    // The server writes the display number it chose to the pipe once it serves.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-nolisten", "tcp", "-screen", "0", "1024x768x24"};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    const int rc = ::posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        throw std::runtime_error("Xvfb cannot be started (scripts/install-deps.sh installs it)");
    }

    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    for (;;) {
        const int ready = ::poll(&p, 1, kStartBoundMs);
        if (ready < 0 && errno == EINTR) continue;
        char c = 0;
        if (ready <= 0 || ::read(fds[0], &c, 1) != 1) break;
        if (c == '\n') break;
        number += c;
    }
    ::close(fds[0]);
    if (number.empty()) {
        stop(pid_);
        throw std::runtime_error("Xvfb did not tell its display");
    }
    display_ = ":" + number;
}

XvfbServer::~XvfbServer() { stop(pid_); }

}  // namespace testsupport
