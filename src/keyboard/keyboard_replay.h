#pragma once
// Replay of the message log with its recorded timing, on a worker thread that sends MIDI
// directly and hands its end to the user-interface thread.
#include <cstdint>
#include <stop_token>
#include <vector>

#include "keyboard/keyboard.h"

namespace notarion {

inline constexpr uint32_t kReplayLongPause = 5000;   // a pause longer than this ...
inline constexpr uint32_t kReplayShortPause = 3000;  // ... is played this long
inline constexpr uint32_t kReplayEndPause = 3000;    // after a last message time above 65535

struct ReplayStep {
    uint32_t due = 0;  // milliseconds after the first message
    uint32_t message = 0;
};

// When each message of the log is due: the recorded gaps, a gap above 5000 ms shortened to 3000.
std::vector<ReplayStep> ReplaySchedule(const std::vector<KeyboardKeyEvent>& messages);

// Plays a schedule on the current clock until its end or until `stop` is requested. Returns
// true when it reached the end (after the end pause when `endPause`).
bool RunReplay(const std::vector<ReplayStep>& schedule, bool endPause, std::stop_token stop);

// Command6: starts the replay of the message log on the worker, or stops the running one.
void Command6Click();
// Stops a running replay and waits for the worker (program exit, tests).
void StopReplayAndWait();
// True while the worker runs.
bool ReplayWorkerRunning();

}  // namespace notarion
