#pragma once
// The lock of the station block's real name. The measurement program opens its block only
// under the station's name, one for the whole machine, so every process that creates a
// block under that name (the tests' station runs, station_sim) holds this lock for as long as
// it keeps the block: one at a time, the others wait instead of replacing it.

#include <chrono>
#include <functional>

#include "platform/NamedLock.h"

namespace testsupport {

// The name under which the station creates its block.
inline constexpr const char* kStationBlockName = "3f6c2a90-5d1e-4b87-a2c4-9e07b1d58f36";
// The lock that one holder of that block at a time holds on this machine.
inline constexpr const char* kStationBlockLockName = "ventrix-test-station-block";

class StationBlockLock {
public:
    static constexpr std::chrono::minutes kLongestWait{10};

    // Takes the lock, waiting while another process holds it; `whileWaiting` is called once
    // before such a wait. Throws std::runtime_error when it is still held after kLongestWait
    // or cannot be taken at all.
    explicit StationBlockLock(const std::function<void()>& whileWaiting = {});

private:
    platform::NamedLock lock_;
};

}  // namespace testsupport
