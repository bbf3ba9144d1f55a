#pragma once
// Page-layout values the score model reads.
#include <cstdint>

namespace notarion {

extern int32_t gFirstColumn;      // line-head column
extern int32_t gFirstNoteColumn;  // first note column
extern int32_t gEndColumn;        // last note column
extern float gZoom;
extern float gFontZoom;
extern float gScreenTwipsPerPixel;
extern int32_t gShowAllLines;


}  // namespace notarion

namespace notarion {

// Kind of a line's layout record (0 normal, 1 hidden, …) and the shown index of a line.
int32_t LineKindOf(int32_t line);
int32_t ShownIndexOfLine(int32_t line);

}  // namespace notarion

namespace notarion {

// Shown index of the first line of the page being shown.
extern int32_t gPageFirstLine;
// Page of a score line (the page field of its line record).
int32_t PageOfLine(int32_t line);
// Score line shown at a shown index.
int32_t LineOfShownIndex(int32_t shownIndex);
// Zoomed size in points of a font role (1 to 11).
float ZoomedFontRoleSize(int32_t role);

}  // namespace notarion
