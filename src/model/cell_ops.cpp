/*
 * Moves, copies and trims the contents of grid cells, which hold a list number and an item count
 * while the items stand in a pool of lists. A copy takes a new list; a move hands the number over
 * and empties the source, so neither leaves two cells on one list. Cells saved to the clip buffer
 * get lists of the buffer's own, and loading one copies its items into a new grid list. Entry 0 of
 * the buffer carries the header, so copied cells belong after it. Nothing here records an undo
 * step.
 */
#include "model/cell_ops.h"

#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/measures.h"

namespace notarion {

std::vector<ScoreCell> gBufferCells;
std::vector<ItemList> gBufferItemLists;
int32_t gBufferListCount = 0;

namespace {

constexpr int32_t kStartBufferCells = 2000;
constexpr int32_t kStartBufferLists = 100;

// Resets the two fields by which a cell refers to its items; the list itself stays in its pool.
void MakeEmpty(ScoreCell& cell) {
    cell.listNumber = 0;
    cell.itemCount = 0;
}

// Copies items 1..count of `from` into `to`, made to hold them, keeping what its records above
// hold.
void CopyItems(ItemList& to, const ItemList& from, int32_t count) {
    to.Fit(static_cast<size_t>(count < 0 ? 0 : count));
    // The count may exceed what the source list holds: with a count of 5 and a last record of 3,
    // only items 1 to 3 are copied.
    for (int32_t n = 1; n <= count && n <= static_cast<int32_t>(from.Last()); ++n)
        to[static_cast<size_t>(n)] = from[static_cast<size_t>(n)];
}

// Null for list number 0, which means no items, and for a number beyond the buffer's lists;
// loading such an entry empties the grid cell.
const ItemList* BufferList(const ScoreCell& entry) {
    if (entry.listNumber <= 0 || entry.listNumber >= static_cast<int32_t>(gBufferItemLists.size()))
        return nullptr;
    return &gBufferItemLists[static_cast<size_t>(entry.listNumber)];
}

// Deep copy of a source list into a new grid list of the destination cell.
void CopyIntoNewGridList(ScoreCell& destination, const ItemList* source, int32_t count) {
    if (source == nullptr) {
        MakeEmpty(destination);
        return;
    }
    // Copy the source first: growing the pool may move the list it lives in.
    const ItemList copy = *source;
    const int32_t number = NewItemList();
    // The destination's former list is neither freed nor written here; the cell only stops
    // referring to it.
    destination.listNumber = number;
    destination.itemCount = count;
    CopyItems(gItemLists[static_cast<size_t>(number)], copy, count);
}

}  // namespace

void InitClipBuffer() {
    gBufferCells.assign(static_cast<size_t>(kStartBufferCells) + 1, ScoreCell{});
    gBufferItemLists.assign(static_cast<size_t>(kStartBufferLists) + 1, ItemList{});
    gBufferListCount = 0;
}

// The lists and their counter are left alone, so cells saved afterwards go on with new list
// numbers.
void DimensionClipBuffer(int32_t lastEntry) {
    gBufferCells.assign(static_cast<size_t>(lastEntry < 0 ? 0 : lastEntry) + 1, ScoreCell{});
}

// The header keeps the voice count in the list-number field and the copy kind in the item
// count of entry 0.
void SetBufferHeader(int32_t voiceCount, int32_t copyKind) {
    if (gBufferCells.empty()) gBufferCells.resize(1);
    gBufferCells[0] = ScoreCell{voiceCount, 0, copyKind};
}

int32_t BufferHeaderVoiceCount() { return gBufferCells.empty() ? 0 : gBufferCells[0].listNumber; }
int32_t BufferHeaderCopyKind() { return gBufferCells.empty() ? 0 : gBufferCells[0].itemCount; }

void CopyCell(int32_t toColumn, int32_t toLine, int32_t fromColumn, int32_t fromLine) {
    if (toColumn == fromColumn && toLine == fromLine) return;
    const ScoreCell& source = gCellGrid(fromColumn, fromLine);
    CopyIntoNewGridList(gCellGrid(toColumn, toLine), CellItems(fromColumn, fromLine), source.itemCount);
}

// Copies no item: a source with list 7 and 3 items leaves 7 and 3 in the destination and 0 and 0
// in itself. An empty source empties the destination too.
void MoveCell(int32_t toColumn, int32_t toLine, int32_t fromColumn, int32_t fromLine) {
    if (toColumn == fromColumn && toLine == fromLine) return;
    ScoreCell& source = gCellGrid(fromColumn, fromLine);
    ScoreCell& destination = gCellGrid(toColumn, toLine);
    if (source.listNumber == 0) {
        MakeEmpty(destination);
        return;
    }
    destination.listNumber = source.listNumber;
    destination.itemCount = source.itemCount;
    MakeEmpty(source);
}

void MoveCells(const std::vector<CellMove>& moves) {
    std::vector<ScoreCell> taken;
    taken.reserve(moves.size());
    for (const CellMove& m : moves) {
        ScoreCell& source = gCellGrid(m.fromColumn, m.fromLine);
        // With moves A to B and B to C, both cells are picked up here before B is overwritten. A
        // source named twice gives its items to the first move; the second takes an empty cell.
        taken.push_back(source);
        MakeEmpty(source);
    }
    for (size_t i = 0; i < moves.size(); ++i) {
        ScoreCell& destination = gCellGrid(moves[i].toColumn, moves[i].toLine);
        destination.listNumber = taken[i].listNumber;
        destination.itemCount = taken[i].itemCount;
    }
}

void DetachCellItems(int32_t column, int32_t line) { MakeEmpty(gCellGrid(column, line)); }

void SaveCellToBuffer(int32_t column, int32_t line, int32_t entry) {
    if (entry < 0) return;
    if (entry >= static_cast<int32_t>(gBufferCells.size())) gBufferCells.resize(static_cast<size_t>(entry) + 1);
    ScoreCell& destination = gBufferCells[static_cast<size_t>(entry)];
    const ItemList* source = CellItems(column, line);
    if (source == nullptr) {
        MakeEmpty(destination);
        return;
    }
    // List 0 stays unused. Right after start-up the counter goes from 0 to 1 and the resize cuts
    // the 101 lists to 2. The reference to the new list is taken after the resize, which may move
    // the lists.
    gBufferListCount += 1;
    gBufferItemLists.resize(static_cast<size_t>(gBufferListCount) + 1);
    destination.listNumber = gBufferListCount;
    destination.itemCount = gCellGrid(column, line).itemCount;
    ItemList& list = gBufferItemLists[static_cast<size_t>(gBufferListCount)];
    CopyItems(list, *source, destination.itemCount);
}

void LoadCellFromBuffer(int32_t column, int32_t line, int32_t entry) {
    ScoreCell& destination = gCellGrid(column, line);
    if (entry < 0 || entry >= static_cast<int32_t>(gBufferCells.size())) {
        MakeEmpty(destination);
        return;
    }
    const ScoreCell& source = gBufferCells[static_cast<size_t>(entry)];
    CopyIntoNewGridList(destination, BufferList(source), source.itemCount);
}

void RemoveCellItem(int32_t column, int32_t line, int32_t number) {
    ScoreCell& cell = gCellGrid(column, line);
    if (cell.listNumber == 0 || number < 1 || number > cell.itemCount) return;
    if (cell.itemCount == 1) {
        // Removing the only item leaves the cell empty.
        MakeEmpty(cell);
        return;
    }
    // The last item fills the gap, so numbers change: removing 2 from A, B, C, D leaves A, D, C. A
    // loop by number must look at the same number again after a removal.
    if (number != cell.itemCount) {
        ItemList& list = gItemLists[static_cast<size_t>(cell.listNumber)];
        list[static_cast<size_t>(number)] = list[static_cast<size_t>(cell.itemCount)];
    }
    cell.itemCount -= 1;
}

void TidyCellItems(int32_t column, int32_t line) {
    ScoreCell& cell = gCellGrid(column, line);
    if (cell.listNumber == 0 || cell.itemCount == 0) return;
    for (int32_t i = 1; i <= cell.itemCount; ++i) {
        // A removal puts the last item in the removed item's place; that place is looked at
        // again, so no duplicate escapes.
        for (int32_t j = 2; j <= cell.itemCount;) {
            const ScoreItem* a = CellItem(column, line, i);
            const ScoreItem* b = CellItem(column, line, j);
            if (j != i && a && b && *a == *b) {
                RemoveCellItem(column, line, j);
                // Place i was the last one and is gone after the removal.
                if (i > cell.itemCount) break;
            } else {
                ++j;
            }
        }
        if (i > cell.itemCount) break;
        ScoreItem* item = CellItem(column, line, i);
        if (item && IsBarOrJumpCode(item->code) == 1 && item->slot != kSlotBarline) {
            item->slot = kSlotBarline;
            // The count includes this item, so above 1 means the cell has another barline or jump
            // item, and this one goes. Of two outside the slot, the first is removed and the
            // second stays.
            if (CountBarlineItems(column, line) > 1) {
                RemoveCellItem(column, line, i);
                --i;  // the item moved into place i is tidied in turn
            }
        }
    }
}

}  // namespace notarion
