#include "render/jianpu_notes.h"

#include <algorithm>

#include "base/numeric.h"
#include "layout/chord_tones.h"
#include "layout/layout_params.h"
#include "layout/length_marks.h"
#include "layout/view_state.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "texts/ui_fonts.h"
#include "model/line_tables.h"
#include "layout/page_coords.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/voices.h"
#include "render/barlines.h"
#include "render/brackets.h"
#include "render/glyph_draw.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

namespace {

// Until the page redraw installs the grouping-line painter, notes draw no grouping lines.
void NoGroupLines(int32_t, int32_t, int32_t, int32_t) {}
JianpuGroupLinePainter gGroupLinePainter = NoGroupLines;

constexpr int32_t kChordLowDotDrop = 60;     // twips: low dots under a chord's bottom tone go lower
constexpr int32_t kAccidentalLiftPixels = 7;
constexpr int32_t kDotStepPixels = 4;        // between octave dots

struct DegreeGlyph {
    int32_t degree;
    int32_t glyph;
};
constexpr DegreeGlyph kDegreeGlyphs[] = {{1, 35},  {2, 36},  {4, 37},  {8, 38},   {16, 39},
                                         {32, 40}, {64, 41}, {kDegreeRest, 34}, {kDegreeLetterX, 30}};

struct AccidentalSign {
    int32_t accidental;
    int32_t glyph;
};
constexpr AccidentalSign kAccidentalGlyphs[] = {{-2, 54}, {-1, 53}, {1, 51}, {2, 55}, {3, 52}};

int32_t Glyph(int32_t degree) {
    for (const auto& d : kDegreeGlyphs)
        if (d.degree == degree) return d.glyph;
    return 0;
}

// Underlines below the digit, and the factor of a low dot's distance that clears them.
int32_t Underlines(int32_t duration) {
    switch (duration) {
        case 24: return 1;
        case 48: return 2;
        case 96: return 3;
        case 192: return 4;
        default: return 0;
    }
}
constexpr double kLowDotFactors[] = {1.1, 1.35, 1.65, 1.95, 2.25};
// The first low dot of a chord's upper tone, in half digit heights below the tone's y: a chord's
// digits are drawn smaller, and the dots of each tone stand close to their own digit, so that the
// gap between two stacked digits shows whose dots it holds.
constexpr double kChordLowDotFactor = 0.8;
// The same for the first high dot over a chord's tone.
constexpr double kChordHighDotFactor = 0.75;

double FineShift(float factor) { return (factor - 1.0) * 10 * gScreenTwipsPerPixel; }

void Draw(int32_t glyph, double x, double y, int32_t column, int32_t item, int32_t line,
          float xOffset = 0, float yOffset = 0) {
    gGlyphCode = glyph;
    DrawCachedGlyph(gPic0, RoundToLong(x), RoundToLong(y), column, item, line, xOffset, yOffset);
}

void DrawPlaceholder(double x, double y) {
    SetTargetFontName(gZoomedJianpuNoteFont.face);
    SetTargetFontSize(gZoomedJianpuNoteFont.size * gFontZoom);
    const double w = TargetTextWidth(u"?");
    const double h = MeasureCharHeight(u'?');
    PrintStringAt(RoundToLong(x - w / 2), RoundToLong(y - h / 2), u"?");
}

}  // namespace

double JianpuDotX(int32_t column, int32_t line, int32_t which, int32_t dots) {
    const auto inColumn = [&](int32_t k) { return ColumnToX(column + k, line) + FineShift(gDotOffsetFactor); };
    const double centre = inColumn(which);
    return centre + DotShiftBeforeInnerBarline(column, line, false, which, dots, centre, inColumn(std::clamp(dots, 1, 2)));
}

int32_t AccidentalGlyph(int32_t accidental) {
    for (const auto& a : kAccidentalGlyphs)
        if (a.accidental == accidental) return a.glyph;
    return 0;
}

double AccidentalHalfWidth(int32_t glyph) {
    // Accidentals are written with the size of the numbered digits on every target.
    return MeasureCharWidthInFont(kBaseMusicFace, gZoomedJianpuNoteFont.size * gFontZoom, glyph) / 2.0;
}

namespace {

// The smallest share of the digits' size a sign is drawn at between a barline and its digit, and
// the size of a sign raised above a run of digits that leaves no room between them.
constexpr double kSmallestAccidentalScale = 0.5;
constexpr double kRaisedAccidentalScale = 0.7;

// What stands in the column before a note's, on its row and slot, that the note's accidental
// must keep clear of: the row's first note column has the system line before it.
enum class LeftNeighbour { kNone, kBarline, kRowStart, kDigit, kOther };

LeftNeighbour LeftNeighbourOf(int32_t column, int32_t line, int32_t slot) {
    const int32_t before = column - 1;
    if (before < gFirstNoteColumn) return column == gFirstNoteColumn ? LeftNeighbour::kRowStart : LeftNeighbour::kNone;
    if (!CellInGrid(before, line)) return LeftNeighbour::kNone;
    if (const int32_t code = ItemCodeAtSlot(before, line, kSlotBarline); code != 0)
        return IsBarlineCode(code) ? LeftNeighbour::kBarline : LeftNeighbour::kOther;
    if (ItemCodeAtSlot(before, line, slot) != kCodeJianpuNote) return LeftNeighbour::kNone;
    const int32_t degree = GetItemAttr(before, line, slot, kAttrPitch);
    return degree == kDegreeRest || Glyph(degree) != 0 ? LeftNeighbour::kDigit : LeftNeighbour::kNone;
}

// One pixel of white at the page's zoom.
double OnePixel() { return gZoom * (gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0); }

// How far below its centre the ink of an accidental of the music face at `points` reaches,
// twips: the face centres every character's cell on its baseline, and the sharp's and the
// natural's ink, the lowest, reach 1.5 staff spaces of the cell's ten below it.
double AccidentalInkBelowCentre(int32_t code, float points) {
    constexpr double kInkBelowShare = 0.15;
    return kInkBelowShare * MeasureCharHeightInFont(kBaseMusicFace, points, code);
}

// The sign two thirds of a column left of its digit. Our digits fill most of a column, so on
// narrow columns a wide digit ("4", "6") reached into the sign there: the sign then stands
// further left, its right edge at the left edge of the digit's cell, but never over the stroke
// of a barline in the column before (on the narrowest columns the sign is wider than the room
// between the two and stays where it was).
JianpuAccidentalPlace FreePlace(int32_t glyph, int32_t line) {
    const double columnWidth = ColumnWidth(line);
    const double half = AccidentalHalfWidth(glyph);
    const double barPenHalf = gLineWidths[0] * gBarlineWidthFactor * gScreenTwipsPerPixel / 2.0;
    // One pixel of white: the ink of a bold wide digit reaches to the edge of its cell.
    const double clearOfDigit = gDigitWidth / 2.0 + half + OnePixel();
    const double clearOfBarline = columnWidth - barPenHalf - half;
    JianpuAccidentalPlace place;
    place.back = std::max(columnWidth / 1.5, std::min(clearOfDigit, clearOfBarline));
    return place;
}

// Number of high octave dots over the note at the slot of cell (column, line).
int32_t HighDots(int32_t column, int32_t line, int32_t slot) {
    const int32_t octave = GetItemAttr(column, line, slot, kAttrOctave);
    return octave >= 11 && octave <= 13 ? octave - 10 : 0;
}

// The step between two octave dots of a note at the page's zoom, a chord tone's wider than a
// single note's: the dots grow with the zoom, and so does their step (whole pixels on the screen
// at every zoom from 1 up).
double DotStepPixels(bool inChord) {
    if (inChord) return ChordDotStepPixels();
    const double step = kDotStepPixels * std::max(1.0f, gZoom);
    return gDrawingToPrint != 0 ? step : RoundToLong(step);
}

// How far above the note's y the ink of its high octave dots reaches (0 without them); a chord
// tone's dots stand further apart, the first a pixel further up.
double HighDotsTop(int32_t dots, bool inChord = false) {
    if (dots <= 0) return 0;
    const double t = gScreenTwipsPerPixel;
    const double lift = inChord ? ChordHighDotLiftPixels() : 0.0;
    return 0.95 * gDigitHalfHeight + ((dots - 1) * DotStepPixels(inChord) + lift) * t + 3 * t * gZoom;
}

}  // namespace

JianpuAccidentalPlace PlaceJianpuAccidental(int32_t glyph, int32_t column, int32_t line, int32_t slot) {
    const double columnWidth = ColumnWidth(line);
    const double half = AccidentalHalfWidth(glyph);
    const double gap = OnePixel();
    const double offset = std::max(columnWidth / 1.5, gDigitWidth / 2.0 + half + gap);
    JianpuAccidentalPlace place;
    const LeftNeighbour neighbour = LeftNeighbourOf(column, line, slot);
    if (neighbour == LeftNeighbour::kNone || neighbour == LeftNeighbour::kOther) return FreePlace(glyph, line);
    // A digit or a barline in the column before, or the system line before the row's first
    // note: the sign stands in the room between its ink (a barline's strokes, a repeat sign's
    // dots, where the sign's place among the notes puts them) and the note's digit, a pixel
    // clear of each. Where the room is narrower than the
    // sign, it is drawn smaller to fit; where it leaves hardly any room (a run of sixteenths, a
    // column a note, a repeat sign on narrow columns), the sign is drawn smaller still, at the
    // upper left of its digit, raised above the digit before, the repeat sign's dots and the
    // octave dots, and clear of the barline's strokes.
    const double digitLeft = -gDigitWidth / 2.0;  // from the note's x
    double neighbourRight = -columnWidth + gDigitWidth / 2.0;
    double strokesRight = -columnWidth;  // no stroke: the digit before's middle
    double dotsTop = 0;
    const bool lineBefore = neighbour == LeftNeighbour::kBarline || neighbour == LeftNeighbour::kRowStart;
    if (neighbour == LeftNeighbour::kRowStart) {
        neighbourRight = ColumnToXReal(gFirstColumn, line) - ColumnToXReal(column, line) + SystemLineInkRight();
        strokesRight = neighbourRight;
    } else if (neighbour == LeftNeighbour::kBarline) {
        const BarlineRightInk ink = BarlineInkRightOf(column - 1, line);
        const double barX = ColumnToXReal(column - 1, line) - ColumnToXReal(column, line);
        neighbourRight = barX + ink.right;
        strokesRight = barX + ink.strokes;
        if (ink.dots) dotsTop = ink.dotsTop;
    }
    // More white from a barline: the sign and the strokes are drawn at whole pixels, and half
    // a pixel may be lost on the way.
    const double before = lineBefore ? 1.5 * gap : gap;
    const double room = digitLeft - neighbourRight - before - gap;
    if (room >= 2 * half) {
        place.back = std::min(offset, -(neighbourRight + before + half));
        return place;
    }
    const double fit = room / (2 * half);
    if (fit >= kSmallestAccidentalScale) {
        place.scale = fit;
        place.back = -(neighbourRight + before + digitLeft - gap) / 2;
        return place;
    }
    // Raised above the digits, the sign stands over the left edge of its own digit, clear of
    // the octave dots above that digit and right of a barline's strokes.
    place.scale = kRaisedAccidentalScale;
    const double scaledHalf = half * place.scale;
    place.back = gDigitWidth / 2.0;
    const int32_t ownDots = HighDots(column, line, slot);
    if (lineBefore) {
        // The raised sign is drawn smaller, its ink a pixel off its measured centre at most.
        place.back = std::min(place.back, -(strokesRight + 2 * gap + scaledHalf));
    } else if (ownDots > 0) {
        place.back = std::max(place.back, 3 * gScreenTwipsPerPixel * gZoom + gap + scaledHalf);
    }
    // Raised until the sign's ink ends a pixel above the digits' tops (half a digit's height
    // stands above the note's y: the digit's line, more than its ink), above the octave dots
    // over the digit before, and above a repeat sign's upper dot; beside a barline, above its
    // own digit's octave dots too, which it may stand over.
    double top = std::max<double>(gDigitHalfHeight, dotsTop);
    if (neighbour == LeftNeighbour::kDigit) {
        if (const int32_t dots = HighDots(column - 1, line, slot); dots > 0)
            top = std::max(top, HighDotsTop(dots, IsJianpuChordCell(column - 1, line) == 1) +
                                    ChordToneLift(column - 1, line, slot) - ChordToneLift(column, line, slot));
    } else {
        top = std::max(top, HighDotsTop(ownDots, IsJianpuChordCell(column, line) == 1));
    }
    place.raise = top + gap +
                  AccidentalInkBelowCentre(glyph, static_cast<float>(gZoomedJianpuNoteFont.size * gFontZoom * place.scale));
    return place;
}

double JianpuAccidentalReach(int32_t glyph, int32_t column, int32_t line, int32_t slot) {
    // Right of a barline the sign asks for the room it takes with nothing before it: the repeat
    // sign's place is found from it, and the sign then takes what the repeat sign leaves.
    const JianpuAccidentalPlace place = LeftNeighbourOf(column, line, slot) == LeftNeighbour::kBarline
                                            ? FreePlace(glyph, line)
                                            : PlaceJianpuAccidental(glyph, column, line, slot);
    return place.back + AccidentalHalfWidth(glyph) * place.scale;
}

double JianpuRaisedAccidentalTop(int32_t column, int32_t line, int32_t slot) {
    if (!CellInGrid(column, line) || ItemCodeAtSlot(column, line, slot) != kCodeJianpuNote) return 0;
    if (!JianpuNoteDrawsAccidental(column, line, slot)) return 0;
    const int32_t glyph = AccidentalGlyph(GetItemAttr(column, line, slot, kAttrAccidental));
    if (glyph == 0) return 0;
    const JianpuAccidentalPlace place = PlaceJianpuAccidental(glyph, column, line, slot);
    if (place.raise == 0) return 0;
    // The flat's ink, the highest, reaches under a third of the face's cell above its centre.
    constexpr double kInkAboveShare = 0.3;
    const float points = static_cast<float>(gZoomedJianpuNoteFont.size * gFontZoom * place.scale);
    // A chord tone over a grown gap stands higher than its slot, its sign with it.
    return ChordToneLift(column, line, slot) + place.raise +
           kInkAboveShare * MeasureCharHeightInFont(kBaseMusicFace, points, glyph);
}

double JianpuHighDotsTop(int32_t column, int32_t line, int32_t slot) {
    if (!CellInGrid(column, line) || ItemCodeAtSlot(column, line, slot) != kCodeJianpuNote) return 0;
    const int32_t dots = HighDots(column, line, slot);
    if (dots == 0) return 0;
    if (IsJianpuChordCell(column, line) != 1) return HighDotsTop(dots);
    return ChordToneLift(column, line, slot) + HighDotsTop(dots, true);
}

double JianpuChordTopAbove(int32_t column, int32_t line, int32_t slot) {
    if (!CellInGrid(column, line)) return 0;
    // The chord's tones stand upwards from the middle slot; the highest one over `slot` counts.
    for (auto s = std::rbegin(kChordSlots); s != std::rend(kChordSlots); ++s) {
        if (*s >= slot) break;
        if (ItemCodeAtSlot(column, line, *s) != kCodeJianpuNote) continue;
        // Half a digit's cell stands above its y (more than its ink), its high dots above that;
        // the tone stands higher by the gaps grown under it.
        const double ink = std::max<double>(gDigitHalfHeight, HighDotsTop(HighDots(column, line, *s), true));
        return (slot - *s) * gLineUnit + ChordToneLift(column, line, *s) + ink;
    }
    return 0;
}

bool JianpuNoteDrawsAccidental(int32_t column, int32_t line, int32_t slot) {
    return GetItemAttr(column, line, slot, kAttrPitch) != kDegreeRest;
}

void SetJianpuGroupLinePainter(JianpuGroupLinePainter painter) {
    gGroupLinePainter = painter ? painter : NoGroupLines;
}

void DrawJianpuElement(JianpuArcState& arcs, int32_t x, int32_t slotY, int32_t shownLine,
                       int32_t column, int32_t itemNumber, int32_t line) {
    const int32_t slot = GetItemSlot(column, line, itemNumber);
    if ((slot - kSlotMiddle) % 6 != 0) return;
    // A chord tone over a gap grown for three octave dots stands higher than its slot.
    const int32_t y = slotY - RoundToLong(ChordToneLift(column, line, slot));
    auto attr = [&](int32_t a) {
        return GetItemAttr(column, line, itemNumber,
                           ByNumber(a));
    };
    const int32_t degree = attr(kAttrPitch);
    const int32_t duration = attr(kAttrDuration);
    int32_t glyph = Glyph(degree);
    if (degree == kDegreeRest && JianpuDashCount(duration) > 0 && line >= -1 &&
        LineRecord(line).kind == kLineCounterMelody)
        return;
    const int32_t voice = VoiceOfLine(line);
    if (voice >= 0 && voice < kVoiceInfoCount &&
        gVoiceInfo[voice].notationType == kVoiceJianpuRhythm && degree != kDegreeRest)
        glyph = kGlyphLetterX;

    const double noteY = y + FineShift(gJianpuNoteOffsetFactor);
    if (glyph == 0) {
        DrawPlaceholder(x, noteY);
    } else {
        Draw(glyph, x, noteY, column, itemNumber, line);
    }

    if (attr(kAttrGroup) == 3 && duration > 12) gGroupLinePainter(line, column, itemNumber, shownLine);

    JianpuArcEnd end;
    end.x = ArcEndTwips(x);
    end.y = ArcEndTwips(y);
    end.column = column;
    end.slot = slot;
    end.line = line;
    end.shownLine = shownLine;
    ChainJianpuTie(arcs, end);
    const std::u16string marks = GetItemText(column, line, itemNumber, kItemByNumber);
    if (!marks.empty()) DispatchJianpuMarks(arcs, marks, end);

    const bool chord = (duration < 12 || slot != kSlotMiddle) && IsJianpuChordCell(column, line) == 1;
    const int32_t columnWidth = ColumnWidth(line);

    // A rest sounds no pitch: it is drawn without the accidental its item may hold.
    if (const int32_t sign = degree == kDegreeRest ? 0 : AccidentalGlyph(attr(kAttrAccidental)); sign != 0) {
        const float lift = IsStaffVoiceRow(line) ? 0.0f : static_cast<float>(kAccidentalLiftPixels);
        const JianpuAccidentalPlace place = PlaceJianpuAccidental(sign, column, line, slot);
        if (place.raise != 0) {
            DrawScaledAccidental(sign, x - place.back, y - place.raise, column, itemNumber, line, place.scale);
        } else if (place.scale != 1) {
            DrawScaledAccidental(sign, x - place.back, y - lift * gScreenTwipsPerPixel, column, itemNumber, line,
                                 place.scale);
        } else {
            Draw(sign, x - place.back, y, column, itemNumber, line, 0, lift);
        }
    }

    const int32_t dots = attr(kAttrDots);
    for (int32_t i = 1; i <= dots && i <= 2; ++i)
        Draw(kGlyphAugmentationDot, JianpuDotX(column, line, i, dots), y,
             column, itemNumber, line);

    if (slot == kSlotMiddle) {
        SelectPen(static_cast<float>(gLineWidths[12]));
        const int32_t dashes = JianpuDashCount(duration);
        const double spacing = JianpuDashSpacing();
        // A dash is as long as a digit's advance (the length of the line under a digit), but it
        // keeps one pen width clear of the digit cell a column further on. The advance of the
        // digits of our faces fills nearly the whole column at the narrow spacing of a full row
        // (and of a row narrowed by an insert), where a full-length dash ran into the next digit.
        const double pen = std::max(1.0, static_cast<double>(gLineWidths[12])) * gScreenTwipsPerPixel;
        const double room = 2.0 * (columnWidth - gDigitWidth / 2.0 - pen);
        const double dash = std::max(std::min<double>(gDigitWidth, room), gDigitWidth / 3.0);
        for (int32_t k = 1; k <= dashes; ++k)
            DrawDurationDash(RoundToLong(x + k * spacing * columnWidth), RoundToLong(y), dash);
        const int32_t underlines = Underlines(duration);
        for (int32_t i = 1; i <= underlines; ++i)
            Draw(kGlyphStroke, x,
                 y + 0.9 * gDigitHalfHeight + (i - 1) * 0.75 * gLineUnit * gJianpuBeamGapFactor,
                 column, itemNumber, line);
    }

    if (degree == kDegreeRest || glyph == kGlyphLetterX || !IsNoteSlot(slot)) return;
    const double tpp = gScreenTwipsPerPixel;
    const int32_t octave = attr(kAttrOctave);
    const bool inChord = IsJianpuChordCell(column, line) == 1;
    // A chord tone's dots keep a pixel of white from each other and from the digits.
    const double step = DotStepPixels(inChord);
    if (octave >= 11 && octave <= 13) {
        const double baseY = y + FineShift(gHighDotOffsetFactor);
        const double factor = inChord ? kChordHighDotFactor : 0.95;
        const double u = RoundToLong(factor * gDigitHalfHeight / tpp) + (inChord ? ChordHighDotLiftPixels() : 0);
        for (int32_t i = 0; i < octave - 10; ++i)
            Draw(kGlyphOctaveDot, x, baseY, column, itemNumber, line, 0, static_cast<float>(u + i * step));
    } else if (octave >= 7 && octave <= 9) {
        // The dots of a chord's upper tone hang in the gap over the tone below it, as close to
        // their own digit as a high tone's dots stand over theirs, so that the gap shows whose
        // dots it holds (only the bottom tone's have room to go lower).
        const bool bottomOfChord = chord && slot == kSlotMiddle;
        const double baseY = (bottomOfChord ? y + kChordLowDotDrop : y) + FineShift(gLowDotOffsetFactor);
        const double factor = slot == kSlotMiddle ? kLowDotFactors[Underlines(duration)]
                              : inChord              ? kChordLowDotFactor
                                                     : 1.1;
        const int32_t b = RoundToLong(factor * gDigitHalfHeight / tpp);
        for (int32_t i = 0; i < 10 - octave; ++i)
            Draw(kGlyphOctaveDot, x, baseY, column, itemNumber, line, 0, -static_cast<float>(b + i * step));
    }
}

}  // namespace notarion
