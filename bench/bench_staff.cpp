// Drawing one dense staff system on the page picture: four staff voices of 32 eighth notes
// each, beamed in fours, with their heads, stems, beams and ledger lines.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "bench_gui_main.h"
#include "bench_score.h"
#include "layout/layout_params.h"
#include "layout/view_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/voices.h"
#include "platform/device_qt.h"
#include "platform/screen.h"
#include "render/draw_options.h"
#include "render/jianpu_group_lines.h"
#include "render/key_draw.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/staff_beams.h"
#include "render/staff_notes.h"

namespace notarion {
namespace {

constexpr int32_t kVoices = 4;
constexpr int32_t kNotes = 32;

// Sets the layout values directly instead of computing them from a page, so both benchmarks draw
// the same system. The values depend on each other: the line unit and its whole-number twin are
// both 60, and the spacing values and column width are all 180.
void SetUpSystem() {
    InstallMusicGlyphMap();
    gScreenTwipsPerPixel = 15;
    gZoom = 1.0f;
    gFontZoom = 1.0f;
    gZoomedStaffSymbolFont = {u"Duduvoz1", 20.0f, 0};
    gLineUnit = 60.0f;
    gLineUnitInt = 60;
    gZoomedNoteSpacingX = 180.0f;
    gColumnWidthInt = 180;
    gDefaultNoteSpacingX = 180.0f;
    gSavedNoteSpacingX = 180.0f;
    gFixedColumnWidth = 1;
    gFirstColumn = 2;
    // The 32 notes of a voice take columns 3 to 34, well before the end column 57.
    gFirstNoteColumn = 3;
    gEndColumn = 57;
    gZoomedMarginLeft = 600;
    gZoomedMarginTop = 0;
    gZoomedScoreTop = 600;
    gClefWidth = 120;
    gZoomedLineSpacing = 1500;
    gLineWidths[13] = 2;
    gScoreNotationMix = 5;
    gVoiceCount = kVoices;
    // Must come before the SetItemAttr calls below, which write into this grid; only the first
    // four lines get notes.
    AllocateCellGrid(48);
    for (int32_t line = 0; line < kVoices; ++line) {
        // Shown lines and score lines are the same here, which is why DrawSystem can pass one
        // number for both.
        gShownLineToLine[line] = line;
        gLineToShownLine[line] = line;
        gLineLayouts[line].height = 1500;
        gVoiceInfo[line] = VoiceInfo{kVoiceStaff, 5};
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
        // Rising and falling fours, reaching ledger lines above and below.
        static constexpr int32_t kShape[8] = {16, 18, 20, 22, 30, 28, 26, 24};
        for (int32_t n = 0; n < kNotes; ++n) {
            const int32_t column = gFirstNoteColumn + n;
            const int32_t slot = kShape[(n + line) % 8];
            SetItemAttr(column, line, slot, kAttrCode, kCodeStaffNote);
            SetItemAttr(column, line, slot, kAttrPitch, kStaffKindHead);
            SetItemAttr(column, line, slot, kAttrDuration, kDurationEighth);
            SetItemAttr(column, line, slot, kAttrStem, line % 2 == 0 ? kStemUp : kStemDown);
            // Notes 0 to 3 are marked first, middle, middle, last, and so on, giving eight groups
            // in each voice. DrawSystem relies on the last mark to know when to draw a beam.
            SetItemAttr(column, line, slot, kAttrGroup, n % 4 == 0 ? kGroupMarkFirst
                                                       : n % 4 == 3 ? kGroupMarkLast : kGroupMarkMiddle);
        }
    }
}

// Goes through each voice from left to right and draws a group's beam only at its last note, after
// all four notes of the group have been drawn.
void DrawSystem() {
    for (int32_t line = 0; line < kVoices; ++line) {
        for (int32_t column = gFirstNoteColumn; column < gFirstNoteColumn + kNotes; ++column) {
            DrawStaffNoteOnce(line, column, 1, line);
            // The 1 is the same number the draw calls get, not one of the slots 16 to 30 the notes
            // were written at.
            if (GetItemAttr(column, line, 1, ByNumber(kAttrGroup)) == kGroupMarkLast) {
                DrawBeamGroup(line, column, 1, line, kLayerOrdinary, 1.0f);
            }
        }
    }
}

void BM_DrawDenseStaffSystem(benchmark::State& state) {
    SetUpSystem();
    QtImageDevice page(794, 1123, 15);  // A4 at 96 dots per inch
    gPic0 = &page;
    gDrawingToPrint = 0;
    ResetStemOffsets();
    for (auto _ : state) {
        // Each pass starts on a white page, so marks do not pile up from one pass to the next; the
        // clearing is part of the time.
        page.Clear(Colour{255, 255, 255});
        DrawSystem();
        benchmark::DoNotOptimize(page.Picture().constBits());
    }
    // Counts 4 × 32 = 128 notes a pass, so the rate reads as notes per second.
    state.SetItemsProcessed(state.iterations() * kVoices * kNotes);
    // The page goes: forget the layer's pen on it.
    gPenHandle = 0;
    gPrevPenHandle = 0;
    gPic0 = nullptr;
}
BENCHMARK(BM_DrawDenseStaffSystem)->Unit(benchmark::kMillisecond);

// The same system on the recording device: the painters' own arithmetic without rasterising.
void BM_DenseStaffSystemCalls(benchmark::State& state) {
    // Sets everything up again rather than relying on the other benchmark, since either can be run
    // alone.
    SetUpSystem();
    RecordingDevice page;
    gPic0 = &page;
    gDrawingToPrint = 0;
    ResetStemOffsets();
    for (auto _ : state) {
        // Without this the recorded calls would grow with every pass, and the size read below
        // would no longer be that of one system.
        page.ClearCalls();
        DrawSystem();
        benchmark::DoNotOptimize(page.calls.size());
    }
    state.SetItemsProcessed(state.iterations() * kVoices * kNotes);
    // The page goes: forget the layer's pen on it.
    gPenHandle = 0;
    gPrevPenHandle = 0;
    gPic0 = nullptr;
}
BENCHMARK(BM_DenseStaffSystemCalls)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    return notarion::RunGuiBenchmarks(argc, argv, notarion::BenchWorldFirst::kYes);
}
