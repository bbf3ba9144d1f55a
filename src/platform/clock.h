#pragma once
// Millisecond clock of the program (a multimedia-timer style count) and waiting on it.
#include <cstdint>

namespace notarion {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since an arbitrary start, wrapping at 32 bits (the count after 0xFFFFFFFF is 0).
    virtual uint32_t Milliseconds() = 0;
    // Blocks until `ms` milliseconds have passed on this clock.
    virtual void WaitFor(uint32_t ms) = 0;
    // Microseconds since the same start, in 64 bits: never wraps. Playback times its notes on
    // this reading.
    virtual int64_t Microseconds() { return static_cast<int64_t>(Milliseconds()) * 1000; }
};

// std::chrono::steady_clock.
class SteadyClock : public Clock {
public:
    uint32_t Milliseconds() override;
    void WaitFor(uint32_t ms) override;
    int64_t Microseconds() override;
};

// Test double: time moves only when told to; waiting advances it.
class FakeClock : public Clock {
public:
    uint32_t Milliseconds() override { return now; }
    void WaitFor(uint32_t ms) override { now += ms; }
    void Advance(uint32_t ms) { now += ms; }
    uint32_t now = 0;
};

Clock& CurrentClock();
void SetClock(Clock* clock);  // nullptr restores the steady clock

// Milliseconds of the program clock, wrapping at 32 bits (timeGetTime).
inline uint32_t TimeGetTime() { return CurrentClock().Milliseconds(); }

}  // namespace notarion
