/*
 * Defines the three MIDI export texts, all empty at start.
 */
#include "midi/midi_services.h"

namespace notarion {

std::u16string gMidiWriteValue;
std::u16string gMidiCopyrightText;
std::u16string gMidiWriteBuffer;

}  // namespace notarion
