/*
 * Holds the table of 200 arc heads and zeroes it on request.
 */
#include "arcs/arc_heads.h"

namespace notarion {

std::array<JianpuArcHead, 200> gJianpuArcHeads{};

void ResetArcWorkArray() { gJianpuArcHeads.fill(JianpuArcHead{}); }

}  // namespace notarion
