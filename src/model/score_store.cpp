#include "model/score_store.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "base/numeric.h"
#include "base/text.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/element_codes.h"

namespace notarion {

GridTable<ScoreCell> gCellGrid;
int32_t gCellGridLines = 0;
std::vector<ItemList> gItemLists;
int32_t gItemCapacity = 0;
int32_t gItemListCount = 0;
GridTable<CellDataLink> gCellDataIndex;
std::vector<CellDataRecord> gCellData;
int32_t gCellDataCount = 0;
int32_t gVoiceCount = 1;
uint64_t gItemChangeCount = 0;

namespace {

constexpr int kPoolStep = 6000;

// A numeric value from a text: a text that reads as a number is that number.
bool TextAsNumber(std::u16string_view text, double& value) { return IsNumericText(text, &value); }

// A number in its shortest text form, without a leading blank ("0.5", "-2").
std::u16string NumberAsText(double value) {
    std::u16string t = NumberText(value);
    if (t.starts_with(u".")) t.insert(t.begin(), u'0');
    else if (t.starts_with(u"-.")) t.insert(t.begin() + 1, u'0');
    return t;
}

bool FitsRange(double v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }

template <typename T>
bool StoreRounded(T& field, double value, double lo, double hi) {
    // Far out of range: refused before rounding, which could not represent it.
    if (!std::isfinite(value) || value <= lo - 1 || value >= hi + 1) return false;
    int64_t r = RoundHalfEven(value);
    if (!FitsRange(static_cast<double>(r), lo, hi)) return false;
    field = static_cast<T>(r);
    return true;
}

bool IsZeroValue(double value) { return value == 0; }
bool IsZeroValue(std::u16string_view value) {
    if (value.empty()) return true;
    double v = 0;
    return TextAsNumber(value, v) && v == 0;
}

ScoreCell& Cell(int32_t column, int32_t line) { return gCellGrid(column, line); }

// No record handed out: only the unused record 0 remains. Records are made one by one as cells
// ask for them (most cells never do), so the table is as long as the records in use. A fresh
// vector, because assign() would keep the old score's capacity allocated.
void ReleaseCellDataRecords() {
    gCellDataCount = 0;
    std::vector<CellDataRecord>(1).swap(gCellData);
}

// Runs the list-creation rules; false when the cell has (still) no list.
template <typename V>
bool EnsureListFor(ScoreCell& cell, const V& value) {
    if (cell.listNumber != 0) return true;
    if (IsZeroValue(value)) return false;
    cell.listNumber = NewItemList();
    cell.itemCount = 0;
    return true;
}

// Appends a fresh, all-zero item to the cell; returns its number or 0 when the cell is full.
int32_t AppendItem(ScoreCell& cell) {
    if (cell.itemCount >= kMaxCellItems) return 0;
    ItemList& list = gItemLists[static_cast<size_t>(cell.listNumber)];
    cell.itemCount += 1;
    list.Fit(static_cast<size_t>(cell.itemCount));
    list[static_cast<size_t>(cell.itemCount)] = ScoreItem{};
    ++gItemChangeCount;
    return cell.itemCount;
}

// WriteItemAttribute, counted in gItemChangeCount when the item's value changed.
template <typename V>
void WriteCountedAttribute(ScoreItem& item, int attribute, const V& value) {
    if (attribute == 4) {
        // The text a write sets, compared with the one the item holds before it is written.
        if constexpr (std::is_same_v<V, double>) {
            const std::u16string text = NumberAsText(value);
            if (item.text.str() != text) ++gItemChangeCount;
            item.text = text;
        } else {
            if (item.text.str() != value) ++gItemChangeCount;
            item.text = value;
        }
        return;
    }
    const int32_t before = ReadItemAttribute(item, attribute);
    WriteItemAttribute(item, attribute, value);
    if (ReadItemAttribute(item, attribute) != before) ++gItemChangeCount;
}

template <typename V>
void SetItemAttrImpl(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code,
                     const V& value) {
    if (code == 100) return;
    ScoreCell& cell = Cell(column, line);
    if (!EnsureListFor(cell, value)) return;
    if (code < 100) {
        int32_t n = cell.itemCount == 0 ? 0 : FindItemBySlot(column, line, slotOrNumber);
        if (n == 0) n = AppendItem(cell);
        if (n == 0) return;
        ScoreItem& item = gItemLists[static_cast<size_t>(cell.listNumber)][static_cast<size_t>(n)];
        item.slot = static_cast<int16_t>(slotOrNumber);
        if (code >= 1 && code <= 16) WriteCountedAttribute(item, code, value);
        return;
    }
    int32_t n = slotOrNumber;
    if (n < 1 || n > cell.itemCount + 1) return;
    if (n == cell.itemCount + 1) {
        if (AppendItem(cell) == 0) return;
    }
    ScoreItem& item = gItemLists[static_cast<size_t>(cell.listNumber)][static_cast<size_t>(n)];
    if (code >= 101 && code <= 109) WriteCountedAttribute(item, code - 100, value);
    else if (code >= 1010 && code <= 1016) WriteCountedAttribute(item, code - 1000, value);
}

const ScoreItem* ItemBySlot(int32_t column, int32_t line, int32_t slot) {
    int32_t n = LocateItemBySlot(column, line, slot);
    return n ? ReadCellItem(column, line, n) : nullptr;
}

const ScoreItem* ItemByMode(int32_t column, int32_t line, int32_t slotOrNumber, int32_t mode) {
    return mode >= 100 ? ReadCellItem(column, line, slotOrNumber) : ItemBySlot(column, line, slotOrNumber);
}

}  // namespace

bool WriteItemAttribute(ScoreItem& item, int attribute, double value) {
    switch (attribute) {
        case 1: return StoreRounded(item.attr1, value, 0, 255);
        case 2: return StoreRounded(item.code, value, -32768, 32767);
        case 3: return StoreRounded(item.pitch, value, -32768, 32767);
        case 4: item.text = NumberAsText(value); return true;
        case 5: return StoreRounded(item.accidental, value, -32768, 32767);
        case 6: return StoreRounded(item.duration, value, 0, 255);
        case 7: return StoreRounded(item.octave, value, 0, 255);
        case 8: return StoreRounded(item.group, value, 0, 255);
        case 9: return StoreRounded(item.stem, value, 0, 255);
        case 10: return StoreRounded(item.dots, value, 0, 255);
        case 11: return StoreRounded(item.layer, value, 0, 255);
        case 12: return StoreRounded(item.otherRow, value, 0, 255);
        case 13: return StoreRounded(item.groupOffset, value, -32768, 32767);
        case 14: return StoreRounded(item.flags, value, 0, 255);
        case 15: return StoreRounded(item.color, value, -2147483648.0, 2147483647.0);
        case 16: return StoreRounded(item.fineOffset, value, -32768, 32767);
        default: return false;
    }
}

bool WriteItemAttribute(ScoreItem& item, int attribute, std::u16string_view value) {
    if (attribute == 4) {
        item.text = value;
        return true;
    }
    double v = 0;
    if (!TextAsNumber(value, v)) return false;
    return WriteItemAttribute(item, attribute, v);
}

namespace {
// A cell outside the columns a score file stores (the line head's mark that drawing puts back at
// every line it draws) changes nothing a save writes: its writes are not counted.
void UncountOutsideStoredColumns(int32_t column, uint64_t changesBefore) {
    if (column < gFirstColumn || column >= gEndColumn) gItemChangeCount = changesBefore;
}
}  // namespace

void SetItemAttr(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code, double value) {
    const uint64_t changesBefore = gItemChangeCount;
    SetItemAttrImpl(column, line, slotOrNumber, code, value);
    UncountOutsideStoredColumns(column, changesBefore);
}

void SetItemAttr(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code,
                 std::u16string_view value) {
    const uint64_t changesBefore = gItemChangeCount;
    SetItemAttrImpl(column, line, slotOrNumber, code, value);
    UncountOutsideStoredColumns(column, changesBefore);
}

namespace {
// A whole number into a field, as StoreRounded stores it (a whole number needs no rounding);
// true when the field's value changed.
template <typename T>
bool StoreWhole(T& field, int64_t value, int64_t lo, int64_t hi) {
    if (value < lo || value > hi || field == static_cast<T>(value)) return false;
    field = static_cast<T>(value);
    return true;
}

// WriteItemAttribute of a whole number (attribute 4, the text, excepted); true when the
// attribute's value changed.
bool WriteWholeAttribute(ScoreItem& item, int attribute, int32_t value) {
    switch (attribute) {
        case 1: return StoreWhole(item.attr1, value, 0, 255);
        case 2: return StoreWhole(item.code, value, -32768, 32767);
        case 3: return StoreWhole(item.pitch, value, -32768, 32767);
        case 5: return StoreWhole(item.accidental, value, -32768, 32767);
        case 6: return StoreWhole(item.duration, value, 0, 255);
        case 7: return StoreWhole(item.octave, value, 0, 255);
        case 8: return StoreWhole(item.group, value, 0, 255);
        case 9: return StoreWhole(item.stem, value, 0, 255);
        case 10: return StoreWhole(item.dots, value, 0, 255);
        case 11: return StoreWhole(item.layer, value, 0, 255);
        case 12: return StoreWhole(item.otherRow, value, 0, 255);
        case 13: return StoreWhole(item.groupOffset, value, -32768, 32767);
        case 14: return StoreWhole(item.flags, value, 0, 255);
        case 15: return StoreWhole(item.color, value, INT32_MIN, INT32_MAX);
        case 16: return StoreWhole(item.fineOffset, value, -32768, 32767);
        default: return false;
    }
}
}  // namespace

void SetItemAttrs(int32_t column, int32_t line, int32_t slot, std::span<const ItemAttrWrite> writes) {
    const uint64_t changesBefore = gItemChangeCount;
    ScoreItem* item = nullptr;  // the item at the slot, once found or added
    for (const ItemAttrWrite& write : writes) {
        if (write.code < 1 || write.code > 16 || write.code == kAttrText) {
            SetItemAttr(column, line, slot, write.code, static_cast<double>(write.value));
            item = nullptr;  // the write may have added the item or moved the list
            continue;
        }
        if (item == nullptr) {
            ScoreCell& cell = Cell(column, line);
            if (!EnsureListFor(cell, static_cast<double>(write.value))) continue;
            int32_t n = cell.itemCount == 0 ? 0 : FindItemBySlot(column, line, slot);
            if (n == 0) n = AppendItem(cell);
            if (n == 0) continue;
            item = &gItemLists[static_cast<size_t>(cell.listNumber)][static_cast<size_t>(n)];
            item->slot = static_cast<int16_t>(slot);
        }
        if (WriteWholeAttribute(*item, write.code, write.value)) ++gItemChangeCount;
    }
    UncountOutsideStoredColumns(column, changesBefore);
}

std::u16string GetItemText(int32_t column, int32_t line, int32_t slotOrNumber, int32_t mode) {
    const ScoreItem* item = ItemByMode(column, line, slotOrNumber, mode);
    return item ? item->text : std::u16string();
}

bool HasItemAtSlot(int32_t column, int32_t line, int32_t slot) {
    return CellInGrid(column, line) && FindItemBySlot(column, line, slot) > 0;
}

void SwapItems(int32_t column, int32_t line, int32_t number1, int32_t number2) {
    ScoreItem* a = CellItem(column, line, number1);
    ScoreItem* b = CellItem(column, line, number2);
    if (a && b && a != b) std::swap(*a, *b);
}

void SetAttrOnChord(int32_t column, int32_t line, int32_t number, int32_t code, double value) {
    const int32_t layer = GetItemAttr(column, line, number, ByNumber(kAttrLayer));
    const int32_t count = Cell(column, line).itemCount;
    for (int32_t n = 1; n <= count; ++n) {
        int32_t c = GetItemCode(column, line, n, ByNumber(kAttrCode));
        if ((c == -1 || c == 5) && GetItemAttr(column, line, n, ByNumber(kAttrLayer)) == layer)
            SetItemAttr(column, line, n, code, value);
    }
}

void ClearLineCells(int32_t line) {
    for (int32_t c = gFirstColumn; c <= gEndColumn; ++c) Cell(c, line) = ScoreCell{};
}

void EnsureCellDataRecord(int32_t column, int32_t line) {
    CellDataLink& link = gCellDataIndex(column, line);
    if (link.record != 0) return;
    gCellDataCount += 1;
    link.record = gCellDataCount;
    if (gCellData.size() < static_cast<size_t>(gCellDataCount) + 1) gCellData.resize(gCellDataCount + 1);
}

ItemList* CellItems(int32_t column, int32_t line) {
    const ScoreCell& cell = Cell(column, line);
    if (cell.listNumber <= 0 || cell.listNumber >= static_cast<int32_t>(gItemLists.size()))
        return nullptr;
    return &gItemLists[static_cast<size_t>(cell.listNumber)];
}

ScoreItem* CellItem(int32_t column, int32_t line, int32_t number) {
    const ScoreCell& cell = Cell(column, line);
    if (number < 1 || number > cell.itemCount) return nullptr;
    ItemList* list = CellItems(column, line);
    if (!list || number > static_cast<int32_t>(list->Last())) return nullptr;
    return &(*list)[static_cast<size_t>(number)];
}

int32_t NewItemList() {
    gItemListCount += 1;
    if (gItemListCount > gItemCapacity) {
        gItemCapacity = gItemListCount + kPoolStep;
        const size_t size = static_cast<size_t>(gItemCapacity) + 1;
        // The room grows by half each time it runs out: a score read cell by cell would
        // otherwise move every list it has on each step of the pool.
        if (gItemLists.capacity() < size)
            gItemLists.reserve(std::max(size, gItemLists.capacity() * 3 / 2));
        gItemLists.resize(size);
    }
    // Room for the first item at once, exactly: most cells hold one.
    gItemLists[static_cast<size_t>(gItemListCount)].Fit(1);
    return gItemListCount;
}

void AllocateCellGrid(int32_t lastLine) {
    gItemListCount = 0;
    AllocateCellGridKeepItems(lastLine);
    ResetItemPool();
}

void AllocateCellGridKeepItems(int32_t lastLine) {
    gItemListCount = 0;
    gCellGridLines = lastLine;
    gCellGrid.Create(gFirstColumn - 2, gEndColumn + 2, lastLine);
    gCellDataIndex.Create(gFirstColumn - 2, gEndColumn + 2, lastLine);
    gCellDataCount = 0;  // every link is gone: record numbers start again
}

void GrowCellGrid(int32_t lastLine) {
    // A grid that has the lines already is left as it is: a resize would count every line as
    // written for every reader, and an undo asks for the lines the score has.
    if (lastLine != gCellGrid.LastLine()) gCellGrid.Resize(lastLine);
    if (lastLine != gCellDataIndex.LastLine()) gCellDataIndex.Resize(lastLine);
    gCellGridLines = lastLine;
    gFinalBarLine = lastLine;
    gFinalBarColumn = gEndColumn - 1;
}

void ResetCellDataPool(int32_t lastLine) {
    gCellGridLines = lastLine;
    // The links keep exactly the columns of the grid, whatever the metrics say meanwhile.
    gCellDataIndex.Create(gCellGrid.FirstColumn(), gCellGrid.LastColumn(), lastLine);
    ReleaseCellDataRecords();
    // The table is sized once for the cells that hold items (a compile makes a record for each
    // cell it compiles, and those hold items), so that it is not moved again and again as the
    // records are made one by one. Only the records made take memory.
    gCellData.reserve(static_cast<size_t>(std::max(gItemListCount, 0)) + 1);
}

void ResetItemPool() {
    gItemCapacity = 100;
    // Fresh vectors, so that the previous score's memory goes back (assign() keeps capacity).
    std::vector<ItemList>(static_cast<size_t>(gItemCapacity) + 1).swap(gItemLists);
    ReleaseCellDataRecords();
}

void SetScoreLineCount(int32_t lastLine) {
    gSettingsFloats[kSettingLastLine] = static_cast<float>(lastLine);
    CurrentScoreWindow().SetPageScrollMax(gLastPageIndex);
    // Never shrink: the lines below the score may still hold the spare lines of the grid.
    if (lastLine + 32 > gCellGridLines) GrowCellGrid(lastLine + 32);
}

}  // namespace notarion
