/*
 * Carries out a page click for the active tool: a table or switch turns the tool code into an item
 * code or a command, and the result goes into the clicked cell through SetItemAttr or a model
 * function. Column, line and slot arrive by reference, so a slot changed here is also what the
 * caller goes on with. Block copies, arcs and grouping ranges need two clicks, and globals hold
 * their progress in between: step 2 waits for the first click, step 1 for the second. Both ends
 * are put in reading order before a block is copied or a range is grouped.
 */
#include "input/click_handlers.h"

#include "base/numeric.h"
#include "base/text.h"
#include "input/arc_click.h"
#include "input/erase.h"
#include "input/grace_dialog.h"
#include "input/input_services.h"
#include "input/note_entry.h"
#include "input/small_dialogs.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "layout/key_change.h"
#include "layout/line_width.h"
#include "layout/page_coords.h"
#include "model/barline_commands.h"
#include "model/cell_ops.h"
#include "model/cell_predicates.h"
#include "model/edit_copy.h"
#include "model/element_codes.h"
#include "model/grouping.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "model/undo.h"
#include "render/ext_symbols.h"
#include "render/page_redraw.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gBlockPendingStep = 0;

namespace {

// Tool codes of this file.
constexpr int32_t kToolDeleteLines = 9;
constexpr int32_t kToolDot = 19;
constexpr int32_t kToolText = 26;
constexpr int32_t kToolRaiseOctave = 28;
constexpr int32_t kToolLowerOctave = 29;
constexpr int32_t kToolCopyAll = 33;
constexpr int32_t kToolCopyOne = 34;
constexpr int32_t kToolInsertAll = 35;
constexpr int32_t kToolInsertInMeasure = 36;
constexpr int32_t kToolInsertAcross = 37;
constexpr int32_t kToolEraser = 38;
constexpr int32_t kToolKeyChange = 39;
constexpr int32_t kToolBarline = 54;
constexpr int32_t kToolGroupRange = 60;
constexpr int32_t kToolPasteAll = 64;
constexpr int32_t kToolPasteOne = 65;
constexpr int32_t kToolDeleteAll = 66;
constexpr int32_t kToolDeleteInMeasure = 67;
constexpr int32_t kToolDeleteAcross = 68;
constexpr int32_t kFirstUserSymbolTool = 1000;
// The page units the text dialog sits right of and above its item.
constexpr int32_t kTextDialogOffsetX = 100;
constexpr int32_t kTextDialogOffsetY = 300;

struct SymbolTool {
    int32_t tool;
    int32_t code;
};
// Each tool here writes one fixed code into the clicked slot, so a new plain symbol needs only
// another row.
constexpr SymbolTool kSymbolTools[] = {
    {18, kCodeFermata}, {20, kCodeAccent}, {21, kCodeStaccato}, {22, kCodeTenuto}, {41, kCodeRepeatMeasure},
};

struct BarlineTool {
    int32_t tool;
    int32_t code;
    // True writes the sign into the lines of the whole system, false only into the clicked slot.
    bool throughSystem;
};
// Tool 25 is the one row that stays in the clicked slot; it skips the note test, the undo
// recording and the making of room that the other rows go through.
constexpr BarlineTool kBarlineTools[] = {
    {54, kCodeBarline, true},         {55, kCodeDoubleBarline, true}, {56, kCodeRepeatEndStart, true},
    {80, kCodeRepeatStart, true},     {81, kCodeRepeatEnd, true},     {82, kCodeFine, true},
    {83, kCodeDalSegno, true},        {84, kCodeDaCapo, true},        {85, kCodeSegno, true},
    {86, kCodePlainRepeatLines, true}, {87, kCodeFinalBarline, true}, {25, 91, false},
};

ScoreWindow& Window() { return CurrentScoreWindow(); }

// True when (column2, line2) comes before (column1, line1): above its line, or on it at or
// left of its column.
bool IsBefore(int32_t column2, int32_t line2, int32_t column1, int32_t line1) {
    // Equal cells count as before, so two clicks on one cell swap identical ends and give a range
    // of that cell.
    return line2 < line1 || (line2 == line1 && column2 <= column1);
}

// Accepts only a block of all voices, and only when the score has as many voices as the buffer
// header states. The pending steps are cleared and the button comes up whether or not the paste
// was refused.
void PasteAllVoices(int32_t column, int32_t line) {
    const bool refused = gBlockCopyKind == 2 || BufferHeaderCopyKind() == 2 ||
                         BufferHeaderVoiceCount() != gVoiceCount;
    if (!refused) {
        // The target cell goes into the edit globals first, because WriteBlock is given no
        // position.
        gEditColumn = column;
        gEditLine = line;
        WriteBlock(0);
        ClearSelectionMarks();
    }
    gBlockPendingStep = 0;
    gTwoClickStep = 0;
    Window().SetToolbarButtonPressed(u"a64", false);
}

// The counterpart for a block of one voice: kind 1, a copy of all voices, is refused here. Voice
// counts are not compared.
void PasteOneVoice(int32_t column, int32_t line) {
    const bool refused = gBlockCopyKind == 1 || BufferHeaderCopyKind() == 1;
    if (!refused) {
        gEditColumn = column;
        gEditLine = line;
        WriteBlockAlt();
        ClearSelectionMarks();
    }
    gBlockPendingStep = 0;
    gTwoClickStep = 0;
    Window().SetToolbarButtonPressed(u"a65", false);
}

// The first click stores and marks the start cell, the second sorts the two ends and fills the
// clip buffer. At any other step the click does nothing.
void CopyClick(int32_t column, int32_t line, int32_t tool) {
    if (gTwoClickStep == 2) {
        gTwoClickStep = 1;
        gEditColumn = column;
        gBlockStartLine = line;
        gBlockMarked = 1;
        SetItemAttr(column, line, kSlotSelection, kAttrCode, kCodeMark);
        return;
    }
    if (gTwoClickStep != 1) return;
    gTwoClickStep = 0;
    if (IsBefore(column, line, gEditColumn, gBlockStartLine)) {
        gBlockEndColumn = gEditColumn;
        gEditColumn = column;
        gBlockEndLine = gBlockStartLine;
        gBlockStartLine = line;
    } else {
        gBlockEndColumn = column;
        gBlockEndLine = line;
    }
    const bool all = tool == kToolCopyAll;
    gBlockCopyKind = all ? 1 : 2;
    Window().SetToolbarButtonPressed(all ? u"a33" : u"a34", false);
    DimensionClipBuffer(0);
    if (all) gEditCopy.Copyn();
    else gEditCopy.Copyn2();
    // Enables just the paste button that fits the copy, in step with the kinds PasteAllVoices and
    // PasteOneVoice refuse.
    Window().SetToolbarButtonEnabled(u"a64", all);
    Window().SetToolbarButtonEnabled(u"a65", !all);
}

// Opens the text dialog beside the item, filled with its present text if it is a text item
// already, and stores the answer as one "~" separated string. An empty answer leaves the stored
// text as it was.
void TextItemClick(int32_t column, int32_t line, int32_t slot) {
    if (GetItemCode(column, line, slot, kAttrCode) == kCodeText) {
        const std::u16string text = GetItemText(column, line, slot, kAttrText);
        // Only the first field goes into the dialog: "Allegro~..." gives "Allegro". Text without a
        // "~" is taken whole, since find then returns npos.
        if (!text.empty()) gForm10.Text1 = text.substr(0, text.find(u'~'));
    }
    SetItemAttr(column, line, slot, kAttrCode, kCodeText);
    const auto shown = YToShownLine(gPageFirstLine, gClickY);
    // A click that hits no shown line places the dialog as if it were on the first line of the
    // page.
    const int32_t left = ColumnToX(column, line) + kTextDialogOffsetX;
    const int32_t top = LineSlotToY(slot, shown.value_or(gPageFirstLine)) - kTextDialogOffsetY;
    CurrentInputServices().ShowTextDialog(left, top);
    if (gForm10.Text1.empty()) return;
    if (gForm10.FontName.empty()) gForm10.FontName = gDefaultFontName;
    SetItemAttr(column, line, slot, kAttrText,
                TextItemString(gForm10.Text1, gForm10.FontName, gForm10.FontBold, gForm10.FontItalic,
                               gForm10.FontSize));
}

// The grace dialog takes no arguments and finds its cell through these two settings, so they must
// be written before it opens. The anchor starts as "before"; the dialog can switch it to "after".
void GraceClick(int32_t column, int32_t line, int32_t slot) {
    gSettingsFloats[kSettingGraceColumn] = static_cast<float>(column);
    gSettingsFloats[kSettingGraceLine] = static_cast<float>(line);
    SetItemAttr(column, line, slot, kAttrCode, kCodeGraceBefore);
    CurrentInputServices().ShowGraceDialog();
}

// Works like CopyClick but also keeps the slots of both ends. After the second click the step
// returns to 2, so the next click starts a new range without choosing the tool again.
void RangeClick(int32_t column, int32_t line, int32_t slot) {
    if (gRangeClickStep == 2) {
        gRangeStartColumn = column;
        gRangeStartSlot = slot;
        gRangeStartLine = line;
        gBlockMarked = 1;
        gRangeClickStep = 1;
        return;
    }
    if (gRangeClickStep != 1) return;
    // Column, slot and line have to move together, or an end would pair the slot of one click with
    // the cell of the other.
    if (IsBefore(column, line, gRangeStartColumn, gRangeStartLine)) {
        gRangeEndColumn = gRangeStartColumn;
        gRangeEndSlot = gRangeStartSlot;
        gRangeEndLine = gRangeStartLine;
        gRangeStartColumn = column;
        gRangeStartSlot = slot;
        gRangeStartLine = line;
    } else {
        gRangeEndColumn = column;
        gRangeEndSlot = slot;
        gRangeEndLine = line;
    }
    gRangeClickStep = 2;
    BeginUndoStep();
    // The line of the second click decides the kind of grouping. On a staff line each of the
    // layers 0 to 5 is grouped by itself; elsewhere one call covers the selection.
    if (IsStaffVoiceRow(line)) {
        for (int32_t layer = 0; layer <= 5; ++layer) GroupSelectedStaffNotes(layer);
    } else {
        GroupSelectedJianpuNotes();
    }
}

}  // namespace

std::u16string TextItemString(std::u16string_view text, std::u16string_view fontName, bool bold,
                              bool italic, double size) {
    std::u16string result;
    // The text "a~b" in bold without italic begins "a～b~", followed by the font name and
    // "~True~False~". TextItemClick relies on this replacement when it cuts at the first "~".
    for (char16_t ch : text) result.push_back(ch == u'~' ? u'～' : ch);
    result += u"~";
    result += fontName;
    result += u"~";
    result += bold ? u"True" : u"False";
    result += u"~";
    result += italic ? u"True" : u"False";
    result += u"~";
    result += NumberText(size);
    result += u"~";
    return result;
}

// Tries the symbol table, then the octave lines, then the accidentals. A tool that fits none of
// them leaves the cell alone.
void PlaceSymbolByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool) {
    for (const SymbolTool& s : kSymbolTools)
        if (s.tool == tool) {
            SetItemAttr(column, line, slot, kAttrCode, s.code);
            return;
        }
    if (tool == kToolRaiseOctave || tool == kToolLowerOctave) {
        // The click only picks a side: slots numbered below the middle go to the mark slot above,
        // the middle and higher numbers to the one below. The caller sees the new slot.
        slot = slot < kSlotMiddle ? kSlotMarkAbove : kSlotMarkBelow;
        SetItemAttr(column, line, slot, kAttrCode,
                    tool == kToolRaiseOctave ? kCodeOctaveUpLine : kCodeOctaveDownLine);
        return;
    }
    int32_t accidental = 0;
    if (AccidentalOfTool(tool, accidental)) SetAccidentalAtClick(column, line, slot, accidental);
}

void PlaceBarlineByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool) {
    for (const BarlineTool& b : kBarlineTools) {
        if (b.tool != tool) continue;
        if (!b.throughSystem) {
            SetItemAttr(column, line, slot, kAttrCode, b.code);
            return;
        }
        // At a row's start the barline goes where it reads: beside the barline that ends the
        // row before it begins the row's first measure, after music running on it closes it. So
        // a click on the row's first note, wherever it stands, puts it there too. Elsewhere a
        // click on a note writes nothing.
        const int32_t at = RowStartBarlineColumn(column, line);
        // Tests the column the barline will really go to, which may differ from the clicked one,
        // so that a note is not overwritten.
        if (CellHasNote(at, line)) return;
        // Undo needs the cells as they were, so every line of the system is recorded before the
        // code is written.
        for (int32_t l = FirstLineOfSystem(line); l <= LastLineOfSystem(line); ++l)
            if (CellInGrid(at, l)) RecordCellForUndo(at, l);
        WriteCodeThroughSystem(b.code, at, line, slot);
        // Room is made only behind signs that start a repeat, because the call stands after the
        // code test. The sign stays in place even when room is missing; the user is just told.
        if ((b.code == kCodeRepeatStart || b.code == kCodeRepeatEndStart) && MakeRoomAfterRepeatSign(at, line).missing > 0)
            SayNoRoom(gMsgRepeatSignNoRoom);
        if (b.code == kCodeRepeatEnd) MakeRoomAfterRepeatEnd(at, line);
        BlitInputCursor();
        if (tool == kToolBarline) gCursorSaveStale = 1;
        return;
    }
}

// Returns -1 when a block tool used up the click and 0 when it did not. Clicks at or left of the
// first column belong to no block operation.
int32_t BlockOperationByTool(int32_t column, int32_t line, int32_t, int32_t tool) {
    if (column <= gFirstColumn) return 0;
    // A paste is one click: its button comes up after it, and a click after that pastes nothing
    // until the button is pressed again.
    if ((tool == kToolPasteAll || tool == kToolPasteOne) && gTwoClickStep != 2) return -1;
    if (tool == kToolInsertAll || gInsertModeOn == 1) {
        InsertSpaceAllVoices(column, line);
        // With insert mode on, the click opens a space and then goes on to the switch, where a
        // tool without a case returns 0.
        if (gInsertModeOn != 1) return -1;
    }
    switch (tool) {
        case kToolInsertInMeasure: InsertSpaceInMeasure(column, line); return -1;
        case kToolInsertAcross: InsertSpaceAcrossMeasures(column, line); return -1;
        case kToolDeleteAll: DeleteSpaceAllVoices(column, line); return -1;
        case kToolDeleteInMeasure:
        case kToolDeleteAcross: DeleteSpace(column, line); return -1;
        case kToolPasteAll: PasteAllVoices(column, line); return -1;
        case kToolPasteOne: PasteOneVoice(column, line); return -1;
        case kToolCopyAll:
        case kToolCopyOne: CopyClick(column, line, tool); return -1;
        default: return 0;
    }
}

void ApplyArcModeSlot(int32_t, int32_t line, int32_t& slot) {
    // Slur entry holds the slot only off the staff lines; the other three entry states hold it on
    // every line.
    if (gTupletEntryState == 1 || (gSlurEntryState == 1 && !IsStaffVoiceRow(line)) ||
        gJianpuArcEntryStateA == 1 || gTieEntryState == 1)
        slot = gArcStartSlot;
}

void BlockCommandByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool) {
    // The result is dropped, so the arc slot is applied even after a handled block command. The
    // block operation gets the slot by value and cannot change it.
    BlockOperationByTool(column, line, slot, tool);
    ApplyArcModeSlot(column, line, slot);
}

// The line and the tool choose the arc routines: staff lines use the staff pair, except that volta
// and span arc use the jianpu pair everywhere. Step 2 starts an arc and any other value finishes
// one.
void ArcClickByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool) {
    const bool jianpuKind = tool == kToolVolta || tool == kToolSpanArc;
    if (IsStaffVoiceRow(line) && !jianpuKind) {
        if (gTwoClickStep == 2) {
            // The entry state of the chosen tool is set before StartStaffArc runs; finishing a
            // staff arc leaves it to FinishStaffArc.
            if (tool == kToolSlur) gSlurEntryState = 2;
            if (tool == kToolTie) gTieEntryState = 2;
            if (tool == kToolTuplet) gTupletEntryState = 2;
            StartStaffArc(column, line, slot);
        } else {
            FinishStaffArc(column, line, slot);
        }
        return;
    }
    if (gTwoClickStep == 2) StartJianpuArc(column, line, slot);
    else FinishJianpuArc(column, line, slot);
}

void TextAndSpecialByTool(int32_t& column, int32_t& line, int32_t& slot, int32_t tool) {
    switch (tool) {
        case kToolDeleteLines: ClearItemAtClick(column, line, slot); break;
        case kToolDot: AddDotToPreviousNote(column, line, slot); break;
        case kToolGrace: GraceClick(column, line, slot); break;
        case kToolText: TextItemClick(column, line, slot); break;
        case kToolEraser: EraseAtClick(column, line, slot); break;
        case kToolKeyChange:
            // A cancelled key choice turns the click into no change at all.
            if (gKeyChoiceCancelled == 0) ChangeVoiceKey(column, line, slot);
            break;
        case kToolGroupRange: RangeClick(column, line, slot); break;
        default: break;
    }
}

void PlaceUserSymbol(int32_t& column, int32_t& line, int32_t& slot, int32_t) {
    // The tool comes from gCurrentTool, not from the unnamed last parameter. Codes below 1000
    // belong to the built-in tools and write nothing here.
    if (gCurrentTool < kFirstUserSymbolTool) return;
    SetItemAttr(column, line, slot, kAttrCode, gExtSymbols.计算输入偏移(gCurrentTool));
}

void SetItemCode(int32_t column, int32_t line, int32_t slot, int32_t code) {
    SetItemAttr(column, line, slot, kAttrCode, code);
}

void SetItemTextAllNotes(int32_t column, int32_t line, int32_t slot, std::u16string_view text) {
    // This write finds the item by slot. The loop below goes by item number, from 1 to itemCount,
    // and skips items whose code is 0.
    SetItemAttr(column, line, slot, kAttrText, text);
    if (!CellInGrid(column, line)) return;
    for (int32_t n = 1; n <= gCellGrid(column, line).itemCount; ++n)
        if (GetItemCode(column, line, n, ByNumber(kAttrCode)) != 0) SetItemAttr(column, line, n, ByNumber(kAttrText), text);
}

void BlitInputCursor() {
    // The page is redrawn whole after every click, cursor picture included.
    gCursorSaveStale = 1;
}

void ResetClickHandlers() { gBlockPendingStep = 0; }

}  // namespace notarion
