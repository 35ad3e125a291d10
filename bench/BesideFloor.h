#pragma once
// A whole process timed beside its floor (the least a process of that kind costs), back to
// back in each iteration so that other work on the machine slows both alike: "run_ms" the
// run's time, "floor_ms" the floor's, "per_floor" the run's time as a multiple of the floor's.

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

// `prepare` (untimed) sets up each iteration; `run` and `floor` are each one process started
// and waited for, true when it ended as it should.
inline void TimeBesideFloor(benchmark::State& state, const std::function<bool()>& prepare,
                            const std::function<bool()>& run, const std::function<bool()>& floor) {
    using Clock = std::chrono::steady_clock;
    Clock::duration runTime{}, floorTime{};
    for (auto _ : state) {
        if (prepare && !prepare()) {
            state.SkipWithError("cannot prepare the run");
            return;
        }
        const Clock::time_point t0 = Clock::now();
        const bool ran = run();
        const Clock::time_point t1 = Clock::now();
        const bool floored = floor();
        const Clock::time_point t2 = Clock::now();
        if (!ran || !floored) {
            state.SkipWithError("the run or its floor failed");
            return;
        }
        runTime += t1 - t0;
        floorTime += t2 - t1;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["run_ms"] = std::chrono::duration<double, std::milli>(runTime).count() / runs;
    state.counters["floor_ms"] = std::chrono::duration<double, std::milli>(floorTime).count() / runs;
    state.counters["per_floor"] =
        std::chrono::duration<double>(runTime).count() / std::chrono::duration<double>(floorTime).count();
}
