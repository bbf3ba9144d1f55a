/*
 * Queues work under a mutex and runs it on whichever thread calls RunPosted. The poster in use
 * sits in an atomic pointer, so one thread can look it up while another installs a new one.
 */
#include "platform/ui_thread.h"

#include <atomic>
#include <limits>

namespace notarion {

void ManualUiPoster::Post(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

int ManualUiPoster::RunPosted() { return RunPosted(std::numeric_limits<int>::max()); }

int ManualUiPoster::RunPosted(int limit) {
    int ran = 0;
    while (ran < limit) {
        std::function<void()> work;
        {
            // The lock covers only the removal: work that posts again or calls Empty would
            // otherwise deadlock on this non-recursive mutex.
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return ran;
            work = std::move(queue_.front());
            queue_.pop_front();
        }
        work();
        ++ran;
    }
    return ran;
}

bool ManualUiPoster::Empty() const {
    std::lock_guard lock(mutex_);
    return queue_.empty();
}

namespace {
std::atomic<UiThreadPoster*> gPoster{nullptr};
}  // namespace

ManualUiPoster& DefaultUiPoster() {
    static ManualUiPoster poster;
    return poster;
}

UiThreadPoster& CurrentUiPoster() {
    UiThreadPoster* p = gPoster.load();
    return p ? *p : DefaultUiPoster();
}

void SetUiPoster(UiThreadPoster* poster) { gPoster.store(poster); }

}  // namespace notarion
