#pragma once
// The key codes of keyboard note entry: every Qt key event is turned into one code of one table
// (the virtual-key codes of the entry routines) and a shift mask, so that the entry logic never
// sees a Qt key. Keypad keys are told apart by their keypad modifier.
#include <cstdint>

#include <Qt>

#include "input/key_entry.h"

namespace notarion {

struct EntryKey {
    int32_t code = 0;   // 0: a key the entry does not know
    int32_t shift = 0;  // kShiftMask | kCtrlMask | kAltMask
};

// The entry code of a Qt key with its modifiers. A shifted symbol gives the code of the key it
// is on (":" gives the semicolon key with Shift).
EntryKey EntryKeyOf(int qtKey, Qt::KeyboardModifiers modifiers);

}  // namespace notarion
