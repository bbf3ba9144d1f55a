#pragma once
// Options of the menus and the new-score wizard that change how notation is drawn. The options
// file keeps the first three; the score style sets the last.
#include <cstdint>

namespace notarion {

extern int32_t gLineStyleHorizontal;  // staff beams: 0 follow the notes, 1 always level ("水平连线")
extern int32_t gLineColourScheme;     // 0 standard colours, 1 sea blue (beams in colour 9)
extern int32_t gHideMarkHints;        // 1: the hint marks of input are not drawn
extern int32_t gScoreSizeChoice;      // size of the new-score wizard, 0..2; 0 draws beams 1 px heavier

}  // namespace notarion
