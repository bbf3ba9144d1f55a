#include "app/midi_input_wiring.h"

#include "app/main_window_view.h"
#include "app/option_commands.h"
#include "input/input_cursor.h"
#include "input/input_window.h"
#include "input/note_entry.h"
#include "input/tool_state.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "midi/midi_input_entry.h"
#include "midi/realtime_entry.h"
#include "model/line_tables.h"
#include "model/score_window.h"
#include "model/settings.h"
#include "platform/ui_thread.h"
#include "playback/play_commands.h"

namespace notarion {

namespace {
constexpr int32_t kMidiInputButton = 4;  // the MIDI-keyboard toggle of the play toolbar
}  // namespace

void InstallMidiKeyboardEntry() {
    RealtimeEntryHooks hooks;
    hooks.readCursor = [] {
        return EntryCursor{gCursorColumn, gShownLineToLine[gCursorLine]};
    };
    hooks.writeCursor = [](const EntryCursor& cursor) {
        const bool newLine = gShownLineToLine[gCursorLine] != cursor.line;
        // Entry past the last line grows the score: the new lines get shown rows and pages, and
        // the page scroll bar reaches the new last page.
        const int32_t lastLaidOut = gShownLineToLine[gPageTable[gLastPageIndex].lastLine];
        if (lastLaidOut < ScoreLastLine()) {
            BuildShownLineList();
            ComputeLineHeights(0);
        }
        gCursorColumn = cursor.column;
        gCursorLine = gLineToShownLine[cursor.line];
        if (!newLine) return;
        // Past the page the next page is turned to, with the cursor's row at its top.
        if (gCursorLine > gPageFirstLine + CurrentPageLineCount() - 1) {
            const int32_t kept = gCursorLine;
            gPageFirstLine = kept;
            CurrentInputWindow().SetPageScroll(gLineLayouts[cursor.line].page);
            gCursorLine = kept;
        }
        // Entry that runs on into the next system brings it into view.
        ScrollRowIntoView(cursor.line);
    };
    // The step-input manner writes the note value chosen with the digit keys of the cursor.
    hooks.stepInputValue = [] {
        return gKeyEntryMode == 1 && gStepInputMode == 1 ? gMidiEntryDuration : 0;
    };
    hooks.noRecomputeAfterDot = [] { return gNoRecomputeAfterDot != 0; };
    hooks.normalizeChord = [](int32_t column, int32_t line, int32_t slot) {
        NormalizeChordColumn(column, line, slot);
    };
    // The page is redrawn whole; the window has no partial redraw of a few columns.
    hooks.redraw = [](int32_t, int32_t, bool) { CurrentScoreWindow().RedrawPage(0); };
    SetRealtimeEntryHooks(hooks);
}

void LoadMidiInputForm(bool loaded) {
    if (!loaded) {
        StopMidiKeyboardEntry();
        return;
    }
    if (StartMidiKeyboardEntry()) return;
    // The mode stays off: switched back once the toggle has finished switching it on.
    PostToUiThread([] {
        if (gKeyEntryMode == 1) HandlePlaybackButtons(kMidiInputButton);
    });
}

}  // namespace notarion
