/*
 * Defines the table of 200 arc heads, all fields zero.
 */
#include "arcs/arcs_services.h"

namespace notarion {

std::array<JianpuArcHead, 200> gJianpuArcHeads{};

}  // namespace notarion
