#pragma once
// Values and routines of MIDI files and MIDI input that the score model and the page layout
// read or call.
#include <cstdint>

namespace notarion {

// Clef code (0 to 6) per voice 0 to 32 that a MIDI import gives each staff voice it creates;
// the staff line heads take their clef from the entry of their voice.
inline constexpr int kMidiImportVoices = 33;
extern int32_t gMidiImportTable[kMidiImportVoices];

// Makes `lastLine` the last line of the score (settings #62), gives the page scroll bar the
// last page index as its maximum and grows the cell grid, keeping its content, to lastLine + 32.
// A grid that already reaches that far is left as it is.
void SetScoreLineCount(int32_t lastLine);
// The three texts of the MIDI export form, carried by the score file.

}  // namespace notarion

#include <string>

namespace notarion {

extern std::u16string gMidiWriteValue;     // title text
extern std::u16string gMidiCopyrightText;  // copyright text
extern std::u16string gMidiWriteBuffer;    // extra text

}  // namespace notarion
