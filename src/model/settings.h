#pragma once
// The one array of floating-point settings that every subsystem reads and writes by number
// (for example #62, the last line of the score).
#include <cstdint>

namespace notarion {

inline constexpr int kSettingsFloatCount = 5000;
extern float gSettingsFloats[kSettingsFloatCount];
// Every setting back to its start-up value, 0.
void ResetSettingsFloats();

// Settings float #62: the last line of the score.
inline constexpr int kSettingLastLine = 62;
// The last line of the score: settings float #62 rounded half to even.
int32_t ScoreLastLine();
// Settings floats #412 and #413: the meter of the measure state last applied.
inline constexpr int kSettingMeterNumerator = 412;
inline constexpr int kSettingMeterDenominator = 413;
// Settings float #299: the tempo in force, beats per minute.
inline constexpr int kSettingTempo = 299;
// Settings float #1224: the note spacing of timed and MIDI entry, 0 wide (a quarter note takes
// four columns), else compact; the cursor bar's spacing button switches it.
inline constexpr int kSettingSpacingManner = 1224;
// Settings float #229: a value kept with the score (stored in its header; 0 at start-up and
// changed only by reading a file).
inline constexpr int kSettingKeptWithScore = 229;
// Settings floats #2500 + voice (voices 0 to 31): the committed pan of the voice, 64 the
// centre; a score file keeps those of voices 0 to 15.
inline constexpr int kSettingPanFirst = 2500;
inline constexpr int kStoredPanCount = 16;
// Settings float #1131: 1.0 while the beautify switch is on (staff curves drawn one column
// shorter at both ends).
// 1.0 while the program exits: the main window's unload sets it, and the windows that would
// otherwise show the main window again read it.
inline constexpr int kSettingExiting = 1022;
inline constexpr int kSettingBeautify = 1131;
// Settings float #1176: the page the print preview shows, a 0-based page index.
inline constexpr int kSettingPreviewPage = 1176;
// Settings floats #2200 + voice (voices 0 to 31): the bracket group of the voice, a whole number
// 0 none, 1 instrument group one, 2 instrument group two, 3 piano brace.
inline constexpr int kSettingVoiceGroupFirst = 2200;
inline constexpr int kSettingVoiceGroupCount = 32;
// Settings floats #2500 + voice (voices 0 to 31): the committed pan of the voice, 64 centre.
inline constexpr int kSettingVoicePanFirst = 2500;
// Settings floats #1019, #1021 and #1023: kept in the options file and read back; nothing else
// in the program uses them.
inline constexpr int kSettingOption1019 = 1019;
inline constexpr int kSettingOption1021 = 1021;
inline constexpr int kSettingOption1023 = 1023;

}  // namespace notarion
