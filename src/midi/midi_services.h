#pragma once
// The three texts of the MIDI export form, carried by the score file.
#include <string>

namespace notarion {

extern std::u16string gMidiWriteValue;     // title text
extern std::u16string gMidiCopyrightText;  // copyright text
extern std::u16string gMidiWriteBuffer;    // extra text

}  // namespace notarion
