/*
 * Translates a Qt key and its modifiers into the entry code and shift mask that the note-entry
 * routines work with. The modifiers become mask bits first, then the key is tried as a digit, a
 * letter, a key the keypad shares, and last a key with one fixed code. The first match returns,
 * and no state is kept between calls.
 */
#include "input/key_entry_keys_qt.h"

#include <array>
#include <utility>

namespace notarion {

namespace {

// Keys whose code does not depend on the keypad modifier.
constexpr std::array<std::pair<int, int32_t>, 33> kFixedKeys = {{
    {Qt::Key_Backspace, kKeyBackspace}, {Qt::Key_Return, kKeyEnter}, {Qt::Key_Enter, kKeyEnter},
    {Qt::Key_Space, kKeySpace}, {Qt::Key_Left, kKeyLeft}, {Qt::Key_Up, kKeyUp},
    {Qt::Key_Right, kKeyRight}, {Qt::Key_Down, kKeyDown}, {Qt::Key_Insert, kKeyInsert},
    {Qt::Key_Delete, kKeyDelete},
    {Qt::Key_Semicolon, kKeySemicolon}, {Qt::Key_Colon, kKeySemicolon},
    {Qt::Key_Equal, kKeyEquals},
    {Qt::Key_Comma, kKeyComma}, {Qt::Key_Less, kKeyComma},
    {Qt::Key_Underscore, kKeyMinus},
    {Qt::Key_Greater, kKeyPeriod},
    {Qt::Key_Question, kKeySlash},
    {Qt::Key_QuoteLeft, kKeyGrave}, {Qt::Key_AsciiTilde, kKeyGrave},
    {Qt::Key_BracketLeft, kKeyBracketLeft}, {Qt::Key_BraceLeft, kKeyBracketLeft},
    {Qt::Key_Backslash, kKeyBackslash}, {Qt::Key_Bar, kKeyBackslash},
    {Qt::Key_BracketRight, kKeyBracketRight}, {Qt::Key_BraceRight, kKeyBracketRight},
    {Qt::Key_Apostrophe, kKeyQuote}, {Qt::Key_QuoteDbl, kKeyQuote},
    // The shifted digits of a US keyboard.
    {Qt::Key_Exclam, kKeyDigit0 + 1}, {Qt::Key_At, kKeyDigit0 + 2},
    {Qt::Key_NumberSign, kKeyDigit0 + 3}, {Qt::Key_Dollar, kKeyDigit0 + 4},
    {Qt::Key_Percent, kKeyDigit0 + 5},
}};

// Keys that the keypad has too: (Qt key, code on the main keyboard, code on the keypad).
struct PadKey {
    int qtKey;
    int32_t main;
    int32_t pad;
};
// Asterisk without the keypad modifier is Shift+8 and gives 56, with it 106. The last three rows
// hold the same code twice, so the modifier changes nothing for them.
constexpr std::array<PadKey, 8> kPadKeys = {{
    {Qt::Key_Asterisk, kKeyDigit0 + 8, kKeyPadMultiply},
    {Qt::Key_Plus, kKeyEquals, kKeyPadAdd},
    {Qt::Key_Minus, kKeyMinus, kKeyPadSubtract},
    {Qt::Key_Slash, kKeySlash, kKeyPadDivide},
    {Qt::Key_Period, kKeyPeriod, kKeyPadDecimal},
    {Qt::Key_AsciiCircum, kKeyDigit0 + 6, kKeyDigit0 + 6},
    {Qt::Key_Ampersand, kKeyDigit0 + 7, kKeyDigit0 + 7},
    {Qt::Key_ParenLeft, kKeyDigit0 + 9, kKeyDigit0 + 9},
}};

}  // namespace

EntryKey EntryKeyOf(int qtKey, Qt::KeyboardModifiers modifiers) {
    EntryKey key;
    // Set before the first return, so every result carries the mask; Shift with Ctrl gives 3.
    if (modifiers & Qt::ShiftModifier) key.shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier) key.shift |= kCtrlMask;
    if (modifiers & Qt::AltModifier) key.shift |= kAltMask;
    const bool keypad = (modifiers & Qt::KeypadModifier) != 0;
    // Relies on Qt numbering its digit keys consecutively: 7 gives 55 on the main row and 103 on
    // the keypad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        key.code = (keypad ? kKeyPad0 : kKeyDigit0) + (qtKey - Qt::Key_0);
        return key;
    }
    // Shift+0 on a US keyboard; neither table lists it.
    if (qtKey == Qt::Key_ParenRight) {
        key.code = kKeyDigit0;
        return key;
    }
    // Qt reports one key for both cases of a letter, so only the mask tells them apart.
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        key.code = kKeyLetterA + (qtKey - Qt::Key_A);
        return key;
    }
    for (const PadKey& p : kPadKeys)
        if (p.qtKey == qtKey) {
            key.code = keypad ? p.pad : p.main;
            return key;
        }
    // The keypad modifier is not consulted here, so a keypad arrow gives the same code as a main
    // one.
    for (const auto& [qt, code] : kFixedKeys)
        if (qt == qtKey) {
            key.code = code;
            return key;
        }
    // An unknown key leaves with code 0 but keeps its mask.
    return key;
}

}  // namespace notarion
