#include "input/key_entry.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "arcs/arc_options.h"
#include "input/arc_click.h"
#include "input/arc_entry.h"
#include "input/button_dispatch.h"
#include "input/click_handlers.h"
#include "input/input_cursor.h"
#include "input/input_window.h"
#include "input/note_entry.h"
#include "input/page_click.h"
#include "input/page_mouse.h"
#include "input/pointer_tracking.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "layout/length_marks.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_copy.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/input_modes.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/page_text.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/clock.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gIgnoreKeys = 0;
uint32_t gSlider2KeyValue = 0;
uint32_t gSlider2LastValue = 0;
int32_t gMovePending = 0;
int32_t gKeyOctaveIndex = 0;
int32_t gKeyValueIndex = 0;

namespace {

void NoPianoKey(int32_t, int32_t) {}

}  // namespace

void (*PianoFormKeyDown)(int32_t keyCode, int32_t shift) = &NoPianoKey;
void (*PianoFormKeyUp)(int32_t keyCode, int32_t shift) = &NoPianoKey;

namespace {

constexpr int32_t kCursorSlot = 23;  // where notes are entered and the arc keys put their marks
constexpr int32_t kBarSlot = 45;
constexpr int32_t kLinesAddedPastEnd = 16;

constexpr int32_t kButtonRest = 43;
constexpr int32_t kButtonDot = 19;
constexpr int32_t kToolbarOctaves = 0;
constexpr int32_t kToolbarValues = 2;

// The arc whose head a key typed and whose first closing key has not come yet: one Undo after
// that closing key takes back both ends.
struct TypedArcHead {
    bool tie = false;
    int32_t column = 0, line = 0;
};
std::optional<TypedArcHead> gTypedHead;

InputWindow& Window() { return CurrentInputWindow(); }

int32_t CursorLine() { return ShownToLine(gCursorLine); }
int32_t KeyEntryLastLine() { return static_cast<int32_t>(gSettingsFloats[kSettingLastLine]); }

bool HasItemList(int32_t column, int32_t line) {
    return CellInGrid(column, line) && gCellGrid(column, line).listNumber != 0 &&
           gCellGrid(column, line).itemCount > 0;
}
int32_t AttrAt(int32_t column, int32_t line, int32_t slot, int32_t attribute) {
    return HasItemAtSlot(column, line, slot) ? GetItemAttr(column, line, slot, attribute) : 0;
}
bool IsNumberedNoteAt(int32_t column, int32_t line, int32_t slot) {
    return ItemCodeAtSlot(column, line, slot) == kCodeJianpuNote;
}

// Runs one edit of the score as one undo step: the score is marked modified when a recorded
// cell or the line count changed, and the step is taken back when nothing changed, unless the
// edit kept it for a message that tells the user to press undo.
template <class Edit>
bool AsOneUndoStep(Edit&& edit) {
    UndoCheckpoint checkpoint;
    const float lastLineBefore = gSettingsFloats[kSettingLastLine];
    bool changed = false;
    {
        ScopedUndoStep step;
        edit();
        changed = OpenUndoStepChangedScore(lastLineBefore);
    }
    if (!changed) {
        if (!OpenUndoStepKept()) checkpoint.Discard();
        return false;
    }
    MarkScoreModified();
    return true;
}

void PressIfUp(int32_t toolbar, int32_t code) {
    if (!Window().ButtonPressed(toolbar, ButtonKey(code))) PressButton(code);
}

void RedrawPage() { Window().RedrawPage(false); }

// --- cursor note ----------------------------------------------------------------------------

// The page of the cursor's row is turned to where the cursor went past the page's last row.
void TurnToCursorPage() {
    if (gCursorLine <= gPageFirstLine + CurrentPageLineCount() - 1) return;
    const int32_t kept = gCursorLine;
    gPageFirstLine = kept;
    Window().SetPageScroll(gLineLayouts[CursorLine()].page);
    gCursorLine = kept;
}

void SetCursorNoteAttr(int32_t attribute, int32_t value) {
    const int32_t column = gCursorColumn, line = CursorLine();
    if (!HasItemList(column, line) || ItemCodeAtSlot(column, line, kCursorSlot) != kCodeJianpuNote) return;
    AsOneUndoStep([&] {
        RecordCellForUndo(column, line);
        SetItemAttr(column, line, kCursorSlot, attribute, static_cast<double>(value));
    });
    RedrawPage();
}

// --- arc keys -------------------------------------------------------------------------------

// Sets the mark on the note of the slot, or gives the slot the anchor code without a note. A
// tie mark goes to every numbered note of the cell's chord slots, never to its other items.
void PutArcMark(int32_t column, int32_t line, int32_t slot, std::u16string_view mark, int32_t anchor,
                bool wholeChord) {
    RecordCellForUndo(column, line);
    if (!IsNumberedNoteAt(column, line, slot)) {
        SetItemCode(column, line, slot, anchor);
        return;
    }
    SetItemAttr(column, line, slot, kAttrText,
                SetJianpuArcMark(GetItemText(column, line, slot, kAttrText), mark, 1, 0));
    if (!wholeChord) return;
    for (int32_t s : kChordSlots) {
        if (s == slot || !IsNumberedNoteAt(column, line, s)) continue;
        SetItemAttr(column, line, s, kAttrText,
                    SetJianpuArcMark(GetItemText(column, line, s, kAttrText), mark, 1, 0));
    }
}

// The start cell as it stands, less the head a key typed there: what one Undo after the closing
// key gives back for it. Nothing when the head is gone (taken back or erased meanwhile).
std::optional<UndoCellSnapshot> StartCellWithoutHead(const TypedArcHead& head) {
    if (!HasItemList(head.column, head.line)) return std::nullopt;
    UndoCellSnapshot snapshot = TakeCellSnapshot(head.column, head.line);
    const std::u16string_view name = head.tie ? kTieHeadName : kSlurHeadName;
    const int32_t anchor = head.tie ? kCodeTieStart : kCodeSlurStart;
    bool found = false;
    for (size_t i = 0; i < snapshot.items.size(); ++i) {
        ScoreItem& item = snapshot.items[i];
        if (item.code == kCodeJianpuNote && (item.slot == gArcStartSlot || (head.tie && IsChordSlot(item.slot))) &&
            JianpuArcMarkNames(item.text, name) == 1) {
            item.text = ClearJianpuArcMark(item.text, name, 0, 0);
            found = true;
        } else if (item.code == anchor && item.slot == gArcStartSlot && item.text.empty()) {
            snapshot.items.erase(snapshot.items.begin() + static_cast<std::ptrdiff_t>(i));
            snapshot.itemCount -= 1;
            found = true;
            break;
        }
    }
    if (!found) return std::nullopt;
    return snapshot;
}

// What a save writes for the start cell while the closing key has not come: the cell less the
// typed head, so that no file holds a slur or tie begun and never ended.
std::optional<UndoCellSnapshot> StartCellBeforeClosingKey(int32_t column, int32_t line) {
    if (!gTypedHead || gTwoClickStep != 1 || gTypedHead->column != gArcStartColumn ||
        gTypedHead->line != gArcStartLine || gTypedHead->column != column || gTypedHead->line != line)
        return std::nullopt;
    return StartCellWithoutHead(*gTypedHead);
}

void ForgetTypedHead() {
    gTypedHead.reset();
    ReleaseCellHeldBack(&StartCellBeforeClosingKey);
}

// Opens the closing key's step with the start cell as it was before its head was typed.
void JoinTypedHead(bool tie) {
    if (!gTypedHead || gTypedHead->tie != tie) return;
    if (gTypedHead->column == gArcStartColumn && gTypedHead->line == gArcStartLine)
        if (std::optional<UndoCellSnapshot> before = StartCellWithoutHead(*gTypedHead))
            RecordCellSnapshotForUndo(std::move(*before));
    ForgetTypedHead();
}

void ArcHeadKey(bool tie) {
    const int32_t column = gCursorColumn, line = CursorLine();
    const bool written = AsOneUndoStep([&] {
        PutArcMark(column, line, kCursorSlot, tie ? kTieHeadName : kSlurHeadName,
                   tie ? kCodeTieStart : kCodeSlurStart, tie);
    });
    Window().SetPromptLabel(tie ? gPromptTieEnd : gPromptSlurEnd);
    gTwoClickStep = 1;
    gArcStartColumn = column;
    gArcStartLine = line;
    gArcStartSlot = kCursorSlot;
    if (written || HasItemList(column, line)) {
        gTypedHead = TypedArcHead{tie, column, line};
        HoldCellsBackFromSaves(column, line, line, &StartCellBeforeClosingKey);
    }
}

bool CursorAfterStart() {
    return ComesAfterArcStart(gCursorColumn, CursorLine(), gArcStartColumn, gArcStartLine);
}

// Where the slur typed with "]" ends: the note at the cursor, or, when the cursor stands on a
// cell without a note (as after typing a note), the last note before it on the row, provided
// it comes after the head. Typing "1 [ 2 3 ] 5" thus ends the slur on the 3.
int32_t SlurTailColumn(int32_t column, int32_t line) {
    if (IsNumberedNoteAt(column, line, kCursorSlot)) return column;
    for (int32_t c = column - 1; c >= gFirstNoteColumn; --c) {
        if (!ComesAfterArcStart(c, line, gArcStartColumn, gArcStartLine)) break;
        if (IsNumberedNoteAt(c, line, kCursorSlot)) return c;
        if (CellHasNote(c, line)) break;
    }
    return column;
}

void SlurEndKey() {
    if (gTwoClickStep == 1) {
        const int32_t line = CursorLine();
        const int32_t column = SlurTailColumn(gCursorColumn, line);
        const int32_t sc = gArcStartColumn, sl = gArcStartLine, ss = gArcStartSlot;
        bool samePitches = false;
        AsOneUndoStep([&] {
            JoinTypedHead(false);
            if (ComesAfterArcStart(column, line, sc, sl))
                PutArcMark(column, line, kCursorSlot, kSlurTailName, kCodeSlurEnd, false);
            const int32_t degree = AttrAt(column, line, ss, kAttrPitch);
            samePitches = ItemCodeAtSlot(sc, sl, ss - 1) == ItemCodeAtSlot(column, line, ss - 1) &&
                          AttrAt(sc, sl, ss, kAttrPitch) == degree && degree != 0;
            // The message below tells the user to press undo: the key's step stays for it.
            if (samePitches) KeepOpenUndoStep(column, line);
        });
        if (samePitches) ShowMessage(gMsgSlurSamePitches, {}, MsgIcon::None);
        gSlurEntryState -= 1;
    }
    Window().SetPromptLabel(u"v");
    RedrawPage();
}

void TieEndKey() {
    if (gTwoClickStep == 1) {
        const int32_t column = gCursorColumn, line = CursorLine();
        const int32_t sc = gArcStartColumn, sl = gArcStartLine, ss = gArcStartSlot;
        if ((AttrAt(sc, sl, ss, kAttrOctave) != AttrAt(column, line, ss, kAttrOctave) ||
             AttrAt(sc, sl, ss, kAttrPitch) != AttrAt(column, line, ss, kAttrPitch)) &&
            gArcKindAutoOff == 0)
            ShowMessage(gMsgTieDifferentPitches, {}, MsgIcon::None);
        AsOneUndoStep([&] {
            JoinTypedHead(true);
            if (CursorAfterStart()) {
                PutArcMark(column, line, ss, kTieTailName, kCodeTieEnd, true);
            } else {
                // The earlier point always becomes the head.
                PutArcMark(column, line, ss, kTieHeadName, kCodeTieStart, true);
                PutArcMark(sc, sl, ss, kTieTailName, kCodeTieEnd, true);
            }
        });
        gTieEntryState -= 1;
    }
    Window().SetPromptLabel(u"v");
    RedrawPage();
}

// --- other keys -----------------------------------------------------------------------------

void EnterKey() {
    const int32_t column = gCursorColumn, line = CursorLine();
    const bool occupied = HasItemList(column, line);
    if (occupied) {
        Window().SetPromptLabel(gPromptMove);
        gDragSourceColumn = column;
        gDragSourceLine = line;
        gMovePending = 1;
    }
    if (!occupied && gMovePending == 1) {
        Window().SetPromptLabel(u"V");
        const int32_t fromColumn = gDragSourceColumn, fromLine = gDragSourceLine;
        AsOneUndoStep([&] {
            RecordCellForUndo(column, line);
            RecordCellForUndo(fromColumn, fromLine);
            MoveCell(column, line, fromColumn, fromLine);
        });
        gMovePending = 0;
        RedrawPage();
    }
}

// The cursor standing past the row's last note column, where nothing is drawn, played or
// counted, goes on to the next row of its voice first; false when there is none.
bool CursorOffTheRowEnd() {
    if (gCursorColumn < gEndColumn) return true;
    const int32_t row = gCursorLine, column = gCursorColumn;
    gCursorColumn = gEndColumn + 1;
    WrapCursorToVoiceRow();
    if (gCursorLine != row) return true;
    gCursorColumn = column;  // no row to go on to (it said so): the cursor stays
    return false;
}

// A note never goes into a barline column: the cursor passes every barline in its way, as a
// typed barline may stand right before a preset one, where the note would be refused and lost;
// a barline in the row's last column takes it on to the next row. A row of nothing but barlines
// stops the walk after one row's width. False where the cursor found no row to go on to.
bool CursorPastBarlines() {
    for (int32_t passed = 0; passed <= gEndColumn - gFirstColumn &&
                             ItemCodeAtSlot(gCursorColumn, CursorLine(), kBarSlot) != 0;
         ++passed) {
        gCursorColumn += 1;
        if (!CursorOffTheRowEnd()) return false;
    }
    return true;
}

void BarlineKey() {
    // A measure that ends at the row's end is closed at the start of the next row: the barline is
    // never written past the row's last column.
    if (!CursorOffTheRowEnd()) return;
    const int32_t line = CursorLine();
    if (CellHasNote(gCursorColumn, line)) return;
    // At the row's start the barline goes where it reads (beside the barline ending the row
    // before, or after the music running on from it), and the cursor with it.
    const int32_t column = RowStartBarlineColumn(gCursorColumn, line);
    gCursorColumn = column;
    AsOneUndoStep([&] {
        for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l)
            if (CellInGrid(column, l)) RecordCellForUndo(column, l);
        WriteCodeThroughSystem(kCodeBarline, column, line, kBarSlot);
    });
    BlitInputCursor();
    RedrawPage();
}

// One column opened or closed in the cursor's voice of its system.
void MoveColumns(int32_t mode, int32_t column, bool insert) {
    const int32_t line = CursorLine();
    const int32_t savedWidth = gInsertDeleteCount;
    gInsertDeleteCount = 1;
    gMoveMode = mode;
    AsOneUndoStep([&] {
        if (insert) InsertSpaceInMeasure(column, line);
        else DeleteSpace(column, line);
    });
    gMoveMode = 0;
    gInsertDeleteCount = savedWidth;
}

void BackspaceKey() {
    const int32_t column = gCursorColumn - 1, line = CursorLine();
    if (IsBarOrJumpCode(ItemCodeAtSlot(column, line, kBarSlot)) != 0) return;
    MoveColumns(2, column, false);
    CursorCommand(u"回头");
}

void OctaveCycle(int32_t step) {
    gKeyOctaveIndex += step;
    if (gKeyOctaveIndex >= 8) gKeyOctaveIndex = 1;
    if (gKeyOctaveIndex <= 0) gKeyOctaveIndex = 7;
    static constexpr int32_t kButtons[] = {11, 12, 13, 0, 15, 16, 17};
    const int32_t button = kButtons[gKeyOctaveIndex - 1];
    if (button == 0) RepressOctaveButtons();
    else PressButton(button);
}

void ValueCycle(int32_t step) {
    RepressStepKindButtons();
    gKeyValueIndex += step;
    if (gKeyValueIndex >= 8) gKeyValueIndex = 1;
    if (gKeyValueIndex <= 0) gKeyValueIndex = 7;
    static constexpr int32_t kButtons[] = {75, 74, 73, 0, 77, 78, 79};
    const int32_t button = kButtons[gKeyValueIndex - 1];
    if (button == 0) RepressStepKindButtons();
    else PressButton(button);
}

// The keys both key-up maps share: tie, slur, tuplet, the block and barline tools.
bool SharedKeyUpButton(int32_t keyCode) {
    struct KeyButton {
        int32_t key, button;
    };
    static constexpr KeyButton kShared[] = {
        {LetterKey('L'), 51}, {kKeySemicolon, 52}, {kKeyQuote, 53}, {kKeyComma, 35},
        {kKeyPeriod, 66},     {kKeySlash, 10},     {LetterKey('I'), 34}, {LetterKey('O'), 64},
        {LetterKey('P'), 65}, {kKeyBracketLeft, 54},
    };
    for (const KeyButton& k : kShared)
        if (k.key == keyCode) {
            PressButton(k.button);
            return true;
        }
    return false;
}

}  // namespace

void OnFormKeyDown(int32_t& keyCode, int32_t shift) {
    if (gIgnoreKeys == 1) return;
    gSlider2KeyValue = TimeGetTime();
    if (gHoverActive == -1) EditHoveredNoteByKey(keyCode);
    if (gHoverActive != 0) return;
    if (gKeyboardPianoMode == 1) {
        CursorKeyCommand(keyCode);
        PianoFormKeyDown(keyCode, shift);
    } else if (gKeyEntryMode == 1) {
        CursorKeyCommand(keyCode);
    } else if (gJianpuKeyInput == 1) {
        // A key held with Ctrl or Alt belongs to the menus' shortcuts, never to entry: where its
        // menu item takes it, it does that item's job; where none does (the menus are locked
        // while playing or paused), it does nothing, and edits no note at the cursor.
        if ((shift & (kCtrlMask | kAltMask)) == 0) HandleEntryKeyDown(keyCode, shift);
    }
}

void OnFormKeyUp(int32_t& keyCode, int32_t& shift) {
    if (gIgnoreKeys == 1) return;
    gSlider2LastValue = TimeGetTime();
    if (gKeyboardPianoMode == 1) {
        if (keyCode == kKeyBackspace || keyCode == kKeyInsert) return;
        if (keyCode == kKeySpace) MoveColumns(1, gCursorColumn, true);
        else if (keyCode == kKeyDelete) MoveColumns(2, gCursorColumn, false);
        else PianoFormKeyUp(keyCode, shift);
        return;
    }
    if (gJianpuKeyInput == 1 || shift != 0) return;
    if (IsStaffVoiceRow(0)) KeyUpButtonMap(keyCode);
    else HandleEntryKeyUp(keyCode);
    OnPageMouseMove(1, 0, gLastPointerX + 1, gLastPointerY);
}

void HandleEntryKeyDown(int32_t keyCode, int32_t shift) {
    if (gFixedColumnWidth == 1 || gPageTextInput == 1) return;
    static constexpr int32_t kOctaveKeys[] = {LetterKey('Q'), LetterKey('W'), LetterKey('E'),
                                              LetterKey('R'), LetterKey('T'), LetterKey('Y')};
    static constexpr int32_t kValueKeys[] = {LetterKey('A'), LetterKey('S'), LetterKey('D'), LetterKey('F'),
                                             LetterKey('G'), LetterKey('H'), LetterKey('J')};
    for (int32_t i = 0; i < 6; ++i)
        if (keyCode == kOctaveKeys[i]) {
            PressIfUp(kToolbarOctaves, 12 + i);
            SetCursorNoteOctave();
            return;
        }
    for (int32_t i = 0; i < 7; ++i)
        if (keyCode == kValueKeys[i]) {
            PressIfUp(kToolbarValues, 73 + i);
            SetCursorNoteTicks();
            return;
        }
    if (keyCode >= kKeyDigit0 + 1 && keyCode <= kKeyDigit0 + 7) {
        PressButton(43 + keyCode - kKeyDigit0);
        EnterNoteAtCursor(keyCode, shift);
        return;
    }
    if (keyCode >= kKeyPad0 + 1 && keyCode <= kKeyPad0 + 7) {
        PressButton(43 + keyCode - kKeyPad0);
        EnterNoteAtCursor(keyCode, shift);
        return;
    }
    switch (keyCode) {
        case LetterKey('U'):
            PressIfUp(kToolbarOctaves, 8);
            SetCursorNoteOctave();
            break;
        case kKeyDigit0 + 8:
        case kKeyPad0:
            PressButton(kButtonRest);
            EnterNoteAtCursor(keyCode, shift);
            break;
        case kKeyPeriod:
            PressButton(kButtonDot);
            EnterNoteAtCursor(keyCode, shift);
            break;
        case LetterKey('L'): PressButton(51); break;
        case kKeyComma: PressButton(35); break;
        case kKeySlash: PressButton(66); break;
        case LetterKey('I'): PressButton(34); break;
        case LetterKey('O'): PressButton(64); break;
        case LetterKey('P'): PressButton(65); break;
        case kKeyEnter: EnterKey(); break;
        case kKeyBackslash: BarlineKey(); break;
        case kKeyBracketLeft:
            if (!IsStaffVoiceRow(CursorLine())) ArcHeadKey(false);
            break;
        case kKeySemicolon:
            if (!IsStaffVoiceRow(CursorLine())) ArcHeadKey(true);
            break;
        case kKeyBracketRight:
            if (!IsStaffVoiceRow(CursorLine())) SlurEndKey();
            break;
        case kKeyQuote:
            if (!IsStaffVoiceRow(CursorLine())) TieEndKey();
            break;
        case kKeyDelete: MoveColumns(2, gCursorColumn, false); break;
        case kKeySpace: MoveColumns(1, gCursorColumn, true); break;
        case kKeyBackspace:
            gMoveMode = 2;
            BackspaceKey();
            gMoveMode = 0;
            break;
        case kKeyLeft: CursorCommand(u"回头"); break;
        case kKeyRight: CursorCommand(u"向后"); break;
        case kKeyUp: CursorCommand(u"上一行"); break;
        case kKeyDown: CursorCommand(u"下一行"); break;
        case kKeyPadMultiply: OctaveCycle(+1); break;
        case kKeyPadDivide: OctaveCycle(-1); break;
        case kKeyPadAdd: ValueCycle(+1); break;
        case kKeyPadSubtract: ValueCycle(-1); break;
        default: break;
    }
}

void EnterNoteAtCursor(int32_t, int32_t) {
    // The cursor left standing at the row's end, where nothing can be entered, goes on to the
    // next row of its voice first, so that the key's note is not lost.
    if (!CursorOffTheRowEnd() || !CursorPastBarlines()) return;
    // A long note whose dashes would stand past the row's end starts the voice's next row, where
    // the cursor goes first (a new page turned to, as for any note there).
    if (CategoryOfTool(gCurrentTool) == kCategoryJianpuNote && IsJianpuFamilyLine(CursorLine()) &&
        !CellHasNote(gCursorColumn, CursorLine()) && !JianpuDashesFitRow(gCursorColumn, gInputTicks)) {
        gCursorColumn = gEndColumn;
        if (!CursorOffTheRowEnd() || !CursorPastBarlines()) return;
    }
    std::optional<ScopedUndoStep> grown;
    if (CursorLine() > KeyEntryLastLine()) {
        // Entry past the last line adds whole systems: 16 lines rounded up to the voice count.
        const int32_t voices = std::max(gVoiceCount, 1);
        const int32_t added = (kLinesAddedPastEnd + voices - 1) / voices * voices;
        const int32_t kept = gCursorLine;
        grown.emplace();
        RecordCellForUndo(gCursorColumn, CursorLine());
        gSettingsFloats[kSettingLastLine] = static_cast<float>(KeyEntryLastLine() + added);
        GrowCellGrid(KeyEntryLastLine() + 32);
        BuildShownLineList();
        ComputeLineHeights(0);
        gCursorLine = kept;
        MarkScoreModified();
    }
    TurnToCursorPage();
    gClickX = ColumnToX(gCursorColumn, CursorLine());
    gClickY = LineSlotToY(static_cast<double>(kCursorSlot), gCursorLine);
    int32_t x = gClickX, y = gClickY;
    HandlePageClick(x, y);
    grown.reset();
    switch (gCursorStepKind) {
        case 0:
        case 2:
        case 3:
        case 4:
        case 5: gCursorColumn += 1; break;
        case 6: gCursorColumn += 4; break;
        case 7: gCursorColumn += 6; break;
        case 8: gCursorColumn += 8; break;
        default: return;
    }
    WrapCursorToVoiceRow();
}

void SetCursorNoteOctave() { SetCursorNoteAttr(kAttrOctave, gInputOctave); }
void SetCursorNoteTicks() {
    const int32_t column = gCursorColumn, line = CursorLine();
    if (!HasItemList(column, line) || ItemCodeAtSlot(column, line, kCursorSlot) != kCodeJianpuNote ||
        JianpuDashesFitRow(column, gInputTicks))
        return SetCursorNoteAttr(kAttrDuration, gInputTicks);
    // Lengthened so that its dashes would pass the row's end, the row's last note moves on to the
    // start of the voice's next row; where it is not the row's last note, or that row has no room
    // at its start, it keeps its length and the status bar says why.
    std::optional<NoteCell> to = LongNoteRowStart(column, line, gInputTicks);
    for (int32_t later = column + 1; to && later < gEndColumn; ++later)
        if (CellHasNote(later, line)) to.reset();
    if (!to) return SayLongNoteHasNoRoom();
    AsOneUndoStep([&] {
        // The cell the note leaves first: the move hands its item list on to the row start, and
        // an undo, which gives the cells back newest first, then takes the list back from there
        // (and keeps the lengthened note for the redo) before it writes the note's old length.
        RecordCellForUndo(column, line);
        RecordCellForUndo(to->column, to->line);
        MoveCell(to->column, to->line, column, line);
        SetItemAttr(to->column, to->line, kCursorSlot, kAttrDuration, static_cast<double>(gInputTicks));
    });
    gCursorColumn = to->column;
    gCursorLine = LineToShown(to->line);
    if (gSlideInputMode == 0 && gClickOnlyInput == 0) ShowInputLineMarker(gCursorLine);
    TurnToCursorPage();
    RedrawPage();
}

void RepressStepKindButtons() {
    for (int32_t code : {73, 74, 75, 77, 78, 79})
        if (Window().ButtonPressed(kToolbarValues, ButtonKey(code))) PressButton(code);
}

void RepressOctaveButtons() {
    for (int32_t code : {13, 12, 11, 15, 16, 17})
        if (Window().ButtonPressed(kToolbarOctaves, ButtonKey(code))) PressButton(code);
}

void HandleEntryKeyUp(int32_t keyCode) {
    static constexpr int32_t kOctaveKeys[] = {LetterKey('Q'), LetterKey('W'), LetterKey('R'),
                                              LetterKey('T'), LetterKey('Y'), LetterKey('U')};
    static constexpr int32_t kOctaveButtons[] = {12, 13, 15, 16, 17, 8};
    static constexpr int32_t kValueKeys[] = {LetterKey('Z'), LetterKey('X'), LetterKey('V'),
                                             LetterKey('B'), LetterKey('N'), LetterKey('M')};
    static constexpr int32_t kValueButtons[] = {74, 73, 77, 78, 79, 75};
    static constexpr int32_t kDegreeKeys[] = {LetterKey('K'), LetterKey('A'), LetterKey('S'), LetterKey('D'),
                                              LetterKey('F'), LetterKey('G'), LetterKey('H'), LetterKey('J')};
    for (int32_t i = 0; i < 6; ++i) {
        if (keyCode == kOctaveKeys[i]) return PressIfUp(kToolbarOctaves, kOctaveButtons[i]);
        if (keyCode == kValueKeys[i]) return PressIfUp(kToolbarValues, kValueButtons[i]);
    }
    for (int32_t i = 0; i < 8; ++i)
        if (keyCode == kDegreeKeys[i]) return PressButton(43 + i);
    if (keyCode == LetterKey('E')) return RepressOctaveButtons();
    if (keyCode == LetterKey('C')) return RepressStepKindButtons();
    if (keyCode == kKeyGrave) return PressButton(kButtonRest);
    if (keyCode >= kKeyDigit0 + 1 && keyCode <= kKeyDigit0 + 7) return PressButton(43 + keyCode - kKeyDigit0);
    SharedKeyUpButton(keyCode);
}

void KeyUpButtonMap(int32_t keyCode) {
    if (keyCode == kKeyGrave) return PressButton(kButtonRest);
    if (keyCode >= kKeyDigit0 + 1 && keyCode <= kKeyDigit0 + 7) return PressButton(-(keyCode - kKeyDigit0));
    SharedKeyUpButton(keyCode);
}

void ResetEntryModes() {
    gKeyboardPianoMode = 0;
    gKeyEntryMode = 0;
    InputWindow& w = Window();
    if (gJianpuKeyInput != 1) {
        w.SetPromptLabelVisible(false);
        w.FocusSlider2();
        return;
    }
    w.FocusSlider2();
    gCursorColumn = gFirstNoteColumn + 1;
    gCursorLine = 0;
    if (gSlideInputMode == 0 && gClickOnlyInput == 0) ShowInputLineMarker(gCursorLine);
    w.SetPromptLabelVisible(true);
}

void PutCursorAtScoreStart() {
    gCursorColumn = gFirstNoteColumn + 1;
    gCursorMaxColumn = gCursorColumn;
    gCursorLine = 0;
    PutInputLineMarkerOnFirstRow(gSlideInputMode == 0 && gClickOnlyInput == 0);
    if (gJianpuKeyInput == 1 || gKeyEntryMode == 1 || gKeyboardPianoMode == 1) Window().SetPromptLabelVisible(true);
}

void ResetEntryValues() {
    gInputOctave = 0;
    gInputTicks = 12;
    gCursorStepKind = 0;
    gKeyOctaveIndex = 0;
    gKeyValueIndex = 0;
    SetDurationButtons(11, 0);  // the octave buttons 11 .. 17 and the pause mark 18
    SetDurationButtons(72, 0);  // the value buttons 72 .. 79
    // Notes go into the ordinary layer again, with none of the layer buttons -16 .. -13 down.
    gInputLayer = 0;
    for (int32_t code = -16; code <= -13; ++code)
        Window().SetButtonPressed(ToolbarOfCode(code), ButtonKey(code), false);
}

void ResetKeyEntry() {
    gIgnoreKeys = 0;
    gSlider2KeyValue = 0;
    gSlider2LastValue = 0;
    gMovePending = 0;
    gKeyOctaveIndex = 0;
    gKeyValueIndex = 0;
    ForgetTypedHead();
    PianoFormKeyDown = &NoPianoKey;
    PianoFormKeyUp = &NoPianoKey;
}

}  // namespace notarion
