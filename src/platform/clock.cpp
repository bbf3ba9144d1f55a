/*
 * Supplies program time from the installed clock, or from the steady one when none is set. Both
 * steady readings count from gStart, so they share one origin. SetClock keeps a bare pointer,
 * which must stay valid until replaced.
 */
#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace notarion {

namespace {
SteadyClock gSteady;
Clock* gClock = nullptr;
const auto gStart = std::chrono::steady_clock::now();
}  // namespace

uint32_t SteadyClock::Milliseconds() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now() - gStart)
                  .count();
    // Keeps the low 32 bits, so the count wraps after about 49.7 days.
    return static_cast<uint32_t>(ms);
}

int64_t SteadyClock::Microseconds() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                 gStart)
        .count();
}

void SteadyClock::WaitFor(uint32_t ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    std::this_thread::sleep_until(deadline);
}

Clock& CurrentClock() { return gClock ? *gClock : gSteady; }
void SetClock(Clock* clock) { gClock = clock; }

}  // namespace notarion
