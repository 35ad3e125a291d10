#pragma once
// Timing a whole process beside its floor, for the benchmarks of whole runs: a process
// started and waited for, with its wall time, exit status and peak resident memory, and the
// paired rounds of a figure and its floor (one of each per round, back to back, so other
// work on the machine slows both alike) reported side by side with their ratio.

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

namespace benchsupport {

struct ProcessEnd {
    bool ended = false;   // started, and exited normally
    int exitCode = -1;    // its exit status
    double seconds = 0;   // from the start until it was collected
    long peakRssKiB = 0;  // its own peak resident memory (wait4), in KiB
};

// Starts `program` (argv[0] added) with the current environment and waits for it.
ProcessEnd runProcess(const std::string& program, const std::vector<std::string>& args);

// The sums of paired rounds. report() sets "<name>_ms" and "floor_ms" (means per round) and
// "per_floor" (the figure's time as a multiple of the floor's).
class PairedRounds {
public:
    using Clock = std::chrono::steady_clock;
    void add(double figureSeconds, double floorSeconds);
    void report(benchmark::State& state, const std::string& name) const;
    double perFloor() const { return floor_ > 0 ? figure_ / floor_ : 0; }

private:
    double figure_ = 0, floor_ = 0;
    int rounds_ = 0;
};

inline double secondsSince(PairedRounds::Clock::time_point start) {
    return std::chrono::duration<double>(PairedRounds::Clock::now() - start).count();
}

}  // namespace benchsupport
