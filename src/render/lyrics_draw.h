#pragma once
// Lyrics under a row: the verses of the line's lyric text, one below the other, each character
// under its note column (a full-width character takes one column, any other half a column), or
// each verse as one string where the screen shows the standard lyric size and column width.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// At most this many verses of a line are drawn.
inline constexpr int kDrawnLyricVerses = 10;

// The verses of a lyric text: the parts between CR LF line breaks, at most twelve.
std::vector<std::u16string> SplitLyricVerses(std::u16string_view text);

// How far a character moves the next one on: 1 column for a full-width (double-byte)
// character, 0.5 for any other.
double LyricCharacterAdvance(char16_t ch);

// Draws the lyrics of score `line`, shown at index `shownRow` of the current page, on the current
// target. Nothing happens, and no font is touched, while the lyrics are switched off.
void DrawLineLyrics(int32_t shownRow, int32_t line);

}  // namespace notarion
