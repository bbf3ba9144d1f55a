/*
 * Stores the two playback hooks; both are empty at start and after ResetRecorderHooks.
 */
#include "recorder/recorder_hooks.h"

namespace notarion {

std::function<void()> gRecorderPressPlayButton;
std::function<bool()> gRecorderPlaybackRunning;

void ResetRecorderHooks() {
    gRecorderPressPlayButton = nullptr;
    gRecorderPlaybackRunning = nullptr;
}

}  // namespace notarion
