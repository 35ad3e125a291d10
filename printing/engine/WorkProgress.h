#pragma once
// What long work on a report's pages tells as it goes: preparing, printing, exporting.

namespace printing::engine {

class WorkProgress {
public:
    virtual ~WorkProgress() = default;
    // Page `page` (from 1) of `count` is being worked on; count 0 while it is not known yet
    // (the first pass of the preparing). False when the person cancelled the work.
    virtual bool Page(int page, int count) = 0;
};

}  // namespace printing::engine
