#include "render/barlines.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "base/numeric.h"
#include "layout/length_marks.h"
#include "layout/page_coords.h"
#include "model/cell_predicates.h"
#include "model/edit_state.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/measure_check.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/staff_chord.h"
#include "platform/screen.h"
#include "render/brackets.h"
#include "render/glyph_cache.h"
#include "render/item_draw.h"
#include "render/jianpu_notes.h"
#include "render/measure_number.h"
#include "render/music_glyph_map.h"
#include "render/page_headings.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "render/staff_beams.h"
#include "render/staff_notes.h"
#include "texts/ui_fonts.h"

namespace notarion {

BarExtentTable gBarTopY;
BarExtentTable gBarBottomY;
BarExtentTable gBarOwnTopY;

int32_t gBarRunLine = 0;
RunCounters gBarRunCounts{};
int32_t gRepeatDrawCarry = 0;
RunCounters gGroupedRunCounts{};
int32_t gPlainRunLine = 0;
RunCounters gPlainRunCounts{};
int32_t gSystemFramePass = 0;

int32_t gShowSystemLine = 0;

int32_t BarExtentTable::Get(int32_t column, int32_t pageRow) const {
    if (!Contains(column, pageRow)) return 0;
    return values_[static_cast<size_t>(pageRow) * kBarTableColumns + static_cast<size_t>(column)];
}

void BarExtentTable::Set(int32_t column, int32_t pageRow, int32_t value) {
    if (!Contains(column, pageRow)) return;
    values_[static_cast<size_t>(pageRow) * kBarTableColumns + static_cast<size_t>(column)] = value;
    firstWritten_ = std::min(firstWritten_, pageRow);
    lastWritten_ = std::max(lastWritten_, pageRow);
}

void BarExtentTable::Clear() {
    if (firstWritten_ <= lastWritten_) {
        const auto begin = values_.begin() + static_cast<std::ptrdiff_t>(firstWritten_) * kBarTableColumns;
        std::fill(begin, begin + static_cast<std::ptrdiff_t>(lastWritten_ - firstWritten_ + 1) * kBarTableColumns, 0);
    }
    firstWritten_ = kBarTablePageRows;
    lastWritten_ = -1;
}

namespace {

// The effects while the playback has installed none (the renderer on its own, as in a page
// export tool or the drawing tests): nothing is applied or shown.
class NoBarlinePlayback : public BarlinePlayback {
public:
    void CopyDrumFlag(int32_t, int32_t) override {}
    int32_t ApplyMeasureState(int32_t, int32_t, int32_t, int32_t) override { return 0; }
    void RefreshPlayMarkers() override {}
};
NoBarlinePlayback gNoPlayback;
BarlinePlayback* gPlayback = nullptr;

// Colours of the sixteen-colour palette.
constexpr int kColourBlack = 0;
constexpr int kColourLightRed = 12;

// Staff positions of a row.
constexpr double kTopLine = 19;
constexpr double kMiddleLine = 23;
constexpr double kBottomLine = 27;
constexpr double kAboveRowForContinuation = 14;
constexpr double kUpperDot = 21.5;
constexpr double kLowerDot = 24.5;

// Glyphs of the base music face.
constexpr int32_t kRepeatDotGlyph = 121;
constexpr int32_t kSegnoGlyph = 79;

// Ends of a group that is cut by a page break on a print target.
constexpr double kPrintContinuedTopAboveMiddle = 540;
constexpr double kPrintContinuedBottomBelowMiddle = 240;
constexpr double kPrintContinuedBottomLineShare = 0.2;

int32_t LineOfShown(int32_t shownIndex) {
    if (shownIndex < 0) return -1;
    const auto& shown = gShownLineToLine;
    return shown[shownIndex];
}

const LineLayout& LayoutOf(int32_t line) {
    const auto& layouts = gLineLayouts;
    static const LineLayout kNone{};
    if (line < layouts.FirstIndex()) return kNone;
    return layouts[line];
}

bool IsCounterMelodyLine(int32_t line) { return line >= 0 && LayoutOf(line).kind == kLineCounterMelody; }
bool IsCounterMelodyRow(int32_t shownIndex) { return IsCounterMelodyLine(LineOfShown(shownIndex)); }

int32_t SystemOf(int32_t line) { return gVoiceCount > 0 ? line / gVoiceCount : 0; }

int32_t GroupFromSetting(float value) {
    const int32_t g = RoundToLong(value);
    return g >= 0 && g < kBracketGroups ? g : 0;
}

// The per-voice groups are set to 0 while a call uses the plain bank, and put back when it ends.
class VoiceGroupsSuppressed {
public:
    VoiceGroupsSuppressed() {
        for (int v = 0; v < Voices(); ++v) {
            saved_[static_cast<size_t>(v)] = gSettingsFloats[kSettingVoiceGroupFirst + v];
            gSettingsFloats[kSettingVoiceGroupFirst + v] = 0;
        }
    }
    ~VoiceGroupsSuppressed() {
        for (int v = 0; v < Voices(); ++v)
            gSettingsFloats[kSettingVoiceGroupFirst + v] = saved_[static_cast<size_t>(v)];
    }
    VoiceGroupsSuppressed(const VoiceGroupsSuppressed&) = delete;
    VoiceGroupsSuppressed& operator=(const VoiceGroupsSuppressed&) = delete;

private:
    // The voices that exist.
    static int Voices() { return std::clamp(gVoiceCount, 0, kSettingVoiceGroupCount); }
    std::array<float, kSettingVoiceGroupCount> saved_{};
};

float ScreenTwips() { return gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0f; }

// Y of a staff position of a page row.
double RowY(int32_t pageRow, double position) {
    return LineSlotToY(0, position, gPageFirstLine + pageRow);
}

void SetPicForeColour(int colour) {
    if (gPic0 != nullptr) gPic0->SetForeColour(PaletteColour(colour));
}

// The repeat dots of the rows from `pageRow` up to `topRow` at x.
void DrawRepeatDots(double x, double radius, double printX, int32_t pageRow, int32_t topRow) {
    if (gDrawingToPrint == 0) {
        if (gPic0 == nullptr) return;
        gPic0->SetSolidFill(true);
        for (int32_t i = pageRow; i >= topRow; --i)
            for (double p : {kUpperDot, kLowerDot})
                DrawCircle(RoundToLong(x), RoundToLong(RowY(i, p)), RoundToLong(radius));
        gPic0->SetSolidFill(false);
        return;
    }
    const float size = gFontZoom * gZoomedOrnamentFont.size;
    const double w = MeasureCharWidthInFont(kBaseMusicFace, size, kRepeatDotGlyph);
    const double h = MeasureCharHeightInFont(kBaseMusicFace, size, kRepeatDotGlyph);
    for (int32_t i = pageRow; i >= topRow; --i)
        for (double p : {kUpperDot, kLowerDot}) {
            SetTargetCurrentX(RoundToLong(printX - w / 2));
            SetTargetCurrentY(RoundToLong(RowY(i, p) - h / 2));
            PrintOnTarget(CodeText(kRepeatDotGlyph));
        }
}

// One pair of repeat dots beside a barline, relative to the barline's x: the screen circles'
// centre and radius, the print glyphs' centre, and the stroke nearest to the dots on their side.
struct RepeatDotsPlace {
    double screenX, radius, printX, strokeX;
};

// Half the width of the note glyph centred on a column of the lines of `line`'s system: a staff
// head or a numbered digit, the wider where the system holds both, so that a repeat sign stands
// at one x on every row of its system, joined or not.
double NoteHalfWidth(int32_t line) {
    double half = 0.0;
    const int32_t first = SystemOf(line) * gVoiceCount;
    for (int32_t l = first; l < first + std::max(gVoiceCount, 1); ++l) {
        double w = gDigitWidth;
        if (IsStaffVoiceRow(l)) {
            const GlyphRect& cached = GlyphRectOf(kGlyphFilledHead);
            w = gDrawingToPrint == 0 && cached.width > 0
                    ? cached.width * ScreenTwips()
                    : MeasureCharWidthInFont(kBaseMusicFace, gFontZoom * gZoomedStaffSymbolFont.size,
                                             kGlyphFilledHead);
        }
        half = std::max(half, w / 2.0);
    }
    return half;
}

// Calls `visit(l, n, item)` for every item `n` of the cells of `column` on the lines `l` of
// `line`'s system.
template <class Visit>
void ForEachSystemColumnItem(int32_t column, int32_t line, Visit&& visit) {
    const int32_t first = SystemOf(line) * gVoiceCount;
    for (int32_t l = first; l < first + std::max(gVoiceCount, 1); ++l) {
        for (int32_t n = 1;; ++n) {
            const ScoreItem* item = ReadCellItem(column, l, n);
            if (item == nullptr) break;
            visit(l, n, *item);
        }
    }
}

// How far from a note's x, on `side` (-1 left, 1 right), the staff heads in `column` on the lines
// of `line`'s system reach: half the note glyph, or where a head a second from another stands on
// that side of its stem (ChordHeadShift), that head's far edge. Twips.
double SecondHeadsReach(int32_t column, int32_t line, int32_t side, double noteHalf) {
    double reach = noteHalf;
    ForEachSystemColumnItem(column, line, [&](int32_t l, int32_t, const ScoreItem& item) {
        if (!IsStaffVoiceRow(l) || item.code != kCodeStaffNote || item.pitch == kStaffKindRest) return;
        if (HeadSideOfStem(column, l, item.slot, item.layer) == side)
            reach = std::max(reach, ChordHeadShift(column, l, item.layer, side) + noteHalf);
    });
    return reach;
}

// How far left of a note's x the marks of the notes in `column` on the lines of `line`'s system
// reach: half the note glyph (a head left of its stem's), or an accidental drawn in front of the
// note, whichever reaches further (a numbered note's only with `numberedSigns`). Twips.
double NoteLeftReach(int32_t column, int32_t line, double noteHalf, bool numberedSigns = true) {
    double reach = SecondHeadsReach(column, line, -1, noteHalf);
    ForEachSystemColumnItem(column, line, [&](int32_t l, int32_t n, const ScoreItem& item) {
        if (item.code != kCodeStaffNote && item.code != kCodeJianpuNote) return;
        const int32_t sign = AccidentalGlyph(
            item.code == kCodeStaffNote ? StaffAccidentalToDraw(column, l, item.slot) : item.accidental);
        if (sign == 0 || (item.code == kCodeJianpuNote && !numberedSigns)) return;
        if (item.code == kCodeJianpuNote && !JianpuNoteDrawsAccidental(column, l, item.slot)) return;
        // A staff note's sign stands where its drawer puts it: two thirds of the note
        // spacing left of the head, further beside a down-stem; a numbered note's too.
        const double t = ScreenTwips();
        const double staffBack = item.code == kCodeStaffNote ? StaffAccidentalBack(column, l, n, sign) : 0.0;
        // (A staff sign's ink may stand a pixel off its measured centre, on every target.)
        const double staffInk = AccidentalHalfWidth(sign) + gZoom * t;
        reach = std::max(reach, item.code == kCodeStaffNote ? staffBack + staffInk
                                                            : JianpuAccidentalReach(sign, column, l, item.slot));
    });
    return reach;
}

// How far right of a note's x the marks of the notes in `column` on the lines of `line`'s system
// reach: half the note glyph (a head right of its stem's), or the flag of an unbeamed note with
// its stem up, which stands at the head's right edge. Twips.
double NoteRightReach(int32_t column, int32_t line, double noteHalf) {
    double reach = SecondHeadsReach(column, line, 1, noteHalf);
    const int32_t first = SystemOf(line) * gVoiceCount;
    for (int32_t l = first; l < first + std::max(gVoiceCount, 1); ++l) {
        if (!IsStaffVoiceRow(l)) continue;
        for (int32_t n = 1;; ++n) {
            const ScoreItem* item = ReadCellItem(column, l, n);
            if (item == nullptr) break;
            if (item->code != kCodeStaffNote || item->group != kGroupMarkNone) continue;
            if (item->pitch == kStaffKindRest || item->duration < kDurationEighth) continue;
            if (LayerStemDirection(item->layer, item->stem) == kStemDown) continue;
            reach = std::max(reach, UpFlagReach(item->duration));
        }
    }
    return reach;
}

// Half the width of a barline pen: entry `entry` of the zoomed line widths times `factor`.
double PenHalf(int entry, float factor) { return gLineWidths[entry] * factor * ScreenTwips() / 2.0; }

// Where a repeat sign stands: its shift from the barline's x and its dots.
struct RepeatSignPlace {
    double shift = 0.0;
    std::optional<RepeatDotsPlace> right, left;
    // A repeat end that starts the next repeat drawn as its thick stroke alone, between its
    // dots: between two notes a column apart its three strokes leave no room for the dots.
    bool compact = false;
};

// True when a cell of `column` on the lines of `line`'s system holds an item.
bool SystemColumnHoldsItems(int32_t column, int32_t line) {
    const int32_t first = SystemOf(line) * gVoiceCount;
    for (int32_t l = first; l < first + std::max(gVoiceCount, 1); ++l)
        if (CellInGrid(column, l) && ReadCellItem(column, l, 1) != nullptr) return true;
    return false;
}

// Columns a repeat sign looks past on each side for the marks beside it.
constexpr int32_t kRepeatSignScan = 8;

// The nearest column left of the barline in `column` that holds items, within the scanned
// columns and after the previous barline; -1 where there is none.
int32_t PreviousColumnWithItems(int32_t column, int32_t line) {
    for (int32_t k = column - 1; k >= gFirstNoteColumn && k >= column - kRepeatSignScan; --k) {
        if (SystemColumnHoldsItems(k, line)) return k < column - 1 && IsCountedBarline(k, line) ? -1 : k;
    }
    return -1;
}

// The x to which the marks of the notes in column `k`, left of the barline in `column`, reach:
// the note's glyph and flag (NoteRightReach), and where `k` lies further left than the column
// before the barline, the dashes and augmentation dots it draws in the empty columns after it,
// never further than a note in the column before the barline would reach (dashes that a narrow
// measure carries past its barline do not push the sign off its column).
double MarksLeftOfBarline(int32_t k, int32_t column, int32_t line, double noteHalf) {
    const double xk = ColumnToXReal(k, line);
    double right = xk + NoteRightReach(k, line, noteHalf);
    if (k == column - 1) return right;
    const double spacing = 2 + gPageOptions[23] / 5.0;
    const double colW = ColumnToXReal(k + 1, line) - xk;
    ForEachSystemColumnItem(k, line, [&](int32_t, int32_t, const ScoreItem& item) {
        if (item.code != kCodeStaffNote && item.code != kCodeJianpuNote) return;
        if (item.dots > 0)
            right = std::max(right, static_cast<double>(ColumnToXReal(k + item.dots, line)) + noteHalf);
        const int32_t d = item.duration;
        const int32_t dashes = d == 3 ? 3 : d == 4 ? 2 : d == 6 ? 1 : 0;
        if (item.code == kCodeJianpuNote && item.slot == kSlotMiddle && dashes > 0)
            right = std::max(right, xk + dashes * spacing * colW + noteHalf);
    });
    return std::min(right, ColumnToXReal(column - 1, line) + noteHalf);
}

// The nearest column right of the barline that holds items, within the scanned columns; -1
// where there is none before the row's end or the next barline.
int32_t NextColumnWithItems(int32_t column, int32_t line) {
    for (int32_t k = column + 1; k < gEndColumn && k <= column + kRepeatSignScan; ++k) {
        if (IsCountedBarline(k, line)) return -1;
        if (SystemColumnHoldsItems(k, line)) return k;
    }
    return -1;
}

// The marks of staff notes that reach a plain barline's column from the columns right beside it:
// an accidental of a note right after it, a flag that points up (an unbeamed eighth or shorter)
// of a note right before it, a head that stands right of its stem before it or left of its stem
// after it (a second in a chord). Notes further off leave the barline its room.
struct StaffMarksBesideBarline {
    bool signAfter = false, flagBefore = false;
    bool headBefore = false, headAfter = false;
    // A note right before it, staff or numbered, has augmentation dots: a numbered note's stand in
    // the barline's column, a staff note's may reach it.
    bool dotsBefore = false;
};
StaffMarksBesideBarline FindStaffMarksBesideBarline(int32_t column, int32_t line) {
    StaffMarksBesideBarline found;
    ForEachSystemColumnItem(column - 1, line, [&](int32_t, int32_t, const ScoreItem& item) {
        if ((item.code == kCodeStaffNote || item.code == kCodeJianpuNote) && item.dots > 0) found.dotsBefore = true;
    });
    ForEachSystemColumnItem(column + 1, line, [&](int32_t l, int32_t, const ScoreItem& item) {
        if (IsStaffVoiceRow(l) && item.code == kCodeStaffNote && item.accidental != 0) found.signAfter = true;
    });
    ForEachSystemColumnItem(column - 1, line, [&](int32_t l, int32_t, const ScoreItem& item) {
        if (!IsStaffVoiceRow(l) || item.code != kCodeStaffNote || item.group != kGroupMarkNone ||
            item.pitch == kStaffKindRest)
            return;
        if (item.duration >= kDurationEighth && LayerStemDirection(item.layer, item.stem) != kStemDown)
            found.flagBefore = true;
    });
    found.headBefore = SecondHeadsReach(column - 1, line, 1, 0.0) > 0.0;
    found.headAfter = SecondHeadsReach(column + 1, line, -1, 0.0) > 0.0;
    return found;
}

// How far left of its x the accidentals of the staff notes in `column`, right after a barline,
// reach on the lines of `line`'s system, half a note glyph (a head left of its stem's) at least:
// what NoteLeftReach finds in the first column of a measure, where a note draws its own sign,
// without walking the measure (a tie's continuation that draws none counts with it all the same).
double StaffSignsReach(int32_t column, int32_t line, double noteHalf) {
    double reach = SecondHeadsReach(column, line, -1, noteHalf);
    ForEachSystemColumnItem(column, line, [&](int32_t l, int32_t n, const ScoreItem& item) {
        if (item.code != kCodeStaffNote || item.accidental == 0) return;
        const int32_t sign = AccidentalGlyph(item.accidental);
        if (sign == 0) return;
        // (A staff sign's ink may stand a pixel off its measured centre, on every target.)
        const double ink = AccidentalHalfWidth(sign) + gZoom * ScreenTwips();
        reach = std::max(reach, StaffAccidentalBack(column, l, n, sign) + ink);
    });
    return reach;
}

double ColumnInkRight(int32_t column, int32_t line, double noteHalf);

// A plain or double barline at x, in `column`, between notes: where a staff accidental right
// after it, or a flag or augmentation dots of a note right before it, reach its strokes, it moves
// off that mark as far as the notes on its other side allow, a pixel of white kept on both sides
// (a pixel more beside staff heads, whose stems ink half a pixel beyond them); where the notes
// leave too little room for it, it stands centred between them. At a row's end it stays, the
// row's edge; at its head the clef, key and meter stand further left than a note of the column
// before would.
RepeatSignPlace PlacePlainBarline(RepeatSignPlace place, int32_t code, double x, int32_t column, int32_t line) {
    if (column + 1 >= gEndColumn) return place;
    const StaffMarksBesideBarline marks = FindStaffMarksBesideBarline(column, line);
    if (!marks.signAfter && !marks.flagBefore && !marks.dotsBefore && !marks.headBefore && !marks.headAfter)
        return place;
    const double t = ScreenTwips();
    const double gap = gZoom * t;
    const double noteHalf = NoteHalfWidth(line);
    const double nextX = ColumnToXReal(column + 1, line);
    bool staffRows = false;
    for (int32_t l = SystemOf(line) * gVoiceCount; l < SystemOf(line) * gVoiceCount + std::max(gVoiceCount, 1); ++l)
        if (IsStaffVoiceRow(l)) staffRows = true;
    const double beside = gap + (staffRows ? t : 0.0);
    const bool notesLeft = column - 1 >= gFirstNoteColumn;
    const double previousX = x - (nextX - x);  // the columns of a row are one width
    double leftLimit =
        previousX +
        (notesLeft && (marks.flagBefore || marks.headBefore) ? NoteRightReach(column - 1, line, noteHalf) : noteHalf) +
        beside;
    double rightLimit =
        nextX - (marks.signAfter || marks.headAfter ? StaffSignsReach(column + 1, line, noteHalf) : noteHalf) - beside;
    if (notesLeft && marks.dotsBefore) {
        // The dots where their drawers put them; the signs of the notes after it, numbered ones
        // too, which make no room for a barline that left its column.
        leftLimit = std::max(leftLimit, ColumnInkRight(column - 1, line, noteHalf) + beside);
        rightLimit = std::min(rightLimit, nextX - NoteLeftReach(column + 1, line, noteHalf) - beside);
    }
    if (marks.signAfter && notesLeft && !SystemColumnHoldsItems(column - 1, line)) {
        // The column before stands empty: the barline may move into it, off signs stacked in
        // columns of their own, as far as the marks of the nearest notes before it reach (their
        // heads, flags and dots; not where a numbered note's dashes stand in those columns).
        const int32_t previous = PreviousColumnWithItems(column, line);
        bool dashes = false;
        if (previous >= 0) {
            ForEachSystemColumnItem(previous, line, [&](int32_t, int32_t, const ScoreItem& item) {
                if (item.code == kCodeJianpuNote && item.duration > 0 && item.duration <= kDurationHalf) dashes = true;
            });
        }
        if (previous >= 0 && !dashes) leftLimit = ColumnInkRight(previous, line, noteHalf) + beside;
    }
    const double thinHalf = PenHalf(0, gBarlineWidthFactor);
    const double leftReach = thinHalf;
    const double rightReach = code == kCodeDoubleBarline ? 45.0 * gZoom + PenHalf(1, gRepeatLineWidthFactor) : thinHalf;
    const double over = x + rightReach - rightLimit;   // how far the strokes reach into the next note
    const double under = leftLimit - (x - leftReach);  // and into the previous one
    if (over <= 0 && under <= 0) return place;
    if (over + under <= 0) place.shift = over > 0 ? -over : under;
    else place.shift = (under - over) / 2.0;
    return place;
}


// How far right (x, twips) the marks of the notes in `column` on the lines of `line`'s system
// reach: heads and digits, the flags of unbeamed notes with their stems up, and augmentation
// dots where their drawers put them (a staff note's beside its head or its flag, a numbered
// note's in the columns after it).
double ColumnInkRight(int32_t column, int32_t line, double noteHalf) {
    double right = ColumnToXReal(column, line) + NoteRightReach(column, line, noteHalf);
    const double t = ScreenTwips();
    const double dotHalf = AugmentationDotHalf();
    ForEachSystemColumnItem(column, line, [&](int32_t l, int32_t, const ScoreItem& item) {
        if (item.dots <= 0 || (item.code != kCodeStaffNote && item.code != kCodeJianpuNote)) return;
        const int32_t dots = std::min<int32_t>(item.dots, 2);
        for (int32_t which = 1; which <= dots; ++which) {
            double centre = 0.0;
            if (item.code == kCodeStaffNote) {
                const int32_t flag = StaffDotFlag(item.pitch, item.group, item.stem, item.duration);
                const StaffDotPlace dot = StaffDotPlaceAt(column, l, item.layer, ColumnToX(column, l), dots, flag, which);
                centre = dot.x - dot.offset * t;
            } else {
                centre = JianpuDotX(column, l, which, dots);
            }
            right = std::max(right, centre + dotHalf);
        }
    });
    return right;
}

}  // namespace

// Half the drawn width of an augmentation dot on the current target (twips), a pixel more: the
// screen copies its cached glyph at a whole pixel, and a printed glyph's ink may stand a pixel
// off its measured centre.
double AugmentationDotHalf() {
    const double t = (gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0f);
    const GlyphRect& cached = GlyphRectOf(kGlyphAugmentationDot);
    const double width = gDrawingToPrint == 0 && cached.width > 0
                             ? cached.width * t
                             : MeasureCharWidthInFont(kBaseMusicFace, gFontZoom * gZoomedStaffSymbolFont.size,
                                                      kGlyphAugmentationDot);
    return width / 2.0 + gZoom * t;
}

int32_t RowLastColumn(int32_t line) {
    return SystemOf(line) == SystemOf(gRowEditFirst) ? gRowEditLast : gEndColumn - 1;
}

namespace {

// A plain, double or final barline in a row's last column stands at the row's edge. Where the
// notes of the column before it reach it (a flag that points up, augmentation dots), it moves
// right off them, a pixel of white kept (a pixel more beside staff notes, whose stems ink half
// a pixel beyond them), by a column at most: the room between the row's edge and the right
// edge of the type area. The staff lines end where it stands. Twips, 0 where it stays.
double RowEndBarlineShift(int32_t code, double x, int32_t column, int32_t line) {
    if (column != RowLastColumn(line) || column - 1 < gFirstNoteColumn) return 0.0;
    if (code != kCodeBarline && code != kCodeDoubleBarline && code != kCodeFinalBarline) return 0.0;
    const double t = ScreenTwips();
    bool staffRows = false;
    for (int32_t l = SystemOf(line) * gVoiceCount; l < SystemOf(line) * gVoiceCount + std::max(gVoiceCount, 1); ++l)
        if (IsStaffVoiceRow(l)) staffRows = true;
    const double beside = gZoom * t + (staffRows ? t : 0.0);
    const double ink = ColumnInkRight(column - 1, line, NoteHalfWidth(line));
    const double over = ink + beside - (x - PenHalf(0, gBarlineWidthFactor));
    if (over <= 0.0) return 0.0;
    return std::min<double>(over, ColumnToXReal(column + 1, line) - ColumnToXReal(column, line));
}

// Places the repeat sign of `code` at x so that it stands clear of the notes in the columns
// beside its barline. The dot offsets were made for narrower note faces: with our digits and
// heads, which fill most of a column, the dots of a repeat start met the first note of the
// repeat. The notes beside the sign count with the accidental drawn in front of the next one
// and the flag drawn right of the previous one. The
// barline's column itself holds no note, so where the sign meets a note it is
// centred between the two notes beside it, with as much white on each side; where even that
// leaves too little room (a repeat end that starts the next repeat, on narrow columns) its dots
// also move towards its strokes, keeping one pixel of white from them. Where the sign stands
// clear it keeps the offsets and the barline's x.
RepeatSignPlace PlaceSignInRow(int32_t code, double x, int32_t column, int32_t line) {
    const double z = gZoom;
    const double t = ScreenTwips();
    RepeatSignPlace place;
    if (code == kCodeRepeatStart) place.right = RepeatDotsPlace{91.0 * z, 22.0 * z, 95.0 * z, 45.0 * z};
    if (code == kCodeRepeatEndStart)
        place.right = RepeatDotsPlace{121.0 * z, 22.0 * z, 121.0 * z, (gDrawingToPrint != 0 ? 80.0 : 75.0) * z};
    if (code == kCodeRepeatEnd) place.left = RepeatDotsPlace{-59.0 * z, 22.0 * z * gPaperScale, -45.0 * z, 0.0};
    if (code == kCodeRepeatEndStart) place.left = RepeatDotsPlace{-46.0 * z, 22.0 * z, -45.0 * z, 0.0};
    if (column == RowLastColumn(line) &&
        (code == kCodeBarline || code == kCodeDoubleBarline || code == kCodeFinalBarline)) {
        place.shift = RowEndBarlineShift(code, x, column, line);
        return place;
    }
    // A plain or double barline between notes keeps a pixel of white from a staff note's
    // accidental after it and from a flag before it, as a repeat sign does.
    if (code == kCodeBarline || code == kCodeDoubleBarline) return PlacePlainBarline(place, code, x, column, line);
    if (!place.right && !place.left) return place;

    // One pixel of white between marks, at the page's zoom.
    const double gap = z * t;
    // The thick stroke's half pen: left of a repeat start's x, right of a repeat end's second
    // stroke; and the widest half pen of the strokes next to the dots.
    const double thickHalf = gLineWidths[2] * gRepeatLineWidthFactor * t / 2.0;
    const double penHalf =
        std::max(gLineWidths[0] * gBarlineWidthFactor, gLineWidths[1] * gRepeatLineWidthFactor) * t / 2.0;
    const double dotHalf =
        gDrawingToPrint != 0
            ? MeasureCharWidthInFont(kBaseMusicFace, gFontZoom * gZoomedOrnamentFont.size, kRepeatDotGlyph) / 2.0
            : 0.0;
    const auto centre = [&](const RepeatDotsPlace& d) { return std::abs(gDrawingToPrint == 0 ? d.screenX : d.printX); };
    const auto half = [&](const RepeatDotsPlace& d) { return gDrawingToPrint == 0 ? d.radius : dotHalf; };
    // The ink of a screen dot: its radius in whole pixels and half a pen beyond, its centre
    // rounded to a pixel (half a pixel either way).
    const auto inkHalf = [&](const RepeatDotsPlace& d) {
        return gDrawingToPrint == 0 ? (RoundToLong(d.radius / t) + 1.0) * t : dotHalf;
    };
    // Beside a note the dot's ink counts as drawn; beside columns that hold nothing (where the
    // sign stands as though notes stood next to it) its nominal radius.
    const auto reach = [&](const std::optional<RepeatDotsPlace>& d, double bare, bool beside) {
        return d ? centre(*d) + (beside ? inkHalf(*d) : half(*d)) : bare;
    };
    // How far the dots can move towards their stroke.
    const auto room = [&](const std::optional<RepeatDotsPlace>& d) {
        const double pen = place.compact ? thickHalf : penHalf;
        if (!d) return 0.0;
        const double signedCentre = gDrawingToPrint == 0 ? d->screenX : d->printX;
        return std::max(0.0, std::abs(signedCentre - d->strokeX) - half(*d) - pen - gap);
    };

    // A staff head is drawn at a whole pixel and its stem's pen, centred on the head's edge,
    // inks half a pixel beyond it: beside the notes of a staff row the sign keeps a pixel more.
    bool staffRows = false;
    for (int32_t l = SystemOf(line) * gVoiceCount; l < SystemOf(line) * gVoiceCount + std::max(gVoiceCount, 1); ++l)
        if (IsStaffVoiceRow(l)) staffRows = true;
    const double noteHalf = NoteHalfWidth(line);
    constexpr double kFar = 1e12;
    // The line head stands left of the first note column, the row end right of the last one:
    // a barline there has notes on one side only. Where the columns next to the barline are
    // empty, the nearest notes on that side count, with the dashes and dots they draw.
    // Where the scanned columns on a side hold nothing at all, the sign stands as though notes
    // stood in the columns next to it.
    const bool notesLeft = column - 1 >= gFirstNoteColumn;
    const bool notesRight = column + 1 < gEndColumn;
    const int32_t previousFound = notesLeft ? PreviousColumnWithItems(column, line) : -1;
    const int32_t nextFound = notesRight ? NextColumnWithItems(column, line) : -1;
    const int32_t previous = previousFound >= 0 ? previousFound : column - 1;
    const int32_t next = nextFound >= 0 ? nextFound : column + 1;
    const bool besideBoth = previous == column - 1 && next == column + 1;
    // On the left the last note of the measure, with a flag that stands right of its head.
    const double stemPixel = staffRows ? t : 0.0;
    const double leftLimit =
        notesLeft ? MarksLeftOfBarline(previous, column, line, noteHalf) + gap + (previousFound >= 0 ? stemPixel : 0.0)
                  : -kFar;
    // On the right the first note of the next measure, with the accidental in front of it. A
    // numbered note's accidental makes room for the sign where the notes leave too little for
    // both (it is drawn smaller or raised, clear of the sign): the sign then stands against the
    // digit.
    // Beside a note the dots' ink counts as drawn, between digits and beside heads alike.
    double rightReach = reach(place.right, 45.0 * z + thickHalf, nextFound >= 0);
    double leftReach = reach(place.left, thickHalf, previousFound >= 0);
    const auto rightLimitOf = [&](bool numberedSigns) {
        return notesRight ? ColumnToXReal(next, line) - NoteLeftReach(next, line, noteHalf, numberedSigns) - gap -
                                (nextFound >= 0 ? stemPixel : 0.0)
                          : kFar;
    };
    double rightLimit = rightLimitOf(true);
    if (leftLimit - (x - leftReach) + (x + rightReach - rightLimit) > 0) rightLimit = rightLimitOf(false);
    const double over = x + rightReach - rightLimit;   // how far the sign reaches into the next note
    const double under = leftLimit - (x - leftReach);  // and into the previous one
    if (over <= 0 && under <= 0) return place;
    // At a row's end or head nothing stands on the other side to centre the sign against: it
    // moves off the note it meets just as far as it reaches into it and keeps its offsets, as a
    // sign inside a row with room to spare on that side does. So does a sign with empty columns
    // on one side, where it fits: it moves into them just as far as it must.
    if (!notesRight || (!besideBoth && over + under <= 0 && over <= 0)) {
        place.shift = under;
        return place;
    }
    if (!notesLeft || (!besideBoth && over + under <= 0)) {
        place.shift = -over;
        return place;
    }

    // Too little room between the notes: the dots move in, on both sides alike where both have
    // dots, as far as their strokes allow. Where that is still too little for a repeat end that
    // starts the next repeat (between digits, or between staff heads with their stems), it keeps
    // its thick stroke alone and its dots move in to that.
    const double missing = over + under;
    if (missing > room(place.right) + room(place.left) && code == kCodeRepeatEndStart) {
        place.compact = true;
        place.right->strokeX = place.left->strokeX = 45.0 * z;
    }
    if (missing > 0) {
        const double rightRoom = room(place.right), leftRoom = room(place.left);
        double pullRight = 0.0, pullLeft = 0.0;
        if (place.right && place.left) {
            pullRight = std::min(rightRoom, missing / 2.0);
            pullLeft = std::min(leftRoom, missing - pullRight);
            pullRight = std::min(rightRoom, missing - pullLeft);
        } else {
            pullRight = std::min(rightRoom, missing);
            pullLeft = std::min(leftRoom, missing);
        }
        if (place.right) {
            place.right->screenX -= pullRight;
            place.right->printX -= pullRight;
        }
        if (place.left) {
            place.left->screenX += pullLeft;
            place.left->printX += pullLeft;
        }
        rightReach -= pullRight;
        leftReach -= pullLeft;
    }
    // Centred between the notes.
    place.shift = ((leftLimit - (x - leftReach)) - (x + rightReach - rightLimit)) / 2.0;
    return place;
}

// Twips the row's edge stands right of its last column: 0 in a row of full width; in a system
// whose columns are narrower for the dashes of its long notes, the room they need past the row's
// last column.
double DashRoomAtRowEnd(int32_t line) {
    if (JianpuDashRoomOfSystem(line) <= 0) return 0.0;
    return std::max(0.0, static_cast<double>(RowEdgeX(line)) - ColumnToXReal(gEndColumn - 1, line));
}

// The sign of `code` at x in `column` placed as PlaceSignInRow places it; in the row's last
// column it stands at the row's edge, after the dashes of a long note that need room there.
RepeatSignPlace PlaceRepeatSign(int32_t code, double x, int32_t column, int32_t line) {
    const double room = column == gEndColumn - 1 ? DashRoomAtRowEnd(line) : 0.0;
    RepeatSignPlace place = PlaceSignInRow(code, x + room, column, line);
    place.shift += room;
    return place;
}

}  // namespace

double RowEndBarlineShiftOf(int32_t line) {
    const int32_t column = RowLastColumn(line);
    if (!CellInGrid(column, line)) return 0.0;
    const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
    const double room = DashRoomAtRowEnd(line);
    const double x = ColumnToXReal(column, line) - (code == kCodeFinalBarline ? 30.0 * gZoom : 0.0) + room;
    return room + RowEndBarlineShift(code, x, column, line);
}

double DotShiftBeforeInnerBarline(int32_t column, int32_t line, bool staffNote, int32_t which, int32_t dots,
                                  double centre, double lastCentre, double headShift) {
    const int32_t bar = column + 1;
    if (bar >= gEndColumn - 1 || column < gFirstNoteColumn || !CellInGrid(bar, line)) return 0.0;
    const int32_t code = ItemCodeAtSlot(bar, line, kSlotBarline);
    if (code != kCodeBarline && code != kCodeDoubleBarline) return 0.0;
    const double gap = gZoom * ScreenTwips();
    const double half = AugmentationDotHalf() - gap;  // the dot's own half width
    const double barLeft = ColumnToXReal(bar, line) - PenHalf(0, gBarlineWidthFactor);
    if (lastCentre + half + gap <= barLeft) return 0.0;
    // A staff note's dots stand level with its head, under a flag that points up.
    const double noteRight =
        ColumnToXReal(column, line) + (staffNote ? headShift + NoteHalfWidth(line) : gDigitWidth / 2.0);
    const int32_t n = std::clamp(dots, 1, 2);
    const double place = noteRight + gap + half + (std::clamp(which, 1, n) - 1) * (2.0 * half + gap);
    return std::min(0.0, place - centre);
}

BarlineRightInk BarlineInkRightOf(int32_t column, int32_t line) {
    BarlineRightInk ink;
    const int32_t code = ItemCodeAtSlot(column, line, kSlotBarline);
    if (!IsBarlineCode(code) || code == kCodeLineStartBarline) return ink;
    const double z = gZoom;
    double x = code == kCodeFinalBarline ? -30.0 * z : 0.0;
    const double barX = ColumnToXReal(column, line);
    const RepeatSignPlace sign = PlaceRepeatSign(code, barX + x, column, line);
    // The strokes, as the drawer draws them, from the barline's x.
    const bool thickFirst = code == kCodeRepeatStart || code == kCodePlainRepeatLines;
    double strokes = x + (thickFirst ? PenHalf(2, gRepeatLineWidthFactor) : PenHalf(0, gBarlineWidthFactor));
    if (code != kCodeBarline && code != kCodeSegno) {
        const bool thin = thickFirst || code == kCodeDoubleBarline;
        strokes = x + 45.0 * z + (thin ? PenHalf(1, gRepeatLineWidthFactor) : PenHalf(2, gRepeatLineWidthFactor));
        if (code == kCodeRepeatEndStart && !sign.compact)
            strokes = std::max(strokes, x + (gDrawingToPrint != 0 ? 80.0 : 75.0) * z + PenHalf(1, gRepeatLineWidthFactor));
    }
    ink.strokes = strokes + sign.shift;
    ink.right = ink.strokes;
    if (sign.right) {
        const RepeatDotsPlace& d = *sign.right;
        const double centre = gDrawingToPrint == 0 ? d.screenX : d.printX;
        // A screen dot inks its radius in whole pixels and half a pen beyond, its centre rounded
        // to a pixel (half a pixel either way).
        const double t = ScreenTwips();
        const double half =
            gDrawingToPrint == 0
                ? (RoundToLong(d.radius / t) + 1.0) * t
                : MeasureCharWidthInFont(kBaseMusicFace, gFontZoom * gZoomedOrnamentFont.size, kRepeatDotGlyph) / 2.0;
        ink.right = std::max(ink.right, x + sign.shift + centre + half);
        // The upper dot stands at staff position 21.5 of the row, the notes' middle at 23; the
        // printed dot's ink is as large as the screen's circle (its character cell is far
        // taller than its ink).
        ink.dotsTop = (kMiddleLine - kUpperDot) * gLineUnit + (gDrawingToPrint == 0 ? half : 22.0 * gZoom);
        ink.dots = true;
    }
    return ink;
}

namespace {

// "FINE", "D.S." or "D.C." below the bottom end of the closing row.
void DrawNavigationText(int32_t code, double x, int32_t bottom, bool continuesOnNextPage) {
    const std::u16string_view text = code == kCodeFine ? u"FINE" : code == kCodeDalSegno ? u"D.S." : u"D.C.";
    const bool fine = code == kCodeFine;
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(gFontZoom * gZoomedExtraFont.size);
    if (gDrawingToPrint == 0) {
        // Screen offsets are twips that the zoom does not scale.
        SetTargetCurrentX(RoundToLong(x - (fine ? 165 : 160)));
        SetTargetCurrentY(bottom);
    } else {
        if (continuesOnNextPage) return;
        SetTargetCurrentX(RoundToLong(x - gZoom * (fine ? 205.0 : 230.0)));
        SetTargetCurrentY(RoundToLong(bottom + 10.0 * gZoom));
    }
    PrintOnTarget(text);
}

void DrawSegno(double x, int32_t column, int32_t line, int32_t top, int32_t ownTop) {
    if (gDrawingToPrint == 0) {
        if (gPic0 == nullptr || gPic5 == nullptr) return;
        const GlyphRect& g = GlyphRectOf(kSegnoGlyph);
        if (g.width <= 0 || g.height <= 0) return;
        const double t = ScreenTwips();
        // 130 twips above the run's top, not scaled by the zoom.
        const double cx = RoundToLong(x) / t;
        const double cy = (top - 130) / t;
        gPic0->CopyAnd(*GlyphCachePicture(), g.x, g.y, g.width, g.height, RoundToLong(cx - g.width / 2.0),
                       RoundToLong(cy - g.height / 2.0));
        return;
    }
    if (top != ownTop) return;  // the run's top continues from the previous page
    const float size = gFontZoom * gZoomedOrnamentFont.size;
    const double w = MeasureCharWidthInFont(kBaseMusicFace, size, kSegnoGlyph);
    SetTargetCurrentX(RoundToLong(ColumnToX(column, line) - w / 2));
    SetTargetCurrentY(RoundToLong(top - gZoom * (28.0 * ScreenTwips() + 280)));
    PrintOnTarget(CodeText(kSegnoGlyph));
}

void SelectBarPen(int entry, float factor) { SelectPen(static_cast<float>(gLineWidths[entry]) * factor); }

}  // namespace

BarlinePlayback& CurrentBarlinePlayback() { return gPlayback != nullptr ? *gPlayback : gNoPlayback; }
void SetBarlinePlayback(BarlinePlayback* playback) { gPlayback = playback; }

void ResetRepeatSignState() {
    gBarRunCounts.fill(0);
    gGroupedRunCounts.fill(0);
    gPlainRunCounts.fill(0);
    gBarTopY.Clear();
    gBarBottomY.Clear();
}

int32_t GetDisplayedRowKind(int32_t shownIndex) {
    const int32_t l = LineOfShown(shownIndex);
    if (shownIndex < 0 || l < 0) return 0;
    const LineLayout& layout = LayoutOf(l);
    int32_t group = 0;
    if (layout.forceSingleBrace != 0 && gSystemFramePass != 1) {
        group = layout.groupType >= 0 && layout.groupType < kBracketGroups ? layout.groupType : 0;
    } else {
        const int32_t voice = gVoiceCount > 0 ? l % gVoiceCount : 0;
        group = voice < kSettingVoiceGroupCount
                    ? GroupFromSetting(gSettingsFloats[kSettingVoiceGroupFirst + voice])
                    : 0;
    }
    if (layout.kind == kLineCounterMelody) {
        const auto firstNormal = FirstNormalLineOfSystem(l);
        if (firstNormal && l < *firstNormal) return 0;
    }
    return group;
}

void DrawBarlineAndRepeats(int32_t mode, int32_t column, int32_t /*itemNumber*/, int32_t line,
                           int32_t shownIndex, int32_t code, int32_t measureCheckFlag) {
    const int32_t s = shownIndex;
    const float z = gZoom;
    const double t = ScreenTwips();
    const double h = gZoomedLineHeight;

    // Jianpu rows reach k beyond the outer staff positions.
    const double k = IsStaffVoiceRow(line) ? 0.0 : 10.0 * t * (gBarlineHeightFactor - 1.0);

    // Drum flags of a measure without changes of its own.
    {
        const int32_t m = MeasureIndexAt(column, line);
        if (m >= 0 && m < static_cast<int32_t>(gMeasureStates.size()) &&
            gMeasureStates[static_cast<size_t>(m)].changeFlag == 0)
            CurrentBarlinePlayback().CopyDrumFlag(m, VoiceOfLine(line));
    }

    // Bank in.
    const bool grouped = code == kCodeLineStartBarline || gGroupBarlinesApart != 0;
    std::optional<VoiceGroupsSuppressed> suppressed;
    if (grouped) {
        gBarRunLine = gRepeatDrawCarry;
        gBarRunCounts = gGroupedRunCounts;
    } else {
        suppressed.emplace();
        gBarRunLine = gPlainRunLine;
        gBarRunCounts = gPlainRunCounts;
    }
    bool colourSet = false;
    // Bank out at every exit.
    const auto bankOut = [&] {
        if (grouped) {
            gRepeatDrawCarry = gBarRunLine;
            gGroupedRunCounts = gBarRunCounts;
        } else {
            gPlainRunLine = gBarRunLine;
            gPlainRunCounts = gBarRunCounts;
        }
        if (colourSet) {
            SetPicForeColour(kColourBlack);
            gPenColour = kColourBlack;
        }
    };

    // Neighbours.
    const int32_t n = CurrentPageLineCount();
    const int32_t r = n > 0 ? ((s - gPageFirstLine) % n + n) % n : 0;
    const int32_t g = GetDisplayedRowKind(s);
    const int32_t gp = GetDisplayedRowKind(IsCounterMelodyRow(s - 1) ? s - 2 : s - 1);
    const int32_t gn = GetDisplayedRowKind(IsCounterMelodyRow(s + 1) ? s + 2 : s + 1);
    const int32_t dn = SystemOf(LineOfShown(IsCounterMelodyRow(s + 1) ? s + 2 : s + 1)) - SystemOf(line);
    const bool ownCounterMelody = IsCounterMelodyLine(line);
    const int32_t dp = ownCounterMelody ? SystemOf(LineOfShown(s + 1)) - SystemOf(line)
                                        : SystemOf(line) - SystemOf(LineOfShown(s - 1));
    const int32_t ds = s == 0 ? 1 : SystemOf(LineOfShown(s)) - SystemOf(LineOfShown(s - 1));

    // Run counters: a row counts once, at the first of its barlines drawn.
    if (dp > 0 && line != gBarRunLine) gBarRunCounts.fill(0);
    if (line != gBarRunLine || line == 0) {
        const int32_t kept = gBarRunCounts[static_cast<size_t>(g)] + 1;
        gBarRunCounts.fill(0);
        gBarRunCounts[static_cast<size_t>(g)] = kept;
    }
    gBarRunLine = line == 0 ? -1 : line;
    const int32_t counter0 = gBarRunCounts[0];

    // Top of a run that starts here. A row outside the extent tables keeps its own ends and
    // is drawn on its own.
    int32_t ownStartTop = RoundToLong(RowY(r, kTopLine) - k);
    if (!ownCounterMelody) {
        const bool previousIsVoice0CounterMelody =
            IsCounterMelodyRow(s - 1) && VoiceOfLine(LineOfShown(s - 1)) == 0;
        if (dp > 0 || counter0 != 0 || gBarRunCounts[1] == 1 || gBarRunCounts[2] == 1 ||
            gBarRunCounts[3] == 1 || r == 0 || previousIsVoice0CounterMelody) {
            const int32_t top = RoundToLong(RowY(r, kTopLine) - k);
            gBarTopY.Set(column, r, top);
            gBarOwnTopY.Set(column, r, top);
        }
    }
    // A group that comes from the previous page starts half a row gap above position 14.
    if (counter0 == 0 && g == gp && dp == 0 && r == 0) {
        int32_t top = RoundToLong(RowY(r, kAboveRowForContinuation) - h / 2 - k);
        if (gDrawingToPrint != 0 && gRepeatDrawStep > 0 && line % gRepeatDrawStep == 0)
            top = RoundToLong(RowY(r, kMiddleLine) - kPrintContinuedTopAboveMiddle - k);
        gBarTopY.Set(column, r, top);
        gBarOwnTopY.Set(column, r, RoundToLong(RowY(r, kAboveRowForContinuation) - k));
        ownStartTop = top;
    }
    const bool inTables = BarExtentTable::Contains(column, r);

    // Measure number and colour.
    if (code != kCodeLineStartBarline && column > gFirstColumn + 2) {
        if (gPageOptions[3] == 0 && gBarNumberStyle == 1 && ds == 1) {
            int32_t start = FindBarlineColumnLeft(column, line, kSlotMiddle);
            if (start == 0) start = gFirstColumn;
            const int32_t x = RoundToLong(ColumnToX(start, line) - 11 * t);
            const int32_t top = inTables ? gBarTopY.Get(column, r) : ownStartTop;
            const int32_t y = RoundToLong(top - 21 * t);
            DrawMeasureNumber(x, y, column, line);
        }
        if (measureCheckFlag == 1 && gErrorCheckOn == 1) {
            SetPicForeColour(kColourLightRed);
            if (gDrawingToPrint == 0) gPenColour = kColourLightRed;
        } else {
            SetPicForeColour(kColourBlack);
            gPenColour = kColourBlack;
        }
        colourSet = true;
    }

    // A counter-melody row draws no barline of its own.
    if (ownCounterMelody) {
        bankOut();
        return;
    }

    const bool continuesOnNextPage = counter0 == 0 && gn == g && dn == 0 && r == n - 1;
    double x = 0;
    int32_t topRow = 0;
    // Only the row that closes a run draws.
    if (counter0 != 0 || r == n - 1 || dn > 0 || gn != g) {
        topRow = 0;
        for (int32_t i = r; i >= 0; --i)
            if (gBarTopY.Get(column, i) != 0) {
                topRow = i;
                break;
            }
        int32_t bottom = RoundToLong(RowY(r, kBottomLine) + k);
        if (continuesOnNextPage) {
            bottom = RoundToLong(RowY(r, kBottomLine) + h / 2 + k);
            if (gDrawingToPrint != 0 && gRepeatDrawStep > 0 && line % gRepeatDrawStep == gRepeatDrawStep - 1)
                bottom = RoundToLong(RowY(r, kMiddleLine) + kPrintContinuedBottomBelowMiddle +
                                     kPrintContinuedBottomLineShare * h + k);
        }
        gBarBottomY.Set(column, r, bottom);
        const int32_t top = inTables ? gBarTopY.Get(column, topRow) : ownStartTop;
        if (!inTables) topRow = r;

        x = ColumnToXReal(column, line);
        if (code == kCodeLineStartBarline) {
            if (g == 0) {
                bankOut();
                return;
            }
            BarlineRun run;
            run.mode = mode;
            run.column = column;
            run.line = line;
            run.shownIndex = s;
            run.pageRow = r;
            run.pageRows = n;
            run.group = g;
            run.groupBefore = gp;
            run.groupAfter = gn;
            run.systemsBefore = dp;
            run.systemsAfter = dn;
            run.plainRunCounter = counter0;
            run.topRow = topRow;
            DrawLineStartBrackets(run);
            SelectBarPen(0, gBarlineWidthFactor);
        } else {
            if (code == kCodeFinalBarline) x -= 30.0 * z;
            // The repeat sign's place, clear of the notes beside it.
            const RepeatSignPlace sign = PlaceRepeatSign(code, x, column, line);
            x += sign.shift;
            // Main stroke.
            if (mode != kBarlineModeSystemFrame && !sign.compact) {
                if (code == kCodeRepeatStart || code == kCodePlainRepeatLines) SelectBarPen(2, gRepeatLineWidthFactor);
                else SelectBarPen(0, gBarlineWidthFactor);
                DrawLine(static_cast<float>(x), top, static_cast<float>(x), bottom);
            }
            // Second and third strokes.
            if (code != kCodeBarline && code != kCodeSegno) {
                if (code == kCodeRepeatStart || code == kCodePlainRepeatLines || code == kCodeDoubleBarline)
                    SelectBarPen(1, gRepeatLineWidthFactor);
                else
                    SelectBarPen(2, gRepeatLineWidthFactor);
                const auto x2 = static_cast<float>(x + 45.0 * z);
                DrawLine(x2, top, x2, bottom);
                if (code == kCodeRepeatEndStart && !sign.compact) {
                    SelectBarPen(1, gRepeatLineWidthFactor);
                    const auto x3 = static_cast<float>(x + (gDrawingToPrint != 0 ? 80.0 : 75.0) * z);
                    DrawLine(x3, top, x3, bottom);
                    if (gDrawingToPrint != 0 && gTargetIsPrinter != 0) SetPrinterBackgroundTransparent();
                }
            }
            SelectBarPen(0, gBarlineWidthFactor);

            // Dots and texts.
            for (const auto& dots : {sign.right, sign.left})
                if (dots) DrawRepeatDots(x + dots->screenX, dots->radius, x + dots->printX, r, topRow);
            switch (code) {
            case kCodeFine:
            case kCodeDalSegno:
            case kCodeDaCapo:
                DrawNavigationText(code, x, bottom, continuesOnNextPage);
                break;
            default:
                break;
            }
        }
        SelectPen(1);
    }

    // Segno above the run's first row.
    if (code == kCodeSegno && x != 0) {
        const int32_t top = inTables ? gBarTopY.Get(column, topRow) : ownStartTop;
        DrawSegno(x, column, line, top, inTables ? gBarOwnTopY.Get(column, topRow) : top);
    }

    // Colour and the settings that change at the barline.
    SetPicForeColour(kColourBlack);
    gPenColour = kColourBlack;
    if (code != kCodeLineStartBarline) {
        // A measure whose settings took effect here gets its new meter and, when the voice's
        // instrument changed, the instrument name below the row.
        if (CurrentBarlinePlayback().ApplyMeasureState(column, kSlotBarline, line, 3) != 0)
            DrawRowInstrumentName(column, line, kInstrumentNameSlot, s);
    }
    bankOut();
}

}  // namespace notarion
