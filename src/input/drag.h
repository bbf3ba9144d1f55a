#pragma once
// Note and row dragging: the drop of a grabbed item on the page moves it to the cell under the
// drop point (a barline moves in every line of its system), and the drop of a row handle adds
// the vertical distance to that row's spacing offset.
#include <cstdint>

namespace notarion {

// A row drag: x and y of the row handle when it began (x 0: none), and the dragged score line.
extern int32_t gRowDragStart[2];
extern int32_t gRowDragIndex;

// Moves the item grabbed at (gDragSourceColumn, gDragSourceSlot, gDragSourceLine) to the drop
// point: one undo step; the score is marked modified. A drop on its own place changes nothing.
void DragNoteTo(double x, double y);
// Ends a row drag with a movement: the row's spacing offset grows by the distance, the row is
// marked customised and the score modified.
void DragRowTo(double x, double y);
// Begins a row drag from a row handle of the score line.
void BeginRowDrag(int32_t line, double x, double y);

void ResetDrag();

}  // namespace notarion
