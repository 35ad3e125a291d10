#pragma once
// A station block in real shared memory under a name unique to this test process, created
// the way the acquisition station creates it, and removed with the fixture.

#include <cstddef>
#include <string>

#include "base/ByteRecord.h"
#include "platform/SharedMemory.h"

namespace testsupport {

class StationBlockFixture {
public:
    // size 0: no block at all (only a unique name that exists nowhere).
    explicit StationBlockFixture(std::size_t size);

    const std::string& name() const { return name_; }
    bool exists() const { return memory_.isOpen(); }
    // The station's side of the block, for setting and inspecting raw bytes.
    base::ByteView bytes() const { return base::ByteView(memory_.data(), memory_.size()); }

private:
    std::string name_;
    platform::SharedMemory memory_;
};

// A name no other test process uses: prefix, process id and a counter.
std::string uniqueShmName(const std::string& prefix);

}  // namespace testsupport
