#include "platform/thread_priority.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>

namespace notarion {

namespace {
// Low in the real-time range: above every ordinary thread, below the system's own real-time
// work (audio servers and interrupt threads run higher).
constexpr int kTimingPriority = 10;
}  // namespace

bool RaiseCurrentThreadForTiming() {
    sched_param param{};
    param.sched_priority = std::clamp(kTimingPriority, sched_get_priority_min(SCHED_FIFO),
                                      sched_get_priority_max(SCHED_FIFO));
    return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
}

}  // namespace notarion
