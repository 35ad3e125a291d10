/*
 * Creates a named shared-memory station block for one test, or only its unique name when the size
 * is zero.
 */
#include "tests/support/StationBlockFixture.h"

#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace testsupport {

std::string uniqueShmName(const std::string& prefix) {
    static std::atomic<int> counter{0};
    // The counter is atomic, so fixtures built on parallel threads still get distinct names.
    return prefix + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
}

StationBlockFixture::StationBlockFixture(std::size_t size) : name_(uniqueShmName("ventrix-test-station")) {
    if (size > 0 && !memory_.create(name_, size)) throw std::runtime_error("cannot create the test station block");
}

}  // namespace testsupport
