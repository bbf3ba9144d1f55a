#pragma once
// The small picture of the numbered note a click would enter, drawn into the hidden preview
// picture that the pointer handler copies next to the pointer: the digit, its underlines or
// dash, and its octave dots, at fixed pixel places around the digit's anchor (20, 30).
#include <cstdint>

#include "platform/device.h"

namespace notarion {

// The hidden preview picture `Pic6` of the main window (pixels, white background).
extern OutputDevice* gPic6;

// The anchor of the digit's character cell, in pixels.
inline constexpr int32_t kPreviewAnchorX = 20;
inline constexpr int32_t kPreviewAnchorY = 30;

// The character code of the jianpu face for a degree flag (1, 2, 4 .. 64 the digits 1 to 7,
// 128 the rest "0", 129 the X note) and a voice's notation type: the code of the glyph table
// plus 14. Any other degree gives character 14; in rhythm notation (type 12) every degree but
// the rest gives character 44.
int32_t PreviewDigitCharacter(int32_t degree, int32_t notationType);

// Clears gPic6 and draws the note of the tool: the degree flag, the octave code (0 none, 11 to
// 15 one to five dots above, 9 to 5 one to five dots below), the duration code and the notation
// type of the voice under the pointer. Also sets the input cursor's glyph offsets for the digit.
void DrawInputPreview(int32_t& degree, int32_t& octave, int32_t& duration, int32_t& notationType);

}  // namespace notarion
