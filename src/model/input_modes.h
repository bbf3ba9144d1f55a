#pragma once
// The input modes that the play commands switch and the electronic keyboard reads.
#include <cstdint>

namespace notarion {

extern int32_t gKeyboardPianoMode;  // 1: key-downs of the main window play the on-screen keyboard
extern int32_t gKeyEntryMode;       // 1: MIDI-keyboard input is on
extern int32_t gKeyboardScroll2;    // transposition of the on-screen keyboard, -12..12
extern int32_t gMetronomeOff;
// A user option: 1 keys enter numbered notes at the input cursor on key-down, 0 keys choose tool
// buttons on key-up.
extern int32_t gJianpuKeyInput;       // 1: the keyboard's accompaniment click is silenced

}  // namespace notarion
