#pragma once
// Computer-keyboard note entry. The main window hands every key-down and key-up to
// OnFormKeyDown / OnFormKeyUp as a key code of the table below and a shift mask; the routing
// decides who owns the key: the numbered note under the pointer (arrow keys), the on-screen
// keyboard in piano mode, the MIDI-keyboard entry (cursor keys only), or the keyboard entry.
//
// Keyboard entry works on key-down at the input cursor while gJianpuKeyInput is 1: digits enter
// notes and rests and advance the cursor, letters set the octave or value of the cursor note,
// the bracket keys put slurs and ties on numbered notes, the backslash writes a barline, Space,
// Delete and Backspace open or close a column, Enter moves a cell, the keypad's operator keys
// step through octaves and values. With gJianpuKeyInput 0 keys choose tool buttons on key-up.
// Every effect goes through the tool buttons and the page click, as mouse entry does; every key
// that changes the score is one undo step and marks the score modified.
#include <cstdint>

namespace notarion {

// Key codes of the entry routines.
inline constexpr int32_t kKeyBackspace = 8;
inline constexpr int32_t kKeyEnter = 13;
inline constexpr int32_t kKeySpace = 32;
inline constexpr int32_t kKeyLeft = 37;
inline constexpr int32_t kKeyUp = 38;
inline constexpr int32_t kKeyRight = 39;
inline constexpr int32_t kKeyDown = 40;
inline constexpr int32_t kKeyInsert = 45;
inline constexpr int32_t kKeyDelete = 46;
inline constexpr int32_t kKeyDigit0 = 48;      // 48 .. 57 the digits of the main row
inline constexpr int32_t kKeyLetterA = 65;     // 65 .. 90 the letters
inline constexpr int32_t kKeyPad0 = 96;        // 96 .. 105 the keypad digits
inline constexpr int32_t kKeyPadMultiply = 106;
inline constexpr int32_t kKeyPadAdd = 107;
inline constexpr int32_t kKeyPadSubtract = 109;
inline constexpr int32_t kKeyPadDecimal = 110;
inline constexpr int32_t kKeyPadDivide = 111;
inline constexpr int32_t kKeySemicolon = 186;
inline constexpr int32_t kKeyEquals = 187;
inline constexpr int32_t kKeyComma = 188;
inline constexpr int32_t kKeyMinus = 189;
inline constexpr int32_t kKeyPeriod = 190;
inline constexpr int32_t kKeySlash = 191;
inline constexpr int32_t kKeyGrave = 192;
inline constexpr int32_t kKeyBracketLeft = 219;
inline constexpr int32_t kKeyBackslash = 220;
inline constexpr int32_t kKeyBracketRight = 221;
inline constexpr int32_t kKeyQuote = 222;
// The code of a letter key ('A' .. 'Z').
constexpr int32_t LetterKey(char letter) { return kKeyLetterA + (letter - 'A'); }

// Shift mask bits.
inline constexpr int32_t kShiftMask = 1;
inline constexpr int32_t kCtrlMask = 2;
inline constexpr int32_t kAltMask = 4;

// 1 while the start-line box Text3 has the focus: the key routing does nothing.
extern int32_t gIgnoreKeys;
// Millisecond times of the last key-down and key-up the routing saw.
extern uint32_t gSlider2KeyValue, gSlider2LastValue;
// 1 after Enter picked up a cell that the next Enter puts down.
extern int32_t gMovePending;
// Positions 1 .. 7 of the keypad octave and value cycles; 0 at program start.
extern int32_t gKeyOctaveIndex, gKeyValueIndex;

// The electronic keyboard window's own key handlers, which piano mode forwards keys to; the
// main window installs them.
extern void (*PianoFormKeyDown)(int32_t keyCode, int32_t shift);
extern void (*PianoFormKeyUp)(int32_t keyCode, int32_t shift);

void OnFormKeyDown(int32_t& keyCode, int32_t shift);
void OnFormKeyUp(int32_t& keyCode, int32_t& shift);
void HandleEntryKeyDown(int32_t keyCode, int32_t shift);
// Key-up tool choice while line 0 is a numbered line, and while it is a staff line.
void HandleEntryKeyUp(int32_t keyCode);
void KeyUpButtonMap(int32_t keyCode);
// After a note, rest or dot button: a click on slot 23 of the cursor cell, then the cursor
// advances by the step kind of the value button.
void EnterNoteAtCursor(int32_t keyCode, int32_t shift);
void SetCursorNoteOctave();
void SetCursorNoteTicks();
void RepressOctaveButtons();
void RepressStepKindButtons();
// Both key-driven modes off; with keyboard entry on, the cursor at the start of line 0 with
// its label shown, else the label hidden.
void ResetEntryModes();
// A new or opened score: the input cursor at the start of its first row, the furthest column
// reached there too, the input line marker on that row (shown there in the combined input method,
// so that the pointer passing between rows leaves it there; see PutInputLineMarkerOnFirstRow)
// and, with a key-driven entry on, the cursor's label shown.
void PutCursorAtScoreStart();
// A new or opened score: the next note is a quarter in the middle octave, the cursor steps one
// column, in the ordinary layer, and no octave, value or layer button stands down, whatever the
// score before had chosen.
void ResetEntryValues();

// Program-start state of the keyboard entry (the cycles, the picked-up cell, the arc being typed).
void ResetKeyEntry();

}  // namespace notarion
