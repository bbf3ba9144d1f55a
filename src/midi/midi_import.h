#pragma once
// The MIDI import of the file menu: the file is read and checked, the options form asks for the
// key, meter, tempo and start beat, and the converter makes the new score. A refused file
// leaves the open score as it was.
#include <string>

namespace notarion {

// True when the score was replaced by the imported one. Refusals and what the import left out
// are shown in message boxes.
bool ImportMidiFile(const std::u16string& path);

}  // namespace notarion
