#pragma once
// The world with a recording window for the note input, and a small numbered score laid out on
// its first page, with helpers that give the page point of a cell and slot.
#include <gtest/gtest.h>

#include "input/input_window.h"
#include "layout/page_coords.h"
#include "layout/systems.h"
#include "model/line_tables.h"
#include "model/voices.h"
#include "support/world_fixture.h"

namespace notarion {

class InputTest : public WorldTest {
protected:
    RecordingInputWindow& W() { return input_.window; }

    // A score of `voices` voices of one notation, lines 0 .. lastLine, laid out.
    void Score(int voices = 1, int type = kVoiceJianpu, int lastLine = 15) {
        ScoreBuilder().Voices(voices).Notation(type, type == kVoiceStaff ? 5 : 0).LastLine(lastLine).Build();
        Layout();
    }
    static void Layout() {
        BuildShownLineList();
        ComputeLineHeights(0);
        gPageFirstLine = 0;
    }
    static double X(int column, int line) { return ColumnToX(column, line); }
    static double Y(int slot, int line) { return LineSlotToY(static_cast<double>(slot), gLineToShownLine[line]); }

private:
    ScopedInputWindow input_;
};

}  // namespace notarion
