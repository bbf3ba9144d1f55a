#pragma once
// Routines of the MIDI import that the score model calls.
#include <cstdint>

namespace notarion {

// Makes `lastLine` the last line of the score (settings #62), gives the page scroll bar the
// last page index as its maximum and grows the cell grid, keeping its content, to lastLine + 32.
// A grid that already reaches that far is left as it is.
void SetScoreLineCount(int32_t lastLine);

}  // namespace notarion
