#pragma once
// The score in memory: a grid of cells (one per note column of every line), each owning a short
// list of items. Every subsystem reads and writes items through SetItemAttr / GetItemAttr /
// GetItemCode / GetItemText; only the cell-level operations (copy, move, undo, block editing)
// touch the cells and lists directly.
#include <algorithm>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace notarion {

// The text of an item (attribute 4). Most items have none, so an empty text takes the room of
// one pointer and a text is kept apart; copies are deep.
class ScoreItemText {
public:
    ScoreItemText() = default;
    ScoreItemText(const ScoreItemText& other) { *this = other; }
    ScoreItemText(ScoreItemText&&) noexcept = default;
    ScoreItemText& operator=(const ScoreItemText& other) {
        if (this != &other) *this = std::u16string_view(other.str());
        return *this;
    }
    ScoreItemText& operator=(ScoreItemText&&) noexcept = default;
    ScoreItemText& operator=(std::u16string_view text) {
        if (text.empty()) text_.reset();
        else if (text_) text_->assign(text);
        else text_ = std::make_unique<std::u16string>(text);
        return *this;
    }
    const std::u16string& str() const {
        static const std::u16string kNone;
        return text_ ? *text_ : kNone;
    }
    operator const std::u16string&() const { return str(); }
    operator std::u16string_view() const { return str(); }
    bool empty() const { return !text_ || text_->empty(); }
    size_t size() const { return text_ ? text_->size() : 0; }
    void clear() { text_.reset(); }
    bool operator==(const ScoreItemText& other) const { return str() == other.str(); }

private:
    std::unique_ptr<std::u16string> text_;
};

// One item: sixteen numbered attributes and a slot. Field widths are the ranges a write must fit.
struct ScoreItem {
    uint8_t attr1 = 0;        // 1: working value (pass counts, note flags, enharmonic flag)
    int16_t code = 0;         // 2: element code
    int16_t pitch = 0;        // 3: degree flags / staff-note kind / clef or key code
    ScoreItemText text;            // 4: arc marks, lyric syllable, volta text, text item
    int16_t accidental = 0;   // 5: accidental / key signature
    uint8_t duration = 0;     // 6: duration code
    uint8_t octave = 0;       // 7: octave code
    uint8_t group = 0;        // 8: grouping-line mark
    uint8_t stem = 0;         // 9: stem direction
    uint8_t dots = 0;         // 10: augmentation dots
    uint8_t layer = 0;        // 11: layer within the line
    uint8_t otherRow = 0;     // 12: display in another row
    int16_t groupOffset = 0;  // 13: vertical offset of the grouping line
    uint8_t flags = 0;        // 14: flag bits
    int32_t color = 0;        // 15: colour
    int16_t fineOffset = 0;   // 16: fine vertical offset
    int16_t slot = 0;

    bool operator==(const ScoreItem&) const = default;
};
// 40 bytes on 64-bit systems: a big score holds one per note.
static_assert(sizeof(ScoreItem) <= 40);

// The item records of one cell, numbered from 1 as the cell counts them: records 1..Last().
// Items 1..itemCount of the owning cell are its items; records above keep what they held until
// a new item takes their place.
class ItemList {
public:
    ItemList() = default;
    ItemList(const ItemList&) = default;
    ItemList& operator=(const ItemList&) = default;
    // A list whose records are taken keeps nothing it knew of them.
    ItemList(ItemList&& other) noexcept
        : items_(std::move(other.items_)),
          knownSlot_(other.knownSlot_),
          knownCode_(other.knownCode_),
          knownCount_(other.knownCount_),
          slotKnown_(other.slotKnown_) {
        other.items_.clear();
        other.slotKnown_ = false;
    }
    ItemList& operator=(ItemList&& other) noexcept {
        if (this == &other) return *this;
        items_ = std::move(other.items_);
        knownSlot_ = other.knownSlot_;
        knownCode_ = other.knownCode_;
        knownCount_ = other.knownCount_;
        slotKnown_ = other.slotKnown_;
        other.items_.clear();
        other.slotKnown_ = false;
        return *this;
    }
    // A record handed out for writing may change: the list forgets the answer it keeps.
    ScoreItem& operator[](size_t number) {
        slotKnown_ = false;
        return items_[number - 1];
    }
    const ScoreItem& operator[](size_t number) const { return items_[number - 1]; }
    // The highest record number held; 0 when it holds none.
    size_t Last() const { return items_.size(); }
    // Equal when the records are.
    bool operator==(const ItemList& other) const { return items_ == other.items_; }
    // Holds records 1..count at least, keeping those it has. A list of one item (most cells)
    // is allocated to exactly that record; beyond, it grows by half again, so that adding a
    // chord's notes one by one stays cheap.
    void Fit(size_t count) {
        slotKnown_ = false;
        if (items_.size() >= count) return;
        if (items_.capacity() < count) items_.reserve(count <= 1 ? count : count + count / 2);
        items_.resize(count);
    }
    // The element code of the first of records 1..count at `slot`, 0 where none is. The list
    // keeps its last answer until a record is handed out for writing or the list is fitted: the
    // search for the final barline asks every cell of the score before each page is drawn, and
    // then reads the lists alone, not the records of cells that did not change.
    int32_t CodeAtSlot(size_t count, int32_t slot) const {
        if (slotKnown_ && knownCount_ == count && knownSlot_ == slot) return knownCode_;
        int32_t code = 0;
        const size_t n = count < items_.size() ? count : items_.size();
        for (size_t i = 0; i < n; ++i) {
            if (items_[i].slot == slot) {
                code = items_[i].code;
                break;
            }
        }
        // Counts and slots the fields cannot hold are answered every time.
        if (count <= UINT16_MAX && slot >= INT16_MIN && slot <= INT16_MAX) {
            knownCount_ = static_cast<uint16_t>(count);
            knownSlot_ = static_cast<int16_t>(slot);
            knownCode_ = static_cast<int16_t>(code);
            slotKnown_ = true;
        }
        return code;
    }

private:
    std::vector<ScoreItem> items_;
    mutable int16_t knownSlot_ = 0;
    mutable int16_t knownCode_ = 0;
    mutable uint16_t knownCount_ = 0;
    mutable bool slotKnown_ = false;
};

struct ScoreCell {
    int32_t listNumber = 0;    // number of the cell's list in gItemLists; 0 = none
    int32_t measureIndex = 0;  // measure the cell belongs to
    int32_t itemCount = 0;     // items 1..itemCount
};

// A cell holds at most this many items; a write that would create one more does nothing.
inline constexpr int kMaxCellItems = 255;

// A table indexed by (column, line) over columns [firstColumn, lastColumn] and lines
// [-15, lastLine], columns varying fastest.
//
// A cell handed out for writing marks its line as touched; a reader that keeps what it found per
// line asks TakeTouched and reads again the lines touched since. A grid made, resized or assigned
// anew takes a new generation: then every line counts as touched for the first reader. Each
// reader has a mark of its own (kTouchReaders of them), so that one reader taking its mark
// leaves the others'. A reader that keeps what it found across a resize compares the contents
// generation instead, which a resize leaves, and keeps its own marks of the lines that remain.
inline constexpr int kTouchReaders = 8;
// The readers: the search for the final barline, the table of arc ids in use, the reach of each
// line's ink above and below its note line, the measure numbering, the room each system's long
// numbered notes want past its rows' end, the accidentals drawn on staff lines.
inline constexpr int kFinalBarlineReader = 0;
inline constexpr int kArcIdReader = 1;
inline constexpr int kFirstSystemReachReader = 2;
inline constexpr int kMeasureNumberReader = 3;
inline constexpr int kDashRoomReader = 4;
inline constexpr int kStaffAccidentalReader = 5;
// The readers whose marks are also listed as they are set, each in a list of its own, so that a
// reader can find the lines touched since it last looked without asking every line
// (TakeTouchedLines): what a key costs then does not grow with the score.
inline constexpr uint8_t kListedReaders = (1u << kFinalBarlineReader) | (1u << kFirstSystemReachReader) |
                                          (1u << kMeasureNumberReader) | (1u << kDashRoomReader);
template <typename T>
class GridTable {
public:
    static constexpr int kFirstLine = -15;
    GridTable() = default;
    GridTable(const GridTable& other)
        : cells_(other.cells_), firstColumn_(other.firstColumn_), columns_(other.columns_),
          lastLine_(other.lastLine_) {
        Renew();
    }
    GridTable& operator=(const GridTable& other) {
        cells_ = other.cells_;
        firstColumn_ = other.firstColumn_;
        columns_ = other.columns_;
        lastLine_ = other.lastLine_;
        Renew();
        return *this;
    }
    void Create(int firstColumn, int lastColumn, int lastLine) {
        firstColumn_ = firstColumn;
        columns_ = lastColumn - firstColumn + 1;
        lastLine_ = lastLine;
        // A fresh vector, so that a smaller grid gives the memory of a larger one back.
        std::vector<T>(static_cast<size_t>(columns_) * Rows(lastLine)).swap(cells_);
        Renew();
    }
    // Keeps the contents of the lines that remain; new lines are zero. The lines that remain
    // count as touched for the first reader and keep the other readers' marks; new lines count
    // as touched for every reader.
    void Resize(int lastLine) {
        cells_.resize(static_cast<size_t>(columns_) * Rows(lastLine), T{});
        lastLine_ = lastLine;
        generation_ = NextGeneration();
        for (uint8_t& marks : touched_) marks = static_cast<uint8_t>(marks | (1u << kFinalBarlineReader));
        touched_.resize(Rows(lastLine_), kAllReaders);
        ListEveryLine();
    }
    T& operator()(int column, int line) {
        if (const auto row = static_cast<size_t>(line - kFirstLine); row < touched_.size()) {
            if ((touched_[row] & kListedReaders) != kListedReaders) ListTouched(line, touched_[row]);
            touched_[row] = kAllReaders;
        }
        return cells_[static_cast<size_t>(line - kFirstLine) * columns_ + (column - firstColumn_)];
    }
    // A cell for a write that changes none of its items (its measure number): the line is not
    // marked.
    T& Unmarked(int column, int line) {
        return cells_[static_cast<size_t>(line - kFirstLine) * columns_ + (column - firstColumn_)];
    }
    // The grid's generation: it changes whenever the grid is made, resized or assigned.
    uint64_t Generation() const { return generation_; }
    // The generation of its contents: it changes whenever the grid is made or assigned, not when
    // it is resized.
    uint64_t ContentsGeneration() const { return contentsGeneration_; }
    // True when a cell of the line was handed out for writing since reader `reader` (0 ..
    // kTouchReaders - 1) last asked for the line (or the grid's generation began, for reader 0;
    // its contents generation, for the others); clears that reader's mark.
    bool TakeTouched(int line, int reader = 0) {
        const auto row = static_cast<size_t>(line - kFirstLine);
        if (row >= touched_.size()) return true;
        const auto mark = static_cast<uint8_t>(1u << reader);
        const bool touched = (touched_[row] & mark) != 0;
        touched_[row] = static_cast<uint8_t>(touched_[row] & ~mark);
        return touched;
    }
    // The lines whose mark of `reader` (one of kListedReaders) was set since its last call (a
    // line may come twice): false when every line counts as touched instead (the grid made,
    // assigned or resized since, or too many lines to list), `lines` then empty. The marks stay
    // as they are: the reader takes each with TakeTouched. Lines it took before a write are
    // listed again by the write.
    bool TakeTouchedLines(std::vector<int>& lines, int reader) {
        lines.clear();
        Listed& listed = listed_[static_cast<size_t>(reader)];
        const bool some = !listed.every;
        if (some) lines.swap(listed.lines);
        listed.lines.clear();
        listed.every = false;
        return some;
    }
    const T& operator()(int column, int line) const {
        return cells_[static_cast<size_t>(line - kFirstLine) * columns_ + (column - firstColumn_)];
    }
    bool Contains(int column, int line) const {
        return column >= firstColumn_ && column < firstColumn_ + columns_ && line >= kFirstLine &&
               line <= lastLine_;
    }
    int FirstColumn() const { return firstColumn_; }
    int LastColumn() const { return firstColumn_ + columns_ - 1; }
    int LastLine() const { return lastLine_; }
    bool Empty() const { return cells_.empty(); }

private:
    static size_t Rows(int lastLine) { return lastLine >= kFirstLine ? lastLine - kFirstLine + 1 : 0; }
    static constexpr uint8_t kAllReaders = 0xFF;
    static_assert(kTouchReaders == 8, "one bit of a mark byte per reader");
    // The lines touched since a listed reader last took its list.
    struct Listed {
        std::vector<int> lines;
        bool every = true;  // every line counts as touched instead
    };
    // The line joins the list of each listed reader whose mark of it (`marks`) is clear. Out of
    // line: the cell access above stays small enough to be inlined at every read.
    [[gnu::noinline]] void ListTouched(int line, uint8_t marks) {
        for (int reader = 0; reader < kTouchReaders; ++reader) {
            const auto mark = static_cast<uint8_t>(1u << reader);
            if ((kListedReaders & mark) == 0 || (marks & mark) != 0) continue;
            Listed& listed = listed_[static_cast<size_t>(reader)];
            if (listed.every) continue;
            // A list as long as the grid says no more than "every line".
            if (listed.lines.size() >= touched_.size()) {
                listed.every = true;
                listed.lines.clear();
                continue;
            }
            listed.lines.push_back(line);
        }
    }
    void ListEveryLine() {
        for (Listed& listed : listed_) {
            listed.every = true;
            listed.lines.clear();
        }
    }
    static uint64_t NextGeneration() {
        static uint64_t generations = 0;
        return ++generations;
    }
    // A grid made or assigned: new contents, every line touched for every reader.
    void Renew() {
        generation_ = NextGeneration();
        contentsGeneration_ = generation_;
        touched_.assign(Rows(lastLine_), kAllReaders);
        ListEveryLine();
    }
    std::vector<T> cells_;
    int firstColumn_ = 0;
    int columns_ = 0;
    int lastLine_ = kFirstLine - 1;
    std::vector<uint8_t> touched_;  // per line, a bit per reader: a cell of it handed out for writing
    std::array<Listed, kTouchReaders> listed_;  // per reader; used for kListedReaders only
    uint64_t generation_ = 0;
    uint64_t contentsGeneration_ = 0;
};

// Per-item results of the play-order compiler; the model keeps only their storage.
struct CellSlotEntry {
    uint8_t Key = 0;     // MIDI key 1..127; 0 = no note
    float Length = 0;    // milliseconds (playback) or thousandths of the written value (export)
    float Beats = 0;     // quarter-note beats after tuplet and dots
    int32_t Gate = 0;    // sounding milliseconds (playback) or eighths of Length (export)
    uint8_t Velocity = 0;  // note-on velocity; the measure flag at a barline item

    bool operator==(const CellSlotEntry&) const = default;
};

// A tone a tie holds over (its entry has no length: the chain's first note sounds for it), as
// it sounds on a pass that did not play the note the tie comes from: struck with its own length
// and the rest of its chain.
struct TiedOverTone {
    int32_t item = 0;                        // its number in the cell
    int32_t fromColumn = 0, fromLine = 0;    // the chain's note just before it
    CellSlotEntry sound;                     // Length and Gate to the chain's end; Velocity of its beat
    uint8_t chainVelocity = 0;               // the velocity the chain's first note is struck with

    // Its sound on such a pass. A pass that arrived by a jump strikes it afresh, at the velocity
    // of the beat it stands on; a run that begins inside the held tone sounds the tone the chain
    // holds, at the chain's velocity.
    CellSlotEntry Struck(bool afterJump) const {
        CellSlotEntry struck = sound;
        if (!afterJump) struck.Velocity = chainVelocity;
        return struck;
    }
};

// The compiled performance data of one cell: one entry per item (any number of items) and the
// cell's mark data, each in a place of its own.
struct CellDataRecord {
    std::vector<CellSlotEntry> items;  // entry of item n at index n (index 0 unused)
    std::vector<TiedOverTone> tiedOver;  // the cell's tones a tie holds over
    CellSlotEntry barlineMark;  // row flag of print mode; Length 1.0 marks a printed head
    // Links of the cell's slot-45 mark: its occurrence number and the number it links to
    // (repeat start matched: 1; repeat end: its start; volta start column: the volta number).
    int32_t markNumber = 0;
    int32_t markLink = 0;
    // End-and-start repeat (code 249): the start its end half closes and its end number.
    int32_t repeatCloses = 0;
    int32_t repeatEndNumber = 0;
    // Measure repeat (code 96 in slot 23): armed flag and the barline opening the measure.
    int32_t measureRepeatArmed = 0;
    int32_t measureRepeatColumn = 0;
    int32_t measureRepeatLine = 0;
    // Volta start (code 34 in slot 16): pass counter and the walk counters stamped at it.
    int32_t voltaNumber = 0;  // the volta's number, linking it to its end
    int32_t voltaPass = 0;
    int32_t voltaStampA = 0, voltaStampB = 0, voltaStampC = 0;

    // Entry of item `number`, made when missing.
    CellSlotEntry& Item(int32_t number) {
        if (number < 0) number = 0;
        if (items.size() <= static_cast<size_t>(number)) items.resize(static_cast<size_t>(number) + 1);
        return items[static_cast<size_t>(number)];
    }
    // The tied-over tone of item `number`; nullptr when the item is none.
    const TiedOverTone* TiedOver(int32_t number) const {
        for (const TiedOverTone& t : tiedOver)
            if (t.item == number) return &t;
        return nullptr;
    }
    // Entry of item `number`; a zero entry when there is none.
    const CellSlotEntry& ItemOrZero(int32_t number) const {
        static const CellSlotEntry kZero{};
        if (number < 1 || static_cast<size_t>(number) >= items.size()) return kZero;
        return items[static_cast<size_t>(number)];
    }
};

struct CellDataLink {
    int32_t record = 0;  // number of the cell's CellDataRecord; 0 = none
};

extern GridTable<ScoreCell> gCellGrid;
extern int32_t gCellGridLines;  // last allocated line
extern std::vector<ItemList> gItemLists;
extern int32_t gItemCapacity;   // last index of gItemLists
extern int32_t gItemListCount;  // last list number handed out
extern GridTable<CellDataLink> gCellDataIndex;
extern std::vector<CellDataRecord> gCellData;  // record n at index n, made on demand; 0 unused
extern int32_t gCellDataCount;  // last record number handed out

// Number of voices of the score (1 to 32); line = system * gVoiceCount + voice.
extern int32_t gVoiceCount;

// Counts the writes of SetItemAttr that changed an item of the columns a score file stores: a
// value that became another, or an item added. A write of the value an item already holds, and
// the line-start barline that drawing adds left of those columns to every line it draws, are not
// counted. So a change of the items that no command counted (gScoreEditCount) still shows, to a
// reader that compares this count instead of the items.
extern uint64_t gItemChangeCount;

// The element code of the first item at `slot` among a grid cell's items, 0 where it holds none
// there: what GetItemCode(column, line, slot, kAttrCode) reads, in one pass over the cell's list.
// The search for the final barline, before every page is drawn, calls it for every cell.
inline int32_t CellCodeAtSlot(const ScoreCell& cell, int32_t slot) {
    if (cell.listNumber <= 0 || cell.listNumber >= static_cast<int32_t>(gItemLists.size())) return 0;
    return gItemLists[static_cast<size_t>(cell.listNumber)].CodeAtSlot(
        static_cast<size_t>(std::max(cell.itemCount, 0)), slot);
}

// --- Attribute accessors -------------------------------------------------------------------
// Codes 1..16 address the item at a slot; 101..109 and 1010..1016 attribute 1..9 and 10..16 of
// the item with a number. A value is a number or a text.
void SetItemAttr(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code, double value);
void SetItemAttr(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code,
                 std::u16string_view value);
// One whole-number write of SetItemAttrs: a code SetItemAttr takes (1..16 for the item at a
// slot) and its value.
struct ItemAttrWrite {
    int32_t code = 0;
    int32_t value = 0;
};
// Writes the values to the item at `slot` of a cell, in their order, as SetItemAttr called with
// each in turn does (the same items, values and gItemChangeCount), but finds the item once: an
// import writes each note's attributes one after another. A code outside 1..16, or the text's,
// is written by SetItemAttr itself.
void SetItemAttrs(int32_t column, int32_t line, int32_t slot, std::span<const ItemAttrWrite> writes);
inline void SetItemAttrs(int32_t column, int32_t line, int32_t slot, std::initializer_list<ItemAttrWrite> writes) {
    SetItemAttrs(column, line, slot, std::span<const ItemAttrWrite>(writes.begin(), writes.size()));
}
std::u16string GetItemText(int32_t column, int32_t line, int32_t slotOrNumber, int32_t mode);
// True when the cell lies in the grid and holds an item at the slot.
bool HasItemAtSlot(int32_t column, int32_t line, int32_t slot);
void SwapItems(int32_t column, int32_t line, int32_t number1, int32_t number2);
void SetAttrOnChord(int32_t column, int32_t line, int32_t number, int32_t code, double value);
void ClearLineCells(int32_t line);
void EnsureCellDataRecord(int32_t column, int32_t line);

// Direct access for the cell-level operations: the cell's list, or nullptr when it has none.
ItemList* CellItems(int32_t column, int32_t line);
// The item `number` (1..itemCount) of a cell, or nullptr.
ScoreItem* CellItem(int32_t column, int32_t line, int32_t number);
// The number of items of a cell, read without handing the cell out for writing.
inline int32_t ReadItemCount(int32_t column, int32_t line) { return std::as_const(gCellGrid)(column, line).itemCount; }
// Hands out a new list number (growing the pool as needed) and returns it; its list has room
// for one item.
int32_t NewItemList();

// --- Allocation -------------------------------------------------------------------------------
void AllocateCellGrid(int32_t lastLine);
void AllocateCellGridKeepItems(int32_t lastLine);
void GrowCellGrid(int32_t lastLine);
void ResetCellDataPool(int32_t lastLine);
void ResetItemPool();

// The item readers below are called for every mark drawn and every value read from a file:
// they are inline, as the grid's own reads are.

// True when (column, line) lies inside the allocated grid.
inline bool CellInGrid(int32_t column, int32_t line) { return gCellGrid.Contains(column, line); }

// The same item as CellItem for reading: the cell is not handed out for writing, so that its
// line does not count as touched (GridTable::TakeTouched) and the readers that keep what they
// read of it keep it.
inline const ScoreItem* ReadCellItem(int32_t column, int32_t line, int32_t number) {
    const ScoreCell& cell = std::as_const(gCellGrid)(column, line);
    if (number < 1 || number > cell.itemCount) return nullptr;
    if (cell.listNumber <= 0 || cell.listNumber >= static_cast<int32_t>(gItemLists.size())) return nullptr;
    const ItemList& list = gItemLists[static_cast<size_t>(cell.listNumber)];
    if (number > static_cast<int32_t>(list.Last())) return nullptr;
    return &list[static_cast<size_t>(number)];
}

// The number of the first item at `slot` of a cell, 0 where it holds none there.
inline int32_t FindItemBySlot(int32_t column, int32_t line, int32_t slot) {
    const ScoreCell& cell = std::as_const(gCellGrid)(column, line);
    if (cell.listNumber == 0) return 0;
    const ItemList& list = gItemLists[static_cast<size_t>(cell.listNumber)];
    for (int32_t n = 1; n <= cell.itemCount && n <= static_cast<int32_t>(list.Last()); ++n)
        if (list[static_cast<size_t>(n)].slot == slot) return n;
    return 0;
}

inline int32_t LocateItemBySlot(int32_t column, int32_t line, int32_t slot) {
    if (column == -1) return 0;
    return FindItemBySlot(column, line, slot);
}

// Attribute 1..16 of an item (8-bit fields widened without sign, 16-bit with sign; 4 reads 0).
inline int32_t ReadItemAttribute(const ScoreItem& item, int attribute) {
    switch (attribute) {
        case 1: return item.attr1;
        case 2: return item.code;
        case 3: return item.pitch;
        case 5: return item.accidental;
        case 6: return item.duration;
        case 7: return item.octave;
        case 8: return item.group;
        case 9: return item.stem;
        case 10: return item.dots;
        case 11: return item.layer;
        case 12: return item.otherRow;
        case 13: return item.groupOffset;
        case 14: return item.flags;
        case 15: return item.color;
        case 16: return item.fineOffset;
        default: return 0;
    }
}

inline int32_t GetItemAttr(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code) {
    if (code >= 1 && code <= 16) {
        const int32_t n = LocateItemBySlot(column, line, slotOrNumber);
        const ScoreItem* item = n ? ReadCellItem(column, line, n) : nullptr;
        return item ? ReadItemAttribute(*item, code) : 0;
    }
    int attribute = 0;
    if (code >= 101 && code <= 109) attribute = code - 100;
    else if (code >= 1010 && code <= 1016) attribute = code - 1000;
    if (attribute == 0) return 0;
    const ScoreItem* item = ReadCellItem(column, line, slotOrNumber);
    return item ? ReadItemAttribute(*item, attribute) : 0;
}

// The code of the item a mode addresses: below 100 the first item at the slot, from 100 the
// item with the number.
inline int32_t GetItemCode(int32_t column, int32_t line, int32_t slotOrNumber, int32_t mode) {
    int32_t n = slotOrNumber;
    if (mode < 100) n = LocateItemBySlot(column, line, slotOrNumber);
    const ScoreItem* item = mode < 100 && n == 0 ? nullptr : ReadCellItem(column, line, n);
    return item ? item->code : 0;
}

// The element code of the item at the slot; 0 where the cell holds none there or lies outside
// the grid.
inline int32_t ItemCodeAtSlot(int32_t column, int32_t line, int32_t slot) {
    return CellInGrid(column, line) ? GetItemCode(column, line, slot, 2 /* the code, kAttrCode */) : 0;
}

inline int32_t GetItemSlot(int32_t column, int32_t line, int32_t number) {
    const ScoreItem* item = ReadCellItem(column, line, number);
    return item ? item->slot : 0;
}

// The value written to attribute `attribute` (1..16) of an item; false when it does not fit.
bool WriteItemAttribute(ScoreItem& item, int attribute, double value);
bool WriteItemAttribute(ScoreItem& item, int attribute, std::u16string_view value);
// Attribute 1..16 of an item (8-bit fields widened without sign, 16-bit with sign; 4 reads 0).

// Makes `lastLine` the last line of the score (settings #62), gives the page scroll bar the
// last page index as its maximum and grows the cell grid, keeping its content, to lastLine + 32.
// A grid that already reaches that far is left as it is.
void SetScoreLineCount(int32_t lastLine);

}  // namespace notarion
