#pragma once
// The sound of a note entered by click: its note-on goes out at once, its note-off one beat of
// the score tempo later (the main window's timer sends it) or at the next page click.
#include <cstdint>

namespace notarion {

extern uint32_t gAuditionStart;   // clock milliseconds when the note began
extern int32_t gAuditionLength;   // milliseconds it sounds: 60000 / tempo
extern int32_t gAuditionNoteOff;  // packed note-off message (0x80 + channel, key, 0x77); 0 none
extern int32_t gAuditionOffSent;  // 1 once the note-off went out
extern int32_t gLastDrumKey;      // key of the last auditioned note of a numbered drum voice

inline constexpr int32_t kAuditionVelocity = 0x77;

// Sounds `key` on the channel of the voice of `line`. A numbered note of a percussion voice
// silences the previous drum note and schedules no note-off.
void SoundEnteredNote(int32_t line, int32_t key, bool jianpuNote);
// Sends the note-off of the last entered note whatever its state (the page click does).
void SendAuditionNoteOff();
void ResetAudition();

}  // namespace notarion
