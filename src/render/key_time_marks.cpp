#include "render/key_time_marks.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "base/numeric.h"
#include "base/text.h"
#include "layout/key_names.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/screen.h"
#include "render/barlines.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/key_draw.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gShowMeterChanges = 0;
HeadMarksBox gHeadMarksBox;

namespace {

// Widens the head marks' box to hold a mark at (left, top)-(right, bottom), twips.
void HoldInHeadBox(double left, double top, double right, double bottom) {
    HeadMarksBox& b = gHeadMarksBox;
    if (b.Empty()) {
        b = {RoundToLong(left), RoundToLong(top), RoundToLong(right), RoundToLong(bottom)};
        return;
    }
    b.left = std::min(b.left, RoundToLong(left));
    b.top = std::min(b.top, RoundToLong(top));
    b.right = std::max(b.right, RoundToLong(right));
    b.bottom = std::max(b.bottom, RoundToLong(bottom));
}


// Page options (0 = ticked).
constexpr int kOptionMeter = 4;
constexpr int kOptionTempo = 8;
constexpr int kOptionKey = 9;
constexpr int kOptionNoMeterChanges = 11;
constexpr int kOptionMarksRight = 22;  // horizontal offset of the key and tempo marks, twips
// The heading marks take their x on this fixed line, whatever the first system's indent.
constexpr int32_t kHeadingLine = 17;
// Characters of the music face.
constexpr int32_t kGlyphFlat = 53;
constexpr int32_t kGlyphTempoNote = 91;
constexpr int32_t kGlyphTrebleClef = 164;
constexpr int32_t kGlyphAltoClef = 166;
constexpr int32_t kGlyphPercussionClef = 167;
constexpr int32_t kGlyphPercussionClefDrum = 168;
constexpr int32_t kClefPercussion = 3;
constexpr int32_t kClefDrum = 6;
constexpr char16_t kDigitSeven = u'7';
constexpr char16_t kPlus = u'+';
constexpr char16_t kMeterDash[] = u"—";
// Middles of the staff's upper and lower halves (the meter's numerator and denominator).
constexpr int32_t kSlotUpperHalf = 21;
constexpr int32_t kSlotLowerHalf = 25;
// Twips between two marks of a numbered row's head (key, meter, tempo), times the zoom.
constexpr double kHeadMarkGap = 90;
// Twips between the ink of the meter's dash and its numbers, times the zoom.
constexpr double kMeterInkGap = 15;

bool OptionOn(int option) { return gPageOptions[static_cast<size_t>(option)] == 0; }

double X(int32_t column, int32_t line) { return ColumnToX(column, line); }

float KeyTempoSize() { return gZoomedKeyTempoFont.size * gFontZoom; }

void WriteNumberAt(double x, double y, double value) {
    SetTargetCurrentX(RoundToLong(x));
    SetTargetCurrentY(RoundToLong(y));
    PrintOnTarget(value);
}

const MeasureState* StateAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(gMeasureStates.size())) return nullptr;
    return &gMeasureStates[static_cast<size_t>(index)];
}

int32_t Tempo0() {
    const MeasureState* s = StateAt(0);
    return s ? s->tempo : 0;
}

// The tempo at `left`: the number 200 twips right of the note glyph, both centred on y, upright
// and of regular weight whatever the marks drawn before it left on the target; the target's
// font is given back afterwards. With `draw` false nothing is drawn: only its box is given.
HeadMarksBox DrawTempoAt(double left, double y, bool withNumber, bool draw = true) {
    const double z = gZoom;
    const std::u16string face = gDefaultFontName;
    const float numberSize = KeyTempoSize() * 11 / 12;
    OutputDevice* target = CurrentTarget();
    const FontSpec kept = target != nullptr ? target->Font() : FontSpec{};
    if (target != nullptr) target->SetFont(FontSpec{kept.face, kept.points, false, false});
    SetTargetFontSize(numberSize);
    double h = MeasureCharHeightInFont(face, numberSize, kDigitSeven);
    if (withNumber && draw) WriteNumberAt(left + 200 * z, y - h / 2, Tempo0());
    const double numberRight = left + 200 * z + (withNumber ? TargetTextWidth(Str(Tempo0())) : 0.0);
    double numberTop = 0, numberBottom = 0;
    if (withNumber) TargetInkRows(Str(Tempo0()), numberTop, numberBottom);
    const double numberY = y - h / 2;
    const float glyphSize = KeyTempoSize() * 20 / 12;
    h = MeasureCharHeightInFont(kBaseMusicFace, glyphSize, kGlyphTempoNote);
    // The box given back holds the ink: the number's, and the note's, which the music face sets
    // in a cell ten staff spaces high centred on its baseline, from its stem's top three and a
    // half spaces above the baseline to its head's bottom half a space below.
    constexpr double kNoteInkAbove = 0.35, kNoteInkBelow = 0.05;
    double inkTop = y - kNoteInkAbove * h, inkBottom = y + kNoteInkBelow * h;
    if (withNumber) {
        inkTop = std::min(inkTop, numberY + numberTop);
        inkBottom = std::max(inkBottom, numberY + numberBottom);
    }
    if (draw) {
        SetTargetCurrentX(RoundToLong(left));
        SetTargetCurrentY(RoundToLong(y - h / 2));
        PrintOnTarget(CodeText(kGlyphTempoNote));
        HoldInHeadBox(left, y - h / 2, numberRight, y + h / 2);
    }
    if (target != nullptr) target->SetFont(kept);
    return {RoundToLong(left), RoundToLong(inkTop), RoundToLong(numberRight), RoundToLong(inkBottom)};
}

bool InFirstSystem(int32_t line) { return gVoiceCount > 0 && line < gVoiceCount; }

// True when the row's first measure has a meter other than the measure before it: a change at
// the barline that ends the row before (or, where a measure runs on over the row's start, at
// that measure's own opening barline).
bool MeterChangesAtRowStart(int32_t line) {
    if (!CellInGrid(gFirstNoteColumn, line)) return false;
    const int32_t m = MeasureIndexAt(gFirstNoteColumn, line);
    const TempoMeter here = TempoMeterOfMeasure(m), before = TempoMeterOfMeasure(m - 1);
    return here.numerator != before.numerator || here.denominator != before.denominator;
}

// Twips between the parts of a spaced key text, times the zoom and the font zoom.
constexpr double kKeyPartGap = 20;

// A spaced key text ("1= E") in its parts: the text before the blank, the flat glyph that stands
// in the blank and the letter after it, placed one after the other from x on the current target
// in its current face and size. The flat glyph is wider than a blank of the text face: set in
// the blank it covered the "=" and the letter, so each part starts where the one before ends, by
// the widths their faces give them, with a small gap.
struct SpacedKeyText {
    std::u16string head, letter;
    double flatX = 0, letterX = 0, right = 0;
};

SpacedKeyText LayOutSpacedKeyText(std::u16string_view text, double x) {
    SpacedKeyText k;
    const size_t blank = std::min(text.find(u' '), text.size());
    k.head = std::u16string(text.substr(0, blank));
    k.letter = std::u16string(text.substr(std::min(blank + 1, text.size())));
    const double gap = kKeyPartGap * gZoom * gFontZoom;
    OutputDevice* target = CurrentTarget();
    const FontSpec textFont = target != nullptr ? target->Font() : FontSpec{};
    k.flatX = x + TargetTextWidth(k.head) + gap;
    // The glyph's width on this target, in its own face and size.
    SetTargetFontName(kBaseMusicFace);
    SetTargetFontSize(KeyTempoSize() * 20 / 12);
    const double flatWidth = TargetTextWidth(CodeText(kGlyphFlat));
    if (target != nullptr) target->SetFont(textFont);
    k.letterX = k.flatX + flatWidth + gap;
    k.right = k.letterX + TargetTextWidth(k.letter);
    return k;
}

}  // namespace

std::u16string JianpuKeyText(int32_t keyCode, int32_t spelling, bool& flat) {
    flat = false;
    switch (KeyCodeOfKeyItem(keyCode)) {
        case 0: return u"1=C";
        case 1: flat = true; return u"1= D";
        case 2: return u"1=D";
        case 3: flat = true; return u"1= E";
        case 4: return u"1=E";
        case 5: return u"1=F";
        case 6:
            if (spelling == 1) return u"1=#F";
            flat = true;
            return u"1= G";
        case 7: return u"1=G";
        case 8: flat = true; return u"1= A";
        case 9: return u"1=A";
        case -2: flat = true; return u"1= B";
        case -1: return spelling == 1 ? u"1=bC" : u"1=B";
        default: return {};
    }
}

void DrawJianpuKeyText(int32_t& x, int32_t& y, int32_t column, int32_t line, int32_t itemNumber,
                       int32_t /*keyColumn*/, int32_t textTop) {
    if (!CellInGrid(column, line)) return;
    bool flat = false;
    const std::u16string text =
        JianpuKeyText(GetItemAttr(column, line, itemNumber, ByNumber(kAttrPitch)),
                      GetItemAttr(column, line, itemNumber, ByNumber(kAttrWork)), flat);
    if (text.empty()) return;
    if (!flat) {
        PrintStringAt(x, y, text);
        return;
    }
    const SpacedKeyText parts = LayOutSpacedKeyText(text, x);
    PrintStringAt(x, y, parts.head);
    PrintStringAt(RoundToLong(parts.letterX), y, parts.letter);
    const double zf = gZoom * gFontZoom;
    SetTargetFontName(kBaseMusicFace);
    SetTargetFontSize(KeyTempoSize() * 20 / 12);
    x = RoundToLong(parts.flatX);
    y = RoundToLong(textTop - zf * 505);
    PrintStringAt(x, y, CodeText(kGlyphFlat));
}

namespace {

// One pass over the head marks: drawn `rise` twips above and `shift` twips left of their place,
// or only laid out, their parts' boxes (key, meter, tempo, by their ink) handed to `parts`.
struct HeadPass {
    double rise = 0;
    double shift = 0;  // twips the marks stand left of their place
    bool draw = true;
    std::vector<HeadMarksBox>* parts = nullptr;
};

void LayOutHeadMarks(int32_t shownRow, int32_t line, const HeadPass& pass) {
    const auto part = [&](double left, double top, double right, double bottom) {
        if (pass.parts != nullptr)
            pass.parts->push_back({RoundToLong(left), RoundToLong(top), RoundToLong(right), RoundToLong(bottom)});
    };
    const std::u16string face = gDefaultFontName;
    if (pass.draw && gPic0 != nullptr) {
        FontSpec f = gPic0->Font();
        f.face = face;
        gPic0->SetFont(f);
    }
    const double z = gZoom;
    const double o22 = gPageOptions[kOptionMarksRight];
    const bool firstPage = gPageFirstLine == 0;
    const double keyLeft = z * o22 + X(gFirstNoteColumn, kHeadingLine) - pass.shift;
    const double yk = KeyTextTopY() - pass.rise;

    // The key text of the head and where it starts: the key item's of the first system's
    // numbered rows (drawn by the item painter one column right of the head column), else "1=C".
    std::u16string keyText;
    bool keyFlat = false;
    double keyX = keyLeft;
    for (int32_t i = FirstLineOfSystem(line); i <= LastLineOfSystem(line) && keyText.empty(); ++i) {
        if (i < gLineToShownLine.FirstIndex()) continue;
        const auto& shown = gLineToShownLine;
        if (!IsFirstSystemJianpuRow(shown[i])) continue;
        for (int32_t c = gFirstColumn; c < gFirstNoteColumn && keyText.empty(); ++c) {
            if (!CellInGrid(c, i) || GetItemCode(c, i, kSlotClefKey, kAttrCode) != kCodeClefKey) continue;
            keyText = JianpuKeyText(GetItemAttr(c, i, kSlotClefKey, kAttrPitch),
                                    GetItemAttr(c, i, kSlotClefKey, kAttrWork), keyFlat);
            if (keyText.empty()) keyText = u" ";  // a key item that shows nothing still counts
            keyX = X(c == gFirstColumn ? c + 1 : c, kHeadingLine) + o22 - pass.shift;
        }
    }
    const bool keyItem = !keyText.empty();
    if (!keyItem && firstPage && OptionOn(kOptionKey)) {
        // In the text face on every target: the printer and the preview keep the face of
        // whatever was drawn on them before (the page picture is given the face above).
        SetTargetFontName(face);
        SetTargetFontSize(KeyTempoSize());
        if (pass.draw) PrintStringAt(RoundToLong(keyLeft), RoundToLong(yk), u"1=C");
        keyText = u"1=C";
    }
    // The marks of the head stand one after the other, each right of the one before it with a
    // gap, at the widths and heights their face gives them: the fixed offsets of the meter and
    // the tempo were made for narrower faces, and with ours the meter touched the key text, its
    // dash touched the denominator and the tempo note's stem ran into the key text.
    const double gap = kHeadMarkGap * z;
    SetTargetFontName(face);
    SetTargetFontSize(KeyTempoSize());
    double keyTop = 0, keyBottom = 0;
    TargetInkRows(u"1=C", keyTop, keyBottom);
    const double keyMiddle = yk + (keyTop + keyBottom) / 2;
    const double keyRight = keyFlat ? LayOutSpacedKeyText(keyText, keyX).right : keyX + TargetTextWidth(keyText);
    double right = OptionOn(kOptionKey) && !keyText.empty() ? keyRight + gap : keyLeft;
    if (firstPage && OptionOn(kOptionKey) && !keyText.empty()) {
        if (pass.draw) HoldInHeadBox(keyX, yk, right - gap, yk + TargetTextHeight(u'1'));
        part(keyX, yk + keyTop, keyRight, yk + keyBottom);
    }

    if (OptionOn(kOptionMeter) && firstPage && (shownRow == 0 || IsFirstSystemJianpuRow(shownRow))) {
        SetTargetFontName(face);
        SetTargetFontSize(KeyTempoSize());
        const MeasureState* s = StateAt(0);
        const int32_t num = s ? s->meterNumerator : 0;
        const int32_t den = s ? s->meterDenominator : 0;
        const double xm = X(gFirstNoteColumn + 2, kHeadingLine);
        // Numbers are written with a blank in front: their ink starts one blank right of x.
        const double blank = TargetTextWidth(u" ");
        const double numWidth = TargetTextWidth(Str(num)) - blank;
        const double denWidth = TargetTextWidth(Str(den)) - blank;
        const double dashWidth = TargetTextWidth(kMeterDash);
        const double wide = std::max({numWidth, denWidth, dashWidth});
        double left = z * (o22 + 45) + xm + blank - pass.shift;  // the ink's left edge as the offsets place it
        left = std::max(left, right);
        // The dash centred on the key text's middle, the numbers just above and below it by
        // their ink, all three centred on one another.
        double dashTop = 0, dashBottom = 0, numTop = 0, numBottom = 0, denTop = 0, denBottom = 0;
        TargetInkRows(kMeterDash, dashTop, dashBottom);
        TargetInkRows(Str(num), numTop, numBottom);
        TargetInkRows(Str(den), denTop, denBottom);
        const double dashY = keyMiddle - (dashTop + dashBottom) / 2;
        const double space = kMeterInkGap * z;
        if (pass.draw) {
            WriteNumberAt(left + (wide - numWidth) / 2 - blank, dashY + dashTop - space - numBottom, num);
            PrintStringAt(RoundToLong(left + (wide - dashWidth) / 2), RoundToLong(dashY), kMeterDash);
            WriteNumberAt(left + (wide - denWidth) / 2 - blank, dashY + dashBottom + space - denTop, den);
            HoldInHeadBox(left, dashY + dashTop - space - numBottom + numTop, left + wide,
                          dashY + dashBottom + space - denTop + denBottom);
        }
        part(left, dashY + dashTop - space - numBottom + numTop, left + wide,
             dashY + dashBottom + space - denTop + denBottom);
        SetTargetFontSize(KeyTempoSize() * 11 / 12);
        right = left + wide + gap;
    }

    if (!OptionOn(kOptionTempo) || !firstPage) return;
    SetTargetFontName(face);
    // The tempo follows the key and the meter on their line, centred on the key text's middle.
    const HeadMarksBox tempo = DrawTempoAt(std::max(right, keyLeft), keyMiddle, true, pass.draw);
    part(tempo.left, tempo.top, tempo.right, tempo.bottom);
}

// Staff positions a numbered note's ink (its digit and an octave dot) reaches above its own.
constexpr int32_t kNoteInkSlotsAbove = 3;

}  // namespace

namespace {

// The parts of the first page's head marks (key, meter, tempo) as they stand before any rise,
// laid out without drawing; the target's face and size are given back. Empty on other pages.
std::vector<HeadMarksBox> HeadMarkParts() {
    std::vector<HeadMarksBox> parts;
    if (gPageFirstLine != 0 || gCellGrid.LastLine() < 0) return parts;
    OutputDevice* target = CurrentTarget();
    const FontSpec keptTarget = target != nullptr ? target->Font() : FontSpec{};
    const FontSpec keptPicture = gPic0 != nullptr ? gPic0->Font() : FontSpec{};
    LayOutHeadMarks(gPageFirstLine, ShownToLine(gPageFirstLine), HeadPass{0, 0, false, &parts});
    if (target != nullptr) target->SetFont(keptTarget);
    if (gPic0 != nullptr) gPic0->SetFont(keptPicture);
    std::erase_if(parts, [](const HeadMarksBox& p) { return p.Empty(); });
    return parts;
}

// Something above the first notes of the first system's numbered rows that the head marks keep
// clear of: its ink's left and right edges and its top, twips.
struct HeadObstacle {
    double left, right, top;
};

std::vector<HeadObstacle> MeterChangesAboveFirstSystem();

// True when a note of cell (column, line) carries the end of a tie, a slur or a tuplet bracket,
// or an arc's anchor stands in the cell.
bool CellHoldsArcEnd(int32_t column, int32_t line) {
    static constexpr std::u16string_view kArcEnds[] = {u"延音头", u"延音尾", u"圆滑头", u"圆滑尾", u"357头", u"357尾"};
    for (int32_t n = 1; n <= std::as_const(gCellGrid)(column, line).itemCount; ++n) {
        const int32_t code = GetItemCode(column, line, n, kItemByNumber);
        if (code == kCodeTupletStart || code == kCodeTupletEnd || (code >= kCodeOldArcStart && code <= kCodeTieEnd))
            return true;
        if (code != kCodeJianpuNote) continue;
        const std::u16string marks = GetItemText(column, line, n, kItemByNumber);
        for (std::u16string_view name : kArcEnds)
            if (JianpuArcMarkNames(marks, name) != 0) return true;
    }
    return false;
}

// What stands above the notes of the first system's numbered rows (a chord's upper tones, a mark
// above a note, a meter change above a barline) from the first note on, as far right as `right`.
std::vector<HeadObstacle> HeadObstacles(double right) {
    std::vector<HeadObstacle> out;
    const int32_t line = ShownToLine(gPageFirstLine);
    for (int32_t i = FirstLineOfSystem(line); i <= LastLineOfSystem(line); ++i) {
        // Read through a const view: reading the line tables is no change to them.
        const auto& toShown = std::as_const(gLineToShownLine);
        if (i < toShown.FirstIndex() || !IsFirstSystemJianpuRow(toShown[i])) continue;
        const int32_t shown = toShown[i];
        for (int32_t c = gFirstNoteColumn; c < gEndColumn && CellInGrid(c, i); ++c) {
            // A column's marks stand about its x, half a column either side and a column to its
            // right at most (a chord's sharp before it, a dot after it).
            const double x = ColumnToX(c, i);
            const double half = (ColumnToX(c + 1, i) - x) / 2;
            if (x - half > right) break;
            for (int32_t slot = kSlotStaffTop; slot < kSlotMiddle; ++slot) {
                if (LocateItemBySlot(c, i, slot) == 0) continue;
                double top = LineSlotToY(0, slot - kNoteInkSlotsAbove, shown);
                // A tie, slur or tuplet bracket over a chord stands above its top tone and that
                // tone's octave dots, as high as the row's band counts it.
                if (CellHoldsArcEnd(c, i)) top = std::min(top, LineSlotToY(0, kSlotMiddle, shown) - CellInkReach(c, i).above);
                out.push_back({x - half, x + 2 * half, top});
                break;
            }
        }
    }
    for (const HeadObstacle& m : MeterChangesAboveFirstSystem()) out.push_back(m);
    return out;
}

HeadMarksPlace PlacementOf(const std::vector<HeadMarksBox>& parts) {
    if (parts.empty()) return {};
    // What stands above the first notes under a part of the head reaches up into the head's
    // line: the head rises clear of it by a gap, as far as the top margin lets it. What it still
    // meets there, it moves aside of.
    const double gap = kHeadMarkGap * gZoom;
    double top = parts.front().top, left = parts.front().left, right = parts.front().right;
    for (const HeadMarksBox& p : parts) {
        top = std::min(top, static_cast<double>(p.top));
        left = std::min(left, static_cast<double>(p.left));
        right = std::max(right, static_cast<double>(p.right));
    }
    // As far right as the head marks could move.
    const std::vector<HeadObstacle> obstacles = HeadObstacles(gZoomedPaperWidth);
    const auto across = [](const HeadMarksBox& p, double shift, const HeadObstacle& o) {
        return o.left <= p.right - shift && o.right >= p.left - shift;
    };
    double rise = 0;
    for (const HeadMarksBox& p : parts)
        for (const HeadObstacle& o : obstacles)
            if (across(p, 0, o)) rise = std::max(rise, p.bottom + gap - o.top);
    HeadMarksPlace place;
    if (rise <= 0) return place;
    place.rise = std::clamp(top - gZoomedMarginTop, 0.0, rise);
    if (place.rise >= rise) return place;
    // Each move clears a part of the obstacle it met; a part it brings over another obstacle
    // moves on past that one in the next round. Left first, as far as the left margin lets the
    // marks go; where that is not far enough, right, as far as the right margin lets them.
    const auto meets = [&](const HeadMarksBox& p, double shift, const HeadObstacle& o) {
        return across(p, shift, o) && p.bottom - place.rise + gap > o.top;
    };
    const auto clearing = [&](double direction, double most, double& shift) {
        shift = 0;
        for (size_t round = 0; round <= obstacles.size() + 1; ++round) {
            double more = 0;
            for (const HeadMarksBox& p : parts)
                for (const HeadObstacle& o : obstacles)
                    if (meets(p, shift, o))
                        more = std::max(more, direction > 0 ? p.right - shift + gap - o.left : o.right + gap - (p.left - shift));
            if (more <= 0) return true;
            if (std::abs(shift) + more > most) {
                shift = direction * most;
                return false;
            }
            shift += direction * more;
        }
        return false;
    };
    double leftShift = 0, rightShift = 0;
    if (clearing(1, std::max(0.0, left - gZoomedMarginLeft), leftShift)) {
        place.shift = leftShift;
    } else if (clearing(-1, std::max(0.0, gZoomedPaperWidth - gZoomedMarginRight - right), rightShift)) {
        place.shift = rightShift;
    } else {
        place.shift = leftShift;
    }
    return place;
}

}  // namespace

HeadMarksPlace HeadMarksPlacement() { return PlacementOf(HeadMarkParts()); }


void DrawJianpuKeyAndTime(int32_t shownRow, int32_t line) {
    const HeadMarksPlace place = HeadMarksPlacement();
    gHeadMarksBox = {};
    LayOutHeadMarks(shownRow, line, HeadPass{place.rise, place.shift, true, nullptr});
}


namespace {
// Where the tempo mark of a staff score's first page stands: over its first row's band, at the
// row's standard place (the row itself may stand lower to keep its ink clear of it).
double StaffTempoLeft() { return gZoom * gPageOptions[kOptionMarksRight] + X(gFirstNoteColumn, kHeadingLine); }
double StaffTempoY() { return 195 * gZoom + LineSlotToY(0, 11, 0) - ShownRowDrop(0); }
}  // namespace

void DrawTempoMark() {
    gHeadMarksBox = {};
    SetTargetFontName(gDefaultFontName);
    if (!OptionOn(kOptionTempo) || gPageFirstLine != 0) return;
    DrawTempoAt(StaffTempoLeft(), StaffTempoY(), gScoreNotationMix != kScoreMixedNotations);
}

HeadMarksBox StaffTempoBox() {
    if (!OptionOn(kOptionTempo) || gScoreNotationMix == kScoreMixedNotations || gCellGrid.LastLine() < 0) return {};
    const auto& shown = std::as_const(gShownLineToLine);
    if (shown.LastIndex() < 0 || !IsStaffVoiceRow(shown[0])) return {};
    const int32_t keptPage = gCurrentPage, keptFirst = gPageFirstLine;
    gCurrentPage = 0;
    gPageFirstLine = 0;
    OutputDevice* target = CurrentTarget();
    const FontSpec kept = target != nullptr ? target->Font() : FontSpec{};
    SetTargetFontName(gDefaultFontName);
    const HeadMarksBox box = DrawTempoAt(StaffTempoLeft(), StaffTempoY(), true, false);
    if (target != nullptr) target->SetFont(kept);
    gCurrentPage = keptPage;
    gPageFirstLine = keptFirst;
    return box;
}

void DrawStaffClefKeyTime(int32_t clef, int32_t key, int32_t x, int32_t& y, int32_t shownRow) {
    if (shownRow < gShownLineToLine.FirstIndex()) return;
    const auto& shownToLine = gShownLineToLine;
    const int32_t line = shownToLine[shownRow];
    const int32_t voice = VoiceOfLine(line);
    if (voice >= 0 && voice < kVoiceInfoCount && gVoiceInfo[voice].staffLineCount == -1) return;
    const bool drum = voice >= 0 && voice < kPlaybackVoices && gVoicePercussion[voice] != 0;
    const double z = gZoom;
    const double t = gScreenTwipsPerPixel;

    int32_t glyph = 0;
    if (clef != kClefPercussion && !drum && OptionOn(kOptionKey)) {
        if (KeyPlacementOfClef(clef)) {
            glyph = ClefGlyphCode(clef);
            DrawStaffKeySignature(clef, key, RoundToLong(x + StaffKeyLeft() * z), y);
            if (clef == 4) y += RoundToLong(2 * gLineUnit);
            if (clef == 5) y -= RoundToLong(2 * gLineUnit);
        }
    } else if (clef == kClefPercussion) {
        glyph = kGlyphPercussionClef;
    } else if (clef == kClefDrum) {
        glyph = kGlyphPercussionClefDrum;
    }

    // A clef code without a glyph in its branch shows no clef.
    if (OptionOn(kOptionKey) && glyph != 0) {
        gGlyphCode = glyph;
        const GlyphRect& r = GlyphRectOf(glyph);
        if (gPic0 != nullptr && gPic5 != nullptr && r.width > 0 && r.height > 0) {
            const int32_t dx = RoundToLong(gPixelsIn75Twips + x / t);
            const int32_t dy = RoundToLong(y / t - r.height / 2.0);
            // A copy wholly outside the page picture would change nothing there (a print
            // reaches rows below it): the glyph picture is then not even asked for.
            if (dx < gPic0->WidthPixels() && dy < gPic0->HeightPixels() && dx + r.width > 0 && dy + r.height > 0)
                gPic0->CopyAnd(*GlyphCachePicture(), r.x, r.y, r.width, r.height, dx, dy);
        }
        if (gDrawingToPrint != 0) {
            float size = gZoomedOrnamentFont.size * gFontZoom;
            if (glyph == kGlyphAltoClef && gFontZoom != 1.0f) size = gFontZoom * 0.75f * gZoomedOrnamentFont.size;
            const double h = MeasureCharHeightInFont(kBaseMusicFace, size, kGlyphTrebleClef);
            OutputDevice* target = CurrentTarget();
            if (target != nullptr) {
                target->currentX = x + gPixelsIn75Twips * t;
                target->currentY = y - h / 2;
                DrawGlyphTextOut(target, static_cast<float>(target->currentX),
                                 RoundToLong(target->currentY), glyph);
            }
        }
    }

    if (!OptionOn(kOptionMeter) || !CellInGrid(gFirstNoteColumn, line)) return;
    // The head shows the meter where the row's first measure changes it (or in the first
    // system): the meter before that measure against the meter of the measure itself, both from
    // the measure records, not against whatever meter the drawing of the rows before left.
    if (!InFirstSystem(line) && !MeterChangesAtRowStart(line)) return;
    const std::u16string face = gDefaultFontName;
    const float size = KeyTempoSize() * 13 / 12;
    SetTargetFontName(face);
    SetTargetFontSize(size);
    y = LineSlotToY(0, kSlotMiddle, shownRow);
    // The meter after the key signature, as wide as the head's marks are measured (StaffMeterLeft);
    // its two numbers centred on one another, each centred by its ink in its half of the staff
    // (whatever the face puts above and below its digits in a text line).
    const double xs = x + StaffMeterLeft(line) * z;
    int32_t m = 0;
    if (!InFirstSystem(line)) m = MeasureIndexAt(gFirstNoteColumn, line);
    const TempoMeter meter = TempoMeterOfMeasure(m);
    const int32_t num = RoundToLong(meter.numerator);
    const int32_t den = RoundToLong(meter.denominator);
    const double blank = TargetTextWidth(u" ");
    const double numWidth = TargetTextWidth(Str(num)) - blank;
    const double denWidth = TargetTextWidth(Str(den)) - blank;
    const double wide = std::max(numWidth, denWidth);
    auto write = [&](int32_t value, double width, int32_t slot) {
        double top = 0, bottom = 0;
        TargetInkRows(Str(value), top, bottom);
        const double centre = LineSlotToY(0, slot, shownRow);
        WriteNumberAt(xs + (wide - width) / 2 - blank, centre - (top + bottom) / 2, value);
    };
    write(num, numWidth, kSlotUpperHalf);
    write(den, denWidth, kSlotLowerHalf);
}

namespace {

// Staff position of the top of a row's own marks: the staff's top line, where a numbered row's
// barlines start too (above its digits and their octave dots).
constexpr int32_t kRowTopSlot = 19;
// Twips between a meter change above the row and what stands below it, times the zoom.
constexpr double kMeterAboveGap = 30;

// True when a column right of the barline at `column`, up to x = `right` and a gap, holds a
// mark of the row (a note, a rest, a mark above or below it).
bool MarkRightOfBarline(int32_t column, int32_t line, double right) {
    const double gap = kMeterAboveGap * gZoom;
    for (int32_t c = column + 1; c < gEndColumn && CellInGrid(c, line); ++c) {
        const double x = ColumnToX(c, line);
        if (x - (ColumnToX(c + 1, line) - x) / 2 > right + gap) break;
        for (int32_t slot = kSlotStaffTop; slot < kSlotBarline; ++slot)
            if (LocateItemBySlot(c, line, slot) != 0) return true;
    }
    return false;
}

// Where a meter change set above a row at its barline stands: its numbers' and dash's x and y,
// and the box of its ink, twips, in the current target's face and size.
struct MeterAbove {
    double numX = 0, numY = 0, dashX = 0, dashY = 0, denX = 0, denY = 0;
    HeadMarksBox box;
};

// A meter change at a barline inside a row whose measure starts with a mark right of the
// barline: set right of the barline it stood on that mark (its dash through the first note's
// digit), so it stands above the row, its numbers and dash centred on the barline, its lower
// number a gap above the highest mark of the columns beside the barline (a chord's upper tones,
// a volta) and above the row's own marks. The first page's head marks keep clear of it.
MeterAbove LayOutMeterAboveBarline(int32_t column, int32_t shownRow, int32_t line, float num, float den) {
    double top = LineSlotToY(0, kRowTopSlot, shownRow);
    for (int32_t c = std::max(column - 1, gFirstNoteColumn); c <= column + 1; ++c) {
        // The row head's clef and key stand in their own columns, left of the notes.
        if (!CellInGrid(c, line)) continue;
        for (int32_t slot = kSlotStaffTop; slot < kSlotMiddle; ++slot) {
            if (LocateItemBySlot(c, line, slot) == 0) continue;
            top = std::min(top, static_cast<double>(LineSlotToY(0, slot - kNoteInkSlotsAbove, shownRow)));
            break;
        }
    }
    const double xc = X(column, line);
    const std::u16string numText = Str(num), denText = Str(den);
    // Numbers are written with a blank in front: their ink starts one blank right of x.
    const double blank = TargetTextWidth(u" ");
    const double numWidth = TargetTextWidth(numText) - blank;
    const double denWidth = TargetTextWidth(denText) - blank;
    const double dashWidth = TargetTextWidth(kMeterDash);
    // The three stacked by their ink, as the head's meter is: the dash between the numbers, a
    // small space from each.
    double numTop = 0, numBottom = 0, dashTop = 0, dashBottom = 0, denInkTop = 0, denInkBottom = 0;
    TargetInkRows(numText, numTop, numBottom);
    TargetInkRows(kMeterDash, dashTop, dashBottom);
    TargetInkRows(denText, denInkTop, denInkBottom);
    const double space = kMeterInkGap * gZoom;
    const double bottom = top - kMeterAboveGap * gZoom;  // of the lower number's ink
    const double wide = std::max({numWidth, denWidth, dashWidth});
    MeterAbove m;
    m.denY = bottom - denInkBottom;
    m.dashY = m.denY + denInkTop - space - dashBottom;
    m.numY = m.dashY + dashTop - space - numBottom;
    m.numX = xc - numWidth / 2 - blank;
    m.dashX = xc - dashWidth / 2;
    m.denX = xc - denWidth / 2 - blank;
    m.box = {RoundToLong(xc - wide / 2), RoundToLong(m.numY + numTop), RoundToLong(xc + wide / 2), RoundToLong(bottom)};
    return m;
}

void DrawMeterAboveBarline(int32_t column, int32_t shownRow, int32_t line, float num, float den) {
    const MeterAbove m = LayOutMeterAboveBarline(column, shownRow, line, num, den);
    WriteNumberAt(m.numX, m.numY, num);
    PrintStringAt(RoundToLong(m.dashX), RoundToLong(m.dashY), kMeterDash);
    WriteNumberAt(m.denX, m.denY, den);
}

// How far a meter change set right of the barline in `column` moves right: where the barline's
// strokes or dots reach further right of its x than a pixel (a repeat end's thick stroke, a
// repeat start's dots), the change starts a pixel of white after them (its numbers' text, blank
// included). In the current target's face and size.
double MeterShiftRightOfBarline(int32_t column, int32_t line) {
    const double z = gZoom, t = gScreenTwipsPerPixel, o22 = gPageOptions[kOptionMarksRight];
    // The barline's measures set the music face on the target: the change is written in the
    // face and size set before.
    OutputDevice* target = CurrentTarget();
    const FontSpec kept = target != nullptr ? target->Font() : FontSpec{};
    const BarlineRightInk bar = BarlineInkRightOf(column, line);
    if (target != nullptr) target->SetFont(kept);
    const double reach = std::max(bar.strokes, bar.right);
    if (reach <= z * t) return 0.0;
    const double left = std::min(z * (t + o22), z * (o22 + 60));
    return std::max(0.0, reach + z * t - left);
}

// True when a meter change of `num`/`den` at the barline in `column` (inside the row) goes above
// the row: a mark of the row stands where it would stand right of the barline (the measure's
// first note). In the current target's face and size.
bool MeterChangeGoesAbove(int32_t column, int32_t line, float num, float den) {
    const double z = gZoom, t = gScreenTwipsPerPixel, o22 = gPageOptions[kOptionMarksRight];
    const double xc = X(column, line) + MeterShiftRightOfBarline(column, line);
    const double right = std::max({z * (t + o22) + xc + TargetTextWidth(Str(num)),
                                   z * (t + o22) + xc + TargetTextWidth(Str(den)),
                                   z * (o22 + 60) + xc + TargetTextWidth(kMeterDash)});
    return MarkRightOfBarline(column, line, right);
}

// The meter changes at barlines inside the first system's numbered rows of the first page that
// stand above their row, by the measure records: a record that takes effect at the barline with
// another meter than the one in force before it. Their ink boxes, widened by a gap each way.
std::vector<HeadObstacle> MeterChangesAboveFirstSystem() {
    std::vector<HeadObstacle> out;
    if (OptionOn(kOptionNoMeterChanges) || gShowMeterChanges == 1 || gPageFirstLine != 0) return out;
    OutputDevice* target = CurrentTarget();
    const FontSpec kept = target != nullptr ? target->Font() : FontSpec{};
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(KeyTempoSize());
    const double gap = kMeterAboveGap * gZoom;
    const int32_t line = ShownToLine(gPageFirstLine);
    for (int32_t i = FirstLineOfSystem(line); i <= LastLineOfSystem(line); ++i) {
        const auto& toShown = std::as_const(gLineToShownLine);
        if (i < toShown.FirstIndex() || !IsFirstSystemJianpuRow(toShown[i])) continue;
        for (int32_t c = gFirstColumn + 1; c < gEndColumn - 1 && CellInGrid(c, i); ++c) {
            if (IsBarOrJumpCode(ItemCodeAtSlot(c, i, kSlotBarline)) != 1) continue;
            const int32_t m = std::as_const(gCellGrid)(c, i).measureIndex;
            const MeasureState* record = StateAt(m);
            if (m <= 0 || record == nullptr || record->changeFlag != 1) continue;
            const auto num = static_cast<float>(record->meterNumerator);
            const auto den = static_cast<float>(record->meterDenominator);
            if (GetMeasureMeterNumerator(c, i) == num && GetMeasureMeterDenominator(c, i) == den) continue;
            if (!MeterChangeGoesAbove(c, i, num, den)) continue;
            const HeadMarksBox b = LayOutMeterAboveBarline(c, toShown[i], i, num, den).box;
            out.push_back({b.left - gap, b.right + gap, static_cast<double>(b.top)});
        }
    }
    if (target != nullptr) target->SetFont(kept);
    return out;
}

}  // namespace

void DrawRowTimeSignatureText(int32_t column, int32_t shownRow, int32_t line) {
    if (OptionOn(kOptionNoMeterChanges) || gShowMeterChanges == 1) return;
    if (!CellInGrid(column, line)) return;
    // The meter of the measure the barline opens, from its record.
    const TempoMeter opened = TempoMeterOfMeasureAt(column, line);
    const float current412 = opened.numerator;
    const float current413 = opened.denominator;
    if (GetMeasureMeterNumerator(column, line) == current412 &&
        GetMeasureMeterDenominator(column, line) == current413) {
        return;
    }
    if (column == gEndColumn - 1) return;  // a barline at the row's end
    // A barline in a staff row's first note column opens the row's first measure: the row's
    // head shows its meter after the clef and key (DrawStaffClefKeyTime).
    if (column <= gFirstNoteColumn && IsStaffVoiceRow(line) && MeterChangesAtRowStart(line)) return;
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(KeyTempoSize());
    const double h = MeasureCharHeight(kPlus);
    const double z = gZoom, t = gScreenTwipsPerPixel, o22 = gPageOptions[kOptionMarksRight];
    const double xc = X(column, line);
    const double y23 = LineSlotToY(0, kSlotMiddle, shownRow);
    if (column > gFirstColumn) {
        // Right of the barline the change stands in the measure's first columns: where a mark
        // of the row stands there (the measure's first note), it goes above the row instead.
        if (MeterChangeGoesAbove(column, line, current412, current413)) {
            DrawMeterAboveBarline(column, shownRow, line, current412, current413);
            return;
        }
    }
    const double shift = MeterShiftRightOfBarline(column, line);
    WriteNumberAt(z * (t + o22) + xc + shift, y23 - h, current412);
    PrintStringAt(RoundToLong(z * (o22 + 60) + xc + shift), RoundToLong(y23 - h / 2), kMeterDash);
    WriteNumberAt(z * (o22 + t) + xc + shift, y23, current413);
}

}  // namespace notarion
