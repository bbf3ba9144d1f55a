#pragma once
// The jianpu arc painter's table of open arc heads (stand-in until the arc painter lands).
#include <array>
#include <cstdint>

#include "arcs/arc_marks.h"

namespace notarion {

struct JianpuArcHead {
    int32_t column = 0;
    int32_t line = 0;
    int32_t slot = 0;
    int32_t flag = 0;
    int32_t value = 0;
};
extern std::array<JianpuArcHead, 200> gJianpuArcHeads;

}  // namespace notarion
