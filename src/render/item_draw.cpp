#include "render/item_draw.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "layout/row_ink.h"
#include "layout/view_state.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_texts.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/staff_chord.h"
#include "model/voice_playback.h"
#include "model/voices.h"
#include "platform/msgbox.h"
#include "platform/screen.h"
#include "render/barlines.h"
#include "render/glyph_draw.h"
#include "render/arc_hints.h"
#include "render/grace_notes.h"
#include "render/jianpu_notes.h"
#include "render/key_time_marks.h"
#include "render/music_glyph_map.h"
#include "render/page_redraw.h"
#include "render/staff_beams.h"
#include "render/staff_notes.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "render/staff_frame.h"
#include "texts/global_texts.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gGlyphOffsetX = 0;
int32_t gGlyphOffsetY = 0;
std::array<int32_t, kToolGlyphTableSize> gToolGlyphCode{};
std::array<int32_t, kToolGlyphTableSize> gToolGlyphDX{};
std::array<int32_t, kToolGlyphTableSize> gToolGlyphDY{};
int32_t gPrintTextX = 0;
int32_t gPrintTextY = 0;

void FillSymbolGlyphTable() {
    // Element code, x offset, y offset (kScreenTwips: the screen's twips per pixel) and the
    // character of the base music face.
    constexpr int32_t kScreenTwips = -1000;
    struct Row {
        int32_t code, dx, dy, character;
    };
    constexpr Row kRows[] = {
        {973, 6, kScreenTwips, 93},  {974, 6, kScreenTwips, 93},  {975, 6, kScreenTwips, 78},
        {976, 6, kScreenTwips, 120}, {977, -5, -5, 120},          {1001, 6, kScreenTwips, 59},
        {1002, 6, kScreenTwips, 58}, {1003, 6, kScreenTwips, 57}, {1004, 6, kScreenTwips, 60},
        {1005, 6, kScreenTwips, 61}, {1006, 6, kScreenTwips, 65}, {1007, 6, kScreenTwips, 62},
        {1008, 6, kScreenTwips, 63}, {1009, 6, kScreenTwips, 64}, {1010, 6, kScreenTwips, 66},
        {1011, 6, 5, 75},            {1012, 6, kScreenTwips, 89}, {1013, 6, kScreenTwips, 77},
        {1014, 6, kScreenTwips, 76}, {1015, 6, kScreenTwips, 80}, {1016, 6, kScreenTwips, 83},
        {1017, 6, kScreenTwips, 84}, {1018, 6, kScreenTwips, 85}, {1019, 6, kScreenTwips, 86},
        {1020, 6, kScreenTwips, 110},
    };
    const int32_t twips = RoundToLong(gScreenTwipsPerPixel);
    for (const Row& row : kRows) {
        const auto entry = static_cast<size_t>(row.code - 900);
        gToolGlyphDX[entry] = row.dx;
        gToolGlyphDY[entry] = row.dy == kScreenTwips ? twips : row.dy;
        gToolGlyphCode[entry] = row.character;
    }
}

namespace {

// Element codes of the user symbols.
constexpr int32_t kFirstBaseSymbol = 1000;
constexpr int32_t kLastBaseSymbol = 1020;
constexpr int32_t kToolTableBase = 900;        // entry of a base symbol: code - 900
constexpr int32_t kFirstChineseSymbol = 1021;
constexpr int32_t kLastDrawnChineseSymbol = 1512;
constexpr int32_t kFirstWesternSymbol = 1533;  // 1513 .. 1532 draw nothing
constexpr int32_t kOrnamentTrill = 1016;       // ornament characters written as text
constexpr int32_t kOrnamentMordent = 1017;
constexpr int32_t kOrnamentCharTrill = 83;
constexpr int32_t kOrnamentCharMordent = 84;

// Other element codes drawn here.
constexpr int32_t kCodeTrebleClefMark = 14;
constexpr int32_t kCodeBassClefMark = 15;
constexpr int32_t kCodeSlotClefMark = 123;
constexpr int32_t kCodeOldRepeat = -2;
constexpr int32_t kCodeOldRepeatB = -3;
constexpr int32_t kCodeLastGlyphMark = 20;
constexpr int32_t kCodeBreath = 91;

// Glyphs of the music face.
constexpr int32_t kGlyphDot = 96;
constexpr int32_t kGlyphClef = 82;
constexpr int32_t kGlyphGraceAfter = 71, kGlyphGraceBefore = 72;
constexpr int32_t kGlyphGraceAfterShort = 73, kGlyphGraceBeforeShort = 74;

// Measure-check flag of an empty measure; page option 10 ticked (0) filters empty barlines,
// page option 9 ticked (0) shows the key.
constexpr int32_t kMeasureEmpty = 2;
constexpr int kOptionShowKey = 9;
constexpr int kOptionFilterEmptyBars = 10;
constexpr int kOptionKeyShiftX = 22;

constexpr int32_t kTextFieldCount = 5;
constexpr int32_t kMaxTextLineBreaks = 11;
constexpr int32_t kTextAnchorRadius = 60;


void Glyph(int32_t code, const ItemPlace& it, float xOffset = 0, float yOffset = 0,
           int32_t x = INT32_MIN) {
    gGlyphCode = code;
    DrawCachedGlyph(gPic0, x == INT32_MIN ? it.x : x, it.y, it.column, it.itemNumber, it.line,
                    xOffset, yOffset);
}

void CursorOffsets(int32_t dx, int32_t dy) {
    gGlyphOffsetX = dx;
    gGlyphOffsetY = dy;
}

int32_t Attr(const ItemPlace& it, int32_t attribute) {
    return GetItemAttr(it.column, it.line, it.itemNumber, ByNumber(attribute));
}

// The x of an augmentation dot: the dot offset of the layout, less `back` twips.
int32_t DotX(const ItemPlace& it, double back) {
    return RoundToLong(static_cast<double>(gDotOffsetFactor) * gScreenTwipsPerPixel * 10 - back +
                       it.x);
}

bool FilterEmptyBars() { return gPageOptions[kOptionFilterEmptyBars] == 0; }

int32_t ItemMeasureFlag(int32_t column, int32_t line, int32_t itemNumber) {
    if (!gCellDataIndex.Contains(column, line)) return 0;
    const int32_t record = gCellDataIndex(column, line).record;
    if (record <= 0 || record >= static_cast<int32_t>(gCellData.size())) return 0;
    return gCellData[static_cast<size_t>(record)].ItemOrZero(itemNumber).Velocity;
}

// ---- Stage 1: user symbols -------------------------------------------------------------------

void DrawUserSymbol(int32_t code, const ItemPlace& it) {
    if (code >= kFirstBaseSymbol && code <= kLastBaseSymbol) {
        const size_t entry = static_cast<size_t>(code - kToolTableBase);
        CursorOffsets(gToolGlyphDX[entry], gToolGlyphDY[entry]);
        const int32_t glyph = gToolGlyphCode[entry];
        if (glyph == kOrnamentCharTrill || glyph == kOrnamentCharMordent) return;
        if (gPic0 != nullptr) {
            FontSpec f = gPic0->Font();
            f.face = kBaseMusicFace;
            gPic0->SetFont(f);
        }
        Glyph(glyph, it);
    } else if ((code >= kFirstChineseSymbol && code <= kLastDrawnChineseSymbol) ||
               code >= kFirstWesternSymbol) {
        CursorOffsets(0, 0);
        Glyph(code, it);
    }
}

// ---- Stage 2: by element code ----------------------------------------------------------------

// Twips between a staff note's accidental and its down-stem, times the zoom: a staff position
// (half a staff space), so that the two read as two marks.
constexpr double kAccidentalStemGap = 60;

// The width of a staff note's head as drawn (twips).
double HeadWidthOf(const ItemPlace& it) {
    const int32_t layer = Attr(it, kAttrLayer);
    const double scale = layer == kLayerSmall ? kSmallNoteScale : 1.0;
    const GlyphRect& cached = GlyphRectOf(kGlyphFilledHead);
    return gDrawingToPrint == 0 && layer != kLayerSmall && cached.width > 0
               ? cached.width * gScreenTwipsPerPixel
               : MeasureCharWidthInFont(kBaseMusicFace,
                                        static_cast<float>(gFontZoom * gZoomedStaffSymbolFont.size * scale),
                                        kGlyphFilledHead);
}

// How far left of its note a staff note's accidental stands alone, in twips: two thirds of a column,
// or further where that leaves no pixel of white between the accidental and its own head (our
// heads fill most of a narrow column). A note whose stem goes down has the stem at its head's
// left edge, beside the accidental, and there two thirds of a narrow column put the accidental's
// right side on the stem (a natural read as part of it): that accidental stands a gap left of
// the stem instead.
double SignBesideHeads(const ItemPlace& it, int32_t sign) {
    const double t = gScreenTwipsPerPixel;
    const double offset = gColumnWidthInt / 1.5;
    const int32_t layer = Attr(it, kAttrLayer);
    const bool stemDown = Attr(it, kAttrStem) == 1 || layer == 1 || layer == 5;
    // A whole note's head is wider than a filled one.
    const double head = Attr(it, kAttrDuration) == kDurationWhole && layer != kLayerSmall
                            ? std::max(HeadWidthOf(it), MeasureCharWidthInFont(kBaseMusicFace,
                                                                               gFontZoom * gZoomedStaffSymbolFont.size,
                                                                               kGlyphWholeHead))
                            : HeadWidthOf(it);
    const double signWidth = MeasureCharWidthInFont(kBaseMusicFace, gZoomedJianpuNoteFont.size * gFontZoom, sign);
    // The accidental is centred on its x, the head on the note's. A pixel of white, and a pixel
    // more: the sign's ink may stand a pixel right of its measured centre; on the screen half a
    // pixel more, where the sign and the head are placed at whole pixels.
    const double besideHead = head / 2 + (gDrawingToPrint != 0 ? 2.0 : 2.5) * gZoom * t + signWidth / 2;
    if (!stemDown || Attr(it, kAttrDuration) < kDurationHalf) return std::max(offset, besideHead);
    // The stem stands at the head's left edge.
    const double clear = head / 2 + kAccidentalStemGap * gZoom + signWidth / 2;
    return std::max({offset, clear, besideHead});
}

// How far left of its note a staff note's sign stands, in pixels. The signs of one column whose
// ink would meet stand in columns of their own (ChordSignColumns): the nearest column where one
// sign alone would stand (the furthest the cell's signs want, so that the column is one line, and
// a head's width further where a head stands left of the stem), each further column a step left
// of it: the widest of the cell's signs and a pixel and a half of white.
float AccidentalOffset(const ItemPlace& it, int32_t sign) {
    // Kept from call to call, emptied at each: a note and the barline before it each ask, and
    // most cells hold one signed note.
    static std::vector<ChordSign> signs;
    static std::vector<ItemPlace> notes;  // the signed notes, with their glyphs
    static std::vector<int32_t> glyphs;
    signs.clear();
    notes.clear();
    glyphs.clear();
    size_t own = 0;
    for (int32_t n = 1, count = CellInGrid(it.column, it.line) ? std::as_const(gCellGrid)(it.column, it.line).itemCount : 0;
         n <= count; ++n) {
        const ScoreItem* item = ReadCellItem(it.column, it.line, n);
        if (item == nullptr || item->code != kCodeStaffNote) continue;
        const int32_t accidental = StaffAccidentalToDraw(it.column, it.line, item->slot);
        const int32_t glyph = n == it.itemNumber ? sign : AccidentalGlyph(accidental);
        if (glyph == 0) continue;
        if (n == it.itemNumber) own = signs.size();
        signs.push_back({item->slot, accidental});
        ItemPlace note = it;
        note.itemNumber = n;
        note.slot = item->slot;
        notes.push_back(note);
        glyphs.push_back(glyph);
    }
    const double t = gScreenTwipsPerPixel;
    const double leftHead = ChordHeadsBesideStem(it.column, it.line).left ? HeadWidthOf(it) : 0.0;
    if (signs.size() < 2) return static_cast<float>((SignBesideHeads(it, sign) + leftHead) / t);
    const std::vector<int32_t> columns = ChordSignColumns(signs);
    double nearest = leftHead, widest = 0;
    for (size_t i = 0; i < signs.size(); ++i) {
        nearest = std::max(nearest, SignBesideHeads(notes[i], glyphs[i]) + leftHead);
        widest = std::max(widest, 2 * AccidentalHalfWidth(glyphs[i]));
    }
    const double step = widest + 1.5 * gZoom * t;
    return static_cast<float>((nearest + columns[own] * step) / t);
}

}  // namespace

int32_t StaffDotFlag(int32_t kind, int32_t group, int32_t stem, int32_t duration) {
    return kind != kStaffKindRest && group == kGroupMarkNone && stem == 0 && duration >= kDurationEighth ? duration : 0;
}

StaffDotPlace StaffDotPlaceOf(int32_t noteX, int32_t dots, int32_t flag, int32_t which, double headShift) {
    const float t = static_cast<float>(gScreenTwipsPerPixel);
    const float d = static_cast<float>(gColumnWidthInt) / t;
    const double back = dots == 1 ? 150.0 : gScreenTwipsPerPixel * 10.0;
    const double fineTune = static_cast<double>(gDotOffsetFactor) * gScreenTwipsPerPixel * 10 - back;
    StaffDotPlace place;
    if (flag != 0) {
        // Right of the flag's tip: a pixel of white at the zoom, and a pixel more for the flag
        // and the dot each set on whole pixels of the screen.
        const double white = (gZoom + (gDrawingToPrint == 0 ? 1.0 : 0.0)) * gScreenTwipsPerPixel;
        const double dotHalf =
            MeasureCharWidthInFont(kBaseMusicFace, gFontZoom * gZoomedStaffSymbolFont.size, kGlyphDot) / 2.0;
        const double reach = std::max(UpFlagReach(flag), headShift + UpFlagReach(0));
        place.x = RoundToLong(fineTune + noteX + reach + white + dotHalf);
        // The second dot stands a column right of the first.
        place.offset = which == 2 ? -d : 0.0f;
        return place;
    }
    place.x = RoundToLong(fineTune + noteX + headShift);
    // The second dot stands one dot step right of the first.
    place.offset = which == 2 ? -2 * d : -d;
    return place;
}

StaffDotPlace StaffDotPlaceAt(int32_t column, int32_t line, int32_t layer, int32_t noteX, int32_t dots, int32_t flag,
                             int32_t which) {
    // Every dot of a chord stands right of its rightmost head: a head a second above one whose
    // stem points up stands right of the stem, and the chord's dots a head's width further.
    const double headShift = ChordHeadShift(column, line, layer, 1);
    StaffDotPlace place = StaffDotPlaceOf(noteX, dots, flag, which, headShift);
    const StaffDotPlace last = StaffDotPlaceOf(noteX, dots, flag, std::clamp(dots, 1, 2), headShift);
    const double t = gScreenTwipsPerPixel;
    const double shift = DotShiftBeforeInnerBarline(column, line, true, which, dots, place.x - place.offset * t,
                                                    last.x - last.offset * t, headShift);
    place.x += RoundToLong(shift);
    return place;
}

namespace {

// True where the staff note at `slot` of the item's cell is of the item's layer and dotted.
bool DottedNoteOfLayerAt(const ItemPlace& it, int32_t slot) {
    const int32_t item = FindItemBySlot(it.column, it.line, slot);
    return item > 0 && GetItemAttr(it.column, it.line, item, ByNumber(kAttrCode)) == kCodeStaffNote &&
           GetItemAttr(it.column, it.line, item, ByNumber(kAttrLayer)) == Attr(it, kAttrLayer) &&
           GetItemAttr(it.column, it.line, item, ByNumber(kAttrDots)) > 0;
}

// Staff positions a staff note's dots stand above its own (negative: below): a note on a line has
// its dots in the space above, or in the space below where the chord's dotted note a second
// above has its own there; a note in a space in that space.
int32_t StaffDotRise(const ItemPlace& it) {
    if (it.slot % 2 == 0) return 0;
    return DottedNoteOfLayerAt(it, it.slot - 1) && !DottedNoteOfLayerAt(it, it.slot + 1) ? -1 : 1;
}

void DrawStaffNoteItem(const ItemPlace& it, PageDrawRun& run) {
    DrawStaffNoteOnce(it.shownLine, it.column, it.itemNumber, it.line);
    if (!GetItemText(it.column, it.line, it.itemNumber, ByNumber(kAttrText)).empty() && IsStaffVoiceRow(it.line)) {
        DrawStaffArcMarks(run.staffArcs, it.column, it.itemNumber, it.line);
    }
    const float t = static_cast<float>(gScreenTwipsPerPixel);
    int32_t sign = 0;
    switch (StaffAccidentalToDraw(it.column, it.line, it.slot)) {
        case 1: sign = 51; break;
        case 2: sign = 55; break;
        case 3: sign = 52; break;
        case -1: sign = 53; break;
        case -2: sign = 54; break;
        default: break;
    }
    if (sign != 0) Glyph(sign, it, AccidentalOffset(it, sign), 0);

    const int32_t dots = Attr(it, kAttrDots);
    if (dots == 1 || dots == 2) {
        const int32_t flag = StaffDotFlag(Attr(it, kAttrPitch), Attr(it, kAttrGroup), Attr(it, kAttrStem), Attr(it, kAttrDuration));
        const float dotY = StaffDotRise(it) * gLineUnit / t;
        for (int32_t which = 1; which <= dots; ++which) {
            const StaffDotPlace dot = StaffDotPlaceAt(it.column, it.line, Attr(it, kAttrLayer), it.x, dots, flag, which);
            Glyph(kGlyphDot, it, dot.offset, dotY, dot.x);
        }
    }
    if (Attr(it, kAttrGroup) == kGroupMarkLast) {
        const int32_t layer = Attr(it, kAttrLayer);
        DrawBeamGroup(it.shownLine, it.column, it.itemNumber, it.line, layer,
                      layer == 3 ? 0.65f : 1.0f);
    }
}

void DrawClefMark(int32_t code, const ItemPlace& it) {
    const int32_t voice = VoiceOfLine(it.line);
    if (voice >= 0 && voice < kPlaybackVoices && gVoicePercussion[voice] != 0) return;
    if (code == kCodeTrebleClefMark) {
        gLineClefOffset[it.line] = 9;
        CursorOffsets(1, 12);
    } else if (code == kCodeBassClefMark) {
        gLineClefOffset[it.line] = 21;
        CursorOffsets(1, 4);
    } else {
        // The clef's own slot fixes the offset, wherever it stands in the cell's list.
        gLineClefOffset[it.line] = 38 - it.slot;
        CursorOffsets(1, 8);
    }
    Glyph(kGlyphClef, it);
}

void DrawClefOrKeyChange(const ItemPlace& it) {
    if (IsStaffVoiceRow(it.line)) {
        const int32_t x = ColumnToX(it.column, it.line);
        int32_t y = LineSlotToY(kSlotMiddle + 2, it.shownLine);
        if (FilterEmptyBars() && LineMeasureCheckFlag(it.line) == kMeasureEmpty) return;
        DrawStaffClefKeyTime(Attr(it, kAttrPitch), Attr(it, kAttrAccidental), x, y, it.shownLine);
        return;
    }
    const int32_t keyColumn =
        it.column == gFirstColumn && (it.shownLine == 0 || IsFirstSystemJianpuRow(it.shownLine))
            ? it.column + 1
            : it.column;
    if (gPageOptions[kOptionShowKey] != 0) return;
    // Inside a row (and at a row's first note outside the first system) the text stands over
    // the notes and barline under it, clear of them.
    int32_t yk = RoundToLong(LineSlotToY(it.slot, it.shownLine) - KeyChangeLift(it.line, it.column, it.slot));
    double headShift = 0;
    if (it.shownLine < gVoiceCount && it.column < gFirstNoteColumn + 1) {
        const HeadMarksPlace place = HeadMarksPlacement();
        yk = RoundToLong(KeyTextTopY() - place.rise);
        headShift = place.shift;
    }
    gPrintTextX = RoundToLong(static_cast<double>(ColumnToX(keyColumn, 17)) + gPageOptions[kOptionKeyShiftX] - headShift);
    gPrintTextY = yk;
    if (IsFirstSystemJianpuRow(it.shownLine) || it.column > gFirstColumn) {
        SetTargetFontName(gDefaultFontName);
        SetTargetFontSize(gFontZoom * gZoomedKeyTempoFont.size);
        DrawJianpuKeyText(gPrintTextX, gPrintTextY, it.column, it.line, it.itemNumber, keyColumn,
                          yk);
    }
}

void DrawOrnamentCharacter(int32_t code, const ItemPlace& it) {
    const float size = gFontZoom * gZoomedOrnamentFont.size / 20.0f * 30.0f;
    const int32_t ch = code == kOrnamentTrill ? kOrnamentCharTrill : kOrnamentCharMordent;
    gPrintTextX = it.x;
    gPrintTextY = RoundToLong(it.y - MeasureCharHeightInFont(kBaseMusicFace, size, ch) / 2);
    SetTargetFontName(kBaseMusicFace);
    SetTargetFontSize(size);
    PrintStringAt(gPrintTextX, gPrintTextY, CodeText(ch));
}

GraceNoteSlot GraceEntry(int32_t column, int32_t line, int32_t slot, int32_t duration) {
    GraceNoteSlot g;
    g.degreeFlag = static_cast<int16_t>(GetItemAttr(column, line, slot, kAttrPitch));
    g.code = static_cast<int16_t>(GetItemAttr(column, line, slot, kAttrCode));
    g.accidental = static_cast<int16_t>(GetItemAttr(column, line, slot, kAttrAccidental));
    g.duration = static_cast<uint8_t>(duration);
    g.octave = static_cast<uint8_t>(GetItemAttr(column, line, slot, kAttrOctave));
    return g;
}

void DrawGraceGroup(int32_t code, const ItemPlace& it) {
    const bool shortGrace = Attr(it, kAttrDuration) == kDurationSixteenth;
    if (code == kCodeGraceAfter) gGlyphCode = shortGrace ? kGlyphGraceAfterShort : kGlyphGraceAfter;
    else gGlyphCode = shortGrace ? kGlyphGraceBeforeShort : kGlyphGraceBefore;
    // A group without its first note in slot 21 is empty: it draws nothing.
    if (GetItemCode(it.column, it.line, kGraceSlots[0], 0) == 0) return;
    gGraceMode = code == kCodeGraceAfter ? kGraceAfterNote : kGraceBeforeNote;
    const int32_t duration = GetItemAttr(it.column, it.line, kGraceSlots[0], kAttrDuration);
    gGraceNotes = {};
    gGraceNotes[0] = GraceEntry(it.column, it.line, kGraceSlots[0], duration);
    gGraceLast = 0;
    for (int k = 1; k < kGraceNoteCount; ++k) {
        if (GetItemCode(it.column, it.line, kGraceSlots[k], 0) == 0) break;
        gGraceNotes[static_cast<size_t>(k)] = GraceEntry(it.column, it.line, kGraceSlots[k], duration);
        gGraceLast = static_cast<int16_t>(k);
    }
    DrawGraceNotes(it.column, it.line, it.slot);
}

void DrawBarlineItem(int32_t code, const ItemPlace& it, PageDrawRun& run) {
    const int32_t f = ItemMeasureFlag(it.column, it.line, it.itemNumber);
    if (f != 0 && code != kCodeLineStartBarline) {
        const int32_t last = LastLineOfSystem(it.line);
        for (int32_t l = FirstLineOfSystem(it.line); l <= last; ++l) {
            if (!gCellDataIndex.Contains(it.column, l)) continue;
            EnsureCellDataRecord(it.column, l);
            const int32_t record = gCellDataIndex(it.column, l).record;
            gCellData[static_cast<size_t>(record)].Item(it.itemNumber).Velocity =
                static_cast<uint8_t>(f);
        }
    }
    bool draw = true;
    if (gDrawingToPrint != 0 && FilterEmptyBars()) {
        if (code == kCodeBarline) draw = f != kMeasureEmpty;
        else if (code == kCodePlainRepeatLines || code == kCodeLineStartBarline) {
            draw = LineMeasureCheckFlag(it.line) != kMeasureEmpty;
        }
    }
    if (draw) {
        DrawBarlineAndRepeats(0, it.column, it.itemNumber, it.line, it.shownLine, code, f);
    }
    // What follows lies past the end of the piece. Where the piece ends (gRowEditFirst) is found
    // from the cells before each redraw, not here: a page never drawn may hold the barline.
    if (code == kCodeFinalBarline && VoiceOfLine(it.line) == gVoiceCount - 1) run.endsWithThisCell = true;
}

void DrawByCode(int32_t code, const ItemPlace& it, PageDrawRun& run) {
    switch (code) {
        case kCodeStaffNote: DrawStaffNoteItem(it, run); return;
        case kCodeJianpuNote:
            DrawJianpuElement(run.jianpuArcs, it.x, it.y, it.shownLine, it.column, it.itemNumber, it.line);
            return;
        case kCodeDot: Glyph(kGlyphDot, it, 0, 0, DotX(it, 150)); return;
        case kCodeSharp:
        case kCodeNatural:
        case kCodeDoubleSharp:
        case kCodeFlat:
        case kCodeDoubleFlat: {
            const int32_t glyph = code == kCodeSharp     ? 51
                                  : code == kCodeNatural ? 52
                                  : code == kCodeDoubleSharp ? 55
                                  : code == kCodeFlat    ? 53
                                                         : 54;
            if (IsStaffVoiceRow(it.line)) Glyph(glyph, it);
            else Glyph(glyph, it, -4, 7);
            return;
        }
        case kCodeTrebleClefMark:
        case kCodeBassClefMark:
        case kCodeSlotClefMark: DrawClefMark(code, it); return;
        case kCodeClefKey: DrawClefOrKeyChange(it); return;
        case kCodeTupletStart:
        case kCodeTupletEnd:
        case kCodeOldArcStart:
        case kCodeOldArcEnd:
        case kCodeTieStart:
        case kCodeTieEnd:
        case kCodeHairpinLeftStart:
        case kCodeHairpinLeftEnd:
        case kCodeHairpinRightStart:
        case kCodeHairpinRightEnd:
            DrawJianpuAnchor(run.jianpuArcs, it.column, it.itemNumber, it.line, it.shownLine);
            return;
        case kCodeSlurStart:
        case kCodeSlurEnd:
            if (IsStaffVoiceRow(it.line)) DrawStaffArcMarks(run.staffArcs, it.column, it.itemNumber, it.line);
            else DrawJianpuAnchor(run.jianpuArcs, it.column, it.itemNumber, it.line, it.shownLine);
            return;
        case kCodeVoltaStart:
        case kCodeVoltaEnd: {
            const auto firstNormal = FirstNormalLineOfSystem(it.line);
            const int32_t pageFirstLine = ShownToLine(gPageFirstLine);
            if ((firstNormal && *firstNormal == it.line) || it.line == pageFirstLine) {
                DrawJianpuAnchor(run.jianpuArcs, it.column, it.itemNumber, it.line, it.shownLine);
            }
            return;
        }
        case kCodeBreath: Glyph(78, it); return;
        case kCodeRepeatMeasure: Glyph(109, it); return;
        case kCodeAccent: CursorOffsets(2, 2); Glyph(88, it); return;
        case kCodeStaccato: CursorOffsets(3, 3); Glyph(90, it); return;
        case kCodeTenuto: CursorOffsets(4, 1); Glyph(87, it); return;
        case kCodeOctaveDownLine:
            CursorOffsets(3, 5);
            if (it.slot == kSlotMarkAbove) {
                Glyph(97, it);
            } else {
                DrawDottedExtension(it.column, it.slot, it.line);
                Glyph(82, it);
            }
            return;
        case kCodeOctaveUpLine:
            CursorOffsets(3, 5);
            if (it.slot == kSlotMarkAbove) {
                DrawDottedExtension(it.column, it.slot, it.line);
                Glyph(82, it);
            } else {
                Glyph(98, it);
            }
            return;
        case kCodeOctaveUpOne: CursorOffsets(3, 5); Glyph(82, it); return;
        case kCodeOctaveDownOne: CursorOffsets(3, 5); Glyph(97, it); return;
        case kCodeFermata: CursorOffsets(5, 4); Glyph(56, it); return;
        case kCodeOldRepeat:
        case kCodeOldRepeatB:
        case kCodeLastGlyphMark: Glyph(gGlyphCode, it); return;
        case kCodeGraceAfter:
        case kCodeGraceBefore: DrawGraceGroup(code, it); return;
        case kOrnamentTrill:
        case kOrnamentMordent: DrawOrnamentCharacter(code, it); return;
        default: break;
    }
    if (code == kCodeBarline || (code >= kCodeRepeatStart && code <= kCodeLineStartBarline)) {
        DrawBarlineItem(code, it, run);
    }
}

// ---- Stage 3: text items ---------------------------------------------------------------------

bool ReadTruth(std::u16string_view field, bool& value) {
    if (field == u"true" || field == u"True" || field == u"TRUE") value = true;
    else if (field == u"false" || field == u"False" || field == u"FALSE") value = false;
    else return false;
    return true;
}

bool ReadSize(std::u16string_view field, double& value) {
    if (field.empty() || field.size() > 32) return false;
    std::string ascii;
    for (char16_t ch : field) {
        if (ch > 0x7F) return false;
        ascii.push_back(static_cast<char>(ch));
    }
    char* end = nullptr;
    const double v = std::strtod(ascii.c_str(), &end);
    while (end != nullptr && *end == ' ') ++end;
    if (end == nullptr || *end != '\0' || !std::isfinite(v) || v <= 0 || v > 1000) return false;
    value = v;
    return true;
}

void DrawTextItem(const ItemPlace& it, PageDrawRun& run) {
    run.textItemsBegun = true;
    const int32_t colour = Attr(it, kAttrColour);
    if (colour != 0 && gPrintSurface != nullptr) {
        gPrintSurface->SetForeColour(Colour::FromRgbLong(colour));
    }
    const std::u16string text = GetItemText(it.column, it.line, it.itemNumber, ByNumber(kAttrText));
    if (!text.empty() && text.front() != u'~') {
        const TextItemFields fields = ParseTextItem(text);
        if (!fields.readable && !run.textErrorShown) {
            run.textErrorShown = true;
            ShowMessage(gMsgTextError);
        }
        const std::u16string face =
            !fields.face.empty() && IsFontInstalled(fields.face) ? fields.face : gDefaultFontName;
        const float size = static_cast<float>(
            RoundToLong(fields.size * gFontZoom * static_cast<double>(gZoom)));
        SetTargetFontName(face);
        SetTargetFontSize(size);
        SetTargetFontBold(fields.bold);
        SetTargetFontItalic(fields.italic);
        if (ArcHintsShown() && gPic0 != nullptr) {
            const double t = gPic0->TwipsPerPixelX();
            gPic0->DrawCircle(RoundToLong(it.x / t), RoundToLong(it.y / t),
                              RoundToLong(kTextAnchorRadius / t));
        }
        const double w = MeasureCharWidthInFont(face, size, u'7');
        const double h = MeasureCharHeightInFont(face, size, u'7');
        SetTargetFontBold(fields.bold);
        SetTargetFontItalic(fields.italic);
        const double step = CurrentPageRedrawWindow().TextHeight(u"1");
        double offset = 0;
        for (const std::u16string& part : TextItemLines(fields.body)) {
            PrintStringAt(RoundToLong(it.x - w / 2), RoundToLong(it.y - h / 2 + offset), part);
            offset += step;
        }
        SetTargetFontBold(false);
        SetTargetFontItalic(false);
    }
    if (colour != 0 && gPrintSurface != nullptr) gPrintSurface->SetForeColour(Colour{});
}

}  // namespace

TextItemFields ParseTextItem(std::u16string_view text) {
    TextItemFields f;
    std::u16string_view fields[kTextFieldCount];
    int32_t found = 0;
    std::u16string_view rest = text;
    while (found < kTextFieldCount) {
        const size_t tilde = rest.find(u'~');
        if (tilde == std::u16string_view::npos) break;
        fields[found++] = rest.substr(0, tilde);
        rest.remove_prefix(tilde + 1);
    }
    // The body is the text before the first "~" (all of it when there is none).
    f.body = std::u16string(found > 0 ? fields[0] : text);
    if (found < kTextFieldCount) {
        f.readable = false;
        return f;
    }
    f.face = std::u16string(fields[1]);
    bool ok = ReadTruth(fields[2], f.bold);
    ok = ReadTruth(fields[3], f.italic) && ok;
    double size = f.size;
    if (ReadSize(fields[4], size)) f.size = size;
    else ok = false;
    f.readable = ok;
    return f;
}

std::vector<std::u16string> TextItemLines(std::u16string_view body) {
    std::vector<std::u16string> lines;
    std::u16string_view rest = body;
    for (int32_t k = 0; k < kMaxTextLineBreaks; ++k) {
        const size_t cr = rest.find(u'\r');
        if (cr == std::u16string_view::npos) {
            lines.emplace_back(rest);
            return lines;
        }
        lines.emplace_back(rest.substr(0, cr));
        rest.remove_prefix(std::min(rest.size(), cr + 2));
    }
    return lines;
}

void DrawPercussionHeadWithoutItem(int32_t line, int32_t shownLine) {
    constexpr int32_t kClefPercussionCode = 3;
    if (!IsStaffVoiceRow(line) || !CellInGrid(gFirstColumn, line)) return;
    const int32_t voice = VoiceOfLine(line);
    if (voice < 0 || voice >= kVoiceInfoCount) return;
    const bool percussion = gVoiceInfo[voice].notationType == kVoiceStaffDrum ||
                            (voice < kPlaybackVoices && gVoicePercussion[voice] != 0);
    if (!percussion) return;
    const int32_t n = LocateItemBySlot(gFirstColumn, line, kSlotClefKey);
    if (n != 0 && GetItemCode(gFirstColumn, line, n, 100) == kCodeClefKey) return;
    if (FilterEmptyBars() && LineMeasureCheckFlag(line) == kMeasureEmpty) return;
    int32_t y = LineSlotToY(kSlotMiddle + 2, shownLine);
    DrawStaffClefKeyTime(kClefPercussionCode, 0, ColumnToX(gFirstColumn, line), y, shownLine);
}

void DrawItem(int32_t code, const ItemPlace& item, PageDrawRun& run) {
    if (code >= kFirstBaseSymbol) DrawUserSymbol(code, item);
    if (run.pastEnd == 0) DrawByCode(code, item, run);
    if (code == kCodeText) DrawTextItem(item, run);
}

double StaffAccidentalBack(int32_t column, int32_t line, int32_t itemNumber, int32_t sign) {
    ItemPlace it;
    it.column = column;
    it.line = line;
    it.itemNumber = itemNumber;
    if (const ScoreItem* item = ReadCellItem(column, line, itemNumber)) it.slot = item->slot;
    return AccidentalOffset(it, sign) * gScreenTwipsPerPixel;
}


StaffNoteDots StaffNoteDotsOf(int32_t column, int32_t line, int32_t itemNumber) {
    StaffNoteDots found;
    const ScoreItem* item = CellInGrid(column, line) ? ReadCellItem(column, line, itemNumber) : nullptr;
    if (item == nullptr || item->code != kCodeStaffNote || (item->dots != 1 && item->dots != 2)) return found;
    ItemPlace it;
    it.column = column;
    it.line = line;
    it.itemNumber = itemNumber;
    it.slot = item->slot;
    const int32_t noteX = ColumnToX(column, line);
    const int32_t flag = StaffDotFlag(item->pitch, item->group, item->stem, item->duration);
    const double t = gScreenTwipsPerPixel;
    for (int32_t which = 1; which <= item->dots; ++which) {
        const StaffDotPlace dot = StaffDotPlaceAt(column, line, item->layer, noteX, item->dots, flag, which);
        const double centre = dot.x - dot.offset * t;
        if (which == 1) found.firstX = centre;
        found.lastX = centre;
    }
    found.count = item->dots;
    found.slot = item->slot - StaffDotRise(it);
    return found;
}

}  // namespace notarion
