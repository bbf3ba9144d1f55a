#pragma once
// The three key vocabularies and the tables between them.
// - Key code: the pitch class of the major tonic in semitones above C, -2 to 9 (B-flat -2,
//   B or C-flat -1, C 0, ... A 9); attribute 3 of a numbered-notation line's key item.
// - Key signature: a signed count of sharps (positive) or flats (negative), -7 to 7; attribute 5
//   of a staff line's key item.
// - Key name: "C", "#C", "bD", ... "bC"; the numbered key text is "1=" and a key name.
// A value outside a table answers the empty result: 0 for numbers, "" for texts.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

int32_t KeyNameToKeyCode(std::u16string_view name);
std::u16string KeyCodeToJianpuKeyText(int32_t keyCode);
int32_t JianpuKeyTextToKeySignature(std::u16string_view text);
int32_t KeySignatureToKeyCode(int32_t keySignature);
// The key code of the major key of a key signature, as playback and staff MIDI entry take the
// score's key from line 0 (the same table as KeySignatureToKeyCode).
int32_t KeySignatureToTonicOffset(int32_t keySignature);
// Key signature of the major key whose tonic lies n semitones above B-flat (0 to 11): B rather
// than C-flat, G-flat rather than F-sharp, D-flat rather than C-sharp.
int32_t KeyFromBflatToKeySignature(int32_t n);
// The key code a numbered line's key item stands for, in -2 .. 9: numbered MIDI imports once
// wrote B-flat and B as 10 and 11 (their tonic counted up from C), and scores saved then keep
// those codes, which sound as before; their key text, a staff's key signature and an export's
// read them as -2 and -1. Every other code comes back as it is.
int32_t KeyCodeOfKeyItem(int32_t keyCode);

// The choice of the numbered key chooser `Form8`: the key code (semitones of the major tonic
// above C, -2 to 9) and the spelling flag (1 when "1=bC" or "1=#F" was chosen rather than its
// enharmonic twin).
extern int32_t gChosenKeyCode;
extern int32_t gChosenKeySpelling;

}  // namespace notarion
