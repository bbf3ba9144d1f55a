#include "model/barline_commands.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/numeric.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/column_room.h"
#include "model/edit_copy.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/jianpu_dashes.h"
#include "model/lyrics.h"
#include "model/measure_check.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/play_order.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/staff_chord.h"
#include "model/undo.h"
#include "model/voice_walk.h"
#include "model/voice_playback.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gBarsPerRowMode = 1;
int32_t gBarlineColumnThreshold = 0;
int32_t gFillRestsMode = 0;

namespace {

constexpr int32_t kFirstStaffPosition = -3;
constexpr int32_t kLastStaffPosition = 44;

bool HasItems(int32_t column, int32_t line) {
    return CellInGrid(column, line) && gCellGrid(column, line).listNumber != 0;
}

ScoreItem* BarlineItem(int32_t column, int32_t line) {
    if (!HasItems(column, line)) return nullptr;
    const int32_t number = LocateItemBySlot(column, line, kSlotBarline);
    return number ? CellItem(column, line, number) : nullptr;
}

bool IsBarlinePosition(int32_t column, int32_t line) {
    const ScoreItem* item = BarlineItem(column, line);
    return item && item->code != 0;
}

// True where a cell of the system at `column` holds music: a note, a rest or a measure-repeat
// sign, which take time.
bool SystemHoldsMusicAt(int32_t column, int32_t system) {
    for (int32_t line = system; line <= LastLineOfSystem(system); ++line) {
        if (!HasItems(column, line)) continue;
        if (CellHasNote(column, line)) return true;
        for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
            const ScoreItem* item = CellItem(column, line, n);
            if (item && item->code == kCodeRepeatMeasure) return true;
        }
    }
    return false;
}

bool SystemBarlineAt(int32_t column, int32_t system) {
    for (int32_t line = system; line <= LastLineOfSystem(system); ++line)
        if (HasItems(column, line) && IsBarOrJumpCode(ItemCodeAtSlot(column, line, kSlotBarline)) == 1) return true;
    return false;
}

// True when the measure that runs into the start of the system holds nothing: walking back from
// the end of the system before, a barline comes before any music, or the score's start does.
bool MeasureIntoSystemHoldsNothing(int32_t system) {
    for (int32_t before = system - std::max(gVoiceCount, 1); before >= 0; before -= std::max(gVoiceCount, 1))
        for (int32_t column = gEndColumn - 1; column >= gFirstNoteColumn; --column) {
            if (SystemHoldsMusicAt(column, before)) return false;
            if (SystemBarlineAt(column, before)) return true;
        }
    return true;
}

// Opens the command's undo step with the first cell it changes, so that a command that changes
// nothing leaves the undo history as it was.
class LazyUndoStep {
public:
    void Record(int32_t column, int32_t line) {
        if (!open_) {
            BeginUndoStep();
            open_ = true;
        }
        RecordCellForUndo(column, line);
    }

private:
    bool open_ = false;
};

// Moves the staff items of the cell one position up (step -1) or down (step +1). Only staff
// positions move: the barline, the conversion and selection marks and the lyric verses keep their
// slots, so a lyric never changes its verse and nothing lands in the barline slot. An item at the edge of the
// staff positions stays, and so do the items next to it that would land on a staying item: a
// cell keeps one item per slot and every item within the positions a score file stores.
void ShiftCellStaffItems(int32_t column, int32_t line, int32_t step, LazyUndoStep& undo) {
    std::vector<int32_t> order;  // item numbers of the staff items, the edge they move to first
    for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item && item->slot >= kFirstStaffPosition && item->slot <= kLastStaffPosition) order.push_back(n);
    }
    const auto slotOf = [&](int32_t n) { return CellItem(column, line, n)->slot; };
    std::stable_sort(order.begin(), order.end(),
                     [&](int32_t a, int32_t b) { return step < 0 ? slotOf(a) < slotOf(b) : slotOf(a) > slotOf(b); });
    std::vector<bool> staying(kLastStaffPosition - kFirstStaffPosition + 1, false);
    bool moved = false;
    for (const int32_t n : order) {
        const int32_t from = slotOf(n);
        const int32_t to = from + step;
        if (to < kFirstStaffPosition || to > kLastStaffPosition || staying[static_cast<size_t>(to - kFirstStaffPosition)]) {
            staying[static_cast<size_t>(from - kFirstStaffPosition)] = true;
            continue;
        }
        if (!moved) undo.Record(column, line);
        moved = true;
        CellItem(column, line, n)->slot = static_cast<int16_t>(to);
    }
}

int32_t WidthIndexOfMode(int32_t mode) {
    switch (mode) {
        case 0: return 3;
        case 2: return 6;
        case 3: return 5;
        default: return 4;
    }
}

int32_t MeasureWidthOfMode(int32_t mode) {
    return RoundToLong(gMeasureWidthByBars[WidthIndexOfMode(mode)]);
}

void DropSelectionMarks() {
    if (gBlockMarked != 1) return;
    gBlockMarked = 0;
    ClearSelectionMarks();
}

void RedrawWhole() { RedrawCurrentPage(0); }

// --- Reading order of a voice over note columns, for the tidy -----------------------------------
struct TidyPath : VoiceWalk {
    explicit TidyPath(int32_t v) : VoiceWalk(v, gFirstNoteColumn) {}
    int64_t End() const { return Position(gEndColumn - 1, voice + gVoiceCount * (ScoreLastLine() / gVoiceCount)); }
};

// True when the position holds nothing in any line of its system.
bool SystemPositionEmpty(const TidyPath& path, int64_t position) {
    int32_t column = 0, line = 0;
    path.Cell(position, column, line);
    if (line < 0) return false;
    const int32_t first = FirstLineOfSystem(line);
    for (int32_t l = first; l < first + gVoiceCount; ++l)
        if (HasItems(column, l)) return false;
    return true;
}

bool VoicePositionEmpty(const TidyPath& path, int64_t position) {
    int32_t column = 0, line = 0;
    path.Cell(position, column, line);
    return line >= 0 && !HasItems(column, line);
}

// Number of empty positions (at most `wanted`) directly before `position`, going back while
// `empty` holds and never reaching `floor`.
template <typename Empty>
int32_t EmptyRunBefore(int64_t position, int32_t wanted, int64_t floor, Empty empty) {
    int32_t run = 0;
    while (run < wanted && position - run - 1 > floor && empty(position - run - 1)) ++run;
    return run;
}

// Inserts (count > 0) or deletes (count < 0) columns in all voices at the position.
void MoveAllVoices(const TidyPath& path, int64_t position, int32_t count) {
    int32_t column = 0, line = 0;
    path.Cell(position, column, line);
    gEditColumn = column;
    gEditLine = line;
    gInsertDeleteCount = std::abs(count);
    const int32_t saved = gBlockCellCount;
    gBlockCellCount = count * gVoiceCount;
    if (count > 0) gEditCopy.Yidongn();
    else gEditCopy.Yidongna();
    gBlockCellCount = saved;
}

// Steps 1 and 4: walks the barlines of every voice and widens (to at least `minimum`) or narrows
// (to at most `maximum`) each measure, measured from the barline before it.
void EvenMeasures(int32_t minimum, int32_t maximum) {
    for (int32_t v = 0; v < gVoiceCount; ++v) {
        const TidyPath path(v);
        // The sentinel: the column before the first note column of the voice's first line.
        int64_t previous = path.Position(gFirstNoteColumn - 1, v);
        for (int64_t p = path.Position(gFirstNoteColumn, v); p <= path.End(); ++p) {
            int32_t column = 0, line = 0;
            path.Cell(p, column, line);
            if (!IsBarlinePosition(column, line)) continue;
            const int64_t width = p - previous;
            if (width < minimum) {
                const auto count = static_cast<int32_t>(minimum - width);
                MoveAllVoices(path, p, count);
                p += count;
            } else if (width > maximum) {
                // Only columns that are empty in every voice are taken out.
                const int32_t count = EmptyRunBefore(p, static_cast<int32_t>(width - maximum), previous,
                                                     [&](int64_t q) { return SystemPositionEmpty(path, q); });
                if (count > 0) {
                    MoveAllVoices(path, p - count, -count);
                    p -= count;
                }
            }
            previous = p;
        }
    }
    gInsertDeleteCount = 1;
}

int32_t TidyWidth() {
    if (gBarlineColumnThreshold <= 0) gBarlineColumnThreshold = MeasureWidthOfMode(gBarsPerRowMode);
    return gBarlineColumnThreshold;
}

// First numbered-notation note of the cell, or 0.
int32_t FirstJianpuNote(int32_t column, int32_t line) {
    for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item && item->code == -1) return n;
    }
    return 0;
}

// Closing barline of the measure of a voice position, or the end of the voice.
int64_t NextBarlinePosition(const TidyPath& path, int64_t position) {
    const int64_t end = path.End();
    for (int64_t q = position; q <= end; ++q) {
        int32_t column = 0, line = 0;
        path.Cell(q, column, line);
        if (IsBarlinePosition(column, line)) return q;
    }
    return end + 1;
}

}  // namespace

bool BeginsRowsFirstMeasure(int32_t column, int32_t line) {
    if (column >= gFirstColumn + 2 || !CellInGrid(column, line)) return false;
    return MeasureIntoSystemHoldsNothing(FirstLineOfSystem(line));
}

int32_t RowStartBarlineColumn(int32_t column, int32_t line) {
    const int32_t first = gFirstNoteColumn, counted = gFirstColumn + 2;
    if (column < first || !CellInGrid(column, line)) return column;
    // Further in, only the row's first note stands at its start: an import puts it a place or
    // two after the place after the first note place.
    if (column > counted && !CellHasNote(column, line)) return column;
    const int32_t system = FirstLineOfSystem(line);
    for (int32_t c = first; c < column; ++c)
        if (SystemHoldsMusicAt(c, system)) return column;
    if (MeasureIntoSystemHoldsNothing(system)) return first;
    for (int32_t l = system; l <= LastLineOfSystem(system); ++l)
        if (!CellInGrid(counted, l) || CellHasNote(counted, l)) return column;
    return counted;
}

void AddBarlinesToEmptyRows() {
    if (gBarsPerRowMode == -1) return;
    const int32_t w = MeasureWidthOfMode(gBarsPerRowMode);
    gBarlineColumnThreshold = w;
    if (w <= 0) return;
    LazyUndoStep undo;
    const int32_t systems = ScoreLastLine() / gVoiceCount;
    for (int32_t s = 0; s <= systems; ++s) {
        for (int32_t j = s * gVoiceCount; j < (s + 1) * gVoiceCount; ++j) {
            bool hasBarline = false;
            for (int32_t c = gFirstNoteColumn; c < gEndColumn && !hasBarline; ++c)
                hasBarline = IsBarlinePosition(c, j);
            if (hasBarline) break;
            for (int32_t c = gFirstNoteColumn; c <= gEndColumn - 4; ++c) {
                const int32_t offset = c - gFirstColumn;
                if (offset % w != 0 || (gBarsPerRowMode == 0 && offset == 2)) continue;
                undo.Record(c, j);
                SetItemAttr(c, j, kSlotBarline, kAttrCode, kCodeBarline);
            }
            undo.Record(gEndColumn - 1, j);
            SetItemAttr(gEndColumn - 1, j, kSlotBarline, kAttrCode, kCodeBarline);
            MarkScoreModified();
        }
    }
}

void RemoveAllBarlines() {
    gSettingsDialogVoice = 0;
    CreateUndoRings();
    const int32_t last = ScoreLastLine();
    for (int32_t line = 0; line <= last; ++line)
        for (int32_t column = gFirstColumn; column < gEndColumn; ++column) {
            ScoreItem* item = BarlineItem(column, line);
            if (!item || item->code == 0) continue;
            item->code = 0;
            item->text.clear();
        }
    MarkScoreModified();
    DropSelectionMarks();
}

int16_t ConfirmVoiceCountChange(int32_t newCount) {
    if (newCount == gVoiceCount) return 1;
    const int answer = CurrentMessageBoxes().Show(gMsgVoiceCountChangeWarning, gTitleSettingsAlert,
                                                  MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
    return answer == kAnswerYes ? 2 : 0;
}

void FillMeasuresWithRests() {
    // The compiler records every cell it fills into this step; the voice start marks it writes
    // into the head cells are recorded here.
    BeginUndoStep();
    for (int32_t line = 0; line < gVoiceCount; ++line) RecordCellForUndo(gFirstColumn, line);
    gFillRestsMode = 1;
    CompilePerformanceOrder(0);
    RedrawWhole();
    gFillRestsMode = 0;
    MarkScoreModified();
}

void ToggleErrorCheck() {
    gErrorCheckOn = std::abs(gErrorCheckOn - 1);
    CurrentScoreWindow().SetToolbarButtonPressed(u"a32", gErrorCheckOn == 1);
    CompilePerformanceOrder(0);
    RedrawWhole();
}

void ShiftStaffItemsOnPage(int32_t line, int32_t step) {
    const PageRecord& page = gPageTable[LineRecord(line).page];
    const int32_t first = ShownToLine(page.firstLine);
    const int32_t last = ShownToLine(page.lastLine);
    LazyUndoStep undo;
    for (int32_t l = first; l <= last; ++l) {
        if (l < 0 || !IsStaffVoiceRow(l)) continue;
        for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
            if (HasItems(column, l)) ShiftCellStaffItems(column, l, step, undo);
        }
    }
    MarkScoreModified();
    DropSelectionMarks();
    RedrawWhole();
}

void ShiftStaffItemsUpOnPage(int32_t line) { ShiftStaffItemsOnPage(line, -1); }

void TidyScore() {
    BeginUndoStep();
    GlobalTidyStep1();
    GlobalTidyStep2();
    GlobalTidyStep3();
    GlobalTidyStep4();
    MarkScoreModified();
    CurrentScoreWindow().ClearPagePicture();
    RedrawWhole();
}

void GlobalTidyStep1() {
    // Room for the widened measures: about three sixteenths more lines, in whole systems and
    // never fewer than before.
    const int32_t old = ScoreLastLine();
    const int32_t grown = static_cast<int32_t>(std::floor(gSettingsFloats[kSettingLastLine] * 3.0 / 16.0)) * 16 - 1;
    SetScoreLineCount(LastLineOfSystem(std::max(grown, std::max(old, 0))));
    const int32_t w = TidyWidth();
    EvenMeasures(2 * w, INT32_MAX);
}

void GlobalTidyStep2() {
    for (int32_t v = 0; v < gVoiceCount; ++v) {
        const TidyPath path(v);
        // Reference: the line head of the voice's first line, then each note column or barline.
        int64_t previous = path.Position(gFirstColumn, v);
        for (int64_t p = path.Position(gFirstNoteColumn, v); p <= path.End(); ++p) {
            int32_t column = 0, line = 0;
            path.Cell(p, column, line);
            if (!HasItems(column, line)) continue;
            if (IsBarlinePosition(column, line)) {
                previous = p;
                continue;
            }
            const int32_t note = FirstJianpuNote(column, line);
            if (note == 0) continue;
            // A note takes four columns per beat, at least one.
            const int32_t length = std::max(1, RoundToLong(4 * NoteBeats(column, line, note)));
            const int64_t distance = p - previous;
            gEditColumn = column;
            gEditLine = line;
            const int32_t savedCount = gBlockCellCount;
            const int32_t savedWidth = gInsertDeleteCount;
            if (distance < length) {
                // Only as far as the free columns before the closing barline allow: nothing is
                // pushed out of the measure.
                const int64_t bar = NextBarlinePosition(path, p);
                const int32_t count = EmptyRunBefore(bar, static_cast<int32_t>(length - distance), p,
                                                     [&](int64_t q) { return VoicePositionEmpty(path, q); });
                if (count > 0) {
                    gInsertDeleteCount = count;
                    // The voice's last measure has no closing barline: its notes move on alone.
                    if (bar > path.End()) gEditCopy.YidongE();
                    else gEditCopy.Yidongc();
                    p += count;
                }
            } else if (distance > length) {
                const int32_t count = EmptyRunBefore(p, static_cast<int32_t>(distance - length), previous,
                                                     [&](int64_t q) { return VoicePositionEmpty(path, q); });
                if (count > 0) {
                    int32_t anchorColumn = 0, anchorLine = 0;
                    path.Cell(p - count, anchorColumn, anchorLine);
                    gEditColumn = anchorColumn;
                    gEditLine = anchorLine;
                    gInsertDeleteCount = count;
                    gEditCopy.DeleteInVoice(true);
                    p -= count;
                }
            }
            gBlockCellCount = savedCount;
            gInsertDeleteCount = savedWidth;
            previous = p;
        }
    }
}

void GlobalTidyStep3() {
    struct Note {
        int32_t column, line, number;
    };
    const int32_t last = ScoreLastLine();
    for (int32_t v = 0; v < gVoiceCount; ++v) {
        std::vector<std::vector<Note>> rows;  // the note columns of the beat so far
        double sum = 0;
        for (int32_t line = v; line <= last; line += gVoiceCount) {
            for (int32_t column = gFirstNoteColumn; column < gEndColumn; ++column) {
                if (IsBarlinePosition(column, line)) {
                    rows.clear();
                    sum = 0;
                    continue;
                }
                if (!HasItems(column, line)) continue;
                std::vector<Note> notes;
                for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n) {
                    const ScoreItem* item = CellItem(column, line, n);
                    if (item && item->code == -1 && item->slot >= -3 && item->slot <= 44)
                        notes.push_back({column, line, n});
                }
                if (notes.empty()) continue;
                // A chord counts once, by its first note.
                const auto t = static_cast<int32_t>(RoundHalfEven(4.0 / NoteBeats(column, line, notes[0].number)));
                // The beat of the note's measure, whatever meter drawing or playing left in force.
                const float denominator = TempoMeterOfMeasureAt(column, line).denominator;
                const float beat = 1.0f / denominator;
                if (t != 0 && t < denominator) {
                    rows.clear();
                    sum = 0;
                    continue;
                }
                rows.push_back(notes);
                if (t != 0) sum += 1.0 / t;
                if (sum == beat) {
                    for (size_t r = 0; r < rows.size(); ++r) {
                        const int32_t mark = r + 1 == rows.size() ? 3 : (r == 0 ? 1 : 2);
                        for (const Note& note : rows[r]) {
                            RecordCellForUndo(note.column, note.line);
                            SetItemAttr(note.column, note.line, note.number,
                                ByNumber(kAttrGroup), mark);
                        }
                    }
                }
                if (sum >= beat) {
                    rows.clear();
                    sum = 0;
                }
            }
        }
    }
}

void GlobalTidyStep4() {
    const int32_t w = TidyWidth();
    EvenMeasures(0, w);
}

namespace {

// The staff notes and rests at `column` of the system of `line`, its marks gathered over its
// staff lines; false where it holds none.
bool StaffColumnMarks(int32_t column, int32_t line, ColumnMarks& marks) {
    bool any = false;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        if (!CellInGrid(column, l) || !IsStaffVoiceRow(l)) continue;
        for (int32_t n = 1, count = gCellGrid(column, l).itemCount; n <= count && !any; ++n) {
            const ScoreItem* item = CellItem(column, l, n);
            any = item != nullptr && item->code == kCodeStaffNote;
        }
        const ColumnMarks here = MarksOfColumn(column, l);
        marks.sign = marks.sign || here.sign;
        marks.signColumns = std::max(marks.signColumns, here.signColumns);
        marks.headLeftOfStem = marks.headLeftOfStem || here.headLeftOfStem;
        marks.headRightOfStem = marks.headRightOfStem || here.headRightOfStem;
        marks.flag = marks.flag || here.flag;
        marks.flagUp = marks.flagUp || here.flagUp;
        marks.dot = marks.dot || here.dot;
    }
    return any;
}

// The room a repeat sign with dots on its right at `sign` wants before the staff column `column`
// after it (see RoomAfterRepeatSign); 0 where that column holds no staff note or rest.
int32_t RoomAfterRepeatSignAt(int32_t sign, int32_t column, int32_t line) {
    ColumnMarks beforeSign, here;
    StaffColumnMarks(sign - 1, line, beforeSign);
    if (!StaffColumnMarks(column, line, here)) return 0;
    return RoomAfterRepeatSign(beforeSign, here);
}

// The status bar's message panel.
constexpr int32_t kMessagePanel = 1;

// The barline without dots on its right in the barline slot of `column` on the lines of `line`'s
// system, whose rule for the signs of a chord right after it is MakeRoomForSignsAfterBarline's:
// kCodeRepeatEnd or kCodeDoubleBarline where a line holds one (the one whose strokes take more of
// its column), else kCodeBarline where a line holds one, else 0.
int32_t BarlineBeforeSignsCode(int32_t column, int32_t line) {
    int32_t found = 0;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        if (!CellInGrid(column, l)) continue;
        const int32_t code = ItemCodeAtSlot(column, l, kSlotBarline);
        if (code == kCodeRepeatEnd || code == kCodeDoubleBarline) return code;
        if (code == kCodeBarline) found = code;
    }
    return found;
}

// True where no line of `line`'s system holds an item at `column`, not even one a double click
// cleared: the drawing moves a barline only into such columns.
bool SystemColumnWithoutItems(int32_t column, int32_t line) {
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l)
        if (CellInGrid(column, l) && CellItem(column, l, 1) != nullptr) return false;
    return true;
}

// The whole columns a plain barline at `bar` moves left into for the signs of a chord right after
// it, as the page drawing moves it: the empty columns before it, as far as the marks of the
// nearest notes before reach (a column less where their dots, a flag that points up or a head
// right of its stem reach into the column after them); none where those notes include a numbered
// one that draws dashes (the dashes stand in those columns), where a barline comes first, where
// nothing stands within the columns the drawing looks back over, or at the row's head.
int32_t BarlineRoomBefore(int32_t bar, int32_t line) {
    // The columns the drawing looks back over for the notes before a barline.
    constexpr int32_t kLookBack = 8;
    int32_t previous = -1;
    for (int32_t k = bar - 1; previous < 0 && k >= gFirstNoteColumn && k >= bar - kLookBack; --k)
        if (!SystemColumnWithoutItems(k, line)) previous = k;
    if (previous < 0 || previous == bar - 1) return 0;
    int32_t free = bar - 1 - previous;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        if (!CellInGrid(previous, l)) continue;
        if (IsBarlineCode(ItemCodeAtSlot(previous, l, kSlotBarline))) return 0;
        for (int32_t n = 1, count = gCellGrid(previous, l).itemCount; n <= count; ++n) {
            const ScoreItem* item = CellItem(previous, l, n);
            if (item != nullptr && item->code == kCodeJianpuNote && item->duration > 0 &&
                item->duration <= kDurationHalf)
                return 0;
        }
        const ColumnMarks marks = MarksOfColumn(previous, l);
        if (marks.dot || marks.flagUp || marks.flag || marks.headRightOfStem) free = bar - 2 - previous;
    }
    return std::max(free, 0);
}

// A staff chord after the plain or double barline or repeat end `code` at `bar`, the columns
// between them empty, whose signs (and a head left of its stem) want more room than the barline
// leaves them. Right beside the chord a plain or double barline moves aside: its own column gives
// the signs one, and the empty columns before it that it moves left into (BarlineRoomBefore) one
// each; a repeat end, whose dots stand left of its strokes and its thick stroke at the right of
// its column, gives none. A column or more away the barline stays: the columns between give one
// each, and a plain barline's own column one more (the strokes of a double barline or a repeat
// end take that part of it).
// The chord moves right with the row's later columns until it stands as far after the barline as
// its signs want; where the row cannot give all of those columns, nothing moves and the status
// bar says so. Returns the columns the chord moved.
int32_t MakeRoomForSignsAfterBarline(int32_t code, int32_t bar, int32_t column, int32_t line) {
    ColumnMarks here;
    if (!StaffColumnMarks(column, line, here) || !here.sign) return 0;
    const int32_t empty = column - bar - 1;
    // The room the signs want, as after a note one column long.
    const int32_t wanted = RoomAfterOneColumn(ColumnMarks{}, here, true);
    const int32_t ownColumn = code == kCodeBarline ? 1 : 0;
    const int32_t room = empty == 0 && code != kCodeRepeatEnd ? 1 + BarlineRoomBefore(bar, line) : empty + ownColumn;
    if (wanted <= room) return 0;
    const int32_t missing = wanted - ownColumn - empty;
    // MakeRoomBefore makes every column asked for or none.
    const int32_t moved = MakeRoomBefore(column, line, missing);
    if (moved == 0) CurrentScoreWindow().SetStatusText(kMessagePanel, gMsgChordSignsNoRoom);
    return moved;
}

// The `count` columns of room before `column`, or what the row could not give.
RoomMade RoomFor(int32_t column, int32_t line, int32_t count) {
    const int32_t moved = MakeRoomBefore(column, line, count);
    return moved > 0 ? RoomMade{moved, 0} : RoomMade{0, count};
}

}  // namespace

RoomMade MakeRoomForStaffSign(int32_t column, int32_t line) {
    // The nearest column before that holds anything, and the empty columns already between: a
    // further sign of a chord (stacked left of the first) may want more than they give.
    int32_t before = column - 1;
    while (before > gFirstNoteColumn && SystemColumnEmpty(before, line)) --before;
    if (!StaffSignCrowded(before + 1, line)) {
        // After a plain or double barline or a repeat end the chord's own rule says where the room
        // comes from, and its message where there is none.
        const int32_t bar = BarlineBeforeSignsCode(before, line);
        return bar != 0 ? RoomMade{MakeRoomForSignsAfterBarline(bar, before, column, line), 0} : RoomMade{};
    }
    const int32_t empty = column - before - 1;
    const ColumnMarks marks = MarksOfColumn(before, line), here = MarksOfColumn(column, line);
    int32_t wanted = HoldsRepeatSignDottedRight(before, line) ? RoomAfterRepeatSignAt(before, column, line)
                                                              : RoomAfterOneColumn(marks, here, true);
    // Two columns after an eighth, the column between empty: its flag may point up over it.
    if (empty >= 1 && CellPositions(before, line) == 2) wanted = std::max(wanted, 1 + RoomAfterTwoColumns(marks, here));
    return wanted > empty ? RoomFor(column, line, wanted - empty) : RoomMade{};
}

RoomMade MakeRoomForJianpuSign(int32_t column, int32_t line) {
    // The nearest digit or rest before it in its measure: the columns after it that its dashes or
    // its dot stand in, and the sign's column after those, are the room wanted; the empty
    // columns already between give their part.
    int32_t before = column - 1;
    while (before >= gFirstNoteColumn && CellInGrid(before, line) && !CellHasNote(before, line) &&
           !IsBarlineCode(ItemCodeAtSlot(before, line, kSlotBarline)))
        --before;
    if (before < gFirstNoteColumn || !CellInGrid(before, line) || !CellHasNote(before, line)) return {};
    const ColumnMarks marks = MarksOfColumn(before, line), here = MarksOfColumn(column, line);
    const int32_t dashes = ItemCodeAtSlot(before, line, kSlotMiddle) == kCodeJianpuNote
                               ? JianpuDashColumns(GetItemAttr(before, line, kSlotMiddle, kAttrDuration))
                               : 0;
    const int32_t wanted = std::max(dashes, marks.dot ? 1 : 0) + (here.sign ? 1 : 0) - (column - before - 1);
    return wanted > 0 ? RoomFor(column, line, wanted) : RoomMade{};
}

int32_t MakeRoomAfterRepeatEnd(int32_t column, int32_t line) {
    int32_t moved = 0;
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        if (!IsStaffVoiceRow(l)) continue;
        // The first column after the sign that holds anything, found again after each line's move.
        int32_t next = column + 1;
        while (next < gEndColumn && SystemColumnEmpty(next, line)) ++next;
        if (next >= gEndColumn) break;
        moved += MakeRoomForSignsAfterBarline(kCodeRepeatEnd, column, next, l);
    }
    return moved;
}

RoomMade MakeRoomAfterRepeatSign(int32_t column, int32_t line) {
    // The first column after the sign that holds anything, and the empty columns before it.
    int32_t next = column + 1;
    while (next < gEndColumn && SystemColumnEmpty(next, line)) ++next;
    if (next >= gEndColumn) return {};
    const int32_t wanted = RoomAfterRepeatSignAt(column, next, line) - (next - column - 1);
    return wanted > 0 ? RoomFor(next, line, wanted) : RoomMade{};
}

}  // namespace notarion
