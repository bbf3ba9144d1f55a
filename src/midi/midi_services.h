#pragma once
// Values and routines of MIDI files and MIDI input that the score model and the page layout
// read or call.
#include <cstdint>

namespace notarion {

// Clef code (0 to 6) per voice 0 to 32 that a MIDI import gives each staff voice it creates;
// the staff line heads take their clef from the entry of their voice.
inline constexpr int kMidiImportVoices = 33;
extern int32_t gMidiImportTable[kMidiImportVoices];

// Makes `lastLine` the score's last line: settings float #62, the page scroll bar's maximum
// (the last page index) and a grid of lastLine + 32 lines that keeps its content.
void SetScoreLineCount(int32_t lastLine);

}  // namespace notarion
