// The play-order compile for print marks the barlines that close an empty measure, and the row
// they stand in. The row's mark lives in a record of its own, made during the compile; making a
// record can move the others, so the barline's mark must land in its record as it is after that
// (this test runs under the sanitizers, which see a write into a moved record).
#include <gtest/gtest.h>

#include "layout/view_state.h"
#include "model/page_layout.h"
#include "playback/performance_records.h"
#include "playback/play_order.h"
#include "support/world_fixture.h"

namespace notarion {
namespace {

class PrintCompileTest : public WorldTest {
protected:
    void TearDown() override { gDrawingToPrint = 0; }
};

TEST_F(PrintCompileTest, EmptyMeasuresAreMarkedInRecordsMadeDuringTheCompile) {
    struct Case {
        const char* name;
        int voices;
        int lastLine;
        bool noteInFirstMeasure;  // then the first barline closes a measure with notes
    } cases[] = {
        {"one voice, one line", 1, 0, false},
        {"one voice, six lines", 1, 5, false},
        {"two voices, eight lines", 2, 7, false},
        {"notes first, four voices", 4, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScoreBuilder builder;
        builder.Voices(c.voices).LastLine(c.lastLine);
        for (int line = 0; line <= c.lastLine; ++line) {
            if (c.noteInFirstMeasure) builder.Note(4, line, 1, 3);
            builder.Bar(8, line).Bar(12, line);
        }
        builder.Build();
        SetStartState(4, 4, 60);
        gDrawingToPrint = 1;
        CompilePlayOrder(kCompilePlayback);
        gDrawingToPrint = 0;
        for (int line = 0; line <= c.lastLine; ++line) {
            SCOPED_TRACE(line);
            // Barline 8 closes the first measure, barline 12 an empty one.
            EXPECT_EQ(CellRecordOrZero(8, line).ItemOrZero(1).Velocity, c.noteInFirstMeasure ? 0 : 2);
            EXPECT_EQ(CellRecordOrZero(12, line).ItemOrZero(1).Velocity, 2);
            EXPECT_EQ(CellRecordOrZero(gFirstColumn - 1, line).barlineMark.Velocity,
                      c.noteInFirstMeasure ? 1 : 2);
        }
    }
}

}  // namespace
}  // namespace notarion
