/*
 * Answers questions about the score grid and writes barlines and marks into it, working on the
 * live global tables. A system is a run of gVoiceCount successive lines, and the line arithmetic
 * at the top turns a line into its voice and system for the functions below. The tagged-note
 * searches share one scan and differ in the line step. The final barline search alone keeps
 * results between calls; FollowFinalBarline turns its answer into the place where drawing ends.
 */
#include "model/score_helpers.h"

#include <algorithm>
#include <set>
#include <utility>
#include <variant>
#include <vector>

#include "base/numeric.h"
#include "model/arc_marks.h"
#include "model/edit_state.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/locale.h"
#include "platform/screen.h"
#include "model/element_codes.h"

namespace notarion {

namespace {

bool CellHasList(int32_t column, int32_t line) { return std::as_const(gCellGrid)(column, line).listNumber != 0; }

}  // namespace

int32_t VoiceOfLine(int32_t line) { return line % gVoiceCount; }
int32_t FirstLineOfSystem(int32_t line) { return gVoiceCount * (line / gVoiceCount); }
int32_t LastLineOfSystem(int32_t line) { return FirstLineOfSystem(line) + gVoiceCount - 1; }
int32_t ShownLineOfSystem(int32_t line) { return LineToShown(FirstLineOfSystem(line)); }

namespace {
int32_t LineKindOf(int32_t line) { return LineRecord(line).kind; }
}  // namespace

std::optional<int32_t> FirstNormalLineOfSystem(int32_t line) {
    const int32_t first = FirstLineOfSystem(line);
    for (int32_t l = first; l <= LastLineOfSystem(line); ++l)
        if (LineKindOf(l) == 0) return l;
    return std::nullopt;
}

// Lines of kind 1 count only while gShowAllLines is 1; kinds other than 0 and 1 are left out even
// then.
int32_t CountShownLinesOfSystem(int32_t line) {
    int32_t count = 0;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        const int32_t kind = LineKindOf(l);
        if (kind == 0 || (kind == 1 && gShowAllLines == 1)) ++count;
    }
    return count;
}

// Each listed code gives 12 / code beats: 3 gives 4, 24 gives 0.5. Code 12 reaches its 1 through
// the default, and so does an unknown code or 0, so the result is never 0.
double DurationCodeBeats(int32_t code) {
    switch (code) {
        case 3: return 4;
        case 4: return 3;
        case 6: return 2;
        case 24: return 0.5;
        case 48: return 0.25;
        case 96: return 0.125;
        case 192: return 0.0625;
        default: return 1;
    }
}

double NoteBeats(int32_t column, int32_t line, int32_t number) {
    return DurationCodeBeats(GetItemAttr(column, line, number, ByNumber(kAttrDuration)));
}

bool IsJianpuNoteCode(int32_t code) { return code == -1; }
bool IsNoteCode(int32_t code) { return code == -1 || code == 5; }
// Both ends of 241 to 252 count, which takes in 251, the code FindFinalBarline looks for.
bool IsBarlineCode(int32_t code) { return code == 4 || (code >= 241 && code <= 252); }

int32_t GetBit(int32_t byte, int32_t n) { return (byte >> n) & 1; }

// Any nonzero `on` sets the bit, and the other bits stay: SetBit(5, 1, 1) gives 7, SetBit(7, 0, 0)
// gives 6.
int32_t SetBit(int32_t byte, int32_t n, int32_t on) {
    return on ? (byte | (1 << n)) : (byte & ~(1 << n));
}

// Both lines are included. Items are numbered from 1 to itemCount, and the scan stops at the first
// note of either notation.
bool RangeHasNotes(int32_t firstLine, int32_t lastLine) {
    for (int32_t l = firstLine; l <= lastLine; ++l)
        for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
            const ScoreCell& cell = gCellGrid(c, l);
            if (cell.listNumber == 0) continue;
            for (int32_t n = 1; n <= cell.itemCount; ++n)
                if (IsNoteCode(GetItemCode(c, l, n, ByNumber(kAttrCode)))) return true;
        }
    return false;
}

// Returns the topmost line that holds a final barline and puts its column in `column`; without one
// it returns -1 and leaves `column` as it was.
int32_t FindFinalBarline(int32_t& column) {
    // What each first voice's line held when last read: the column of its first final barline,
    // or none, and the lines that hold one. The search runs before every page is drawn; only the
    // lines the grid lists as written since the last search are read again, unless the grid,
    // the voice count or the columns searched changed: then every line is.
    constexpr int32_t kUnread = -2;
    struct Lines {
        uint64_t generation = 0;
        int32_t voices = 0, firstColumn = 0, endColumn = 0;
        std::vector<int32_t> finalColumn;  // per line; -1 none
        std::set<int32_t> holding;         // the lines read whose final column is not -1
        int32_t readTo = -1;               // every first voice's line up to here was read
        std::vector<int> written;          // the lines the grid listed
    };
    static Lines kept;
    const bool listed = gCellGrid.TakeTouchedLines(kept.written, kFinalBarlineReader);
    if (!listed || kept.generation != gCellGrid.Generation() || kept.voices != gVoiceCount ||
        kept.firstColumn != gFirstNoteColumn || kept.endColumn != gEndColumn) {
        // Starting over with readTo at -1 makes the loop further down read every first voice's
        // line again. The old list is moved along only to reuse its storage, and is emptied
        // because that loop covers its lines.
        kept = Lines{gCellGrid.Generation(), gVoiceCount, gFirstNoteColumn, gEndColumn, {}, {}, -1, std::move(kept.written)};
        kept.written.clear();
        // Every line's mark is taken, so that the next write lists its line again.
        for (int32_t l = 0; l <= gCellGrid.LastLine(); ++l) gCellGrid.TakeTouched(l, kFinalBarlineReader);
    }
    // Must come before the `% gVoiceCount` tests below, which would divide by zero.
    if (gVoiceCount <= 0) return -1;
    const auto& grid = std::as_const(gCellGrid);
    const auto read = [&](int32_t l) {
        const auto row = static_cast<size_t>(l);
        if (kept.finalColumn.size() <= row) kept.finalColumn.resize(row + 1, kUnread);
        int32_t found = -1;
        // Stops at the leftmost match, so a line with final barlines in columns 12 and 20 is kept
        // as 12.
        for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
            if (grid.Contains(c, l) && CellCodeAtSlot(grid(c, l), kSlotBarline) == 251) {
                found = c;
                break;
            }
        }
        kept.finalColumn[row] = found;
        if (found >= 0) {
            kept.holding.insert(l);
        } else {
            kept.holding.erase(l);
        }
    };
    // Only lines already read need refreshing here; those past readTo are left to the next loop.
    // The mark is taken before the line is read, so that a later write lists it again. Lines of
    // other voices lose their mark but are not read.
    for (const int l : kept.written) {
        gCellGrid.TakeTouched(l, kFinalBarlineReader);
        if (l >= 0 && l <= kept.readTo && l % gVoiceCount == 0) read(l);
    }
    const int32_t last = ScoreLastLine();
    for (int32_t l = kept.readTo + 1; l <= last; ++l) {
        if (l % gVoiceCount == 0) read(l);
        kept.readTo = l;
    }
    // The set is ordered, so its first entry is the topmost line. Lines past the end may remain in
    // it after the score gets shorter; if even the smallest is past `last`, no line within the
    // score holds a final barline.
    const auto first = kept.holding.begin();
    if (first == kept.holding.end() || *first > last) return -1;
    column = kept.finalColumn[static_cast<size_t>(*first)];
    return *first;
}

void FollowFinalBarline() {
    int32_t column = gEndColumn - 1;
    const int32_t line = FindFinalBarline(column);
    gRowEditFirst = line >= 0 ? line : kNoFinalBarlineLine;
    gRowEditLast = line >= 0 ? column : gEndColumn - 1;
}

// `firstLine` must be the first line of a system: gVoiceCount lines are written from there, and a
// start lower down would run into the next system.
void PutBarlineOnSystem(int32_t firstLine, int32_t column) {
    for (int32_t l = firstLine; l < firstLine + gVoiceCount; ++l) SetItemAttr(column, l,
        kSlotBarline, kAttrCode, kCodeBarline);
}

void PutFinalBarlineOnSystem(int32_t firstLine) {
    for (int32_t l = firstLine; l < firstLine + gVoiceCount; ++l)
        SetItemAttr(gEndColumn - 1, l, kSlotBarline, kAttrCode, kCodeFinalBarline);
}

namespace {

using TagValue = std::variant<double, std::u16string_view>;

// The count takes in every cell visited, empty ones too, so the result is a distance in cells:
// from column 5, a match in column 8 of the same line gives 3. A match at exactly `limit` is still
// returned; one cell further gives 0.
int32_t FindTagged(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code,
                   const TagValue& value, bool notesOnly, int32_t limit, int32_t lineStep = 1) {
    const int32_t last = ScoreLastLine();
    int32_t count = 0;
    for (int32_t l = startLine; l <= last; l += lineStep) {
        for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
            // Columns up to the start are skipped on the start line only; later lines are searched
            // from gFirstNoteColumn.
            if (l == startLine && c <= startColumn) continue;
            ++count;
            if (count > limit) return 0;
            if (!CellHasList(c, l)) continue;
            const int32_t itemCode = GetItemCode(c, l, slot, kAttrCode);
            if (notesOnly && !IsNoteCode(itemCode)) continue;
            // The kind of value has to suit the code: a number never matches for codes 4 and 104,
            // and a name never matches for the others, so a wrong pairing ends in 0.
            if (code == 4 || code == 104) {
                if (itemCode != -1) continue;
                const auto* name = std::get_if<std::u16string_view>(&value);
                if (name && JianpuArcMarkNames(GetItemText(c, l, slot, kAttrText),
                    *name) == 1) return count;
            } else {
                const auto* number = std::get_if<double>(&value);
                if (number && GetItemAttr(c, l, slot, code) == *number) return count;
            }
        }
    }
    return 0;
}

}  // namespace

int32_t FindTaggedNoteForward(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code,
                              double value, bool /*bySlot*/, bool notesOnly, int32_t limit) {
    return FindTagged(startColumn, startLine, slot, code, value, notesOnly, limit);
}

int32_t FindTaggedNoteForward(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code,
                              std::u16string_view markName, bool /*bySlot*/, bool notesOnly,
                              int32_t limit) {
    return FindTagged(startColumn, startLine, slot, code, markName, notesOnly, limit);
}

int32_t FindTaggedNoteOnVoice(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code, double value,
                              bool notesOnly, int32_t limit) {
    return FindTagged(startColumn, startLine, slot, code, value, notesOnly, limit, gVoiceCount > 0 ? gVoiceCount : 1);
}

int32_t FindTaggedNoteOnVoice(int32_t startColumn, int32_t startLine, int32_t slot, int32_t code,
                              std::u16string_view markName, bool notesOnly, int32_t limit) {
    return FindTagged(startColumn, startLine, slot, code, markName, notesOnly, limit, gVoiceCount > 0 ? gVoiceCount : 1);
}

// Tries the given column first, then the right neighbour, then the left, and in each cell the slot
// before, the slot itself and the one after. The first hit wins; when 0 is returned the three
// outputs are untouched.
int32_t FindNearbyNote(int32_t column, int32_t line, int32_t slot, int32_t& outColumn,
                       int32_t& outLine, int32_t& outSlot) {
    int32_t foundColumn = column;
    // A slot of 0 is a real slot; track the match separately.
    auto test = [&](int32_t c) -> bool {
        if (!CellHasList(c, line)) return false;
        for (int32_t s : {slot - 1, slot, slot + 1})
            if (LocateItemBySlot(c, line, s) != 0 && IsNoteCode(GetItemCode(c, line, s,
                kAttrCode))) {
                outColumn = c;
                outLine = line;
                outSlot = s;
                return true;
            }
        return false;
    };
    if (test(column)) return 1;
    if (column <= gEndColumn) {
        foundColumn = column + 1;
        if (test(foundColumn)) return 1;
    }
    if (foundColumn >= gFirstColumn && test(column - 1)) return 1;
    return 0;
}

// Keeps the most negative offset among the numbered-notation notes of the range. At 15 twips per
// pixel and both zooms 1, octave codes 12 and 13 give -45 and -90, so a range with both returns
// -90; with neither it returns 0.
double LowestOctaveDotOffset(int32_t firstColumn, int32_t lastColumn, int32_t slot, int32_t line) {
    const double unit = static_cast<double>(gScreenTwipsPerPixel) * gZoom * gFontZoom;
    double lowest = 0;
    for (int32_t c = firstColumn; c <= lastColumn; ++c) {
        if (GetItemCode(c, line, slot, kAttrCode) != -1) continue;
        double offset = 0;
        switch (GetItemAttr(c, line, slot, kAttrOctave)) {
            case 12: offset = -3 * unit; break;
            case 13: offset = -6 * unit; break;
            default: break;
        }
        lowest = std::min(lowest, offset);
    }
    return lowest;
}

// Only these two exact names are mapped; any other comes back unchanged.
std::u16string MapTupletTagName(std::u16string_view name) {
    if (name == u"连音头") return u"357头";
    if (name == u"连音尾") return u"357尾";
    return std::u16string(name);
}

// Cuts the last four characters without looking for a dot, so it expects a dot and three letters,
// and `extension` must bring its own dot: "song.mid" with ".txt" gives "song.txt". A name under
// four characters is replaced whole, while an empty one stays empty.
std::u16string ReplaceExtension(std::u16string_view name, std::u16string_view extension) {
    if (name.empty()) return {};
    const size_t keep = name.size() >= 4 ? name.size() - 4 : 0;
    return std::u16string(name.substr(0, keep)) + std::u16string(extension);
}

// The result is true whatever happens during the wait, so it tells a caller nothing.
bool WaitMilliseconds(uint32_t ms) {
    CurrentClock().WaitFor(ms);
    return true;
}

int32_t LanguageCodeForLcid(int32_t lcid) {
    if (lcid == 4 || lcid == 2052 || lcid == 4100) return 1;
    if (lcid == 1028 || lcid == 3076) return 2;
    return 0;
}

int32_t GetSystemLanguageCode() { return LanguageCodeForLcid(SystemDefaultLcid()); }

// `line` may be any line of the system, since the loop works out the first and last itself.
void WriteCodeThroughSystem(int32_t code, int32_t column, int32_t line, int32_t slot) {
    const int32_t target = (code == 34 || code == 35) ? slot : 45;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        // A line whose cell is outside the grid is passed over, and the rest of the system is
        // still written.
        if (!CellInGrid(column, l)) continue;
        SetItemAttr(column, l, target, kAttrCode, static_cast<double>(code));
        if (code == 34 || code == 35) SetItemAttr(column, l, kSlotMarkAbove, kAttrText,
            VoltaNumberText);
    }
}

}  // namespace notarion
