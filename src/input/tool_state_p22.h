#pragma once
// The input values the toolbar sets and the page click reads: the tool categories, the armed
// steps of the two-click tools, the note values of the next entry, the editing locks, the arc
// entry states, the last click point, the input cursor and the input line marker.
// STAND-IN: merged into tool_state.h (the arc entry states into the arc clicks' header, the
// categories into the tool categories' header).
#include <cstdint>

#include "model/edit_state.h"  // gCurrentTool, gLastButton, gInputDegree, gStaffInputTicks, gGlyphCode

namespace notarion {

// 2 while a two-click tool (arcs, voltas, blocks) waits for its first point.
extern int32_t gTwoClickStep;
// 2 while the manual grouping tool waits for the first corner of its range.
extern int32_t gRangeClickStep;

// Category 0 .. 13 of a tool or button code (first match in the order 1, 3, 8, 13, 11, 2, 9, 10,
// 4, 5, 6, 7, 12; every code above 100 is 12; an unlisted code is 0).
int32_t CategoryOfTool(int32_t tool);

// The values of the next entered note.
extern int32_t gInputOctave;       // octave code: 7, 8, 9 below, 0 none, 11, 12, 13 above
extern int32_t gInputTicks;        // duration code of numbered notes (12 at start)
extern int32_t gInputLayer;        // 0 normal, 1 lower, 2 upper melody, 3 grace, 5 both
extern int32_t gInsertModeOn;      // 1 while "a95" is down
extern int32_t gInputLocked;       // 1 while drag mode is on: page clicks do not edit
extern int32_t gNoRecomputeAfterDot;  // 1: the measure check after entry is skipped (button 40)

// The first point of an arc of each kind is placed (its click opened an undo step).
extern int32_t gSlurEntryState;
extern int32_t gJianpuArcEntryStateA;
extern int32_t gJianpuArcEntryStateB;
extern int32_t gTupletEntryState;
extern int32_t gTieEntryState;
extern int32_t gArcStartSlot;  // slot of that first point

// The last click point on the page (twips times the zoom).
extern int32_t gClickX, gClickY;
// The note head of new staff notes: the pressed Toolbar4 button 0 .. 9.
extern int32_t gStaffNoteKind;
// Shown line of the input line marker Shape1.
extern int32_t gInputMarkerLine;
// The input cursor: its note column (-1 after "大回头") and its shown line.
extern int32_t gCursorColumn;
extern int32_t gCursorLine;

// Puts these values back to how the program starts.
void ResetToolState();

}  // namespace notarion
