#pragma once
// Painters the page redraw calls that have not joined the renderer yet. Each is marked and goes
// away when its painter lands.
#include <cstdint>

namespace notarion {

// STAND-IN: the staff beams replace these two values and DrawBeamGroup.
// The note column width in whole twips and the flag that makes the beams measure their stem
// offsets anew, both set at the start of every redraw.
extern int32_t gColumnWidthInt;
extern int32_t gRendererMetricsReady;
// STAND-IN: the staff beams replace this; until then no beam is drawn.
void DrawBeamGroup(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line,
                   int32_t layer, float scale);

// STAND-IN: the staff-note painter replaces this; until then a filled head stands at the note.
void DrawStaffNoteOnce(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line);

// STAND-IN: the numbered-note painter replaces this; until then only the digit is drawn.
void DrawJianpuElement(int32_t x, int32_t y, int32_t shownLine, int32_t column,
                       int32_t itemNumber, int32_t line);

// STAND-IN: the arc painters replace these; until then no arc, volta or wedge is drawn.
// The remembered arc ends of a page are forgotten, an anchor item (codes 16, 17, 28 to 39) or a
// staff note's marks are handed over, and arcs still open are drawn at a row's ends.
void ClearPendingArcs();
void DrawJianpuAnchor(int32_t column, int32_t itemNumber, int32_t line, int32_t shownLine);
void DrawStaffArcMarks(int32_t column, int32_t itemNumber, int32_t line);
void DrawOpenArcsAfterLastColumn(int32_t column, int32_t shownLine);
void CarryOpenArcsToRowStart(int32_t column, int32_t shownLine);
void DrawOpenJianpuArcsToRowEnd(int32_t column, int32_t shownLine);
// STAND-IN: the arc hints' port replaces this: whether the page shows the anchors of arc ends
// and text items (an arc tool is in use, or the hints are not hidden). Until then: shown.
bool MarkHintsShown();

}  // namespace notarion
