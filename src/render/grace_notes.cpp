/*
 * Draws the small notes of a grace group beside a main note, then the arc that joins them to it.
 * DrawGraceNotes walks gGraceNotes from the front up to gGraceLast and stops at the first slot
 * without a degree. Each part of a note goes through Glyph, which passes its code to
 * DrawGraceGlyph in gGraceGlyphCode. The walk also gathers the note count and the arc's height, so
 * the arc has to come last.
 */
#include "render/grace_notes.h"

#include <cstdlib>

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "layout/page_coords.h"
#include "model/element_codes.h"
#include "render/jianpu_notes.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/render_device.h"

namespace notarion {

std::array<GraceNoteSlot, kGraceNoteCount> gGraceNotes{};
// Index of the last slot to draw, not a count: 0 means one note, and a negative value means none.
int16_t gGraceLast = 0;
int16_t gGraceMode = 0;

namespace {

// Glyph codes of the grace parts.
constexpr int32_t kGlyphGraceLine = 81;
constexpr int32_t kGlyphSharp = 51;
constexpr int32_t kGlyphFlat = 53;
// The cache glyph whose width sets how far the arc stands from the digits.
constexpr int32_t kGlyphArcReference = 187;

// Slots of the parts, growing downwards; the main digit's base is slot 23.
constexpr double kSlotGraceDigit = 18.5;
constexpr double kSlotAccidental = 14;

// Angles of the quarter circles, radians counter-clockwise from 3 o'clock.
constexpr double kAngleLeft = 565.4862 / 180;
constexpr double kAngleDown = 848.2293 / 180;
// The numerators are 180, 270 and 360 times pi. The right side is 2 pi and not 0, so that the arc
// from kAngleDown ends at a larger angle than it starts.
constexpr double kAngleRight = 1130.9724 / 180;

// The offsets start at zero for each part, so nothing DrawGraceGlyph leaves in them reaches the
// next one.
void Glyph(int32_t code, int32_t x, double slot, int32_t shownRow, int32_t column, int32_t line,
           int32_t groupSlot) {
    gGraceGlyphCode = code;
    float ox = 0, oy = 0;
    DrawGraceGlyph(gPic0, x, LineSlotToY(0, slot, shownRow), column, groupSlot, line, ox, oy);
}

int32_t XOf(double fractionalColumn, int32_t line) {
    return RoundToLong(ColumnToXReal(fractionalColumn, line));
}

// A vertical line runs down to half the height, then a quarter circle of radius c bends towards
// the main note: right for notes before it, left for notes after. With y1 = 3000 and y23 = 3120, c
// is 60, the line ends at 3060 and the curve bottoms out at 3120. DrawArc takes pixels, hence the
// divisions.
void Arc(double fx, bool before, int32_t line, double level, int32_t shownRow) {
    const double xe = ColumnToXReal(fx, line) + GlyphRectOf(kGlyphArcReference).width / 4.0 * gZoom;
    const double y1 = LineSlotToY(0, kSlotMiddle - level, shownRow);
    const double y23 = LineSlotToY(0, kSlotMiddle, shownRow);
    const double c = (y23 - y1) / 2;
    DrawLine(static_cast<float>(xe), RoundToLong(y1), static_cast<float>(xe), RoundToLong(y23 - c));
    OutputDevice* t = CurrentTarget();
    if (t == nullptr) return;
    const double cx = before ? xe + c : xe - c;
    const double tx = t->TwipsPerPixelX(), ty = t->TwipsPerPixelY();
    t->DrawArc(RoundToLong(cx / tx), RoundToLong((y23 - c) / ty), RoundToLong(c / tx),
               before ? kAngleLeft : kAngleDown, before ? kAngleDown : kAngleRight);
}

}  // namespace

// Each degree is one bit: 16 gives 240, which prints as 5, and 128 gives the digit 0. Combined
// bits give 0, no glyph.
int32_t GraceDigitGlyph(int32_t degreeFlag) {
    switch (degreeFlag) {
        case 128: return 235;
        case 1: return 236;
        case 2: return 237;
        case 4: return 238;
        case 8: return 239;
        case 16: return 240;
        case 32: return 241;
        case 64: return 242;
        default: return 0;
    }
}

void DrawGraceNotes(int32_t column, int32_t line, int32_t slot) {
    if (gGraceMode != kGraceAfterNote && gGraceMode != kGraceBeforeNote) return;
    if (line < gLineToShownLine.FirstIndex()) return;
    const auto& shown = gLineToShownLine;
    const int32_t r = shown[line];
    const bool before = gGraceMode == kGraceBeforeNote;
    const int32_t last = gGraceLast < 0 ? -1 : (gGraceLast >= kGraceNoteCount ? kGraceNoteCount - 1 : gGraceLast);
    double level = 0;
    int32_t count = 0;
    for (int32_t i = 0; i <= last; ++i) {
        const GraceNoteSlot& g = gGraceNotes[static_cast<size_t>(i)];
        if (g.degreeFlag == 0) break;
        count = i + 1;
        // Before the note the order is mirrored so that the last slot stands nearest to it. With
        // three notes the digits stand at column - 1.7, - 1.25 and - 0.8; after the note they
        // stand at + 0.9, + 1.35 and + 1.8.
        const int32_t k = before ? std::abs(last - i) : i;
        const double fx = before ? column - 0.45 * k - 0.8 : column + 0.45 * k + 0.9;
        const int32_t x = XOf(fx, line);
        if (const int32_t digit = GraceDigitGlyph(g.degreeFlag); digit != 0) gGraceGlyphCode = digit;
        Glyph(gGraceGlyphCode, x, kSlotGraceDigit, r, column, line, slot);

        if (slot == kSlotGraceAnchor) {
            int32_t lines = 0;
            // More lines reach further down, so the arc gets a smaller level and starts lower.
            switch (g.duration) {
                case kDurationEighth: lines = 1; level = 3; break;
                case kDurationSixteenth: lines = 2; level = 2; break;
                case kDurationThirtySecond: lines = 3; level = 1; break;
                default: break;
            }
            for (int32_t j = 0; j < lines; ++j) Glyph(kGlyphGraceLine, x, 20 + 0.5 * j, r, column, line, slot);
        }

        const int32_t dotX = XOf(fx + 0.2, line);
        switch (g.octave) {
            case 11: Glyph(kGlyphOctaveDot, dotX, 17, r, column, line, slot); break;
            case 12:
                Glyph(kGlyphOctaveDot, dotX, 17, r, column, line, slot);
                Glyph(kGlyphOctaveDot, dotX, 16, r, column, line, slot);
                break;
            case 9:
                Glyph(kGlyphOctaveDot, dotX, 21, r, column, line, slot);
                if (level == 3) level = 2;
                if (level == 2) level = 1.5;
                break;
            case 8:
                Glyph(kGlyphOctaveDot, dotX, 21, r, column, line, slot);
                Glyph(kGlyphOctaveDot, dotX, 22, r, column, line, slot);
                if (level == 3) level = 1;
                else if (level == 2) level = 1.2;
                break;
            default: break;
        }

        // Each accidental stands just before its own digit.
        const int32_t accidental = g.accidental == -1 ? kGlyphFlat : g.accidental == 1 ? kGlyphSharp : 0;
        if (accidental != 0) {
            Glyph(accidental, XOf(before ? fx - 0.3 : fx - 0.4, line), kSlotAccidental, r, column,
                  line, slot);
        }
    }
    if (before) {
        DrawGraceArcBefore(count, column, line, level, r);
    } else {
        DrawGraceArcAfter(count, column, line, level, r);
    }
}

// The arc stands near the middle of the group: three notes put it at column - 1.275, with the
// middle digit at - 1.25.
void DrawGraceArcBefore(int32_t count, int32_t column, int32_t line, double level, int32_t shownRow) {
    Arc(column - 0.45 * count / 2 - 0.6, true, line, level, shownRow);
}

void DrawGraceArcAfter(int32_t count, int32_t column, int32_t line, double level, int32_t shownRow) {
    Arc(column + 0.45 * count / 2 + 0.6, false, line, level, shownRow);
}

}  // namespace notarion
