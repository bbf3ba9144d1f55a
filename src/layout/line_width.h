#pragma once
// Change of the number of note columns per row, the conversion of scores of the old 81-column
// format, the two block pastes of the block tools and the block delete.
//
// A line-width change copies the whole score into the clip buffer with the old row length,
// re-creates the grid for the new row length and writes the buffer back from the first note
// column of line 0: the notes flow into the new rows in reading order (a voice's line in one
// system, then the same voice's line in the next system). The score is made long enough for
// all of its content before the paste, and each new line takes the line head (clef and key) of
// the old line its first note column came from, so heads travel with their content.
#include <cstdint>
#include <vector>

namespace notarion {

// The head item (slot 5 of column gFirstColumn) of one line: element code, clef, key signature.
struct LineHeadRecord {
    int16_t code = 0;
    int16_t clef = 0;
    int16_t key = 0;
    bool operator==(const LineHeadRecord&) const = default;
};
// One record per line from 0 to the last line, filled by SaveLineHeadAttributes.
extern std::vector<LineHeadRecord> gLineHeadTable;

// Before the new metrics are committed (gEndColumn still the old end column): the block becomes
// the whole score, the line heads are saved and every note column of every system is copied.
void BeginLineWidthChange();
// After the new metrics are committed: the grid is rebuilt for the new end column, the block is
// written back and each new line takes the saved head of the old line its first note came from,
// so that a key or clef change travels with the music it begins. The undo history is dropped.
void ApplyLineWidthChange(int32_t oldEndColumn);

void SaveLineHeadAttributes();

// Writes the buffer back from the first note column of line 0.
void PasteWholeScoreBlock();
// Mode 0: the all-voice paste of the block tools (make room, then write; one undo step).
// Mode 1: the whole-score write of a reflow (the undo history does not survive it).
void WriteBlock(int32_t mode);
// The one-voice paste of the block tools (one undo step).
void WriteBlockAlt();

// Rewrites a score read from the oldest file version (81 columns per row) into the current row
// length: first column 2, first note column 3, end column 57.
void ConvertOldLineWidth();
// The copy step of ConvertOldLineWidth: every note column of the score into the buffer.
void CopyOldScoreBlock();

// Empties every cell carrying a block-selection mark, keeping the barline item of a barline
// position. One undo step; nothing happens unless a block is marked.
void DeleteSelectedBlock();

}  // namespace notarion
