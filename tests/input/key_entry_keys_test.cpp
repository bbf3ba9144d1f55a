/*
 * Checks how EntryKeyOf turns a Qt key and its modifiers into the entry code and shift mask used
 * for note entry. The cases sit in one table and a single loop sends them through the function, so
 * covering another key takes one more row. The failure text prints the Qt key in hexadecimal,
 * while the codes in the table are decimal.
 */
#include "input/key_entry_keys_qt.h"

#include <gtest/gtest.h>

namespace notarion {
namespace {

TEST(KeyEntryKeysTest, QtKeysReachOneTableOfEntryCodes) {
    struct Row {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        // 0 means the key is no entry key, as in the F5 row.
        int32_t code;
        // A bit mask: Shift gives 1, Control with Alt gives 6, and the keypad modifier adds
        // nothing.
        int32_t shift;
    };
    const Qt::KeyboardModifiers none;
    const Qt::KeyboardModifiers pad = Qt::KeypadModifier;
    const Row rows[] = {
        {Qt::Key_0, none, 48, 0},
        {Qt::Key_7, none, 55, 0},
        {Qt::Key_0, pad, 96, 0},   // keypad digits by their modifier
        {Qt::Key_9, pad, 105, 0},
        {Qt::Key_A, none, 65, 0},
        {Qt::Key_Z, Qt::ShiftModifier, 90, 1},
        {Qt::Key_Q, Qt::ControlModifier | Qt::AltModifier, 81, 6},
        {Qt::Key_Asterisk, pad, 106, 0},
        {Qt::Key_Plus, pad, 107, 0},
        {Qt::Key_Minus, pad, 109, 0},
        {Qt::Key_Slash, pad, 111, 0},
        {Qt::Key_Slash, none, 191, 0},
        {Qt::Key_Period, none, 190, 0},
        {Qt::Key_Enter, pad, 13, 0},
        {Qt::Key_Return, none, 13, 0},
        {Qt::Key_Backspace, none, 8, 0},
        {Qt::Key_Space, none, 32, 0},
        {Qt::Key_Delete, none, 46, 0},
        {Qt::Key_Left, none, 37, 0},
        {Qt::Key_Down, none, 40, 0},
        {Qt::Key_BracketLeft, none, 219, 0},
        {Qt::Key_BracketRight, none, 221, 0},
        {Qt::Key_Semicolon, none, 186, 0},
        {Qt::Key_Colon, Qt::ShiftModifier, 186, 1},  // the shifted symbol keeps its key
        {Qt::Key_Apostrophe, none, 222, 0},
        {Qt::Key_Backslash, none, 220, 0},
        {Qt::Key_QuoteLeft, none, 192, 0},
        {Qt::Key_Comma, none, 188, 0},
        {Qt::Key_F5, none, 0, 0},  // not an entry key
    };
    for (const Row& row : rows) {
        const EntryKey key = EntryKeyOf(row.qtKey, row.modifiers);
        EXPECT_EQ(key.code, row.code) << std::hex << row.qtKey;
        EXPECT_EQ(key.shift, row.shift) << std::hex << row.qtKey;
    }
}

}  // namespace
}  // namespace notarion
