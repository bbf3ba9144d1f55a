#pragma once
// Score-model tables that the new-score reset and the score files use and no model file holds
// yet.
#include <array>
#include <cstdint>

namespace notarion {

// Note columns per measure for 3 to 6 measures a row (entries 3 to 6).
extern int32_t gMeasureWidthByBars[7];
// Clef offset or key code in force per line, lines -1 to 1200 (index line + 1).
extern std::array<int32_t, 1202> gLineClefOffset;

}  // namespace notarion
