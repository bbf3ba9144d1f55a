#pragma once
// STAND-IN: the button dispatcher replaces this.
// The least of a tool button's press that click entry needs: the current tool, the last
// button, the armed two-click and range steps, the note values of the value buttons, and the
// button shown pressed.
#include <cstdint>

namespace notarion {

void PressButton(int32_t code);

}  // namespace notarion
