/*
 * runProcess starts a program with posix_spawn and collects it with wait4, so one call gives its
 * wall time, exit status and peak memory. PairedRounds sums the seconds of figure and floor rounds
 * and turns them into benchmark counters.
 */
#include "bench/ProcessTiming.h"

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace benchsupport {

ProcessEnd runProcess(const std::string& program, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ProcessEnd end;
    const PairedRounds::Clock::time_point start = PairedRounds::Clock::now();
    pid_t pid = 0;
    // If the spawn fails, the result stays not ended with 0 seconds.
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return end;
    int status = 0;
    rusage usage{};
    pid_t r;
    do {
        r = ::wait4(pid, &status, 0, &usage);
    } while (r < 0 && errno == EINTR);
    end.seconds = secondsSince(start);
    // A process killed by a signal still reports its time, but not ended.
    if (r != pid || !WIFEXITED(status)) return end;
    end.ended = true;
    end.exitCode = WEXITSTATUS(status);
    end.peakRssKiB = usage.ru_maxrss;
    return end;
}

void PairedRounds::add(double figureSeconds, double floorSeconds) {
    figure_ += figureSeconds;
    floor_ += floorSeconds;
    ++rounds_;
}

void PairedRounds::report(benchmark::State& state, const std::string& name) const {
    // With no rounds the sums are divided by 1, so the means read 0 rather than NaN.
    const double rounds = rounds_ > 0 ? rounds_ : 1;
    state.counters[name + "_ms"] = 1000 * figure_ / rounds;
    state.counters["floor_ms"] = 1000 * floor_ / rounds;
    // For example, 3 s of figure over 2 s of floor gives 1.5.
    state.counters["per_floor"] = perFloor();
}

}  // namespace benchsupport
