#pragma once
// Automatic lyric alignment of the lyric entry view: a double click on a verse re-spaces it so
// that each Chinese syllable stands under the next note of the row that takes a syllable. Notes
// inside a slur or tie take no syllable of their own: the note that starts the arc takes one,
// the following notes up to and including the one that ends it take none.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

// The caret of the lyric text box last pressed with the mouse: 1-based line and column.
extern int32_t gLyricCaretLine;
extern int32_t gLyricCaretColumn;
// Entry n (from 0 here, the n+1-th syllable note) holds the column of that note counted from
// the first note column (1 for the first); refilled for every alignment.
extern std::vector<int32_t> gSyllableColumns;

// The 1-based line and column of a caret at `offset` (UTF-16 units) in a multi-line text:
// line = 1 + the lines before the caret, column = 1 + the caret's offset from its line start.
void GetTextBoxCaret(std::u16string_view text, int32_t offset, int32_t& line, int32_t& column);

// True for the full-width space and the full-width punctuation that never takes a note.
bool IsFullWidthPunctuation(char16_t c);
// +1 when an item of the cell starts a slur or tie, -1 when one ends there, 0 otherwise; a
// later item of the cell overrides an earlier one.
int32_t NoteArcRole(int32_t column, int32_t line);
// The arc role of one staff item (by number) from the markers in its text.
int32_t StaffArcRoleOfItem(int32_t column, int32_t item, int32_t line);
// Fills gSyllableColumns for the score line. An item with element code 1017 starts the count
// again.
void CollectSyllableColumns(int32_t line);
// The verse re-spaced for the score line: blanks are inserted before a syllable that stands
// too far left, and blanks before one that stands too far right are removed. Only blanks are
// ever removed: a syllable with no blank before it to take stays where it falls. Syllables
// beyond the last syllable note keep their positions.
std::u16string AlignLyricText(int32_t line, std::u16string_view text);
// The double click on a lyric text box: the verse on the caret's line (1-based) of the box's
// text re-spaced for the score line, every other verse and every line break kept as it stands.
// Only the first ten verses are aligned; a caret line outside them changes nothing.
std::u16string AlignVerseOfBox(int32_t line, std::u16string_view boxText, int32_t caretLine);
// Resets the caret and the column table (new score).
void ResetLyricAlignment();

}  // namespace notarion
