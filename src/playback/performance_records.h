#pragma once
// Where the play-order compiler leaves its results: the performance record of each cell and the
// jump table of repeat, volta and navigation marks, with the walk state that the playback walk
// and the MIDI file writer share.
#include <cstdint>
#include <map>
#include <tuple>

#include "model/score_store.h"

namespace notarion {

// The cell's record, made when missing.
CellDataRecord& CellRecord(int32_t column, int32_t line);
// The cell's record, or record 0 (all zero) when the cell has none.
const CellDataRecord& CellRecordOrZero(int32_t column, int32_t line);
// Entry of item `number` of the cell (made when missing).
CellSlotEntry& ItemEntry(int32_t column, int32_t line, int32_t number);
// The time the cell's column takes in its voice, kept in entry 0 of its record (no item has that
// number): `Beats` the quarter beats it advances (0 when no note of it was timed), `Length` and
// `Gate` its own length and sounding time as its timing note has them before a tie joins them
// (milliseconds in playback; in export `Length` in thousandths of the written value). A tie
// lengthens the tones it holds, never the column.
CellSlotEntry& ColumnEntry(int32_t column, int32_t line);
const CellSlotEntry& ColumnEntryOf(const CellDataRecord& record);

// Mark kinds of the jump table.
enum MarkKind : int32_t {
    kMarkRepeatStart = 1,
    kMarkRepeatEnd = 2,
    kMark243 = 3,
    kMarkFine = 4,
    kMarkDalSegno = 5,
    kMarkDaCapo = 6,
    kMarkSegno = 7,
    kMarkVoltaStart = 9,
    kMarkVoltaEnd = 10,
    kMarkBarlineHistory = 12,
};

struct JumpRecord {
    int32_t Taken = 0;   // 1 once the walk has used the mark
    int32_t Column = 0;
    int32_t ItemNo = 0;  // the mark's item number in its cell
    int32_t Line = 0;
};

// Records by (mark kind, occurrence, voice 1..32), any number of occurrences. A record not
// written yet of kinds 0 to 8 and of the barline history designates the beginning of the voice
// (its first line head).
class JumpTable {
public:
    JumpRecord& At(int32_t kind, int32_t occurrence, int32_t voice);
    void Clear() { records_.clear(); }

private:
    std::map<std::tuple<int32_t, int32_t, int32_t>, JumpRecord> records_;
};
extern JumpTable gJumpTable;

// Walk state shared by the playback walk and the MIDI file walk; every compilation zeroes it.
extern int32_t gMidiEventCounterA;  // "D.C." jumps taken
extern int32_t gMidiEventCounterB;  // "D.S." jumps taken
extern int32_t gMidiEventCounterC;  // repeat jumps back to the first column of line 0
extern int32_t gRepeatMarkState;    // 0; 1 after a segno; 2 once a repeat end was taken after it
extern int32_t gRepeatMarkColumn;
extern int32_t gRepeatMarkVoice;

// Last line of the furthest system that holds a compiled note or mark of any voice: the end of
// the music.
extern int32_t gCompiledLastLine;

}  // namespace notarion
