#pragma once
// A page of staff lines for the staff-note and beam tests: note columns 180 twips apart
// (column c at x = 1120 + 180 (c - 2)), shown line s with its middle line (position 23) at
// y = 600 + 1200 s and one position 60 twips; every shown line is the score line of the same
// number. Voice 0 is a treble staff, voice 1 a bass staff.
#include <set>
#include <vector>

#include <cstdio>
#include <tuple>

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
#include "model/element_codes.h"
#include "model/page_layout.h"
#include "model/voices.h"
#include "render/draw_options.h"
#include "render/jianpu_group_lines.h"
#include "render/key_draw.h"
#include "render/staff_beams.h"
#include "render/staff_notes.h"
#include "render_fixture.h"

namespace notarion {

class StaffFixture : public RenderFixture {
protected:
    static constexpr int32_t kClefTreble = 0;
    static constexpr int32_t kClefBass = 2;

    void SetUp() override {
        RenderFixture::SetUp();
        gPageOptions.fill(0);
        gPageOptions[kBoldStaffOption] = 1;  // not ticked
        gZoomedMarginTop = 0;
        gZoomedScoreTop = 0;
        gPageShiftX = 0;
        gPageShiftY = 0;
        gZoomedMarginLeft = 1000;
        gClefWidth = 120;
        gHeadExtraWidth = 0;
        gFirstLineIndent = 0;
        gFixedColumnWidth = 1;
        gDefaultNoteSpacingX = 180;
        gSavedNoteSpacingX = 180;
        gZoomedLineSpacing = 1200;
        gLineUnitInt = 60;
        gColumnWidthInt = 180;
        gRendererMetricsReady = 1;
        gScoreNotationMix = 5;
        gCurrentPage = 0;
        gPageFirstLine = 0;
        gShowAllLines = 0;
        gLineStyleHorizontal = 0;
        gLineColourScheme = 0;
        gHideMarkHints = 1;
        gScoreSizeChoice = 0;
        gStaffBeamWidthFactor = 1.0f;
        gLineWidths[13] = 2;
        gVoiceCount = 2;
        for (int32_t s = 0; s < 8; ++s) {
            gShownLineToLine[s] = s;
            gLineToShownLine[s] = s;
            gLineLayouts[s].height = 1200;
        }
        gVoiceInfo[0] = VoiceInfo{kVoiceStaff, 5};
        gVoiceInfo[1] = VoiceInfo{kVoiceStaff, 5};
        for (int32_t line = 0; line < 8; ++line) {
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch,
                        line % 2 == 0 ? kClefTreble : kClefBass);
        }
        ResetStemOffsets();
        ResetStaffNoteState();
    }

    void TearDown() override {
        gVoiceInfo[0] = VoiceInfo{};
        gVoiceInfo[1] = VoiceInfo{};
        RenderFixture::TearDown();
    }

    struct NoteSpec {
        int32_t slot = 23;
        int32_t duration = kDurationQuarter;
        int32_t stem = kStemUp;
        int32_t layer = kLayerOrdinary;
        int32_t group = kGroupMarkNone;
        int32_t kind = kStaffKindHead;
    };
    // Adds a staff note (or rest) to a cell; chords must be added from the highest note down.
    static int32_t Note(int32_t column, int32_t line, NoteSpec n) {
        SetItemAttr(column, line, n.slot, kAttrCode, kCodeStaffNote);
        SetItemAttr(column, line, n.slot, kAttrPitch, n.kind);
        SetItemAttr(column, line, n.slot, kAttrDuration, n.duration);
        SetItemAttr(column, line, n.slot, kAttrStem, n.stem);
        SetItemAttr(column, line, n.slot, kAttrLayer, n.layer);
        SetItemAttr(column, line, n.slot, kAttrGroup, n.group);
        return FindItemBySlot(column, line, n.slot);
    }

    static int32_t X(int32_t column) { return 1120 + 180 * (column - 2); }
    // The y of a staff position of a shown row: 1200 twips a row, the first middle at 600, and
    // lower by what the ink of the rows written so far takes past their bands.
    static double Y(double position, int32_t shown = 0) { return LineSlotToY(0, position, shown); }
    static int Px(double twips) { return RoundToLong(twips / 15.0); }

    // The lines recorded on a device, as (x1, y1, x2, y2, pen width).
    struct Line {
        int x1, y1, x2, y2, width;
        friend bool operator==(const Line&, const Line&) = default;
        friend bool operator<(const Line& a, const Line& b) {
            return std::tie(a.x1, a.y1, a.x2, a.y2, a.width) < std::tie(b.x1, b.y1, b.x2, b.y2, b.width);
        }
    };
    static std::vector<Line> Lines(const RecordingDevice& d) {
        std::vector<Line> out;
        for (const auto& c : d.calls) {
            Line l{};
            if (std::sscanf(c.c_str(), "line %d,%d %d,%d w%d", &l.x1, &l.y1, &l.x2, &l.y2, &l.width) == 5) {
                out.push_back(l);
            }
        }
        return out;
    }
    // The characters written on a device, as (x, y, code).
    struct Glyph {
        int x, y, code;
    };
    static std::vector<Glyph> Glyphs(const RecordingDevice& d) {
        std::vector<Glyph> out;
        for (const auto& c : d.calls) {
            Glyph g{};
            if (std::sscanf(c.c_str(), "text %d,%d [%d]", &g.x, &g.y, &g.code) == 3) out.push_back(g);
        }
        return out;
    }
    static std::vector<int> Codes(const RecordingDevice& d) {
        std::vector<int> out;
        for (const Glyph& g : Glyphs(d)) out.push_back(g.code);
        return out;
    }

    static constexpr int kBoldStaffOption = 12;
};

}  // namespace notarion
