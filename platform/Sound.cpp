#include "platform/Sound.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/FileHandle.h"

extern char** environ;

namespace platform {

namespace {

// Players started earlier; collected without waiting so finished ones leave no zombies.
std::vector<pid_t>& runningPlayers() {
    static std::vector<pid_t> pids;
    return pids;
}

void reapFinishedPlayers() {
    auto& pids = runningPlayers();
    pids.erase(
        std::remove_if(pids.begin(), pids.end(), [](pid_t pid) { return ::waitpid(pid, nullptr, WNOHANG) != 0; }),
        pids.end());
}

}  // namespace

bool playSoundFileAsync(const std::string& path) {
    reapFinishedPlayers();
    if (path.empty()) return false;
    // A file name beginning with '-' would be taken for an option of the player.
    const std::string file = path.front() == '-' ? "./" + path : path;

    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) return false;
    // The player's complaints about a missing or bad file are not ours to show.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    std::string prog = "aplay", quiet = "-q", arg = file;
    char* argv[] = {prog.data(), quiet.data(), arg.data(), nullptr};
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, "aplay", &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return false;
    runningPlayers().push_back(pid);
    return true;
}

bool waveOutputDevicePresent(const std::string& pcmListPath) {
    // /proc files report length 0, so read by stream rather than by size.
    FileHandle f;
    if (!f.open(pcmListPath, FileHandle::Mode::Read)) return false;
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(f.fd(), buf, sizeof buf);
        if (n <= 0) break;
        text.append(buf, static_cast<std::size_t>(n));
        if (text.size() > (1u << 20)) break;
    }
    // Lines read like "00-00: ALC892 Analog : ALC892 Analog : playback 1 : capture 1".
    return text.find(": playback") != std::string::npos;
}

}  // namespace platform
