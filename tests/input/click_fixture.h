#pragma once
// Click entry on a small score without the main window: the input services and the MIDI output
// are recording doubles, the clicks go to ClickCell at score positions, and the keyboard-and-
// click input method puts numbered notes on the clicked line.
#include "input/arc_click.h"
#include "input/audition.h"
#include "input/click_handlers.h"
#include "input/input_services.h"
#include "input/page_click.h"
#include "input/button_dispatch.h"
#include "input/tool_state.h"
#include "layout/view_state.h"
#include "model/element_codes.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "platform/midi_out.h"
#include "support/world_fixture.h"

namespace notarion {

class ClickTest : public WorldTest {
protected:
    void SetUp() override {
        WorldTest::SetUp();
        gClickOnlyInput = 1;
        gSlideInputMode = 0;
        gSettingsFloats[kSettingTempo] = 100;
        gScoreModified = 0;
    }
    // A score of `voices` voices of one notation, lines 0 to 7; staff lines get a treble clef.
    void Build(int notation, int voices = 1) {
        ScoreBuilder().Voices(voices).LastLine(7).Notation(notation, notation == kVoiceStaff ? 5 : 0).Build();
        if (notation == kVoiceStaff)
            for (int line = 0; line <= 7; ++line) StaffHead(line, 0, 0);
        gScoreModified = 0;
        ResetUndoRings();
    }
    // The tool button, then a click at (column, line, slot).
    bool Click(int tool, int column, int line, int slot) {
        PressButton(tool);
        return ClickCell(column, line, slot);
    }
    static int Attr(int column, int line, int slot, int attribute) {
        return attribute == kAttrCode ? GetItemCode(column, line, slot, kAttrCode)
                                      : GetItemAttr(column, line, slot, attribute);
    }
    static std::vector<ScoreItem> CellOf(int column, int line) {
        std::vector<ScoreItem> items;
        for (int n = 1; CellInGrid(column, line) && n <= gCellGrid(column, line).itemCount; ++n)
            items.push_back(*CellItem(column, line, n));
        return items;
    }

    ScopedInputServices input;
    ScopedRecordingMidiOut midi;
};

}  // namespace notarion
