#pragma once
// Whole-cell operations: deep copy into a new list, move, detach, the clip buffer that holds
// copied cells between a block copy and its pastes, removal of one item and the cell tidy.
#include <cstdint>
#include <vector>

#include "model/score_store.h"

namespace notarion {

// Clip buffer. Entry 0 is the header of the block held (see SetBufferHeader); entries from 1
// hold the copied cells, their list numbers referring to gBufferItemLists.
extern std::vector<ScoreCell> gBufferCells;
extern std::vector<ItemList> gBufferItemLists;
extern int32_t gBufferListCount;

// Start-up dimensions: entries 0 to 2000, lists 0 to 100, counter 0.
void InitClipBuffer();
// Erases the buffer and gives it entries 0 to lastEntry (all empty).
void DimensionClipBuffer(int32_t lastEntry);
// The header of entry 0: the voice count when the block was taken and its copy kind
// (1 all voices of its systems, 2 one voice).
void SetBufferHeader(int32_t voiceCount, int32_t copyKind);
int32_t BufferHeaderVoiceCount();
int32_t BufferHeaderCopyKind();

void CopyCell(int32_t toColumn, int32_t toLine, int32_t fromColumn, int32_t fromLine);
void MoveCell(int32_t toColumn, int32_t toLine, int32_t fromColumn, int32_t fromLine);
// One cell's move: its items go from (fromColumn, fromLine) to (toColumn, toLine).
struct CellMove {
    int32_t fromColumn = 0, fromLine = 0, toColumn = 0, toLine = 0;
};
// Moves the cells all at once: every source is emptied before any destination is filled, so that
// a cell may move to where another moves away from. A destination that is no source must hold no
// items.
void MoveCells(const std::vector<CellMove>& moves);
void DetachCellItems(int32_t column, int32_t line);
void SaveCellToBuffer(int32_t column, int32_t line, int32_t entry);
void LoadCellFromBuffer(int32_t column, int32_t line, int32_t entry);
void RemoveCellItem(int32_t column, int32_t line, int32_t number);
void TidyCellItems(int32_t column, int32_t line);

}  // namespace notarion
