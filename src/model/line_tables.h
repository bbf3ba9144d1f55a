#pragma once
// Per-line records, the shown-line tables, the page table and the page state shared by the
// score model, the coordinate mapping, pagination, printing, undo and the dialogs.
//
// Every table here is indexed by its logical index, not by a storage position: the record of
// score line l is gLineLayouts[l] (l from -1), the score line shown at shown index i is
// gShownLineToLine[i] (i from -1; entry -1 holds -1), the shown index of line l is
// gLineToShownLine[l], the record of page p is gPageTable[p]. Where older descriptions speak of
// "entry l + 1" they mean the same record.
//
// The tables start with the sizes the file formats assume (lines to 2000, shown indexes to
// 1999, pages to 2000) and grow on demand, so long scores are not cut off. Writing through
// operator[] past the end grows the table; entries that were never written read as 0 or empty.
#include <array>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <utility>

namespace notarion {

// A table indexed from kFirst upwards that grows when an entry past its end is touched.
// References to entries stay valid when it grows.
template <typename T, int32_t kFirst>
class GrowableTable {
public:
    // Largest index the table will grow to; a larger one is a caller's fault.
    static constexpr int32_t kMaxIndex = (1 << 22);

    explicit GrowableTable(int32_t last, T initial = T{}) : initial_(initial) {
        items_.resize(static_cast<size_t>(last - kFirst + 1), initial_);
    }

    // Writable access counts as a change (see Version), whether or not the caller writes.
    T& operator[](int32_t index) {
        EnsureLast(index);
        ++version_;
        return items_[static_cast<size_t>(index - kFirst)];
    }
    const T& operator[](int32_t index) const {
        Check(index);
        if (index > LastIndex()) return initial_;
        return items_[static_cast<size_t>(index - kFirst)];
    }

    int32_t FirstIndex() const { return kFirst; }
    int32_t LastIndex() const { return kFirst + static_cast<int32_t>(items_.size()) - 1; }

    // Makes room for entries up to `last`, keeping the content.
    void EnsureLast(int32_t last) {
        Check(last);
        if (last > LastIndex()) {
            items_.resize(static_cast<size_t>(last - kFirst + 1), initial_);
            ++version_;
        }
    }

    // Every entry back to its initial value; the size stays.
    void Clear() {
        for (auto& item : items_) item = initial_;
        ++version_;
    }

    // Grows with every writable access, growth and clearing, and never repeats: a value kept
    // from before tells whether anything may have changed since. Readers that must not count as
    // writers read through a const reference.
    uint64_t Version() const { return version_; }

private:
    static void Check(int32_t index) {
        if (index < kFirst || index > kMaxIndex) throw std::out_of_range("table index");
    }

    T initial_;
    std::deque<T> items_;
    uint64_t version_ = 0;
};

// Line kinds ("正常行", "隐藏行", "副旋律", "间奏行", "文本行"). Kinds 0 and 2 are shown; the
// others only while every line is shown (gShowAllLines).
enum LineKind : int32_t {
    kLineNormal = 0,
    kLineHidden = 1,
    kLineCounterMelody = 2,
    kLineInterlude = 5,
    kLineText = 6,
};

// Bracket groups ("乐器分组一", "乐器分组二", "钢琴类连谱").
enum LineGroupType : int32_t {
    kGroupNone = 0,
    kGroupInstrumentOne = 1,
    kGroupInstrumentTwo = 2,
    kGroupPianoBrace = 3,
};

struct LineLayout {
    int32_t kind = 0;
    int32_t spacingOffset = 0;  // twips added to the standard line height (not zoomed)
    int32_t height = 0;         // zoomed distance from the middle of the shown line above
    int32_t groupCount = 0;     // shown lines in the line's system group
    int32_t groupIndex = 0;     // position in the group, 0 for the first
    float groupMark = 0;        // saved and loaded with the line
    int32_t groupType = 0;      // LineGroupType
    int32_t forceSingleBrace = 0;  // "强制单行连谱特性"
    int32_t customised = 0;     // 1: differs from the defaults; only such lines are saved
    std::u16string text;        // shown as a voice name before the line head
    int32_t page = 0;           // page of the line, from 0
    int32_t indexInPage = 0;    // position on its page, 0 for the first
};

struct PageRecord {
    int32_t firstLine = 0;  // shown index of the page's first line
    int32_t lastLine = 0;   // shown index of the page's last line
    int32_t lineCount = 0;  // shown lines on the page
    std::u16string freeText;
    int16_t freeTextSize = 0;    // 0: the target's current size
    std::u16string freeTextFont; // empty: the target's current font
    int16_t freeTextBold = 0;
    int16_t freeTextItalic = 0;
};

inline constexpr int32_t kInitialLastLine = 2000;       // gLineLayouts
inline constexpr int32_t kInitialLastShownIndex = 1999; // gShownLineToLine, gLineToShownLine
inline constexpr int32_t kInitialLastPage = 2000;       // gPageTable
// The shown-line list covers this many lines beyond the last score line.
inline constexpr int32_t kShownLinesBeyondLast = 18;

extern GrowableTable<LineLayout, -1> gLineLayouts;
extern GrowableTable<int32_t, -1> gShownLineToLine;
extern GrowableTable<int32_t, -1> gLineToShownLine;
extern GrowableTable<PageRecord, 0> gPageTable;

// Page state.
extern int32_t gCurrentPage;    // page being shown or drawn
extern int32_t gPageFirstLine;  // shown index of its first line
extern int32_t gLastPageIndex;  // number of pages - 1
extern int32_t gShowAllLines;   // non-zero: every line is shown whatever its kind

// Page options of the layout centre: entries 0 to 13 are display switches stored inverted
// (0 = on), entries 14 to 23 offsets and spacings in unzoomed twips.
inline constexpr int kPageOptionCount = 41;
extern std::array<int32_t, kPageOptionCount> gPageOptions;

extern int32_t gPageShiftX, gPageShiftY;  // whole-page shifts, twips, not zoomed
extern int32_t gFirstLineIndent;          // twips per note column of the first system, 0 to 30
extern int32_t gPrintPageHeight;          // page height of the print target
extern int32_t gPrintBodyDrawn;           // 0 while a printed page's body is drawn, 1 after

// A new score: every line record back to zero and empty text.
void ClearLineLayouts();
// Makes room in the line tables for a score whose last line is `lastLine`, including the
// lines that the shown-line list covers beyond it.
void EnsureLineTables(int32_t lastLine);

// Page of a score line (the page field of its line record).
int32_t PageOfLine(int32_t line);
// Score line shown at a shown index.
int32_t LineOfShownIndex(int32_t shownIndex);

// Reading the tables without counting as a writer (see GrowableTable::Version): the painters
// read through these, so that a redraw leaves the shown-line list valid for the next page.
inline const LineLayout& LineRecord(int32_t line) { return std::as_const(gLineLayouts)[line]; }
inline int32_t ShownToLine(int32_t shownIndex) { return std::as_const(gShownLineToLine)[shownIndex]; }
inline int32_t LineToShown(int32_t line) { return std::as_const(gLineToShownLine)[line]; }

}  // namespace notarion
