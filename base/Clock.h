#pragma once
// The clock, through an interface so tests can fix the time.

#include <memory>

namespace base {

class Clock {
public:
    virtual ~Clock() = default;
    // Local date and time as a day count (day 0 = 30.12.1899).
    virtual double now() const = 0;
};

class SystemClock : public Clock {
public:
    double now() const override;
};

class FixedClock : public Clock {
public:
    explicit FixedClock(double dayCount) : value_(dayCount) {}
    double now() const override { return value_; }
    void set(double dayCount) { value_ = dayCount; }

private:
    double value_;
};

const Clock& currentClock();
void setCurrentClock(std::shared_ptr<const Clock> clock);

}  // namespace base
