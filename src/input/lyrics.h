#pragma once
// Lyric texts of the score lines and their syllable items: verse v (0 to 9) of a line lives as
// items with element code 89 in slot 48 + v of the line's cells.
#include <cstdint>
#include <string>
#include <vector>

#include "input/input_services.h"

namespace notarion {

// The lyric texts of the lines (gLyricTexts, verses separated by CR LF) are in input_services.h.
std::u16string& LyricTextOfLine(int32_t line);
void ClearLyricTexts();

// True when the text holds a character other than a blank and a line break.
bool HasVisibleText(const std::u16string& text);
// Clears the line's syllables and spreads its lyric text over its note columns.
void DistributeLyrics(int32_t line);
// Rebuilds the line's lyric text from its syllables: ten verses, each ended by CR LF.
void CollectLyricsFromCells(int32_t line);
// While lyrics follow the notes: empties the texts of slots 47 to 57 of the line.
void ClearLyricCells(int32_t line);
// Every line's text from its syllables, unless the lyric entry view is open.
void CollectAllLyricsFromCells();

}  // namespace notarion
