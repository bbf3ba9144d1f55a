#include "input/arc_entry.h"

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "arcs/arc_entry_view.h"
#include "arcs/arc_options.h"
#include "arcs/bezier_dialog.h"
#include "base/numeric.h"
#include "input/arc_click.h"
#include "input/click_handlers.h"
#include "input/small_dialogs.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "layout/page_coords.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/undo.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gArcStartColumn = 0;
int32_t gArcStartLine = 0;
int32_t gJianpuArcEntryStateB = 0;

namespace {

constexpr int32_t kToolOldArc = 30;

// Anchor codes of arc ends on slots without a note.
constexpr int32_t kAnchorHead = kCodeSlurStart;  // of slurs and tuplet brackets alike
constexpr int32_t kAnchorTail = kCodeSlurEnd;
constexpr int32_t kJianpuTieHead = kCodeTieStart;
constexpr int32_t kJianpuTieTail = kCodeTieEnd;
constexpr int32_t kJianpuTupletHead = 16;
constexpr int32_t kJianpuTupletTail = 17;
constexpr int32_t kOldArcHead = 28;
constexpr int32_t kOldArcTail = 29;
constexpr int32_t kVoltaStart = 34;
constexpr int32_t kVoltaEnd = 35;
constexpr int32_t kSpanHead = 36;
constexpr int32_t kSpanTail = 37;
constexpr int32_t kSpanHead2 = 38;
constexpr int32_t kSpanTail2 = 39;

constexpr int32_t kVoltaSlot = 16;
constexpr int32_t kMiddleSlot = 23;  // top chord slot of a numbered row, middle of a staff
constexpr int32_t kSpanRowShift = 3;
constexpr int32_t kLowestEndSlot = -3;
constexpr int32_t kHighestEndSlot = 46;
constexpr int32_t kDifferentVoicesBit = 0;

constexpr std::u16string_view kOldArcHeadText = u"弧线头";
constexpr std::u16string_view kOldArcTailText = u"弧线尾";
constexpr std::u16string_view kPromptIdle = u"v";
constexpr std::u16string_view kCrossRowQuestion =
    u"选是弧线变为跨行的两段，选“否”或“取消”弧线将在一行内平滑连接，弧线隶属第一个点所在的行";
constexpr std::u16string_view kCrossRowTitle = u"请选择弧线的类型";

// What the first click of the arc being entered wrote, so that it can be taken back exactly
// and so that the second click can tell whether anything came between.
struct HalfArc {
    // The cells the first click writes, as they stood before it and after it: the clicked cell
    // first, then (a volta's start, written through its system) the other lines of the system.
    std::vector<UndoCellSnapshot> before;
    std::vector<UndoCellSnapshot> after;
    int32_t column = 0;
    int32_t firstLine = 0;
    int32_t lastLine = 0;
    int32_t undoIndex = 0;  // the first click's step
    uint64_t rings = 0;     // the undo rings' generation of that step
    bool wrote = false;
    // The first click was on a note that ends a tie: it took that tie's id, for a tie that
    // continues the chain to the right.
    bool continuesTie = false;
};
std::optional<HalfArc> gHalf;
// The id of the staff arc being entered: a new id, or the id of the tie it continues.
int32_t gCurrentArcId = 0;

int32_t PreviousRingSlot(int32_t slot) { return slot <= 0 ? kUndoRingSize - 1 : slot - 1; }

std::u16string TextAt(int32_t column, int32_t line, int32_t slot) {
    return HasItemAtSlot(column, line, slot) ? GetItemText(column, line, slot, kAttrText) : std::u16string();
}

// The nearest slot of the cell holding no item, looking one step up, then one down, and so on.
int32_t NearestFreeSlot(int32_t column, int32_t line, int32_t slot) {
    for (int32_t d = 1; d <= kHighestEndSlot - kLowestEndSlot; ++d) {
        if (slot - d >= kLowestEndSlot && !HasItemAtSlot(column, line, slot - d)) return slot - d;
        if (slot + d <= kHighestEndSlot && !HasItemAtSlot(column, line, slot + d)) return slot + d;
    }
    return slot;
}

// The slot a staff arc end goes on: the clicked slot when it is empty, holds a note free of arc
// ends, or (ties) any note; else the nearest free slot, as an anchor.
int32_t StaffEndSlot(int32_t column, int32_t line, int32_t slot, bool tie) {
    if (!HasItemAtSlot(column, line, slot)) return slot;
    if (ItemCodeAtSlot(column, line, slot) == kCodeStaffNote &&
        (tie || TextAt(column, line, slot).empty()))
        return slot;
    return NearestFreeSlot(column, line, slot);
}

// A tie end must sit on its note's slot: a slur or tuplet end the note holds moves onto an
// anchor on the nearest free slot, so that it is not lost.
void MoveOtherMarkerToAnchor(int32_t column, int32_t line, int32_t slot) {
    if (ItemCodeAtSlot(column, line, slot) != kCodeStaffNote) return;
    const std::u16string text = TextAt(column, line, slot);
    if (text.empty()) return;
    ArcMarkerFields f;
    if (ParseArcMarker(text, kTieHeadKind, f) || ParseArcMarker(text, kTieTailKind, f)) return;
    const bool head = ParseArcMarker(text, kSlurHeadKind, f) || ParseArcMarker(text, kTupletHeadKind, f);
    const int32_t free = NearestFreeSlot(column, line, slot);
    RecordCellForUndo(column, line);
    SetItemAttr(column, line, free, kAttrCode, head ? kAnchorHead : kAnchorTail);
    SetItemAttr(column, line, free, kAttrText, text);
    SetItemAttr(column, line, slot, kAttrText, u"");
}

// Writes one staff end: a note keeps its code, anything else becomes the anchor code.
void WriteStaffEnd(int32_t column, int32_t line, int32_t slot, int32_t anchorCode,
                   const std::u16string& marker) {
    if (marker.starts_with(kTieHeadKind) || marker.starts_with(kTieTailKind))
        MoveOtherMarkerToAnchor(column, line, slot);
    RecordCellForUndo(column, line);
    if (ItemCodeAtSlot(column, line, slot) != kCodeStaffNote) SetItemAttr(column, line, slot, kAttrCode, anchorCode);
    SetItemAttr(column, line, slot, kAttrText, marker);
}

// True while the half arc belongs to the score as it stands: the undo rings are emptied when the
// score is replaced or rebuilt whole (another score opened, a new score, an import, a change of
// voices), and the first click's step and cells go with them.
bool HalfOfThisScore() { return gHalf && gHalf->rings == UndoRingsGeneration(); }

// True when the cells of the half arc show what the first click wrote, all of them.
bool HalfWritesStand() {
    if (!HalfOfThisScore() || !gHalf->wrote) return false;
    for (const UndoCellSnapshot& cell : gHalf->after)
        if (!CellMatchesSnapshot(cell)) return false;
    return true;
}

// What a save writes for a cell of the half arc: the cell as it stood before the first click,
// while the cells show what that click wrote.
std::optional<UndoCellSnapshot> HalfCellBeforeFirstClick(int32_t column, int32_t line) {
    if (!HalfWritesStand()) return std::nullopt;
    for (const UndoCellSnapshot& cell : gHalf->before)
        if (cell.column == column && cell.line == line) return cell;
    return std::nullopt;
}

// The half arc is over: finished, taken back or given up. A save writes its cell as it stands.
void DropHalf() {
    gHalf.reset();
    ReleaseCellHeldBack(&HalfCellBeforeFirstClick);
}

// The clicked cell as it stood before the first click.
UndoCellSnapshot HeadCellBefore() { return gHalf->before.empty() ? UndoCellSnapshot{} : gHalf->before.front(); }

// The snapshots of the half arc's cells as they stand now, the clicked cell first.
std::vector<UndoCellSnapshot> HalfCells(const HalfArc& half, int32_t line) {
    std::vector<UndoCellSnapshot> cells;
    if (!CellInGrid(half.column, line)) return cells;
    cells.push_back(TakeCellSnapshot(half.column, line));
    for (int32_t l = half.firstLine; l <= half.lastLine; ++l)
        if (l != line && CellInGrid(half.column, l)) cells.push_back(TakeCellSnapshot(half.column, l));
    return cells;
}

// `wholeSystem`: the first click writes the column through every line of the clicked line's
// system (a volta's start).
void BeginHalf(int32_t column, int32_t line, bool wholeSystem = false) {
    ReleaseCellHeldBack(&HalfCellBeforeFirstClick);
    HalfArc half;
    half.column = column;
    half.firstLine = wholeSystem ? FirstLineOfSystem(line) : line;
    half.lastLine = wholeSystem ? LastLineOfSystem(line) : line;
    half.before = HalfCells(half, line);
    half.undoIndex = gUndoIndex;
    half.rings = UndoRingsGeneration();
    gHalf = std::move(half);
}

// A save leaves out what the first click wrote until the second click finishes the arc, so that
// no file holds an arc's or a volta's start without its end.
void EndHalfWrites(int32_t line) {
    if (!gHalf) return;
    gHalf->after = HalfCells(*gHalf, line);
    gHalf->wrote = false;
    for (const UndoCellSnapshot& cell : gHalf->before) gHalf->wrote = gHalf->wrote || !CellMatchesSnapshot(cell);
    if (gHalf->wrote)
        HoldCellsBackFromSaves(gHalf->column, gHalf->firstLine, gHalf->lastLine, &HalfCellBeforeFirstClick);
}

// True when the first click's step is still the newest one, so the arc can be finished.
bool HalfStillStanding() {
    if (!HalfOfThisScore()) return false;
    const int32_t expected = gHalf->wrote ? gHalf->undoIndex : PreviousRingSlot(gHalf->undoIndex);
    if (PreviousRingSlot(gUndoIndex) != expected) return false;
    return !gHalf->wrote || HalfWritesStand();
}

// Takes back what the first click wrote when its cell still shows it (inside the open step).
void TakeBackHalfWrites() {
    if (!HalfWritesStand()) return;
    for (const UndoCellSnapshot& cell : gHalf->before) {
        RecordCellForUndo(cell.column, cell.line);
        RestoreCellSnapshot(cell);
    }
}

// The second click joins the first click's step: one step for the whole arc.
void JoinFirstClick() {
    if (gHalf && gHalf->wrote) JoinPreviousUndoStep(gHalf->undoIndex);
    DropHalf();
}

void RearmStates() {
    for (int32_t* state : {&gSlurEntryState, &gTieEntryState, &gTupletEntryState,
                           &gJianpuArcEntryStateA, &gJianpuArcEntryStateB})
        if (*state == 1) *state = 2;
    gTwoClickStep = 2;
}

// The staff head and tail kinds from the states equal to `value` (slur, tie, tuplet; the last
// true test wins).
bool StaffKinds(int32_t value, std::u16string_view& head, std::u16string_view& tail) {
    bool any = false;
    if (gSlurEntryState == value) head = kSlurHeadKind, tail = kSlurTailKind, any = true;
    if (gTieEntryState == value) head = kTieHeadKind, tail = kTieTailKind, any = true;
    if (gTupletEntryState == value) head = kTupletHeadKind, tail = kTupletTailKind, any = true;
    return any;
}

std::u16string Marker(std::u16string_view kind, float a1, float r1, float a2, float r2) {
    std::u16string direction;
    return BuildArcMarker(kind, gCurrentArcId, direction, a1, r1, a2, r2);
}

// The id of the tie marker of `kind` on the staff note at the slot, 0 when there is none.
int32_t TieIdOnNote(int32_t column, int32_t line, int32_t slot, std::u16string_view kind) {
    if (ItemCodeAtSlot(column, line, slot) != kCodeStaffNote) return 0;
    ArcMarkerFields fields;
    if (!ParseArcMarker(TextAt(column, line, slot), kind, fields)) return 0;
    return fields.id;
}

// Gives the tie tail with id `from` the id `to`, wherever it lies after (column, line).
void RenumberTieTail(int32_t column, int32_t line, int32_t from, int32_t to) {
    for (int32_t l = line; l <= gCellGrid.LastLine(); ++l) {
        for (int32_t c = l == line ? column + 1 : gCellGrid.FirstColumn(); c <= gCellGrid.LastColumn(); ++c) {
            const int32_t count = gCellGrid(c, l).itemCount;
            for (int32_t n = 1; n <= count; ++n) {
                ScoreItem* item = CellItem(c, l, n);
                ArcMarkerFields f;
                if (item == nullptr || !ParseArcMarker(item->text, kTieTailKind, f) || f.id != from) continue;
                RecordCellForUndo(c, l);
                std::u16string direction = f.direction;
                SetItemAttr(c, l, n, ByNumber(kAttrText),
                            BuildArcMarker(kTieTailKind, to, direction, f.a1, f.r1, f.a2, f.r2));
                return;
            }
        }
    }
}

float DialogX(int32_t column, int32_t line) {
    return static_cast<float>(ColumnToX(column, line)) / gScreenTwipsPerPixel;
}
float DialogY(int32_t slot, int32_t line) {
    return static_cast<float>(LineSlotToY(slot, gLineToShownLine[line])) / gScreenTwipsPerPixel;
}

}  // namespace

void StartStaffArcEntry(int32_t& column, int32_t& line, int32_t& slot) {
    if (gTwoClickStep != 2) return;
    std::u16string_view head, tail;
    if (!StaffKinds(2, head, tail)) return;
    const bool tie = head == kTieHeadKind;
    slot = StaffEndSlot(column, line, slot, tie);
    // A tie begun on a note that ends a tie continues that tie: the note's mark goes and the
    // chain keeps the earlier head's id.
    const int32_t chained = tie ? TieIdOnNote(column, line, slot, kTieTailKind) : 0;
    if (chained > 0) {
        gCurrentArcId = chained;
        BeginHalf(column, line);
        gHalf->continuesTie = true;
        RecordCellForUndo(column, line);
        SetItemAttr(column, line, slot, kAttrText, u"");
    } else {
        // NextArcId raises the counter itself; an id found free after the counter reached the
        // last leaves the counter there, so that the ids after it are looked up too.
        const int32_t id = NextArcId();
        if (id == 0) return;
        gCurrentArcId = id;
        BeginHalf(column, line);
        WriteStaffEnd(column, line, slot, kAnchorHead, Marker(head, 0, 0, 0, 0));
    }
    EndHalfWrites(line);
    RearmStates();
    for (int32_t* state : {&gSlurEntryState, &gTieEntryState, &gTupletEntryState})
        if (*state == 2) *state = 1;
    gTwoClickStep = 1;
    gArcStartColumn = column;
    gArcStartLine = line;
    gArcStartSlot = slot;
}

void FinishStaffArcEntry(int32_t& column, int32_t& line, int32_t& slot) {
    std::u16string_view headKind, tailKind;
    if (!StaffKinds(1, headKind, tailKind)) return;
    if (!HalfStillStanding()) {
        // An undo or another edit came between the clicks: the half arc is gone; this click
        // starts a new one.
        TakeBackHalfWrites();
        DropHalf();
        RearmStates();
        StartStaffArcEntry(column, line, slot);
        return;
    }
    const int32_t hc = gArcStartColumn, hl = gArcStartLine, hs = gArcStartSlot;
    const int32_t voices = gVoiceCount > 0 ? gVoiceCount : 1;
    if (VoiceOfLine(line) != hl % voices && line / voices != hl / voices) {
        ShowMessage(gMsgInputError, {}, MsgIcon::Warning);
        // Refused: exactly what the first click wrote goes; a note keeps its place.
        const UndoCellSnapshot headBefore = HeadCellBefore();
        JoinFirstClick();
        RestoreCellSnapshot(headBefore);
        RearmStates();
        return;
    }
    const bool tie = headKind == kTieHeadKind;
    float a1 = 0, r1 = 0, a2 = 0, r2 = 0;
    BezierDialogModel& dialog = CurrentBezierDialog();
    if (gSlurEntryState == 1 && line != hl && column > hc) {
        const double v = (LineSlotToY(slot, gLineToShownLine[line]) -
                          LineSlotToY(kMiddleSlot, gLineToShownLine[hl])) /
                             static_cast<double>(gLineUnit) + kMiddleSlot;
        if (v >= -3 && v < 44) {
            const int answer = AskYesNoCancel(kCrossRowQuestion, kCrossRowTitle);
            if (answer != kAnswerYes) {
                slot = RoundToLong(v);
                line = hl;
            }
        }
    }
    // Taken after the cross-row question, which can move the tail onto the head's row; a tail
    // moved there joins no other voice.
    const bool inOrder = ComesAfterArcStart(column, line, hc, hl);
    const bool voicesDiffer = line % voices != hl % voices;
    if (gSlurEntryState == 1 && column != hc) {
        // The dialog's first point is the end that becomes the head, so that the page draws
        // the curve the dialog showed: its first handle (a1, r1) is drawn at the head.
        int32_t fc = hc, fl = hl, fs = hs, sc = column, sl = line, ss = slot;
        if (!inOrder) {
            fc = column, fl = line, fs = slot, sc = hc, sl = hl, ss = hs;
        }
        float ia1, ia2, ir1, ir2;
        dialog.Init((slot + hs) / 2.0, RoundToLong(DialogX(fc, line)), DialogY(fs, fl),
                    DialogX(sc, line), DialogY(ss, sl), ia1, ia2, ir1, ir2);
        CurrentArcEntryView().ShowBezierDialog(dialog);
    }
    a1 = dialog.a1(), r1 = dialog.r1(), a2 = dialog.a2(), r2 = dialog.r2();
    const UndoCellSnapshot firstBefore = HeadCellBefore();
    const bool continuesTie = gHalf->continuesTie;
    JoinFirstClick();
    // A tie entered right to left whose first point is a note that began a tie before the first
    // click: that note is the middle of a chain, so its earlier mark comes back to be joined.
    int32_t laterTie = 0;
    if (tie && !inOrder && firstBefore.column == hc && firstBefore.line == hl) {
        const UndoCellSnapshot now = TakeCellSnapshot(hc, hl);
        RestoreCellSnapshot(firstBefore);
        laterTie = TieIdOnNote(hc, hl, hs, kTieHeadKind);
        if (laterTie == 0) RestoreCellSnapshot(now);
    }
    if (inOrder) {
        slot = StaffEndSlot(column, line, slot, tie);
        // A tie ended on a note that begins a tie joins the two: the note's mark goes and the
        // later tie's tail takes this tie's id.
        const int32_t next = tie ? TieIdOnNote(column, line, slot, kTieHeadKind) : 0;
        if (next > 0) {
            RecordCellForUndo(column, line);
            SetItemAttr(column, line, slot, kAttrText, u"");
            RenumberTieTail(column, line, next, gCurrentArcId);
        } else {
            WriteStaffEnd(column, line, slot, kAnchorTail, Marker(tailKind, a1, r1, a2, r2));
        }
    } else {
        slot = StaffEndSlot(column, line, slot, tie);
        if (column == hc && line == hl && slot == hs) slot = NearestFreeSlot(column, line, slot);
        // A tie head on a note that ends a tie continues that tie's chain: the note's mark goes
        // and the chain keeps the earlier head's id.
        const int32_t earlierTie = tie ? TieIdOnNote(column, line, slot, kTieTailKind) : 0;
        if (earlierTie > 0) {
            RecordCellForUndo(column, line);
            SetItemAttr(column, line, slot, kAttrText, u"");
            gCurrentArcId = earlierTie;
        } else {
            if (continuesTie) {
                // The first point ends a tie, and this tie ends there too instead of continuing
                // it: the id the first click took is that tie's, whose head still carries it.
                // The tie takes an id of its own, as it does entered left to right.
                const int32_t id = NextArcId();
                if (id == 0) {
                    RestoreCellSnapshot(firstBefore);
                    RearmStates();
                    return;
                }
                gCurrentArcId = id;
            }
            WriteStaffEnd(column, line, slot, kAnchorHead, Marker(headKind, a1, r1, a2, r2));
        }
        RecordCellForUndo(hc, hl);
        if (laterTie > 0) {
            // The first point began a tie: its mark goes and that tie's tail takes the chain's id.
            SetItemAttr(hc, hl, hs, kAttrText, u"");
            RenumberTieTail(hc, hl, laterTie, gCurrentArcId);
        } else {
            if (ItemCodeAtSlot(hc, hl, hs) == kAnchorHead) SetItemAttr(hc, hl, hs, kAttrCode, kAnchorTail);
            SetItemAttr(hc, hl, hs, kAttrText, Marker(tailKind, a1, r1, a2, r2));
        }
    }
    for (auto [c, l, s] : {std::tuple{column, line, slot}, std::tuple{hc, hl, hs}}) {
        const int32_t flags = GetItemAttr(c, l, s, kAttrFlags);
        SetItemAttr(c, l, s, kAttrFlags, SetBit(flags, kDifferentVoicesBit, voicesDiffer ? 1 : 0));
    }
    if (gSlurEntryState == 1 && slot == hs && ItemCodeAtSlot(column, line, hs) == kCodeStaffNote &&
        ItemCodeAtSlot(hc, hl, hs) == kCodeStaffNote) {
        ShowMessage(gMsgSlurSamePitches);
        KeepOpenUndoStep(column, line);  // the message tells the user to press undo
    }
    gSlurEntryState = gTieEntryState = gTupletEntryState = 0;
    // The same tool waits for the next head.
    if (tailKind == kSlurTailKind) gSlurEntryState = 2;
    else if (tailKind == kTieTailKind) gTieEntryState = 2;
    else gTupletEntryState = 2;
    gTwoClickStep = 2;
    gArcPassesMany = 1;
    RedrawCurrentPage(0);
}

// --- numbered rows ----------------------------------------------------------------------------

namespace {

bool IsJianpuNoteAt(int32_t column, int32_t line, int32_t slot) {
    return ItemCodeAtSlot(column, line, slot) == kCodeJianpuNote;
}

// The slot an anchor goes on: the slot itself when free, else the nearest free one.
int32_t AnchorSlot(int32_t column, int32_t line, int32_t slot) {
    return HasItemAtSlot(column, line, slot) ? NearestFreeSlot(column, line, slot) : slot;
}

void PutAnchor(int32_t column, int32_t line, int32_t slot, int32_t code) {
    RecordCellForUndo(column, line);
    SetItemAttr(column, line, AnchorSlot(column, line, slot), kAttrCode, code);
}

// Marks a numbered end: the note at `slot` when its kind place is free (or the same kind), an
// anchor on the nearest free slot otherwise. Tie and tuplet marks go to every numbered note of
// the chord slots of the cell.
void MarkJianpuEnd(int32_t column, int32_t line, int32_t slot, std::u16string_view name,
                   std::u16string_view otherName, int32_t anchor, bool wholeChord) {
    if (!IsJianpuNoteAt(column, line, slot)) {
        PutAnchor(column, line, slot, anchor);
        return;
    }
    const std::u16string text = TextAt(column, line, slot);
    // A tie end on a note that ends or begins a tie the other way joins the two ties into one
    // chain: the note's tie mark goes, and the outer ends pair with each other.
    const bool tie = name == kTieHeadName || name == kTieTailName;
    if (tie && JianpuArcMarkNames(text, otherName) == 1) {
        RecordCellForUndo(column, line);
        for (int32_t s : kChordSlots) {
            if (!IsJianpuNoteAt(column, line, s)) continue;
            const std::u16string marks = TextAt(column, line, s);
            if (JianpuArcMarkNames(marks, otherName) == 1)
                SetItemAttr(column, line, s, kAttrText, ClearJianpuArcMark(marks, otherName, 0, 0));
        }
        return;
    }
    if (text == kOldArcHeadText || text == kOldArcTailText ||
        (JianpuArcMarkNames(text, otherName) == 1 && name != otherName)) {
        PutAnchor(column, line, slot, anchor);
        return;
    }
    RecordCellForUndo(column, line);
    std::u16string marks = text;
    const std::u16string marked = SetJianpuArcMarkInPlace(marks, name, 0);
    SetItemAttr(column, line, slot, kAttrText, marked);
    if (!wholeChord) return;
    for (int32_t s : kChordSlots) {
        if (s == slot || !IsJianpuNoteAt(column, line, s)) continue;
        std::u16string other = TextAt(column, line, s);
        SetItemAttr(column, line, s, kAttrText, SetJianpuArcMarkInPlace(other, name, 0));
    }
}

// True when slot 16 of the column holds an item other than a volta end in some line of the
// line's system: the volta is written into every line there and would destroy it.
bool VoltaSlotTaken(int32_t column, int32_t line) {
    for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l) {
        const int32_t code = ItemCodeAtSlot(column, l, kVoltaSlot);
        if (HasItemAtSlot(column, l, kVoltaSlot) && code != kVoltaStart && code != kVoltaEnd) return true;
    }
    return false;
}

std::u16string_view PromptFor(int32_t tool) {
    if (tool == kToolTuplet) return gPromptTupletEnd;
    if (tool == kToolTie) return gPromptTieEnd;
    return gPromptSlurEnd;
}

void TakeFirstPoint(int32_t column, int32_t line, int32_t slot) {
    gTwoClickStep = 1;
    gArcStartColumn = column;
    gArcStartLine = line;
    gArcStartSlot = slot;
    for (int32_t* state : {&gSlurEntryState, &gTieEntryState, &gTupletEntryState,
                           &gJianpuArcEntryStateA, &gJianpuArcEntryStateB})
        if (*state == 2) *state = 1;
}

}  // namespace

void StartJianpuArcEntry(int32_t& column, int32_t& line, int32_t& slot) {
    if (gTwoClickStep != 2) return;
    const int32_t tool = gLastButton;
    switch (tool) {
        case kToolTuplet: gTupletEntryState = 2; break;
        case kToolSlur:
        case kToolOldArc: gSlurEntryState = 2; break;
        case kToolTie:
            if (!IsChordSlot(slot)) return;
            gTieEntryState = 2;
            break;
        case kToolVolta: gJianpuArcEntryStateA = 2; break;
        case kToolSpanArc: gJianpuArcEntryStateB = 2; break;
        default: return;
    }
    if (tool == kToolVolta) {
        if (VoltaSlotTaken(column, line)) {
            ShowMessage(gMsgInputError, {}, MsgIcon::Warning);
            return;
        }
        slot = kVoltaSlot;
    }
    BeginHalf(column, line, tool == kToolVolta);
    if (tool == kToolOldArc) {
        RecordCellForUndo(column, line);
        if (IsJianpuNoteAt(column, line, slot) && TextAt(column, line, slot).empty()) {
            SetItemAttr(column, line, slot, kAttrText, kOldArcHeadText);
        } else {
            slot = AnchorSlot(column, line, slot);
            SetItemAttr(column, line, slot, kAttrCode, kOldArcHead);
        }
    } else if (tool == kToolVolta) {
        RecordCellForUndo(column, line);
        WriteCodeThroughSystem(kVoltaStart, column, line, kVoltaSlot);
        SetItemAttr(column, line, kVoltaSlot, kAttrText, 跳转rt());
    } else if (tool == kToolSpanArc) {
        slot = AnchorSlot(column, line, slot);
        PutAnchor(column, line, slot, kSpanHead);
    }
    EndHalfWrites(line);
    TakeFirstPoint(column, line, slot);
    if (tool != kToolVolta && tool != kToolSpanArc)
        CurrentArcEntryView().SetPromptLabel(PromptFor(tool));
}

void FinishJianpuArcEntry(int32_t& column, int32_t& line, int32_t& slot) {
    if (gTwoClickStep != 1) return;
    const int32_t tool = gLastButton;
    if (!HalfStillStanding()) {
        TakeBackHalfWrites();
        DropHalf();
        RearmStates();
        CurrentArcEntryView().SetPromptLabel(kPromptIdle);
        StartJianpuArcEntry(column, line, slot);
        return;
    }
    if (tool == kToolVolta && VoltaSlotTaken(column, line)) {
        // Refused: nothing is written and the first point waits for another second click.
        ShowMessage(gMsgInputError, {}, MsgIcon::Warning);
        return;
    }
    JoinFirstClick();
    const int32_t hc = gArcStartColumn, hl = gArcStartLine;
    int32_t hs = gArcStartSlot;
    const bool inOrder = ComesAfterArcStart(column, line, hc, hl);
    // Ends in order: (c1, l1) the head's cell, (c2, l2) the tail's.
    const int32_t c1 = inOrder ? hc : column, l1 = inOrder ? hl : line;
    const int32_t c2 = inOrder ? column : hc, l2 = inOrder ? line : hl;
    if (tool == kToolTie || tool == kToolSlur || tool == kToolTuplet) {
        if (!IsJianpuNoteAt(hc, hl, hs) && !IsJianpuNoteAt(column, line, hs) &&
            ((IsJianpuNoteAt(hc, hl, kMiddleSlot) && TextAt(hc, hl, kMiddleSlot).empty()) ||
             (IsJianpuNoteAt(column, line, kMiddleSlot) && TextAt(column, line, kMiddleSlot).empty())))
            hs = kMiddleSlot;
    }
    switch (tool) {
        case kToolSlur:
            MarkJianpuEnd(c1, l1, hs, kSlurHeadName, kSlurTailName, kAnchorHead, false);
            MarkJianpuEnd(c2, l2, hs, kSlurTailName, kSlurHeadName, kAnchorTail, false);
            if (ItemCodeAtSlot(hc, hl, hs - 1) == ItemCodeAtSlot(column, line, hs - 1) &&
                GetItemAttr(hc, hl, hs, kAttrPitch) == GetItemAttr(column, line, hs, kAttrPitch) &&
                GetItemAttr(column, line, hs, kAttrPitch) != 0) {
                ShowMessage(gMsgSlurSamePitches);
                KeepOpenUndoStep(column, line);  // the message tells the user to press undo
            }
            gSlurEntryState = 2;
            break;
        case kToolTie:
            if (GetItemAttr(hc, hl, hs, kAttrPitch) != GetItemAttr(column, line, hs, kAttrPitch) ||
                GetItemAttr(hc, hl, hs, kAttrOctave) != GetItemAttr(column, line, hs, kAttrOctave)) {
                if (gArcKindAutoOff == 0) ShowMessage(gMsgTieDifferentPitches);
            }
            MarkJianpuEnd(c1, l1, hs, kTieHeadName, kTieTailName, kJianpuTieHead, !inOrder);
            MarkJianpuEnd(c2, l2, hs, kTieTailName, kTieHeadName, kJianpuTieTail, !inOrder);
            gTieEntryState = 2;
            break;
        case kToolTuplet:
            MarkJianpuEnd(c1, l1, hs, u"357头", u"357尾", kJianpuTupletHead, true);
            MarkJianpuEnd(c2, l2, hs, u"357尾", u"357头", kJianpuTupletTail, true);
            gTupletEntryState = 2;
            break;
        case kToolOldArc:
            if (inOrder) {
                RecordCellForUndo(column, line);
                if (IsJianpuNoteAt(column, line, hs) && TextAt(column, line, hs).empty())
                    SetItemAttr(column, line, hs, kAttrText, kOldArcTailText);
                else
                    SetItemAttr(column, line, AnchorSlot(column, line, hs), kAttrCode, kOldArcTail);
            } else {
                RecordCellForUndo(column, line);
                RecordCellForUndo(hc, hl);
                if (IsJianpuNoteAt(column, line, hs) && TextAt(column, line, hs).empty())
                    SetItemAttr(column, line, hs, kAttrText, kOldArcHeadText);
                else
                    SetItemAttr(column, line, AnchorSlot(column, line, hs), kAttrCode, kOldArcHead);
                if (TextAt(hc, hl, hs) == kOldArcHeadText) SetItemAttr(hc, hl, hs, kAttrText, kOldArcTailText);
                else if (ItemCodeAtSlot(hc, hl, hs) == kOldArcHead) SetItemAttr(hc, hl, hs, kAttrCode, kOldArcTail);
            }
            gSlurEntryState = 2;
            break;
        case kToolVolta:
            if (inOrder) {
                WriteCodeThroughSystem(kVoltaEnd, column, line, kVoltaSlot);
            } else {
                WriteCodeThroughSystem(kVoltaStart, column, line, kVoltaSlot);
                WriteCodeThroughSystem(kVoltaEnd, hc, hl, kVoltaSlot);
            }
            gJianpuArcEntryStateA = 2;
            CurrentScoreWindow().SetToolbarButtonPressed(u"a24", false);
            break;
        case kToolSpanArc:
            if (line > hl) slot = hs - kSpanRowShift;
            else if (line < hl) slot = hs + kSpanRowShift;
            if (column > hc) {
                PutAnchor(column, hl, slot, kSpanTail);
            } else {
                PutAnchor(column, hl, slot, kSpanHead2);
                RecordCellForUndo(hc, hl);
                if (ItemCodeAtSlot(hc, hl, hs) == kSpanHead) SetItemAttr(hc, hl, hs, kAttrCode, kSpanTail2);
            }
            gJianpuArcEntryStateB = 2;
            CurrentScoreWindow().SetToolbarButtonPressed(u"a27", false);
            break;
        default: return;
    }
    if (tool == kToolSlur || tool == kToolTie || tool == kToolTuplet || tool == kToolOldArc)
        CurrentArcEntryView().SetPromptLabel(kPromptIdle);
    // A volta or span arc is one use of its button, which comes up after it (the next volta
    // asks its number when the button is pressed again); the other arcs go on being entered.
    gTwoClickStep = tool == kToolVolta || tool == kToolSpanArc ? 0 : 2;
}

void CancelHalfEnteredArc() {
    if (gHalf && !HalfOfThisScore()) DropHalf();
    if (gHalf) {
        // The first click's step is still the newest: withdraw it; otherwise take its writes
        // back in a step of their own.
        if (!(gHalf->wrote && WithdrawUndoStep(gHalf->undoIndex)) && HalfWritesStand()) {
            BeginUndoStep();
            TakeBackHalfWrites();
        }
        DropHalf();
        CurrentArcEntryView().SetPromptLabel(kPromptIdle);
    }
    gSlurEntryState = gTieEntryState = gTupletEntryState = 0;
    gJianpuArcEntryStateA = gJianpuArcEntryStateB = 0;
}

void ResetArcEntry() {
    DropHalf();
    gCurrentArcId = 0;
    gArcStartColumn = 0;
    gArcStartLine = 0;
    gJianpuArcEntryStateB = 0;
}

}  // namespace notarion
