/*
 * Defines the shared walk state and the accessors to cell records and jump marks. Cell access
 * comes in two forms: CellRecord and ItemEntry create what is missing and allow writing, while
 * CellRecordOrZero and ColumnEntryOf only read and fall back to a constant zero object.
 */
#include "playback/performance_records.h"

#include "model/page_layout.h"

namespace notarion {

JumpTable gJumpTable;
int32_t gMidiEventCounterA = 0;
int32_t gMidiEventCounterB = 0;
int32_t gMidiEventCounterC = 0;
int32_t gRepeatMarkState = 0;
int32_t gRepeatMarkColumn = 0;
int32_t gRepeatMarkVoice = 0;
int32_t gCompiledLastLine = 0;

CellDataRecord& CellRecord(int32_t column, int32_t line) {
    EnsureCellDataRecord(column, line);
    return gCellData[static_cast<size_t>(gCellDataIndex(column, line).record)];
}

const CellDataRecord& CellRecordOrZero(int32_t column, int32_t line) {
    static const CellDataRecord kZero{};
    if (!gCellDataIndex.Contains(column, line)) return kZero;
    const int32_t record = gCellDataIndex(column, line).record;
    // Record number 0 means the cell has none, and a number beyond the array is treated the same
    // way.
    if (record <= 0 || static_cast<size_t>(record) >= gCellData.size()) return kZero;
    return gCellData[static_cast<size_t>(record)];
}

CellSlotEntry& ItemEntry(int32_t column, int32_t line, int32_t number) {
    return CellRecord(column, line).Item(number);
}

CellSlotEntry& ColumnEntry(int32_t column, int32_t line) { return CellRecord(column, line).Item(0); }

const CellSlotEntry& ColumnEntryOf(const CellDataRecord& record) {
    static const CellSlotEntry kZero{};
    return record.items.empty() ? kZero : record.items[0];
}

JumpRecord& JumpTable::At(int32_t kind, int32_t occurrence, int32_t voice) {
    // Even a lookup creates the record. try_emplace leaves an existing one untouched, so the start
    // position below is filled in once and never overwrites a stored mark.
    auto [it, made] = records_.try_emplace({kind, occurrence, voice});
    // The barline history starts there too: a measure-repeat sign in a voice's second measure
    // replays that voice's first measure, not the first line's.
    if (made && ((kind >= 0 && kind <= 8) || kind == kMarkBarlineHistory)) {
        it->second.Column = gFirstColumn;
        it->second.Line = voice - 1;
    }
    return it->second;
}

}  // namespace notarion
