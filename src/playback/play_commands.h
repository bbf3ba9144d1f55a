#pragma once
// The play commands of the playback group of the main window's first toolbar: play (5), smooth
// play (6), pause / continue (7), back (8), the input-mode toggles (3, 4) and the volta-check
// toggle (32). A controller over four states; every run is played by the playback worker and
// its end comes back to the user-interface thread as a posted call.
#include <cstdint>
#include <string_view>

#include "model/input_modes.h"

namespace notarion {

enum class PlayCommandState { Idle, Playing, Paused, Ended };

// Button images of the toolbar's image list.
inline constexpr int32_t kImagePlayIdle = 3;
inline constexpr int32_t kImageSmoothPlayIdle = 196;
inline constexpr int32_t kImageStop = 73;

// The command of a button of the playback group by number; other numbers do nothing. The
// toolbar calls this with the number after the key's "a" ("a5" is 5).
void HandlePlaybackButtons(int32_t number);
// The same by the button's key ("a3" to "a8", "a32"); other keys do nothing.
void HandlePlaybackButtonKey(std::u16string_view key);
// True for the keys of the first toolbar that belong to the playback group.
bool IsPlaybackButtonKey(std::u16string_view key);
// Starts a run from button 5 (gSmoothPlay 0) or 6 (gSmoothPlay 1), or stops the active one.
void HandleSmoothPlayButton();
// Puts the buttons back after a run that reached its end.
void EndPlaybackUi();
// After a run that was stopped or paused on the worker: silences and resends the programs.
void ReopenMidiOut();

PlayCommandState CurrentPlayCommandState();
// True while a run shows the row markers: from its start (and the back command) until the run
// is over and the markers are hidden.
bool RowMarkersShown();

// The volta-check toggle of button 32: installed by the note input (a stand-in until then).
extern void (*gToggleVoltaTool)();

// Input modes (gKeyboardPianoMode, gKeyEntryMode, gKeyboardScroll2) live with the model, where
// the electronic keyboard reads them too.
extern int32_t gPlayButtonFlag;     // 1 from a pause until its unlock

// Program exit and tests: stops a run, joins the worker, silences, and returns to idle.
void ResetPlayCommands();

}  // namespace notarion
