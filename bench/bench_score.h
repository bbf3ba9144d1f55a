#pragma once
// The test world for the benchmarks: its hooks for the whole run (a private data folder, the
// design's fonts, message boxes answered No, a fake clock) and its reset, done once, then empty
// scores of the default width built by the world's score builder.
#include "files/new_score.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "platform/screen.h"
#include "support/test_world.h"

namespace notarion {

// Installs the world's hooks and resets the world on the first call; later calls only return
// the hooks, so that a benchmark that builds its score inside the timed loop times the score.
// A benchmark that sets values before it builds its score calls this first.
inline testworld::Hooks& BenchWorld() {
    static testworld::Hooks* hooks = [] {
        auto* h = new testworld::Hooks;
        h->boxes.boxes.defaultAnswer = kAnswerNo;
        testworld::ResetWorld();
        return h;
    }();
    return *hooks;
}

// An empty score of the default width: `systems` systems of `voices` voices; returns its last line.
inline int32_t MakeBenchScore(int voices, int systems) {
    BenchWorld();
    return testworld::ScoreBuilder().Voices(voices).LastLine(systems * voices - 1).Build();
}

// An empty score as MakeBenchScore makes it, on the default page at zoom 1 with the default
// layout and no fine tuning, its line layouts cleared; a `headExtraWidth` of 0 or more sets the
// line head's extra width.
inline int32_t MakeLaidOutBenchScore(int voices, int systems, float headExtraWidth = -1.0f) {
    BenchWorld();
    gPageOptions.fill(0);
    gPaperScale = 1.0f;
    ResetFineTuneFactors();
    InitLayoutZoom();
    SetDefaultPageGeometry();
    SetDefaultLayoutMetrics();
    if (headExtraWidth >= 0.0f) gHeadExtraWidth = headExtraWidth;
    ComputeZoomedLayout();
    const int32_t lastLine = MakeBenchScore(voices, systems);
    ClearLineLayouts();
    return lastLine;
}

// Fills `line` from the first note column to the end column: a barline in every 13th column and
// a note in each other one (its pitch set from the column), then `more(column)` for each note.
template <class MoreNote>
inline void FillDenseLine(int32_t line, MoreNote&& more) {
    for (int column = gFirstNoteColumn; column < gEndColumn; ++column) {
        if ((column - gFirstNoteColumn) % 13 == 12) {
            SetItemAttr(column, line, 45, 2, 4.0);
            continue;
        }
        SetItemAttr(column, line, 23, 2, -1.0);
        SetItemAttr(column, line, 23, 3, 1 << (column % 7));
        SetItemAttr(column, line, 23, 6, 24.0);
        more(column);
    }
}
inline void FillDenseLine(int32_t line) {
    FillDenseLine(line, [](int) {});
}

// The same line of short measures: its notes sixteenths, twelve of them in a measure of 4/4.
inline void FillShortMeasureLine(int32_t line) {
    FillDenseLine(line, [line](int column) { SetItemAttr(column, line, 23, 6, 48.0); });
}

}  // namespace notarion
