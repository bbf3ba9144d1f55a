#pragma once
// What the recorder needs of the score's playback, which lives in a peer layer: the application
// wires these to the smooth-play button of the main window's toolbar.
#include <functional>

namespace notarion {

// Presses the smooth-play button (button 6): starts the score's playback when none runs, stops
// it when it runs. Does nothing until the application wires it.
extern std::function<void()> gRecorderPressPlayButton;
// True while the score's playback runs (or is paused). False until the application wires it.
extern std::function<bool()> gRecorderPlaybackRunning;

void ResetRecorderHooks();

}  // namespace notarion
