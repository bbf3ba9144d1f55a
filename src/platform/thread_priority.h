#pragma once
// Scheduling of threads whose wake-ups must come on time (the playback worker).
namespace notarion {

// Asks the scheduler to run the calling thread ahead of ordinary threads, at a low real-time
// priority, so that a busy machine does not delay its wake-ups. Where the system does not allow
// it (no real-time limit for the user) nothing changes and the result is false.
bool RaiseCurrentThreadForTiming();

}  // namespace notarion
