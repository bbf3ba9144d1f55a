#pragma once
// The tool state of click entry: which tool the next page click applies and the values it
// enters. The buttons write it (PressButton), the page click reads it. gCurrentTool,
// gLastButton, gInputDegree, gStaffInputTicks and gGlyphCode live with the editing state of the
// score model, which the block editor reads as well.
#include <cstdint>

#include "model/edit_state.h"

namespace notarion {

// Two-click tools: 2 armed for the first point, 1 first point taken, 0 idle (block copy, arcs).
extern int32_t gTwoClickStep;
// The manual grouping range: 2 waiting for the first corner, 1 for the second.
extern int32_t gRangeClickStep;

// Values of the next note.
extern int32_t gInputOctave;    // octave code of numbered notes: 7, 8, 9 below, 0, 11, 12, 13 above
extern int32_t gInputTicks;     // duration code of numbered notes
extern int32_t gStaffNoteKind;  // staff-note kind (the Toolbar4 button, 2 a rest; 0 reads as 1)
extern int32_t gInputLayer;     // layer of new notes: 0, 1, 2, 3 or 5
// 1: the measure check is skipped after note entry, dots and erasing.
extern int32_t gNoRecomputeAfterDot;

// Clefs added by hand (menu "手动" = 1, "自动" = 0): the eraser then leaves notes alone. A
// program option kept in "deza.ini".
extern int32_t gClefAddManual;

// Page state of click entry.
extern int32_t gInputLocked;      // 1: editing is locked (playback and the other modes)
extern int32_t gInsertModeOn;     // 1: insert mode, a click first makes room
extern int32_t gInputMarkerLine;  // shown line marked for entry (the input-line marker)
extern int32_t gClickX, gClickY;  // the last click point on the page picture
extern int32_t gCursorColumn;     // input cursor: its note column
extern int32_t gCursorLine;       // and its shown line

// Start values: the input of a quarter note in the middle octave, nothing armed, no button
// pressed (degree, staff duration, glyph and last button 0). The option gClefAddManual is left
// to the option defaults.
void ResetToolState();

}  // namespace notarion
