#pragma once
// The one array of floating-point settings that every subsystem reads and writes by number
// (for example #62, the last line of the score).
namespace notarion {

inline constexpr int kSettingsFloatCount = 5000;
extern float gSettingsFloats[kSettingsFloatCount];

// Settings float #62: the last line of the score.
inline constexpr int kSettingLastLine = 62;
// Settings float #299: the tempo in force, beats per minute.
inline constexpr int kSettingTempo = 299;

}  // namespace notarion
