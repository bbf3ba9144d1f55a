#pragma once
// Options of the menus that change how the staff beams and the grouping lines are drawn; the
// options file "deza.ini" keeps both.
#include <cstdint>

namespace notarion {

extern int32_t gLineStyleHorizontal;  // beams: 0 follow the notes, 1 always level ("水平连线")
extern int32_t gLineColourScheme;     // 0 standard colours, 1 sea blue (beams in colour 9)

}  // namespace notarion
