#pragma once
// Lyric texts of the score lines and their syllable items: verse v (0 to 9) of a line lives as
// items with element code 89 in slot 48 + v of the line's cells.
#include <cstdint>
#include <string>
#include <vector>

#include "model/line_tables.h"

namespace notarion {

// The text of a line in gLyricTexts, the table growing as needed.
std::u16string& LyricTextOfLine(int32_t line);
void ClearLyricTexts();

// True when the text holds a character other than a blank and a line break.
bool HasVisibleText(const std::u16string& text);
// Clears the line's syllables and spreads its lyric text over its note columns.
void DistributeLyrics(int32_t line);
// Whether the line's syllable cells hold `text` as DistributeLyrics would spread it there: every
// lyric slot (47 to 57) of every column as the distribution would leave it.
bool LyricTextMatchesCells(int32_t line, const std::u16string& text);
// DistributeLyrics, unless the cells already hold the line's text so: a text left as it was
// changes no cell and reports no overflow again.
void DistributeLyricsUnlessInCells(int32_t line);
// While lyrics follow the notes: DistributeLyrics for every line of the score.
void DistributeAllLyrics();
// Rebuilds the line's lyric text from its syllables: ten verses, each ended by CR LF.
void CollectLyricsFromCells(int32_t line);
// While lyrics follow the notes: empties the texts of slots 47 to 57 of the line.
void ClearLyricCells(int32_t line);
// The line's text from its syllables, as CollectLyricsFromCells, unless the cells hold the text
// as it stands (then it keeps the form it was typed in), or the text holds syllables its cells
// do not (a verse typed while lyrics did not follow the notes lives only in the text): then the
// cells take the text, so that the verse is kept and both agree.
void CollectLyricsKeepingTypedVerse(int32_t line);
// Every line's text from its syllables, unless the lyric entry view is open, where the line's
// cells no longer hold its text as it stands (LyricTextMatchesCells): a line whose syllables
// stayed keeps the form it was typed in. Within an open undo step each line rebuilt is recorded
// before its text changes.
void CollectAllLyricsFromCells();

// The lyric text of each score line (from line -10), its verses separated by CR LF. Voice removal
// and the lyric-line block commands move the texts with their lines.
extern GrowableTable<std::u16string, -10> gLyricTexts;

}  // namespace notarion
