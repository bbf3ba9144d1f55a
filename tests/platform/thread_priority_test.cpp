/*
 * Checks that a request for real-time scheduling either takes full effect or changes nothing, and
 * that it stays within the requesting thread.
 */
#include "platform/thread_priority.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>

#include <thread>

namespace notarion {
namespace {

TEST(ThreadPriority, ARaisedThreadRunsRealTimeElseNothingChanges) {
    bool raised = false;
    int policy = -1;
    sched_param param{};
    std::thread worker([&] {
        raised = RaiseCurrentThreadForTiming();
        // The policy is read inside the worker, since it belongs to that thread; the join makes
        // the captured values ready to read.
        pthread_getschedparam(pthread_self(), &policy, &param);
    });
    worker.join();
    if (raised) {
        EXPECT_EQ(policy, SCHED_FIFO);
        EXPECT_GT(param.sched_priority, 0);
    } else {
        EXPECT_EQ(policy, SCHED_OTHER) << "a refused request leaves the thread as it was";
    }
    // The calling thread is not touched.
    int mine = -1;
    sched_param own{};
    pthread_getschedparam(pthread_self(), &mine, &own);
    EXPECT_EQ(mine, SCHED_OTHER);
}

}  // namespace
}  // namespace notarion
