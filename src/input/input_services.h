#pragma once
// Values and routines of note input that the score model reads or calls.
#include <cstdint>

namespace notarion {

// Not 0 while lyrics follow the notes.
extern int16_t gLyricAutoAlign;
// 1 when the last click on the page entered something.
extern int32_t gClickPending;
// Rebuilds a line's lyric text from the syllables in its cells.
void CollectLyricsFromCells(int32_t line);

}  // namespace notarion
