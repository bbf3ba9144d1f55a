#include "layout/layout_services.h"

namespace notarion {

int32_t gFirstColumn = 2;
int32_t gFirstNoteColumn = 3;
int32_t gEndColumn = 57;
float gZoom = 1.0f;
float gFontZoom = 1.0f;
float gScreenTwipsPerPixel = 15.0f;
int32_t gShowAllLines = 0;

}  // namespace notarion

namespace notarion {

int32_t LineKindOf(int32_t) { return 0; }
int32_t ShownIndexOfLine(int32_t line) { return line; }

}  // namespace notarion
