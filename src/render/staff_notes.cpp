#include "render/staff_notes.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <optional>
#include <vector>

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/staff_chord.h"
#include "model/staff_pitch.h"
#include "platform/screen.h"
#include "render/draw_options.h"
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

int32_t gChordFirstItem = 0;
int32_t gChordLastItem = 0;
int32_t gChordFirstNote = 0;
int32_t gChordLastNote = 0;
int32_t gStaffNoteX = 0;
const 跨行类 gCrossRow{};

namespace {

constexpr int32_t kPageOptionBoldStaffInPrint = 12;  // "打印时加粗五线", 0 = ticked
constexpr int32_t kMarkCircleRadius = 30;            // twips
constexpr int32_t kStemReach = 7;                    // positions beyond the outermost note
constexpr double kLedgerHalfWidth = 2.1;             // ledger line: column width / 2.1 each side
constexpr int32_t kFirstLedgerAbove = -2, kLastLedgerAbove = 17;
constexpr int32_t kFirstLedgerBelow = 29, kLastLedgerBelow = 44;
constexpr double kSlashRight = 0.32;  // staff spaces from the stem to the slash's middle
constexpr double kSlashAbove = 1.87;  // staff spaces from the head's centre

// The drawing's copy of attribute 9 for the cell analysed last; -1 = the stored value holds.
struct DrawnStems {
    int32_t column = 0;
    int32_t line = 0;
    bool valid = false;
    std::array<int8_t, kMaxCellItems + 1> stem{};
};
DrawnStems gDrawnStems;

int32_t Attr(int32_t column, int32_t line, int32_t item, int32_t attribute) {
    return GetItemAttr(column, line, item, ByNumber(attribute));
}

int32_t SlotOf(int32_t column, int32_t line, int32_t item) { return GetItemSlot(column, line, item); }

float NoteFontSize(float scale) {
    return gFontZoom * static_cast<float>(gZoomedStaffSymbolFont.size) * scale;
}

bool OnPrinter() {
    const OutputDevice* t = CurrentTarget();
    return gDrawingToPrint == 1 && gTargetIsPrinter == -1 && t != nullptr && t->IsPrinter();
}

// Width of a filled head at the note's size: on the screen the glyph cache's, elsewhere (and
// for small notes, which the cache does not hold) measured in the note face.
double HeadWidth(int32_t layer, float scale) {
    if (gDrawingToPrint == 0 && layer != kLayerSmall) {
        const GlyphRect& cached = GlyphRectOf(kGlyphFilledHead);
        if (cached.width > 0) return cached.width * static_cast<double>(gScreenTwipsPerPixel);
    }
    return MeasureCharWidthInFont(kBaseMusicFace, NoteFontSize(scale), kGlyphFilledHead);
}

// The stem direction the drawing gives a note of the chord of `layer`: a beamed note's own, an
// unbeamed one's as its layer forces it (as AnalyseStaffChord does).
int32_t ChordItemStem(int32_t column, int32_t line, int32_t item, int32_t layer) {
    const int32_t own = Attr(column, line, item, kAttrStem);
    return Attr(column, line, item, kAttrGroup) != kGroupMarkNone ? own : LayerStemDirection(layer, own);
}

// True where the staff note at `position` of the cell is of `layer` and its stem points `stem`.
bool NoteOfLayerWithStem(int32_t column, int32_t line, int32_t position, int32_t layer, int32_t stem) {
    const int32_t item = FindItemBySlot(column, line, position);
    return item > 0 && Attr(column, line, item, kAttrCode) == kCodeStaffNote &&
           Attr(column, line, item, kAttrLayer) == layer && ChordItemStem(column, line, item, layer) == stem;
}

}  // namespace

int32_t HeadSideOfStem(int32_t column, int32_t line, int32_t position, int32_t layer) {
    // A second below a note whose stem points down stands left of the stem; a second above a
    // note whose stem points up, right of it; between two such notes, where it stands.
    int32_t side = 0;
    if (NoteOfLayerWithStem(column, line, position - 1, layer, kStemDown)) --side;
    if (NoteOfLayerWithStem(column, line, position + 1, layer, kStemUp)) ++side;
    return side;
}

double ChordHeadShift(int32_t column, int32_t line, int32_t layer, int32_t side) {
    if (layer == kLayerSmall) return 0.0;
    const StaffChord chord = FindStaffChord(column, line, layer);
    for (int32_t i = chord.firstNote; i >= 1 && i <= chord.lastNote; ++i) {
        if (Attr(column, line, i, kAttrCode) != kCodeStaffNote || Attr(column, line, i, kAttrPitch) == kStaffKindRest)
            continue;
        const int32_t own = Attr(column, line, i, kAttrLayer);
        if (own != layer && own != kLayerShared) continue;
        if (HeadSideOfStem(column, line, SlotOf(column, line, i), layer) == side)
            return static_cast<double>(RoundToLong(HeadWidth(layer, LayerScale(layer))));
    }
    return 0.0;
}

double UpFlagReach(int32_t duration) {
    int32_t flags = 0;
    for (int32_t d = kDurationEighth; d <= kDurationSixtyFourth && d <= duration; d *= 2) ++flags;
    const float size = NoteFontSize(1.0f);
    const double head = MeasureCharWidthInFont(kBaseMusicFace, size, kGlyphFilledHead) / 2.0;
    if (flags == 0) return head;
    // The flag glyph's cell is centred on the stem at the head's right edge.
    return head + MeasureCharWidthInFont(kBaseMusicFace, size, kGlyphStemDownBase + flags + kGlyphStemUpOffset) / 2.0;
}

namespace {

// The neighbouring line of a cross-row value, when it lies in the same system.
std::optional<int32_t> NeighbourLine(int32_t line, int32_t value) {
    if (value != kCrossRowPrevious && value != kCrossRowNext) return std::nullopt;
    const int32_t neighbour = line + value - 100;
    if (neighbour < 0 || gVoiceCount <= 0) return std::nullopt;
    if (FirstLineOfSystem(neighbour) != FirstLineOfSystem(line)) return std::nullopt;
    return neighbour;
}

std::optional<int32_t> CrossRowPosition(int32_t position, int32_t line, int32_t value) {
    const auto neighbour = NeighbourLine(line, value);
    if (!neighbour) return std::nullopt;
    const int32_t clef = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
    const int32_t keySignature = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental);
    const auto key = StaffPositionToMidiKey(clef, keySignature, position, kAccidentalNone);
    if (!key) return std::nullopt;
    const int32_t neighbourClef = GetItemAttr(gFirstColumn, *neighbour, kSlotClefKey, kAttrPitch);
    int32_t accidental = kAccidentalNone;
    const int32_t shown = MidiKeyToStaffPosition(neighbourClef, keySignature, *key, accidental);
    if (shown == kNoStaffPosition) return std::nullopt;
    return shown;
}

void SelectLedgerPen() {
    if (!OnPrinter()) {
        SelectPen(1.0f);
        return;
    }
    // The printer's own line width, twice as heavy while the staff is printed bold; the layer
    // converts a pen width of 1 to one screen pixel's worth of printer pixels.
    const bool bold = gPageOptions[kPageOptionBoldStaffInPrint] == 0;
    const double pixels = (bold ? 2.0 : 1.0) * PrinterLineWidthFactor();
    SelectPen(static_cast<float>(pixels * CurrentTarget()->TwipsPerPixelX() / 15.0));
}

}  // namespace

float LayerScale(int32_t layer) { return layer == kLayerSmall ? kSmallNoteScale : 1.0f; }

int32_t AnalyseStaffChord(int32_t column, int32_t line, int32_t layer) {
    const StaffChord chord = FindStaffChord(column, line, layer);
    gChordFirstItem = chord.firstItem;
    gChordLastItem = chord.lastItem;
    gChordFirstNote = chord.firstNote;
    gChordLastNote = chord.lastNote;
    gDrawnStems.column = column;
    gDrawnStems.line = line;
    gDrawnStems.valid = true;
    gDrawnStems.stem.fill(-1);
    for (int32_t i = chord.firstItem; i >= 1 && i <= chord.lastItem && i <= kMaxCellItems; ++i) {
        if (Attr(column, line, i, kAttrCode) != kCodeStaffNote) continue;
        const int32_t own = Attr(column, line, i, kAttrLayer);
        if (own != layer && own != kLayerShared) continue;
        if (Attr(column, line, i, kAttrGroup) != kGroupMarkNone) continue;
        gDrawnStems.stem[static_cast<size_t>(i)] =
            static_cast<int8_t>(LayerStemDirection(layer, Attr(column, line, i, kAttrStem)));
    }
    return chord.count;
}

void ResetStaffNoteState() {
    gChordFirstItem = gChordLastItem = gChordFirstNote = gChordLastNote = 0;
    gStaffNoteX = 0;
    gDrawnStems.valid = false;
}

int32_t DrawnStemDirection(int32_t column, int32_t line, int32_t itemNumber) {
    if (gDrawnStems.valid && gDrawnStems.column == column && gDrawnStems.line == line &&
        itemNumber >= 0 && itemNumber <= kMaxCellItems) {
        const int8_t drawn = gDrawnStems.stem[static_cast<size_t>(itemNumber)];
        if (drawn >= 0) return drawn;
    }
    return Attr(column, line, itemNumber, kAttrStem);
}

int32_t 跨行类::计算显示行(int32_t, int32_t position, int32_t line, int32_t value) const {
    return CrossRowPosition(position, line, value).value_or(position);
}

int32_t DrawnCrossRow(int32_t column, int32_t line, int32_t itemNumber) {
    const int32_t value = Attr(column, line, itemNumber, kAttrCrossRow);
    if (!CrossRowPosition(SlotOf(column, line, itemNumber), line, value)) return kCrossRowOwn;
    return value;
}

int32_t CountHalvings(double value, double divisor) {
    for (int32_t i = 1; i <= 10; ++i) {
        const double r = RoundHalfEven(value / divisor);
        if (r < 1) return i;
        value = r;
    }
    return 0;
}

void SelectNoteheadGlyph(int32_t column, int32_t itemNumber, int32_t line, int32_t duration) {
    const int32_t kind = Attr(column, line, itemNumber, kAttrPitch);
    if (kind == kStaffKindRest) {
        gGlyphCode = kGlyphRestBase + CountHalvings(duration / 3.0, 2);
    } else if (kind >= 3 && kind <= 7) {
        // Other head shapes: open forms for whole and half notes, filled forms otherwise.
        gGlyphCode = (duration == kDurationWhole || duration == kDurationHalf) ? kind + 40 : kind + 141;
    } else if (duration == kDurationWhole) {
        gGlyphCode = kGlyphWholeHead;
    } else if (duration == kDurationHalf) {
        gGlyphCode = kGlyphHalfHead;
    } else {
        gGlyphCode = kGlyphFilledHead;
    }
}

void SelectFlagGlyph(int32_t column, int32_t itemNumber, int32_t line, int32_t duration) {
    int32_t base = 0;
    switch (duration) {
        case kDurationHalf:
        case kDurationQuarter: base = kGlyphStemDownBase; break;
        case kDurationEighth: base = kGlyphStemDownBase + 1; break;
        case kDurationSixteenth: base = kGlyphStemDownBase + 2; break;
        case kDurationThirtySecond: base = kGlyphStemDownBase + 3; break;
        case kDurationSixtyFourth: base = kGlyphStemDownBase + 4; break;
        default: return;
    }
    const int32_t layer = Attr(column, line, itemNumber, kAttrLayer);
    const bool down = layer == kLayerLower ||
                      (layer != kLayerUpper && DrawnStemDirection(column, line, itemNumber) == kStemDown);
    gGlyphCode = down ? base : base + kGlyphStemUpOffset;
}

void DrawCentredMusicGlyph(float x, float y, OutputDevice* device, float scale, float& xOffset,
                           float& yOffset) {
    const float size = NoteFontSize(scale);
    const double gw = MeasureCharWidthInFont(kBaseMusicFace, size, gGlyphCode);
    const double gh = MeasureCharHeightInFont(kBaseMusicFace, size, gGlyphCode);
    const double tpp = gScreenTwipsPerPixel;
    DrawGlyphTextOut(device, static_cast<float>(x - gw / 2 - xOffset * tpp),
                     RoundToLong(y - gh / 2 - yOffset * tpp), gGlyphCode);
    xOffset = 0;
    yOffset = 0;
}

// Draws the flag glyph gGlyphCode, its cell centred at `stemX`, a whole number of pixels from
// the head drawn centred at `columnX` (glyph `headCode`), the same number wherever the column
// stands: each rounded to the pixel on its own, the stem of the flag would stand a pixel deeper
// in its head at some places than at others.
void DrawFlagBesideHead(double stemX, double y, double columnX, int32_t headCode, OutputDevice* device,
                        float scale) {
    const float size = NoteFontSize(scale);
    const double gw = MeasureCharWidthInFont(kBaseMusicFace, size, gGlyphCode);
    const double gh = MeasureCharHeightInFont(kBaseMusicFace, size, gGlyphCode);
    const double head = columnX - MeasureCharWidthInFont(kBaseMusicFace, size, headCode) / 2;
    const double pixel = GlyphTwipsPerPixel(device);
    const double x = (RoundToLong(head / pixel) + RoundToLong((stemX - gw / 2 - head) / pixel)) * pixel;
    DrawGlyphTextOut(device, static_cast<float>(x), RoundToLong(y - gh / 2), gGlyphCode);
}

namespace {

// DrawLedgerLines for a column whose x (ColumnToX) the caller has.
void DrawLedgerLinesAt(int32_t column, int32_t position, int32_t line, int32_t shownLine, int32_t columnX) {
    if (column < gFirstNoteColumn || column > gEndColumn || !IsStaffVoiceRow(line)) return;
    gStaffNoteX = columnX;
    const int32_t item = FindItemBySlot(column, line, position);
    if (item > 0) {
        const int32_t value = DrawnCrossRow(column, line, item);
        if (value != kCrossRowOwn) {
            position = gCrossRow.计算显示行(column, position, line, value);
            shownLine += value - 100;
        }
    }
    const bool above = position >= kFirstLedgerAbove && position <= kLastLedgerAbove;
    const bool below = position >= kFirstLedgerBelow && position <= kLastLedgerBelow;
    if (!above && !below) return;
    const int32_t y = LineSlotToY(position, shownLine);
    const double half = gZoomedNoteSpacingX / kLedgerHalfWidth;
    const auto x1 = static_cast<float>(gStaffNoteX - half);
    const auto x2 = static_cast<float>(gStaffNoteX + half);
    SelectLedgerPen();
    const auto ledger = [&](int32_t q) {
        const int32_t ly = RoundToLong(y - static_cast<double>(gLineUnit) * (position - q));
        DrawLine(x1, ly, x2, ly);
    };
    if (above) {
        for (int32_t q = position % 2 != 0 ? position : position + 1; q <= kLastLedgerAbove; q += 2) ledger(q);
    } else {
        for (int32_t q = kFirstLedgerBelow; q <= position; q += 2) ledger(q);
    }
}

}  // namespace

void DrawLedgerLines(int32_t column, int32_t position, int32_t line, int32_t shownLine) {
    if (column < gFirstNoteColumn || column > gEndColumn || !IsStaffVoiceRow(line)) return;
    DrawLedgerLinesAt(column, position, line, shownLine, ColumnToX(column, line));
}

void DrawStaffNoteOnce(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line) {
    const int32_t layer = Attr(column, line, itemNumber, kAttrLayer);
    if (AnalyseStaffChord(column, line, layer) >= 1) {
        DrawStaffNote(shownLine, column, itemNumber, line, layer, LayerScale(layer));
    }
    gDrawnStems.valid = false;
}

void DrawStaffNote(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line,
                   int32_t layer, float scale) {
    const int32_t s = shownLine, c = column, l = line;
    // A whole rest of a counter-melody line is left out.
    if (Attr(c, l, itemNumber, kAttrPitch) == kStaffKindRest &&
        Attr(c, l, itemNumber, kAttrDuration) == kDurationWhole && l >= -1 &&
        LineRecord(l).kind == kLineCounterMelody) {
        return;
    }
    OutputDevice* target = CurrentTarget();
    const int32_t columnX = ColumnToX(c, l);
    const int32_t itemLayer = Attr(c, l, itemNumber, kAttrLayer);
    int32_t dyFirst = 0, dyLast = 0;
    double w = 0;
    for (int32_t i = gChordFirstItem; i >= 1 && i <= gChordLastItem; ++i) {
        if (Attr(c, l, i, kAttrCode) != kCodeStaffNote) continue;
        const int32_t duration = Attr(c, l, i, kAttrDuration);
        const int32_t position = SlotOf(c, l, i);
        const int32_t stem = DrawnStemDirection(c, l, i);
        const bool grouped = Attr(c, l, i, kAttrGroup) != kGroupMarkNone;
        SelectNoteheadGlyph(c, i, l, duration);
        const int32_t headCode = gGlyphCode;
        gStaffNoteX = columnX;
        const int32_t y = LineSlotToY(position, s);

        // A note shown on the neighbouring line.
        int32_t dy = 0;
        const int32_t cross = DrawnCrossRow(c, l, i);
        if (cross != kCrossRowOwn) {
            const int32_t shown = gCrossRow.计算显示行(c, position, l, cross);
            dy = LineSlotToY(shown, s + cross - 100) - y;
        }
        if (i == gChordFirstNote) dyFirst = dy;
        if (i == gChordLastNote) dyLast = dy;

        w = HeadWidth(layer, scale);
        float ox = 0, oy = 0;
        if (layer == kLayerSmall) {
            const double h =
                MeasureCharHeightInFont(kBaseMusicFace, NoteFontSize(scale), kGlyphFilledHead);
            DrawGlyphTextOut(target, static_cast<float>(gStaffNoteX - w / 2),
                             RoundToLong(y - h / 2 + dy), gGlyphCode);
        } else {
            // Heads a second apart stand on either side of the stem.
            const int32_t side = HeadSideOfStem(c, l, position, layer);
            if (side < 0) gStaffNoteX = RoundToLong(gStaffNoteX - w);
            if (side > 0) gStaffNoteX = RoundToLong(gStaffNoteX + w);
            DrawCentredMusicGlyph(static_cast<float>(gStaffNoteX), static_cast<float>(y + dy),
                                  target, scale, ox, oy);
            // On the screen a small circle marks where a note shown elsewhere belongs.
            if (gDrawingToPrint == 0 && dy != 0 && gHideMarkHints == 0) {
                DrawCircle(gStaffNoteX, y, kMarkCircleRadius);
            }
        }
        DrawLedgerLinesAt(c, position, l, s, columnX);
        if (Attr(c, l, i, kAttrPitch) == kStaffKindRest) continue;

        // The flag of an unbeamed note carries its own stem, at the head's edge. The head width
        // is already that of the note's size.
        if (!grouped && duration > kDurationQuarter) {
            const bool down = stem == kStemDown || itemLayer == kLayerLower;
            const int32_t stemX = RoundToLong(columnX + (down ? -w / 2 : w / 2));
            gStaffNoteX = stemX;
            if (stem == kStemDown) {
                if (i == gChordLastNote) {
                    SelectFlagGlyph(c, i, l, duration);
                    DrawFlagBesideHead(stemX - 1, y + dy, columnX, headCode, target, scale);
                }
            } else if (i == gChordFirstNote) {
                SelectFlagGlyph(c, i, l, duration);
                if (layer == kLayerSmall) {
                    const float size = NoteFontSize(scale);
                    const double gw = MeasureCharWidthInFont(kBaseMusicFace, size, gGlyphCode);
                    const double gh = MeasureCharHeightInFont(kBaseMusicFace, size, gGlyphCode);
                    DrawGlyphTextOut(target, static_cast<float>(stemX - gw / 2),
                                     RoundToLong(y - gh / 2 + dy), gGlyphCode);
                } else {
                    DrawFlagBesideHead(stemX, y + dy, columnX, headCode, target, scale);
                }
            }
        }

        // The slash of an unbeamed small note crosses its stem between the head and the
        // flag: the music font's flag anchors for a grace slash put its middle 0.32 staff
        // spaces right of the stem and 1.87 above the head.
        if (!grouped && layer == kLayerSmall) {
            const double space = 2.0 * gLineUnit * scale;
            const double markX = columnX + w / 2 + kSlashRight * space;
            const double markY = y + dy - kSlashAbove * space;
            const float size = NoteFontSize(scale);
            const double gw = MeasureCharWidthInFont(kBaseMusicFace, size, kGlyphSmallNoteMark);
            const double gh = MeasureCharHeightInFont(kBaseMusicFace, size, kGlyphSmallNoteMark);
            DrawGlyphTextOut(target, static_cast<float>(markX - gw / 2), RoundToLong(markY - gh / 2),
                             kGlyphSmallNoteMark);
        }

        // Stems as lines: chords, and notes without a flag glyph.
        const bool lines = CountGroupNotes(c, l, layer) > 1 || duration < kDurationEighth;
        if (!lines || (duration > kDurationQuarter && gChordFirstNote == gChordLastNote)) continue;
        gStaffNoteX = columnX;
        SelectPen(1.0f);
        if (i != gChordLastNote || grouped || duration < kDurationHalf) continue;
        const int32_t itsLayer = Attr(c, l, i, kAttrLayer);
        const double firstPosition = SlotOf(c, l, gChordFirstNote);
        const double lastPosition = SlotOf(c, l, gChordLastNote);
        const double reach = kStemReach * static_cast<double>(scale);
        if (stem == kStemDown || itsLayer == kLayerLower || itsLayer == kLayerShared) {
            const auto x = static_cast<float>(gStaffNoteX - w / 2 - 1);
            DrawLine(x, LineSlotToY(lastPosition + reach, s) + dyLast, x,
                     LineSlotToY(firstPosition, s) + dyFirst);
        }
        if (stem == kStemUp || itsLayer == kLayerUpper || itsLayer == kLayerShared) {
            const auto x = static_cast<float>(gStaffNoteX + w / 2 - 1);
            DrawLine(x, LineSlotToY(lastPosition, s) + dyLast, x,
                     LineSlotToY(firstPosition - reach, s) + dyFirst);
        }
    }
}

namespace {

// The alteration an accidental value gives the staff position in the line's key signature, in
// semitones: none (0) keeps the key signature's.
int32_t Alteration(int32_t accidental, int32_t keyAlteration) {
    switch (accidental) {
        case 0: return keyAlteration;
        case kAccidentalNatural: return 0;
        default: return accidental;
    }
}

// The accidental value that writes an alteration.
int32_t AccidentalFor(int32_t alteration) { return alteration == 0 ? kAccidentalNatural : alteration; }

int32_t SignAccidental(int32_t code) {
    switch (code) {
        case kCodeSharp: return 1;
        case kCodeDoubleSharp: return 2;
        case kCodeFlat: return -1;
        case kCodeDoubleFlat: return -2;
        case kCodeNatural: return kAccidentalNatural;
        default: return 0;
    }
}

bool HasMarker(int32_t column, int32_t line, int32_t slot, std::u16string_view kind) {
    ArcMarkerFields fields;
    const std::u16string text = GetItemText(column, line, slot, kAttrText);
    return !text.empty() && ParseArcMarker(text, kind, fields);
}

bool IsStaffNoteItem(int32_t column, int32_t line, int32_t slot) {
    return ItemCodeAtSlot(column, line, slot) == kCodeStaffNote &&
           GetItemAttr(column, line, slot, kAttrPitch) != kStaffKindRest;
}

// The first note column of the measure that holds `column` on the line.
int32_t MeasureStart(int32_t column, int32_t line) {
    for (int32_t c = column - 1; c >= gFirstNoteColumn; --c)
        if (CellInGrid(c, line) && IsBarlineCode(ItemCodeAtSlot(c, line, kSlotBarline))) return c + 1;
    return gFirstNoteColumn;
}

// Walks the measure of `column` at one staff position as the pitch compile carries accidentals
// through it (a note's own sign holds for the later notes of the position; a note that
// continues a tie sounds its head's pitch) and as a reader reads the drawn signs. Gives the
// accidental drawn at `column`, and the alteration the note there sounds.
struct SlotWalk {
    int32_t drawn = 0;
    int32_t sounds = 0;
};

SlotWalk WalkSlot(int32_t column, int32_t line, int32_t slot, int32_t keyAlteration, bool lookBack) {
    const int32_t start = MeasureStart(column, line);
    int32_t played = 0, read = 0;
    bool tied = false;
    int32_t headSounds = 0;
    if (lookBack) {
        // A tie held over the barline into the measure: its head, the last note of the position
        // before the barline.
        for (int32_t c = start - 1; c >= gFirstNoteColumn; --c) {
            if (!CellInGrid(c, line) || !IsStaffNoteItem(c, line, slot)) continue;
            if (HasMarker(c, line, slot, kTieHeadKind)) {
                tied = true;
                headSounds = WalkSlot(c, line, slot, keyAlteration, false).sounds;
            }
            break;
        }
    }
    SlotWalk here;
    for (int32_t c = start; c <= column && c < gEndColumn; ++c) {
        if (!CellInGrid(c, line)) continue;
        if (const int32_t sign = SignAccidental(ItemCodeAtSlot(c, line, slot)); sign != 0) {
            played = read = sign;
            continue;
        }
        if (!IsStaffNoteItem(c, line, slot)) continue;
        const int32_t own = GetItemAttr(c, line, slot, kAttrAccidental);
        int32_t drawn = own, sounds;
        if (tied) {
            sounds = headSounds;
            if (own != 0 && Alteration(own, keyAlteration) != sounds) drawn = 0;
        } else {
            sounds = Alteration(own != 0 ? own : played, keyAlteration);
            if (own == 0 && sounds != Alteration(read, keyAlteration)) drawn = AccidentalFor(sounds);
        }
        if (c == column) {
            here = {drawn, sounds};
            break;
        }
        if (own != 0) played = own;
        if (drawn != 0) read = drawn;
        if (HasMarker(c, line, slot, kTieTailKind)) tied = false;
        if (HasMarker(c, line, slot, kTieHeadKind)) {
            tied = true;
            headSounds = sounds;
        }
    }
    return here;
}

// The key signature's accidentals of the line (its clef and key at the line's head).
StaffPitchTables LineKeyAccidentals(int32_t line) {
    const int32_t clef = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch);
    const int32_t keySignature = GetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental);
    // Only the key signature's accidentals are wanted, not the keys of every position.
    StaffPitchTables key;
    BuildKeySignatureAccidentals(key, clef, keySignature);
    return key;
}

// The accidental drawn at `slot` of `column`, worked out from the line's measure.
int32_t WorkOutAccidental(int32_t column, int32_t line, int32_t slot) {
    if (!IsStaffNoteItem(column, line, slot)) return 0;
    const int32_t own = GetItemAttr(column, line, slot, kAttrAccidental);
    if (column < gFirstNoteColumn) return own;
    const int32_t p = std::clamp(slot, kSlotStaffTop, kSlotStaffBottom);
    const int32_t keyAlteration = LineKeyAccidentals(line).KeyAccidental(p);
    return WalkSlot(column, line, slot, keyAlteration, true).drawn;
}

// The accidentals drawn at the staff positions of the few lines last drawn, each worked out once
// while its line is not written: a note's sign is asked for by the note, by the signs of its
// chord and by a barline beside it, and each asks for a walk through its measure. A line written
// since (the grid marks it for this reader) is worked out again; so is every line once the row's
// note columns changed.
constexpr int32_t kPositions = kSlotStaffBottom - kSlotStaffTop + 1;
constexpr int32_t kNotWorkedOut = INT32_MIN;
constexpr int32_t kNoLine = INT32_MIN;
struct LineAccidentals {
    int32_t line = kNoLine;
    std::vector<int32_t> drawn;  // [(column - gFirstNoteColumn) * kPositions + slot - kSlotStaffTop]
    // A column's positions in `drawn` hold what was worked out only where its entry here is
    // `round`: the line is emptied by a new round, each column then when it is first asked for
    // (a row of many columns costs nothing to empty while a page draws only a few of them).
    std::vector<uint32_t> columnRound;
    uint32_t round = 0;
    // The round in which every position of the line was worked out at once (WorkOutLine).
    uint32_t wholeRound = 0;

    void Empty(size_t columns) {
        if (columnRound.size() != columns) {
            columnRound.assign(columns, 0);
            drawn.resize(columns * static_cast<size_t>(kPositions));
            round = 0;
            wholeRound = 0;
        }
        if (++round == 0) {
            std::fill(columnRound.begin(), columnRound.end(), 0u);
            round = 1;
            wholeRound = 0;
        }
    }
    int32_t& At(int32_t column, int32_t slot) {
        const auto c = static_cast<size_t>(column - gFirstNoteColumn);
        const auto first = drawn.begin() + static_cast<std::ptrdiff_t>(c * kPositions);
        if (columnRound[c] != round) {
            std::fill(first, first + kPositions, kNotWorkedOut);
            columnRound[c] = round;
        }
        return first[slot - kSlotStaffTop];
    }
};
struct AccidentalMemo {
    int32_t firstNoteColumn = 0;
    int32_t endColumn = 0;
    std::array<LineAccidentals, 16> lines;  // more than a page draws at once
    size_t next = 0;                        // the entry a line not kept takes
};
AccidentalMemo gAccidentals;

// The kept accidentals of `line`, emptied where the line was written since.
LineAccidentals& KeptAccidentals(int32_t line) {
    AccidentalMemo& memo = gAccidentals;
    const auto columns = static_cast<size_t>(gEndColumn - gFirstNoteColumn);
    if (memo.firstNoteColumn != gFirstNoteColumn || memo.endColumn != gEndColumn) {
        memo.firstNoteColumn = gFirstNoteColumn;
        memo.endColumn = gEndColumn;
        for (LineAccidentals& kept : memo.lines) kept.line = kNoLine;
    }
    for (LineAccidentals& kept : memo.lines) {
        if (kept.line != line) continue;
        if (gCellGrid.TakeTouched(line, kStaffAccidentalReader)) kept.Empty(columns);
        return kept;
    }
    LineAccidentals& kept = memo.lines[memo.next];
    memo.next = (memo.next + 1) % memo.lines.size();
    kept.line = line;
    gCellGrid.TakeTouched(line, kStaffAccidentalReader);
    kept.Empty(columns);
    return kept;
}

// Works out the accidental drawn at every staff position of every note column of `line` in one
// walk along it, each as WorkOutAccidental gives it: a page asks for every note of the lines it
// draws, and walking each note's measure (and back to the note a tie into it comes from) for
// each of them went over the same cells again and again. Two walks run side by side at each
// position: the one WorkOutAccidental takes, which starts a measure tied where the last note
// of the position before its barline is a tie's head, and the one of a measure taken on its own
// (WalkSlot without looking back), which gives that head's sounding alteration.
void WorkOutLine(int32_t line, LineAccidentals& kept) {
    struct Walk {
        int32_t played = 0, read = 0, headSounds = 0;
        bool tied = false;
    };
    struct Position {
        Walk drawn;   // the measure as WorkOutAccidental walks it
        Walk alone;   // the measure walked without looking back
        bool lastNoteIsTieHead = false;
        int32_t lastNoteSounds = 0;  // by the walk alone
    };
    std::array<Position, kPositions> positions{};
    const StaffPitchTables key = LineKeyAccidentals(line);
    const auto startMeasure = [&positions] {
        for (Position& p : positions) {
            p.drawn = Walk{};
            p.alone = Walk{};
            if (p.lastNoteIsTieHead) {
                p.drawn.tied = true;
                p.drawn.headSounds = p.lastNoteSounds;
            }
        }
    };
    // One step of a walk at a note: what it draws and sounds there, and the walk carried on.
    const auto step = [](Walk& w, int32_t own, int32_t keyAlteration, bool tieTail, bool tieHead) {
        int32_t drawn = own, sounds;
        if (w.tied) {
            sounds = w.headSounds;
            if (own != 0 && Alteration(own, keyAlteration) != sounds) drawn = 0;
        } else {
            sounds = Alteration(own != 0 ? own : w.played, keyAlteration);
            if (own == 0 && sounds != Alteration(w.read, keyAlteration)) drawn = AccidentalFor(sounds);
        }
        if (own != 0) w.played = own;
        if (drawn != 0) w.read = drawn;
        if (tieTail) w.tied = false;
        if (tieHead) {
            w.tied = true;
            w.headSounds = sounds;
        }
        return SlotWalk{drawn, sounds};
    };
    // A position's first item in a cell is the one its slot reads give (FindItemBySlot).
    const auto marked = [](const ScoreItem& item, std::u16string_view kind) {
        ArcMarkerFields fields;
        return !item.text.empty() && ParseArcMarker(item.text, kind, fields);
    };
    for (int32_t c = gFirstNoteColumn; c < gEndColumn; ++c) {
        if (!CellInGrid(c, line)) continue;
        const auto at = static_cast<size_t>(c - gFirstNoteColumn);
        int32_t* const column = kept.drawn.data() + at * kPositions;
        const ScoreCell& cell = std::as_const(gCellGrid)(c, line);
        uint64_t seen = 0;  // the positions met in the cell: the first item of a position counts
        bool barline = false, barlineSeen = false;
        for (int32_t n = 1; n <= cell.itemCount; ++n) {
            const ScoreItem* item = ReadCellItem(c, line, n);
            if (item == nullptr) continue;
            const int32_t slot = item->slot;
            if (slot == kSlotBarline && !barlineSeen) {
                barlineSeen = true;
                barline = IsBarlineCode(item->code);
            }
            if (slot < kSlotStaffTop || slot > kSlotStaffBottom) continue;
            const int32_t index = slot - kSlotStaffTop;
            if ((seen >> index) & 1u) continue;
            // The column's positions are worked out once it holds an item at one: a column
            // without is emptied when first asked for (LineAccidentals::At).
            if (seen == 0) {
                kept.columnRound[at] = kept.round;
                std::fill(column, column + kPositions, 0);
            }
            seen |= uint64_t{1} << index;
            Position& p = positions[static_cast<size_t>(index)];
            if (const int32_t sign = SignAccidental(item->code); sign != 0) {
                p.drawn.played = p.drawn.read = sign;
                p.alone.played = p.alone.read = sign;
                continue;
            }
            if (item->code != kCodeStaffNote || ReadItemAttribute(*item, kAttrPitch) == kStaffKindRest) continue;
            const int32_t own = ReadItemAttribute(*item, kAttrAccidental);
            const bool tail = marked(*item, kTieTailKind);
            const bool head = marked(*item, kTieHeadKind);
            const int32_t keyAlteration = key.KeyAccidental(slot);
            column[index] = step(p.drawn, own, keyAlteration, tail, head).drawn;
            p.lastNoteSounds = step(p.alone, own, keyAlteration, tail, head).sounds;
            p.lastNoteIsTieHead = head;
        }
        if (barline) startMeasure();
    }
}

}  // namespace

int32_t StaffAccidentalOfMeasure(int32_t column, int32_t line, int32_t slot) {
    return WorkOutAccidental(column, line, slot);
}

int32_t StaffAccidentalToDraw(int32_t column, int32_t line, int32_t slot) {
    if (column < gFirstNoteColumn || column >= gEndColumn || slot < kSlotStaffTop || slot > kSlotStaffBottom ||
        !CellInGrid(column, line))
        return WorkOutAccidental(column, line, slot);
    LineAccidentals& kept = KeptAccidentals(line);
    if (kept.wholeRound != kept.round) {
        WorkOutLine(line, kept);
        kept.wholeRound = kept.round;
    }
    int32_t& drawn = kept.At(column, slot);
    if (drawn == kNotWorkedOut) drawn = WorkOutAccidental(column, line, slot);
    return drawn;
}

}  // namespace notarion
