/*
 * Translates Qt key values into classic PC virtual key codes. KeyCodeOfEvent() looks at the number
 * pad flag first, since a pad key has a code of its own, and hands the rest to KeyCodeOfQtKey(),
 * which passes letters and digits through and searches a constant table for the others. No state
 * is kept, and 0 is the answer for a key without a code.
 */
#include "keyboard/key_codes_qt.h"

#include <QKeyEvent>
#include <array>
#include <utility>

namespace notarion {

namespace {

// Keys other than letters and digits, which map to their upper-case ASCII code.
constexpr std::pair<int, int32_t> kKeyTable[] = {
    {Qt::Key_Backspace, 8},   {Qt::Key_Tab, 9},         {Qt::Key_Return, 13},       {Qt::Key_Enter, 13},
    {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},    {Qt::Key_Alt, 18},          {Qt::Key_Pause, 19},
    {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},     {Qt::Key_Space, 32},        {Qt::Key_PageUp, 33},
    {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},        {Qt::Key_Home, 36},         {Qt::Key_Left, 37},
    {Qt::Key_Up, 38},         {Qt::Key_Right, 39},      {Qt::Key_Down, 40},         {Qt::Key_Print, 44},
    {Qt::Key_Insert, 45},     {Qt::Key_Delete, 46},     {Qt::Key_Meta, 91},         {Qt::Key_Menu, 93},
    {Qt::Key_F1, 112},        {Qt::Key_F2, 113},        {Qt::Key_F3, 114},          {Qt::Key_F4, 115},
    {Qt::Key_F5, 116},        {Qt::Key_F6, 117},        {Qt::Key_F7, 118},          {Qt::Key_F8, 119},
    {Qt::Key_F9, 120},        {Qt::Key_F10, 121},       {Qt::Key_F11, 122},         {Qt::Key_F12, 123},
    {Qt::Key_NumLock, 144},   {Qt::Key_ScrollLock, 145},
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},     {Qt::Key_Equal, 187},       {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},     {Qt::Key_Less, 188},      {Qt::Key_Minus, 189},       {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},    {Qt::Key_Greater, 190},   {Qt::Key_Slash, 191},       {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},       {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    // Shifted digits on a US layout give their digit's code.
    {Qt::Key_Exclam, 49},     {Qt::Key_At, 50},         {Qt::Key_NumberSign, 51},   {Qt::Key_Dollar, 52},
    {Qt::Key_Percent, 53},    {Qt::Key_AsciiCircum, 54}, {Qt::Key_Ampersand, 55},   {Qt::Key_Asterisk, 56},
    {Qt::Key_ParenLeft, 57},  {Qt::Key_ParenRight, 48},
};

}  // namespace

// Qt gives letters and digits their upper-case ASCII values, which are also the classic codes. The
// two characters of one key share a code in the table, so Shift doesn't matter: Key_Semicolon and
// Key_Colon both give 186.
int32_t KeyCodeOfQtKey(int qtKey) {
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // 65..90
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;  // 48..57
    for (const auto& [key, code] : kKeyTable)
        if (key == qtKey) return code;
    return 0;
}

int32_t KeyCodeOfEvent(const QKeyEvent& event) {
    const int key = event.key();
    // Digit 7 on the pad gives 96 + 7 = 103, but 55 on the main row; the asterisk gives 106 here
    // and 56 from the table. With Num Lock off the pad sends keys such as Home, which match no
    // case and take their table code, as does the pad's Enter with 13.
    if ((event.modifiers() & Qt::KeypadModifier) != 0) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
        switch (key) {
            case Qt::Key_Asterisk: return 106;
            case Qt::Key_Plus: return 107;
            case Qt::Key_Minus: return 109;
            case Qt::Key_Period: return 110;
            case Qt::Key_Slash: return 111;
            default: break;
        }
    }
    return KeyCodeOfQtKey(key);
}

}  // namespace notarion
