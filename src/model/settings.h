#pragma once
// The one array of floating-point settings that every subsystem reads and writes by number
// (for example #62, the last line of the score).
#include <cstdint>

namespace notarion {

inline constexpr int kSettingsFloatCount = 5000;
extern float gSettingsFloats[kSettingsFloatCount];

// Settings float #62: the last line of the score.
inline constexpr int kSettingLastLine = 62;
// The last line of the score: settings float #62 rounded half to even.
int32_t ScoreLastLine();

}  // namespace notarion
