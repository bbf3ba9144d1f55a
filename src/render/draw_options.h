#pragma once
// The menu option that changes how staff beams are drawn; the options file "deza.ini" keeps it.
// The colour of beams and grouping lines, gLineColourScheme, is in render/jianpu_group_lines.h.
#include <cstdint>

namespace notarion {

extern int32_t gLineStyleHorizontal;  // beams: 0 follow the notes, 1 always level ("水平连线")

}  // namespace notarion
