#pragma once
// Hands work from another thread (the playback worker, MIDI input) to the user-interface thread,
// where it runs in the order posted. The application installs the Qt event-loop poster; tests
// install the manual queue and run what was posted when they choose.
#include <deque>
#include <functional>
#include <mutex>

namespace notarion {

class UiThreadPoster {
public:
    virtual ~UiThreadPoster() = default;
    // Queues `work` to run on the user-interface thread. Safe from any thread.
    virtual void Post(std::function<void()> work) = 0;
};

// Keeps what was posted until RunPosted is called (on the thread that plays the UI thread).
class ManualUiPoster : public UiThreadPoster {
public:
    void Post(std::function<void()> work) override;
    // Runs everything posted so far, in order, also what the work itself posts. Returns how
    // many ran.
    int RunPosted();
    // Runs at most `limit` of what is queued, in order: a producer thread that posts as fast as
    // the work runs cannot keep this call from returning.
    int RunPosted(int limit);
    bool Empty() const;

private:
    mutable std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

// The poster in use: the one installed, else a process-wide manual queue.
UiThreadPoster& CurrentUiPoster();
void SetUiPoster(UiThreadPoster* poster);  // nullptr restores the manual queue
// The process-wide manual queue used while nothing is installed.
ManualUiPoster& DefaultUiPoster();
inline void PostToUiThread(std::function<void()> work) { CurrentUiPoster().Post(std::move(work)); }

// Installs a manual queue for the lifetime of the object.
class ScopedUiPoster {
public:
    ScopedUiPoster() { SetUiPoster(&poster); }
    ~ScopedUiPoster() { SetUiPoster(nullptr); }
    ManualUiPoster poster;
};

}  // namespace notarion
