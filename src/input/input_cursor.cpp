/*
 * Moves the input cursor and keeps the page and the marker with it. Toolbar commands and arrow
 * keys both go through CursorCommand, which changes gCursorColumn or gCursorLine, wraps after
 * single column steps and normally ends in Tail. gCursorLine counts shown rows, while voices,
 * layouts and the last line go by score line, so a row must be translated before it is compared
 * with them. EditHoveredNoteByKey works apart from this, on the note under the pointer.
 */
#include "input/input_cursor.h"

#include <cstdlib>

#include "input/input_window.h"
#include "input/key_entry.h"  // the key codes
#include "input/pointer_tracking.h"
#include "layout/length_marks.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/msgbox.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gCursorMaxColumn = 0;
int32_t gMidiEntryDuration = 1;

namespace {

int32_t LastLine() { return static_cast<int32_t>(gSettingsFloats[kSettingLastLine]); }

bool MarkerFollows() { return gSlideInputMode == 0 && gClickOnlyInput == 0; }

void MaxRowsMessage() { ShowMessage(gMsgMaxRowsReached, {}, MsgIcon::None); }

int32_t VoiceOf(int32_t line) { return gVoiceCount > 0 ? line % gVoiceCount : 0; }

void Tail() {
    InputWindow& w = CurrentInputWindow();
    const int32_t line = gShownLineToLine[gCursorLine];
    if (LastLine() < line) {
        MaxRowsMessage();
        return;
    }
    const int32_t count = CurrentPageLineCount();
    if (gCursorLine < gPageFirstLine || gCursorLine > gPageFirstLine + count - 1) {
        const int32_t kept = gCursorLine;
        gPageFirstLine = kept;
        w.SetPageScroll(gLineLayouts[gShownLineToLine[kept]].page);
        // Setting the scroll bar runs its change handler, so the row is written back in case that
        // moved the cursor.
        gCursorLine = kept;
        if (MarkerFollows()) ShowInputLineMarker(gCursorLine);
    }
    if (gSlideInputMode == 0) {
        w.ShowPageOfRow(gShownLineToLine[gCursorLine], gCursorColumn);
        ShowInputLineMarker(gCursorLine);
        w.ScrollRowIntoView(gShownLineToLine[gCursorLine]);
    }
}

}  // namespace

void CursorCommand(const std::u16string& name) {
    if (gCursorColumn > gCursorMaxColumn) gCursorMaxColumn = gCursorColumn;
    if (name == u"回头") {
        // Lets the column drop to one below the first note column, which is what makes the wrap go
        // to the row above.
        if (gCursorColumn >= gFirstNoteColumn) --gCursorColumn;
        WrapCursorToVoiceRow();
    } else if (name == u"向后") {
        ++gCursorColumn;
        WrapCursorToVoiceRow();
    } else if (name == u"大回头") {
        gCursorColumn = -1;
    } else if (name == u"大向后") {
        gCursorColumn = gCursorMaxColumn;
    } else if (name == u"上一行") {
        if (gCursorLine > 0) --gCursorLine;
    } else if (name == u"下一行") {
        if (gShownLineToLine[gCursorLine] == LastLine()) {
            MaxRowsMessage();
            // Skips Tail: the cursor has not moved.
            return;
        }
        ++gCursorLine;
    } else if (name == u"打开节拍器") {
        gMetronomeOff = 0;
    } else if (name == u"停止节拍器") {
        gMetronomeOff = 1;
    } else if (name == u"输入音符间距方式") {
        float& manner = gSettingsFloats[kSettingSpacingManner];
        // Toggles the setting: 0 becomes 1 and 1 becomes 0.
        manner = std::abs(manner - 1.0f);
    }
    Tail();
}

// Looks at most gVoiceCount rows up or down for the nearest row of the same voice. With 2 voices
// and rows equal to lines, going back from row 5 passes row 4 (voice 0) and stops at row 3 (voice
// 1).
void WrapCursorToVoiceRow() {
    InputWindow& w = CurrentInputWindow();
    const int32_t v = VoiceOf(ShownToLine(gCursorLine));
    if (gCursorColumn < gFirstNoteColumn) {
        for (int32_t i = 1; i <= gVoiceCount; ++i) {
            const int32_t row = gCursorLine - i;
            const int32_t line = row >= -1 ? ShownToLine(row) : -1;
            // No line above: the cursor stays in its row, near the start.
            if (line < 0) {
                gCursorColumn = gFirstNoteColumn + 1;
                break;
            }
            if (VoiceOf(line) == v) {
                gCursorLine = row;
                if (MarkerFollows()) ShowInputLineMarker(gCursorLine);
                gCursorColumn = gEndColumn;
                break;
            }
        }
    }
    // A wrap to the row above ends at gEndColumn, which does not pass this test, so it is not
    // undone here.
    if (gCursorColumn > gEndColumn) {
        gCursorColumn = gFirstNoteColumn;
        for (int32_t i = 1; i <= gVoiceCount; ++i) {
            const int32_t row = gCursorLine + i;
            const int32_t line = gShownLineToLine[row];
            if (line < 0 || VoiceOf(line) != v) continue;
            if (line > LastLine()) {
                MaxRowsMessage();
                return;
            }
            gCursorLine = row;
            if (MarkerFollows()) {
                w.ShowPageOfRow(line, gCursorColumn);
                ShowInputLineMarker(gCursorLine);
                w.ScrollRowIntoView(line);
            }
            return;
        }
    }
}

void CursorKeyCommand(int32_t keyCode) {
    switch (keyCode) {
        case kKeyLeft:
        case kKeyBackspace: CursorCommand(u"回头"); break;
        case kKeyRight: CursorCommand(u"向后"); break;
        case kKeyUp: CursorCommand(u"上一行"); break;
        case kKeyDown: CursorCommand(u"下一行"); break;
        default: break;
    }
    if (CurrentInputWindow().MidiStepEntryOn() && keyCode >= 49 && keyCode <= 55) {
        static const int32_t values[] = {1, 2, 3, 4, 8, 16, 32};
        // Key code 49 picks 1, 53 picks 8 and 55 picks 32.
        gMidiEntryDuration = values[keyCode - 49];
    }
}

void EditHoveredNoteByKey(int32_t keyCode) {
    const int32_t column = gHoverColumn, line = gHoverLine, slot = gHoverSlot;
    if (GetItemAttr(column, line, slot, 2) == -1) {
        int32_t d = GetItemAttr(column, line, slot, 6);
        int32_t o = GetItemAttr(column, line, slot, 7);
        int32_t p = GetItemAttr(column, line, slot, 3);
        const int32_t oldD = d, oldO = o, oldP = p;
        // The two functions undo each other on a closed ring: shorter leads from 6 through 12, 24,
        // 48, 96, 192, 3 and 4 back to 6.
        const auto longer = [](int32_t v) { return v == 3 ? 192 : v == 4 ? 3 : v == 6 ? 4 : v / 2; };
        const auto shorter = [](int32_t v) { return v == 3 ? 4 : v == 4 ? 6 : v == 192 ? 3 : v * 2; };
        // A length whose dashes would stand past the row's last column is passed over.
        const auto fits = [&](int32_t v) { return slot != kSlotMiddle || JianpuDashesFitRow(column, v); };
        switch (keyCode) {
            case kKeyLeft:
                // Steps over lengths that do not fit; coming round to the old length ends the
                // search with no change.
                do d = shorter(d); while (!fits(d) && d != oldD);
                break;
            case kKeyRight:
                do d = longer(d); while (!fits(d) && d != oldD);
                break;
            // Degrees are single-bit flags, so doubling moves up one degree. Past 64 the flag
            // restarts at 1 an octave higher, and below 1 it becomes 64 an octave lower.
            case kKeyUp: p *= 2; break;
            case kKeyDown: p /= 2; break;
            default: break;
        }
        if (p > 64) {
            p = 1;
            ++o;
        }
        if (p < 1) {
            p = 64;
            --o;
        }
        // Octave codes ascend 7, 8, 9, 0, 11, 12, 13. The steps around 0 are mapped first, because
        // the clamp to 7 below would otherwise catch 1 and -1.
        if (o == 10) o = 0;
        if (o == 1) o = 11;
        if (o == -1) o = 9;
        if (o >= 13) o = 13;
        if (o <= 7 && o != 0) o = 7;
        if (d != oldD || o != oldO || p != oldP) {
            BeginUndoStep();
            // Must come before the writes, so that the undo step holds the old values.
            RecordCellForUndo(column, line);
            SetItemAttr(column, line, slot, 6, static_cast<double>(d));
            SetItemAttr(column, line, slot, 7, static_cast<double>(o));
            SetItemAttr(column, line, slot, 3, static_cast<double>(p));
            MarkScoreModified();
        }
    }
    CurrentInputWindow().RedrawPage(false);
}

void ResetPromptLabel() { CurrentInputWindow().SetPromptLabel(u"v"); }

void ResetInputCursor() {
    gCursorMaxColumn = 0;
    gMetronomeOff = 0;
    gMidiEntryDuration = 1;
}

}  // namespace notarion
