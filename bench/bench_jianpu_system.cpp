// Drawing one dense numbered-notation system on the page picture: four voices of sixteenth
// groups across the whole row (54 notes a voice, each with its own underlines and the group's
// joining lines), a grace note every eighth note, two verses of lyrics under every voice, and
// the key, meter, tempo, title and author lines above it.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <cstdlib>

#include "bench_gui_main.h"
#include "bench_score.h"
#include "base/numeric.h"
#include "layout/page_coords.h"
#include "model/element_codes.h"
#include "model/lyrics.h"
#include "model/measures.h"
#include "model/voices.h"
#include "platform/device_qt.h"
#include "platform/metrics_qt.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/grace_notes.h"
#include "render/jianpu_group_lines.h"
#include "render/key_draw.h"
#include "render/key_time_marks.h"
#include "render/lyrics_draw.h"
#include "render/music_glyph_map.h"
#include "render/page_headings.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "texts/ui_fonts.h"

namespace notarion {
namespace {

constexpr int kVoices = 4;

// Builds the page state that DrawSystem reads from globals. The benchmark calls it before choosing
// its zoom, then computes again the values that depend on the zoom.
void SetUpLayout() {
    BenchWorld();
    gScreenTwipsPerPixel = 15;
    InitLayoutZoom();
    SetDefaultPageGeometry();
    SetDefaultLayoutMetrics();
    // Entry 0 is an empty filler so that the index equals the role number; the copy below
    // therefore starts at 1.
    const FontRole roles[kFontRoleCount + 1] = {
        {},
        {u"宋体", 20, 0},    {u"宋体", 10, 0},     {u"ZIZOV3I", 14, 0}, {u"Duduvoz1", 20, 0},
        {u"Duduvoz1", 20, 0}, {u"宋体", 9, 0},     {u"宋体", 12, 0},    {u"宋体", 15, 0},
        {u"宋体", 10, 0},     {u"宋体", 7, 0},     {u"宋体", 10, 0},
    };
    for (int role = 1; role <= kFontRoleCount; ++role) gSavedFonts[role] = roles[role];
    for (float* f : {&gStaffLineWidthFactor, &gStaffLineSpacingFactor, &gJianpuBeamGapFactor}) *f = 1.0f;
    ComputeZoomedLayout();
    gFontZoom = 1.0f;
    gDefaultFontName = u"宋体";
    gLineWidths[12] = 2;
    gLineUnitInt = RoundToLong(gLineUnit);
    gZoomedLineSpacing = 1400;
    gZoomedLineHeight = 1400;
    gPageOptions.fill(0);
    gPageOptions[21] = 195;
    gCurrentPage = 0;
    gPageFirstLine = 0;
    const int32_t last = MakeBenchScore(kVoices, 1);
    for (auto& info : gVoiceInfo) info = VoiceInfo{kVoiceJianpu, 5};
    // An identity map between shown lines and score lines, running past both ends of the score.
    // DrawSystem relies on it when it uses the line number as the row.
    for (int i = -1; i <= last + 18; ++i) {
        gShownLineToLine[i] = i;
        gLineToShownLine[i] = i;
    }
    gPageTable[0].firstLine = 0;
    // `last` is inclusive, hence the count of last + 1.
    gPageTable[0].lastLine = last;
    gPageTable[0].lineCount = last + 1;
    gScoreTitle = u"我的祖国";
    gComposerText = u"作曲：刘炽";
    gLyricistText = u"作词：乔羽";
    MeasureStateAt(0).meterNumerator = 4;
    MeasureStateAt(0).meterDenominator = 4;
    MeasureStateAt(0).tempo = 96;
    for (int32_t line = 0; line < kVoices; ++line) {
        std::u16string verse1, verse2;
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
            const int32_t i = c - gFirstNoteColumn;
            // Groups of four: notes 4, 5, 6 and 7 of a row get first, middle, middle and last.
            // DrawSystem uses the same count of four to decide where a group ends.
            const int32_t mark = i % 4 == 0 ? kGroupMarkFirst : i % 4 == 3 ? kGroupMarkLast : kGroupMarkMiddle;
            SetItemAttr(c, line, kSlotMiddle, kAttrCode, kCodeJianpuNote);
            SetItemAttr(c, line, kSlotMiddle, kAttrPitch, 1);
            SetItemAttr(c, line, kSlotMiddle, kAttrDuration, kDurationSixteenth);
            SetItemAttr(c, line, kSlotMiddle, kAttrGroup, mark);
            verse1 += u"歌";
            verse2 += u"la";
        }
        // A line's verses share one string, parted by a line break; each verse gets one syllable
        // for each note column.
        gLyricTexts[line] = verse1 + u"\r\n" + verse2;
    }
}

// Everything the page redraw would ask of these painters for the system.
void DrawSystem() {
    DrawScoreHeadings();
    DrawJianpuKeyAndTime(0, 0);
    float ox = 0, oy = 0;
    for (int32_t line = 0; line < kVoices; ++line) {
        const int32_t row = line;
        // One height serves the whole voice, as all its notes sit in the middle slot; the
        // underlines are placed relative to it.
        const int32_t y = LineSlotToY(0, kSlotMiddle, row);
        for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
            const int32_t x = ColumnToX(c, line);
            // Cycles through seven codes, 35 to 41, so neighbouring notes differ: column 10 gives
            // 34 + 3 + 1 = 38. The code goes to DrawCachedGlyph through this global, so it must be
            // set before each call.
            gGlyphCode = 34 + (c % 7) + 1;
            DrawCachedGlyph(gPic0, x, y, c, 1, line, ox, oy);
            // Two underlines for a sixteenth, each lowered by the depth for its level.
            for (int i = 1; i <= 2; ++i) {
                gGlyphCode = 81;
                DrawCachedGlyph(gPic0, x, RoundToLong(y + JianpuGroupLineDepth(i)), c, 1, line, ox, oy);
            }
            // Waits for the fourth note of a group, when the notes it joins have been drawn.
            if ((c - gFirstNoteColumn) % 4 == 3) DrawJianpuGroupLines(line, c, 1, row);
            // Picks offsets 1, 9, 17 and so on, the second note of every other group.
            if ((c - gFirstNoteColumn) % 8 == 1) {
                GraceNoteSlot g;
                g.degreeFlag = 4;
                g.duration = kDurationSixteenth;
                gGraceNotes[0] = g;
                // Index of the last grace note in use, so 0 means just the one stored in entry 0.
                gGraceLast = 0;
                gGraceMode = kGraceBeforeNote;
                DrawGraceNotes(c, line, kSlotGraceAnchor);
            }
        }
        DrawLineLyrics(row, line);
    }
}

void BM_DrawDenseJianpuSystem(benchmark::State& state) {
    LoadNotationFonts();
    InstallMusicGlyphMap();
    SetUpLayout();
    gZoom = static_cast<float>(state.range(0));
    // SetUpLayout computed the layout before this zoom was set, so it is computed again; the page
    // picture below takes its size from the result.
    ComputeZoomedLayout();
    // The width grows with the zoom: 2 at zoom 1, 4 at zoom 2.
    gLineWidths[12] = 2 * static_cast<int32_t>(state.range(0));
    gLineUnitInt = RoundToLong(gLineUnit);
    QtImageDevice cache(1, 1, 15);
    // Paper sizes are in twips and the device takes pixels, at 15 twips a pixel as in SetUpLayout;
    // 12000 twips would be 800 pixels.
    QtImageDevice page(RoundToLong(gZoomedPaperWidth / 15.0), RoundToLong(gZoomedPaperHeight / 15.0), 15);
    // The painters reach their pictures through these globals, so both are set before the glyph
    // cache is built and the digits are measured.
    gPic5 = &cache;
    gPic0 = &page;
    gDrawingToPrint = 0;
    BuildGlyphCache();
    gPic0->SetFont(FontSpec{gDefaultFontName, 10});
    MeasureDigitMetrics();
    for (auto _ : state) {
        // Clearing is part of the timed work; it stops each pass from drawing over the previous
        // one.
        page.Clear(Colour{255, 255, 255});
        DrawSystem();
        benchmark::DoNotOptimize(page.Picture().constBits());
    }
    // Counts notes, not glyphs: four voices of 54 columns are 216 items a pass.
    state.SetItemsProcessed(state.iterations() * kVoices * (gEndColumn - gFirstNoteColumn));
    // Both devices are locals of this function, so the globals must not keep pointing at them
    // after it returns.
    gPic5 = nullptr;
    gPic0 = nullptr;
}
BENCHMARK(BM_DrawDenseJianpuSystem)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace notarion

int main(int argc, char** argv) {
    // SetUpLayout calls BenchWorld itself for each run, hence kNo. The shared main creates the Qt
    // application before any benchmark loads fonts or makes pictures.
    return notarion::RunGuiBenchmarks(argc, argv, notarion::BenchWorldFirst::kNo);
}
