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

}  // namespace notarion
