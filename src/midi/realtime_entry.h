#pragma once
// Real-time keyboard entry: key presses and releases of a MIDI keyboard become notes at the
// input cursor. Keys pressed within a short window form one chord; each key is written at once
// as a provisional quarter so the user sees it, and when the chord ends (all its keys released,
// or a press outside the window) its notes are rewritten with a value quantised from how long
// the chord lasted, and the cursor moves on once by that value.
//
// There are two twins with a chord state each: the staff twin writes notes at the staff
// position of the key under the line's clef and key signature, the numbered twin writes degree,
// octave dots and a flat for keys outside the scale into the chord slots 23, 17, 11, 5, -1.
// Every event goes to the twin of the cursor's line. Everything here runs on the user-interface
// thread: the MIDI input posts its events here, each with the time it arrived, and chord
// windows and held times are measured on those times.
#include <array>
#include <cstdint>
#include <functional>

#include "model/timed_entry.h"

namespace notarion {

// What real-time entry needs of the layers above it: the input cursor (a note column and a score
// line), the step-input manner of MIDI entry, the chord ordering and the redraw. The program
// installs its own; the default keeps a cursor of its own and records nothing else.
struct RealtimeEntryHooks {
    std::function<EntryCursor()> readCursor;
    std::function<void(const EntryCursor&)> writeCursor;
    // The fixed value of the step-input manner ("单步输入(左手键盘右手鼠标)"): 0 when entry
    // quantises the held time, else the note value chosen (1, 2, 3, 4, 8, 16, 32).
    std::function<int32_t()> stepInputValue;
    // True while the measure check after a dot is switched off.
    std::function<bool()> noRecomputeAfterDot;
    // Orders the notes of a numbered chord column.
    std::function<void(int32_t column, int32_t line, int32_t slot)> normalizeChord;
    // Redraws the whole page or the columns around `column`.
    std::function<void(int32_t column, int32_t line, bool wholePage)> redraw;
};
RealtimeEntryHooks& CurrentRealtimeEntryHooks();
// Installs hooks; missing members keep the defaults. Empty hooks restore the defaults.
void SetRealtimeEntryHooks(RealtimeEntryHooks hooks);
// The cursor kept by the default hooks.
EntryCursor& DefaultRealtimeCursor();

// One twin's chord: record 0 keeps nothing, records 1 to 10 the keys in the order pressed.
struct RealtimeChord {
    std::array<int32_t, 11> keys{};
    bool open = false;      // a chord is open from its first press until it is finished
    uint32_t start = 0;     // time of its first press
    int32_t held = 0;       // keys of the chord still held down
    int32_t count = 0;      // notes in the chord, 0 to 10
    int32_t slot = 29;      // chord slot of the next note: 23 for the first, 6 less for each further
};
const RealtimeChord& StaffRealtimeChord();
const RealtimeChord& JianpuRealtimeChord();

// The tempo of entry (quarter notes per minute) and the length of a beat in milliseconds.
int32_t RealtimeEntryTempo();
float RealtimeSecondsPerBeat();

// Key events: key 0 to 127, onOff +1 for a press, -1 for a release, `time` the milliseconds of
// the program clock when the key event arrived. The event goes to the twin of the cursor's line.
void RealtimeMidiNoteEvent(uint32_t time, int32_t key, int32_t velocity, int32_t onOff);
void StaffMidiNoteEvent(uint32_t time, int32_t key, int32_t velocity, int32_t onOff);
void JianpuMidiNoteEvent(uint32_t time, int32_t key, int32_t velocity, int32_t onOff);

// Given-time mode of the numbered twin (a text importer replaying timed keys): key 1 writes a
// rest and a release redraws nothing.
extern int32_t gUseGivenNoteTime;

// Prepares entry for the current score: the tempo from setting #299 (0 counts as 120) and both
// chords cleared. The cursor is left where it is: MIDI keyboard entry starts where the user put it.
void ResetRealtimeEntry();

// The resets of the electronic keyboard's window and of its conversion, which start entry afresh
// at the beginning of the score's first line: the entry tempo from setting #299, the keyboard's
// transposition gKeyboardScroll2 from the score's key, the score marked changed, a marked block
// dropped, and the cursor at the first note column of shown line 0.
// The staff reset also keeps each voice's line-head key symbol in gMidiImportTable and clears the
// staff chord; the numbered reset also makes the key in force the chosen key gChosenKeyCode and
// clears the numbered chord. Entered numbered notes are spelled in the key that governs the
// column they land in, so a key change further on is followed.
void ResetStaffMidiEntry();
void ResetJianpuMidiEntry();

// The note value quantised from a chord's held time `h` in milliseconds (the denominator: 32,
// 16, 8, 4, 2, 1, or 3 for a dotted half); 0 for a held time too short to give one.
int32_t QuantiseHeldTime(int64_t heldMs, float secondsPerBeat);
// The duration code and the cursor advance of a value (advance in the spacing mode in force).
int32_t RealtimeValueCode(int32_t value);
int32_t RealtimeValueAdvance(int32_t value);

}  // namespace notarion
