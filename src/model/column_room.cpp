#include "model/column_room.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/jianpu_dashes.h"
#include "model/lyrics.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/staff_chord.h"
#include "model/undo.h"

namespace notarion {

namespace {

int32_t ItemsOf(int32_t column, int32_t line) {
    // A read: the line is not marked as written.
    if (!CellInGrid(column, line)) return 0;
    const ScoreCell& cell = std::as_const(gCellGrid)(column, line);
    return cell.listNumber != 0 ? cell.itemCount : 0;
}

bool CellHoldsSomething(int32_t column, int32_t line) {
    for (int32_t n = 1, count = ItemsOf(column, line); n <= count; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item != nullptr && item->code != 0) return true;
    }
    return false;
}

bool IsNoteOrRest(const ScoreItem& item) { return item.code == kCodeStaffNote || item.code == kCodeJianpuNote; }

// A length in 64ths of a beat, to compare the lengths of notes and rests.
int64_t LengthOf(int32_t duration, int32_t dots) {
    if (duration <= 0) return 64;
    const int64_t plain = 768 / duration;
    return plain + (dots >= 1 ? plain / 2 : 0) + (dots >= 2 ? plain / 4 : 0);
}

// No note's length holds a run after a barline or after the row's music: it gives first.
constexpr int64_t kNoLength = std::numeric_limits<int64_t>::max();

// What one column of a system holds, for the share of the row's room.
struct SystemColumn {
    int32_t positions = 1;       // the columns its shortest note or rest reaches, 1 without one
    int64_t length = kNoLength;  // that note's length
};

SystemColumn ReadSystemColumn(int32_t column, int32_t first, int32_t last) {
    SystemColumn read;
    for (int32_t l = first; l <= last; ++l)
        for (int32_t n = 1, count = ItemsOf(column, l); n <= count; ++n) {
            const ScoreItem* item = CellItem(column, l, n);
            if (item == nullptr || !IsNoteOrRest(*item)) continue;
            const int64_t length = LengthOf(item->duration, item->dots);
            if (length < read.length) {
                read.length = length;
                read.positions = PositionsOfLength(item->duration, item->dots);
            }
        }
    return read;
}

bool HoldsNoteOrRest(int32_t column, int32_t line) {
    for (int32_t n = 1, count = ItemsOf(column, line); n <= count; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item != nullptr && IsNoteOrRest(*item)) return true;
    }
    return false;
}

bool HoldsStaffNoteOrRest(int32_t column, int32_t line) {
    for (int32_t n = 1, count = ItemsOf(column, line); n <= count; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item != nullptr && item->code == kCodeStaffNote) return true;
    }
    return false;
}

bool HoldsBarline(int32_t column, int32_t line) {
    return CellInGrid(column, line) && IsBarlineCode(ItemCodeAtSlot(column, line, kSlotBarline));
}

// The columns of a system as the moves planned so far leave them: column v shows the cells of
// column Real(v), or none (kNoCells) where a move left it empty. Without a move it shows the
// system as it is. MakeRoomBefore plans its moves on it, so that it moves nothing where the row
// cannot give every column asked for.
class ColumnView {
public:
    static constexpr int32_t kNoCells = -1;

    int32_t Real(int32_t v) const {
        if (v < from_ || v - from_ >= static_cast<int32_t>(real_.size())) return v;
        return real_[static_cast<size_t>(v - from_)];
    }
    // The move that gives the empty column `take` for `column`: the cells of `column` to
    // `take - 1` stand a column further right, `column` empty.
    void Take(int32_t column, int32_t take) {
        if (real_.empty()) {
            from_ = column;
            for (int32_t v = column; v <= gEndColumn; ++v) real_.push_back(v);
        }
        for (int32_t v = take; v > column; --v) real_[static_cast<size_t>(v - from_)] = Real(v - 1);
        real_[static_cast<size_t>(column - from_)] = kNoCells;
    }

    // What column v of `line` holds, as the readers above tell it of a column of the grid.
    bool Holds(int32_t v, int32_t line) const { return Shown(v) && CellHoldsSomething(Real(v), line); }
    bool NoteOrRest(int32_t v, int32_t line) const { return Shown(v) && HoldsNoteOrRest(Real(v), line); }
    bool StaffNoteOrRest(int32_t v, int32_t line) const { return Shown(v) && HoldsStaffNoteOrRest(Real(v), line); }
    bool Barline(int32_t v, int32_t line) const { return Shown(v) && HoldsBarline(Real(v), line); }
    bool RepeatSign(int32_t v, int32_t line) const { return Shown(v) && HoldsRepeatSignDottedRight(Real(v), line); }
    ColumnMarks Marks(int32_t v, int32_t line) const { return Shown(v) ? MarksOfColumn(Real(v), line) : ColumnMarks{}; }
    int32_t Positions(int32_t v, int32_t line) const { return Shown(v) ? CellPositions(Real(v), line) : 0; }
    // The columns the dashes of a numbered note or rest in column v of `line` stand in.
    int32_t DashColumns(int32_t v, int32_t line) const {
        if (!Shown(v) || !CellInGrid(Real(v), line) || ItemCodeAtSlot(Real(v), line, kSlotMiddle) != kCodeJianpuNote)
            return 0;
        return JianpuDashColumns(GetItemAttr(Real(v), line, kSlotMiddle, kAttrDuration));
    }
    bool SystemEmpty(int32_t v, int32_t first, int32_t last) const {
        for (int32_t l = first; l <= last; ++l)
            if (Holds(v, l)) return false;
        return true;
    }
    SystemColumn Read(int32_t v, int32_t first, int32_t last) const {
        return Shown(v) ? ReadSystemColumn(Real(v), first, last) : SystemColumn{};
    }

private:
    bool Shown(int32_t v) const { return Real(v) != kNoCells; }

    int32_t from_ = 0;
    std::vector<int32_t> real_;
};

// The empty columns the rules want between the system's columns `a` and `b` (b after a, nothing
// between them), on any line of the system: beside a note or rest one column long, after a
// repeat sign with dots on its right, before a barline.
int32_t RoomWantedBetween(const ColumnView& view, int32_t a, int32_t b, const SystemColumn& at, int32_t first,
                          int32_t last) {
    int32_t room = 0;
    ColumnMarks beforeSign;
    for (int32_t l = first; l <= last; ++l) {
        const ColumnMarks marks = view.Marks(a - 1, l);
        beforeSign.flagUp = beforeSign.flagUp || marks.flagUp;
    }
    for (int32_t l = first; l <= last; ++l) {
        const bool staff = IsStaffVoiceRow(l);
        const ColumnMarks before = view.Marks(a, l), here = view.Marks(b, l);
        if (at.positions == 1 && view.NoteOrRest(a, l)) {
            if (staff ? view.StaffNoteOrRest(b, l) : view.NoteOrRest(b, l))
                room = std::max(room, RoomAfterOneColumn(before, here, staff));
            if (view.Barline(b, l)) room = std::max(room, RoomBeforeBarline(before, staff));
        }
        // A flag that points up reaches over the empty column after a note of two columns.
        if (staff && view.Positions(a, l) == 2 && view.StaffNoteOrRest(b, l) && RoomAfterTwoColumns(before, here) > 0)
            room = std::max(room, 2 - at.positions + RoomAfterTwoColumns(before, here));
        if (staff && view.RepeatSign(a, l) && view.StaffNoteOrRest(b, l))
            room = std::max(room, RoomAfterRepeatSign(beforeSign, here));
    }
    return room;
}

// The empty columns the marks of `line` want between its note, rest or barline in column `p` and
// the next one in column `n` (the row's end where `n` is gEndColumn), whatever the lengths of the
// notes: a numbered note's dot and dashes and the sign of the digit after them; a staff note's
// dot, flag, signs and heads beside the stems (RoomAfterOneColumn, and a column more for the flag
// of an eighth that points up over a sign); after a repeat sign the room of the note after it.
// The import gives a note as many columns as its length takes, which leaves them this room; a
// note written by hand may stand nearer, so a move counts them apart from its length.
int32_t MarksWantBetween(const ColumnView& view, int32_t p, int32_t n, int32_t line, int32_t first, int32_t last) {
    const bool staff = IsStaffVoiceRow(line);
    const bool end = n >= gEndColumn;
    if (view.NoteOrRest(p, line)) {
        const ColumnMarks before = view.Marks(p, line);
        const int32_t dashes = staff ? 0 : view.DashColumns(p, line);
        // A dot (on a staff row a flag too) wants the column after it before a barline or the
        // row's end; dashes stand up to the column before either.
        if (end || !view.NoteOrRest(n, line)) return std::max(RoomBeforeBarline(before, staff), dashes);
        const ColumnMarks here = view.Marks(n, line);
        if (!staff) return std::max(dashes, before.dot ? 1 : 0) + (here.sign ? 1 : 0);
        const bool eighthFlagOverSign = before.flagUp && !before.flag && !before.dot && here.sign;
        return RoomAfterOneColumn(before, here, true) + (eighthFlagOverSign ? 1 : 0);
    }
    if (staff && !end && view.RepeatSign(p, line) && view.StaffNoteOrRest(n, line)) {
        ColumnMarks beforeSign;
        for (int32_t l = first; l <= last; ++l) beforeSign.flagUp = beforeSign.flagUp || view.Marks(p - 1, l).flagUp;
        return RoomAfterRepeatSign(beforeSign, view.Marks(n, line));
    }
    return 0;
}

// For each empty column t from `column` on that a move could give: how many columns each line
// of the system could give between the note, rest or barline before t and the one after it
// without taking one its marks want (MarksWantBetween), the least over the lines whose cells
// before t move (those from `column` on). A line whose cells before t stay loses nothing.
std::vector<int32_t> LineRoomAfter(const ColumnView& view, int32_t column, int32_t first, int32_t last) {
    constexpr int32_t kUnbounded = std::numeric_limits<int32_t>::max();
    std::vector<int32_t> room(static_cast<size_t>(std::max(gEndColumn - column, 0)), kUnbounded);
    const auto give = [&](int32_t p, int32_t n, int32_t spare) {
        for (int32_t t = p + 1; t < n; ++t) {
            int32_t& r = room[static_cast<size_t>(t - column)];
            r = std::min(r, spare);
        }
    };
    for (int32_t l = first; l <= last; ++l) {
        int32_t p = -1;
        for (int32_t v = column; v < gEndColumn; ++v) {
            if (!view.NoteOrRest(v, l) && !view.Barline(v, l)) continue;
            if (p >= 0) give(p, v, v - p - 1 - MarksWantBetween(view, p, v, l, first, last));
            p = v;
        }
        if (p >= 0) give(p, gEndColumn, gEndColumn - p - 1 - MarksWantBetween(view, p, gEndColumn, l, first, last));
    }
    return room;
}

// The empty column of the row after `column` that gives the next column of room (see
// MakeRoomBefore), or -1 where none does.
int32_t ColumnToGive(const ColumnView& view, int32_t column, int32_t first, int32_t last) {
    struct Run {
        int32_t take = -1;
        int64_t spare = 0, length = 0;
    };
    Run best, shortened;
    // Where no run has spare columns: the one that keeps the largest part of its note's own
    // columns after giving one (a quarter three of four before an eighth one of two), the nearer
    // on a tie.
    int64_t keptColumns = 0, keptOf = 1;
    // True when run r has more spare columns for its length than best (the shorter length on a
    // tie, as a longer note keeps at least a shorter one's room; the nearer on a full tie).
    const auto better = [](const Run& r, const Run& b) {
        if (b.take < 0) return true;
        if (r.length == kNoLength || b.length == kNoLength) return r.length == kNoLength && b.length != kNoLength;
        const int64_t left = r.spare * b.length, right = b.spare * r.length;
        return left != right ? left > right : r.length < b.length;
    };
    // No column is given that a mark of a line wants, whatever the notes' lengths.
    const std::vector<int32_t> lineRoom = LineRoomAfter(view, column, first, last);
    int32_t a = column;
    SystemColumn at = view.Read(a, first, last);
    for (int32_t b = column + 1; b <= gEndColumn; ++b) {
        const bool end = b == gEndColumn;
        if (!end && view.SystemEmpty(b, first, last)) continue;
        const int32_t empties = b - a - 1;
        if (empties > 0) {
            const int64_t unwanted = lineRoom[static_cast<size_t>(b - 1 - column)];
            if (end) {
                // The row's room after its music.
                const Run run{b - 1, std::min<int64_t>(empties, unwanted), kNoLength};
                if (run.spare > 0 && better(run, best)) best = run;
            } else {
                const int32_t room = RoomWantedBetween(view, a, b, at, first, last);
                const int32_t least = (at.length == kNoLength ? 1 : at.positions) + room;
                const Run run{b - 1, std::min<int64_t>((b - a) - least, unwanted), at.length};
                if (run.spare > 0 && better(run, best)) best = run;
                const int64_t kept = std::min<int64_t>(empties - room, unwanted), of = at.positions;
                if (kept > 0 && (shortened.take < 0 || kept * keptOf > keptColumns * of)) {
                    shortened = run;
                    keptColumns = kept;
                    keptOf = of;
                }
            }
        }
        if (end) break;
        a = b;
        at = view.Read(a, first, last);
    }
    return best.take >= 0 ? best.take : shortened.take;
}

// The columns of room the row could give before `column` of `line`'s system, up to `count`: the
// moves MakeRoomBefore would make, planned on a view of the system.
int32_t RoomTheRowCanGive(int32_t column, int32_t first, int32_t last, int32_t count) {
    ColumnView view;
    int32_t made = 0;
    for (; made < count; ++made, ++column) {
        const int32_t take = ColumnToGive(view, column, first, last);
        if (take < 0) break;
        view.Take(column, take);
    }
    return made;
}

// The nearest column of `line` from `column` on in `step`'s direction that holds a note or rest,
// within the measure (a barline ends the search); -1 where there is none.
int32_t NoteColumnFrom(int32_t column, int32_t line, int32_t step) {
    for (int32_t c = column; c >= gFirstNoteColumn && c < gEndColumn; c += step) {
        if (HoldsBarline(c, line)) return -1;
        if (HoldsNoteOrRest(c, line)) return c;
    }
    return -1;
}

// The columns missing between the note or rest at `a` and the next one of its line at `b` for the
// dot of the one at `a`; 0 where it has none.
int32_t DotRoomMissing(int32_t a, int32_t b, int32_t line) {
    const ColumnMarks before = MarksOfColumn(a, line);
    if (!before.dot) return 0;
    const int32_t wanted = RoomAfterOneColumn(before, MarksOfColumn(b, line), IsStaffVoiceRow(line));
    return std::max(wanted - (b - a - 1), 0);
}

}  // namespace

ColumnMarks MarksOfColumn(int32_t column, int32_t line) {
    ColumnMarks marks;
    bool beamed = false, shortNote = false;
    // The staff notes and rests of the cell, and the signs of its notes that draw one (sharp,
    // double sharp, natural, flat, double flat): only a chord stacks its signs or has a head
    // beside its stem.
    int32_t staffItems = 0, drawnSigns = 0;
    for (int32_t n = 1, count = ItemsOf(column, line); n <= count; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item == nullptr) continue;
        if (IsNoteOrRest(*item) && item->dots > 0) marks.dot = true;
        // A numbered digit's sign stands left of it too (a rest has none).
        if (item->code == kCodeJianpuNote && item->pitch != kJianpuRestDegree && item->accidental != 0)
            marks.sign = true;
        if (item->code == kCodeStaffNote) ++staffItems;
        if (item->code != kCodeStaffNote || item->pitch == kStaffKindRest) continue;
        if (item->group == kGroupMarkNone && item->duration >= kDurationEighth &&
            LayerStemDirection(item->layer, item->stem) != kStemDown)
            marks.flagUp = true;
        marks.sign = marks.sign || item->accidental != 0;
        if (item->accidental != 0 && item->accidental >= -2 && item->accidental <= 3) ++drawnSigns;
        beamed = beamed || item->group != kGroupMarkNone;
        shortNote = shortNote || item->duration > kDurationEighth;
    }
    marks.flag = shortNote && !beamed;
    // One sign stands in one column.
    marks.signColumns = drawnSigns > 1 ? SignColumnsOfCell(column, line) : drawnSigns;
    if (staffItems > 1) {
        const HeadsBesideStem heads = ChordHeadsBesideStem(column, line);
        marks.headLeftOfStem = heads.left;
        marks.headRightOfStem = heads.right;
    }
    return marks;
}

int32_t PositionsOfLength(int32_t duration, int32_t dots) {
    if (duration <= 0) return 1;
    int32_t step = RoundHalfEven(48.0 / duration);
    if (dots == 1) step += RoundHalfEven(24.0 / duration);
    return std::max(step, 1);
}

namespace {

// The empty columns a staff column's own signs want before it: one for a sign, a column more for
// each two further columns of stacked signs (a column of signs is narrower than a note column).
int32_t RoomForSigns(const ColumnMarks& here) {
    if (!here.sign) return 0;
    // Each column of a chord's stacked signs wants a column of room.
    return std::max(here.signColumns, 1);
}

// The empty column a staff chord wants before it for a head left of its stem: the head stands a
// head's width left of the column's x, over most of the column before, its signs left of it.
int32_t RoomForHeadLeftOfStem(const ColumnMarks& here) { return here.headLeftOfStem ? 1 : 0; }

// The empty column a staff column wants after a chord with a head right of its stem, which stands
// over most of the column after it.
int32_t RoomForHeadRightOfStem(const ColumnMarks& before) { return before.headRightOfStem ? 1 : 0; }

}  // namespace

int32_t RoomAfterOneColumn(const ColumnMarks& before, const ColumnMarks& here, bool staff) {
    if (!staff) return (here.sign ? 1 : 0) + (before.dot ? 1 : 0);
    const bool flagReaches = before.flag || (before.flagUp && before.dot);
    return RoomForSigns(here) + RoomForHeadLeftOfStem(here) + RoomForHeadRightOfStem(before) + (flagReaches ? 1 : 0) +
           (before.dot ? 1 : 0);
}

int32_t RoomAfterColumns(const ColumnMarks& before, const ColumnMarks& here, bool staff, int32_t positions) {
    if (positions <= 1) return RoomAfterOneColumn(before, here, staff);
    if (!staff) return 0;
    // An eighth's flag that points up reaches over its empty column onto a sign after it.
    const int32_t flag = positions == 2 ? RoomAfterTwoColumns(before, here) : 0;
    return std::max(
        RoomForSigns(here) + RoomForHeadLeftOfStem(here) + RoomForHeadRightOfStem(before) + flag - (positions - 1), 0);
}

int32_t RoomAfterBarline(const ColumnMarks& here, bool staff, int32_t positions) {
    if (!staff) return 0;
    return std::max(RoomForSigns(here) + RoomForHeadLeftOfStem(here) - 1 - (std::max(positions, 1) - 1), 0);
}

int32_t RoomAfterTwoColumns(const ColumnMarks& before, const ColumnMarks& here) {
    return before.flagUp && here.sign ? 1 : 0;
}

int32_t CellPositions(int32_t column, int32_t line) {
    int32_t positions = 0;
    int64_t shortest = kNoLength;
    for (int32_t n = 1, count = ItemsOf(column, line); n <= count; ++n) {
        const ScoreItem* item = CellItem(column, line, n);
        if (item == nullptr || !IsNoteOrRest(*item)) continue;
        const int64_t length = LengthOf(item->duration, item->dots);
        if (length < shortest) {
            shortest = length;
            positions = PositionsOfLength(item->duration, item->dots);
        }
    }
    return positions;
}

int32_t RoomAfterRepeatSign(const ColumnMarks& beforeSign, const ColumnMarks& here) {
    return RoomForSigns(here) + RoomForHeadLeftOfStem(here) + (beforeSign.flagUp ? 1 : 0);
}

int32_t RoomBeforeBarline(const ColumnMarks& before, bool staff) {
    return before.dot || (staff && before.flag) ? 1 : 0;
}

bool HoldsRepeatSignDottedRight(int32_t column, int32_t line) {
    if (!CellInGrid(column, line)) return false;
    const int32_t bar = ItemCodeAtSlot(column, line, kSlotBarline);
    return bar == kCodeRepeatStart || bar == kCodeRepeatEndStart;
}

bool SystemColumnEmpty(int32_t column, int32_t line) {
    for (int32_t l = FirstLineOfSystem(line), last = LastLineOfSystem(line); l <= last; ++l)
        if (CellHoldsSomething(column, l)) return false;
    return true;
}

int32_t MakeRoomBefore(int32_t column, int32_t line, int32_t count) {
    const int32_t first = FirstLineOfSystem(line), last = LastLineOfSystem(line);
    // Every column or none: part of the room leaves the mark it is made for crowded all the same.
    if (count <= 0 || RoomTheRowCanGive(column, first, last, count) < count) return 0;
    const ColumnView system;
    int32_t made = 0;
    for (; made < count; ++made, ++column) {
        const int32_t take = ColumnToGive(system, column, first, last);
        if (take < 0) break;
        // The syllables of lyrics that follow the notes go with their cells.
        if (made == 0) DistributeAllLyrics();
        // Every cell of the stretch is recorded before any moves, from left to right: a move
        // hands a cell's item list on to the cell right of it, and an undo, which gives the cells
        // back newest first, then gives each list back to its own cell only after the cell right
        // of it, which held it, was given back its own (so the redo keeps what later edits of the
        // moved cells, such as the measure check's stems, wrote).
        for (int32_t c = column; c <= take; ++c)
            for (int32_t l = first; l <= last; ++l)
                if (CellInGrid(c, l)) RecordCellForUndo(c, l);
        for (int32_t c = take - 1; c >= column; --c)
            for (int32_t l = first; l <= last; ++l) {
                if (!CellInGrid(c + 1, l) || (ItemsOf(c, l) == 0 && ItemsOf(c + 1, l) == 0)) continue;
                MoveCell(c + 1, l, c, l);
            }
    }
    if (made > 0) gGridRebuildPending = 1;
    return made;
}

DotRoomMade MakeRoomBesideDots(int32_t column, int32_t line) {
    DotRoomMade made;
    if (!CellInGrid(column, line) || !HoldsNoteOrRest(column, line)) return made;
    const int32_t before = NoteColumnFrom(column - 1, line, -1);
    if (before >= 0) {
        const int32_t missing = DotRoomMissing(before, column, line);
        if (missing > 0) made.moved = MakeRoomBefore(column, line, missing);
        if (made.moved == 0) made.missing = missing;
    }
    const int32_t at = column + made.moved;
    const int32_t after = NoteColumnFrom(at + 1, line, 1);
    if (after >= 0) {
        const int32_t missing = DotRoomMissing(at, after, line);
        if (missing > 0) made.nextMoved = MakeRoomBefore(after, line, missing);
        if (made.nextMoved > 0) made.next = after;
        else made.nextMissing = missing;
    }
    return made;
}

}  // namespace notarion
