#pragma once
// The key codes of keyboard note entry: every Qt key event is turned into one code of one table
// (the virtual-key codes of the entry routines) and a shift mask, so that the entry logic never
// sees a Qt key. Keypad keys are told apart by their keypad modifier.
#include <cstdint>

#include <Qt>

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

// Shift mask bits.
inline constexpr int32_t kShiftMask = 1;
inline constexpr int32_t kCtrlMask = 2;
inline constexpr int32_t kAltMask = 4;

struct EntryKey {
    int32_t code = 0;   // 0: a key the entry does not know
    int32_t shift = 0;  // kShiftMask | kCtrlMask | kAltMask
};

// The entry code of a Qt key with its modifiers. A shifted symbol gives the code of the key it
// is on (":" gives the semicolon key with Shift).
EntryKey EntryKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace notarion
