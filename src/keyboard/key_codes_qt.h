#pragma once
// Qt's keys to the computer key codes 0 to 255 that key maps and key handlers use (the codes
// of the classic PC virtual keys: "A" 65, "0" 48, F1 112, ";" 186 ...). One table.
#include <cstdint>

class QKeyEvent;

namespace notarion {

// The key code of a Qt key (Qt::Key value), or 0 when the key has none.
int32_t KeyCodeOfQtKey(int qtKey);
// The key code of a key event: letters and digits by the key whatever the modifiers, the
// number pad by its own codes.
int32_t KeyCodeOfEvent(const QKeyEvent& event);

}  // namespace notarion
