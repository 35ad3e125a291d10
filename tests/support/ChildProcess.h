#pragma once
// Waiting for a program a test started, without sleeping: the wait is for the process's own
// end, through a descriptor of the process, with a generous bound that counts as a failure.

#include <sys/types.h>

#include <chrono>

namespace testsupport {

// The exit status; -1 when it did not exit normally, -2 when it still ran at the bound (it is
// then killed and collected).
int waitBounded(pid_t pid, std::chrono::milliseconds bound);

}  // namespace testsupport
