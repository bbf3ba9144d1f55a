#include "layout/row_ink.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>
#include <utility>

#include "layout/chord_tones.h"
#include "layout/page_coords.h"
#include "layout/staff_tie_shape.h"
#include "model/arc_marks.h"
#include "model/cell_predicates.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/lyrics.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/voices.h"
#include "platform/screen.h"

namespace notarion {

namespace {

// ---- Shapes of the marks, as the page draws them --------------------------------------------

// Numbered digits: the ink of a digit reaches this share of its face's em from its middle; the
// octave dots stand from the digit's half text height (this share of the em) outwards.
constexpr double kDigitInkHalf = 0.42;
constexpr double kDigitTextHalf = 0.6;
constexpr double kDotRadiusTwips = 30;       // an octave or augmentation dot's half height
constexpr double kDotStepPixels = 4;         // between two octave dots
constexpr double kChordLowDotDrop = 60;      // twips the low dots of a chord tone stand lower
constexpr double kHighDotStart = 0.95;       // of the half text height, to the first high dot
constexpr double kLowDotStarts[] = {1.1, 1.35, 1.65, 1.95, 2.25};  // by the underlines below
constexpr double kUnderlineStart = 0.9;      // of the half text height, to the first underline
constexpr double kUnderlineStep = 0.75;      // of the slot step, times the grouping-line gap factor
constexpr double kAccidentalAbove = 0.75;    // of the digits' em: a sign raised over its digit
constexpr int32_t kJianpuToneStep = 6;       // slots between two tones of a numbered chord
// Staff marks, in slots from their own slot: a head, a stem past the outermost head, a sign.
constexpr double kHeadHalf = kStaffHeadHalfHeightSlots;
constexpr double kStemSlots = kStaffStemSlots;
constexpr double kAccidentalSlotsAbove = 3;
constexpr double kAccidentalSlotsBelow = 2;
// The clef reaches this far above the top staff line and below the bottom one, in slots.
constexpr double kClefTopSlot = 14;
constexpr double kClefBottomSlot = 32;
// A barline reaches from the top staff line's slot to the bottom one's, on numbered rows too.
constexpr double kBarlineTopSlot = 19;
constexpr double kBarlineBottomSlot = 27;
// The highest sign of a key signature and the meter's top reach this far above the top staff
// line, in slots; the clef as drawn, this far (the band reckons with more, kClefTopSlot).
constexpr double kKeyAndMeterAboveTopLine = 3;
constexpr double kClefInkAboveTopLine = 2.5;
// Other marks and texts at a slot.
constexpr double kMarkHalfSlots = 2.5;
constexpr double kTextAboveSlots = 1;
constexpr double kTextEms = 1.5;             // a text item's line, from its slot downwards
// Arcs and tuplet brackets stand over the heads or digits (with their dots) of their notes, their
// number above them.
constexpr double kArcSlots = 5;
// An ending's bracket stands at its mark's slot, its line a little above it; its number hangs
// under the line, its text from this many twips above the slot, in the extra face at 8/10 of its
// size, a text line this many of its ems high.
constexpr double kEndingNumberTop = 40;
constexpr double kEndingNumberSize = 0.8;
constexpr double kEndingNumberEms = 1.3;
constexpr double kEndingGapPixels = 2;      // white kept between the number and the notes under it
// A numbered key change ("1=D", "1= E" with its flag): its ink below its text's top and its
// width, in ems of the key face (at most: the face's ascent, and four characters), and the white
// kept between it and the notes and barline under it.
constexpr double kKeyTextInkBottomEms = 1.2;
constexpr double kKeyTextWidthEms = 3.0;
constexpr double kKeyTextGapPixels = 1;
// Lyrics: a verse's ink from the top of its text line, in ems of the lyric face.
constexpr double kLyricInkTop = 0.1;
constexpr double kLyricInkBottom = 1.2;
// Page options of the lyrics' place: lowered by, and the step between verses.
constexpr int kOptionLyricDown = 14;
constexpr int kOptionVerseSpacing = 21;
// White kept between the ink of a row and what is above or below it, in twips at zoom 1.
constexpr double kInkGap = 60;

constexpr int32_t kNoteLine = kSlotMiddle;
constexpr int32_t kMaxLyricVerses = 10;

double Em(const FontRole& font) { return static_cast<double>(font.size) * gFontZoom * 20.0; }
double PixelTwips() { return static_cast<double>(gScreenTwipsPerPixel > 0 ? gScreenTwipsPerPixel : 15.0f) * std::max(1.0f, gZoom); }

// The barlines drawn as strokes (not the navigation marks that share their slot).
bool IsStrokeBarline(int32_t code) {
    return code == kCodeBarline || code == kCodeRepeatStart || code == kCodeRepeatEnd || code == kCodeDoubleBarline ||
           code == kCodeRepeatEndStart || code == kCodePlainRepeatLines || code == kCodeFinalBarline;
}

bool IsArcCode(int32_t code) {
    return code == kCodeTupletStart || code == kCodeTupletEnd || (code >= kCodeOldArcStart && code <= kCodeTieEnd);
}

struct Extent {
    double top = 0;     // twips from the note line, negative above it
    double bottom = 0;
    bool any = false;
    bool arcs = false;  // arcs or tuplet brackets stand over the cell's notes
    bool barline = false;  // a barline stands in the cell
    bool stemUp = false, stemDown = false;  // staff stems drawn up, down
    void Add(double t, double b) {
        if (!any) {
            top = t;
            bottom = b;
            any = true;
            return;
        }
        top = std::min(top, t);
        bottom = std::max(bottom, b);
    }
};

bool IsEndingCode(int32_t code) { return code == kCodeVoltaStart || code == kCodeVoltaEnd; }

double EndingLiftAt(int32_t line, int32_t column, double slot);
double KeyChangeLiftAt(int32_t line, int32_t column, double slot);

// ParseArcMarker for an item's text, its fields read only where the text holds a marker of the
// kind (most texts hold one kind or none): true when it does.
bool ParseMarkerOfKind(std::u16string_view text, std::u16string_view kind, ArcMarkerFields& f) {
    return !kind.empty() && text.find(kind) != std::u16string_view::npos && ParseArcMarker(text, kind, f);
}

// The column of the line whose cell holds an arc end of the kind with the id, -1 where none does.
int32_t ArcEndColumn(int32_t line, std::u16string_view kind, int32_t id) {
    const auto& grid = std::as_const(gCellGrid);
    for (int32_t c = gFirstNoteColumn; c <= gEndColumn; ++c) {
        if (!grid.Contains(c, line)) continue;
        const ScoreCell& cell = grid(c, line);
        if (cell.listNumber <= 0 || cell.listNumber >= static_cast<int32_t>(gItemLists.size())) continue;
        const ItemList& items = gItemLists[static_cast<size_t>(cell.listNumber)];
        const size_t count = std::min(static_cast<size_t>(std::max(cell.itemCount, 0)), items.Last());
        for (size_t n = 1; n <= count; ++n) {
            if (items[n].text.empty()) continue;
            ArcMarkerFields f;
            if (ParseMarkerOfKind(items[n].text, kind, f) && f.id == id) return c;
        }
    }
    return -1;
}

// The column of the arc end of the kind with the id on a line of the system of `line` (its voices
// stand on consecutive lines), -1 where none holds it.
int32_t SystemArcEndColumn(int32_t line, std::u16string_view kind, int32_t id) {
    const int32_t voices = std::max(gVoiceCount, 1);
    const int32_t first = line / voices * voices;
    for (int32_t l = first; l < first + voices; ++l)
        if (const int32_t c = ArcEndColumn(l, kind, id); c >= 0) return c;
    return -1;
}

// The heads and stems of the staff notes of the line's columns from `first` to `last`.
Extent HeadsAndStems(int32_t line, int32_t first, int32_t last);

// The ties and slurs whose ends a staff item at `y` (twips from the note line) in `column` holds,
// as high as each can reach (staff_tie_shape.h), and a pixel of its line: a tie up or down by its
// marker, a slur on the sides its shape numbers give it, over the line between its ends by as
// much as a slur rises at most. A slur rises over the heads and stems of the notes it spans, and
// its end stands over its note's stem where that points to the slur's side (staff_tie_shape.h):
// it reaches as far past the highest of them as past its ends. A slur that runs on to the next
// row or comes in from the row before rises (or falls, under its notes) to the row's edge first
// (its piece there ends or begins further out than its note); so does one between two voices
// whose other end stands in another system.
void AddStaffArcReach(Extent& e, const ScoreItem& it, int32_t line, int32_t column, double y) {
    const double u = gLineUnit;
    const double pixel = PixelTwips();
    const double tieReach = (kStaffTieLiftSlots + kStaffTieMaxRiseSlots) * u + pixel;
    for (std::u16string_view kind : {kTieHeadKind, kTieTailKind}) {
        ArcMarkerFields f;
        if (!ParseMarkerOfKind(it.text, kind, f)) continue;
        if (StaffTieGoesUp(f.direction, it.slot)) {
            e.Add(y - tieReach, y);
        } else {
            e.Add(y, y + tieReach);
        }
    }
    const double slurReach = kStaffSlurMaxRiseSlots * u + pixel;
    for (const auto& [kind, otherEnd, edgeRise] :
         {std::tuple{kSlurHeadKind, kSlurTailKind, kStaffSlurRowEndRiseSlots},
          std::tuple{kSlurTailKind, kSlurHeadKind, kStaffSlurRowStartRiseSlots}}) {
        ArcMarkerFields f;
        if (!ParseMarkerOfKind(it.text, kind, f)) continue;
        // Between two voices the line between the ends may point either way.
        const bool twoVoices = (it.flags & 1) != 0;
        CurveSides sides = StaffCurveSides(f.a1, f.r1, f.a2, f.r2);
        if (twoVoices) sides = {true, true};
        if (sides.above) e.Add(y - slurReach, y);
        if (sides.below) e.Add(y, y + slurReach);
        const int32_t otherColumn =
            twoVoices ? SystemArcEndColumn(line, otherEnd, f.id) : ArcEndColumn(line, otherEnd, f.id);
        const bool otherEndInRow = otherColumn >= 0;
        const double clear = kStaffArcClearanceSlots * u;
        const Extent own = HeadsAndStems(line, column, column);
        // The notes of its own line it spans, to the other end's column or the row's edge.
        const bool head = kind == kSlurHeadKind;
        const int32_t first = head ? column : otherEndInRow ? otherColumn : gFirstNoteColumn;
        const int32_t last = !head ? column : otherEndInRow ? otherColumn : gEndColumn - 1;
        const Extent span = HeadsAndStems(line, std::min(first, last), std::max(first, last));
        if (span.any && sides.above) e.Add(span.top - clear - slurReach, y);
        if (span.any && sides.below) e.Add(y, span.bottom + clear + slurReach);
        if (otherEndInRow) continue;
        const double endAbove = own.any ? std::min(y, own.top - clear) : y;
        const double endBelow = own.any ? std::max(y, own.bottom + clear) : y;
        if (sides.above || !sides.below) e.Add(endAbove - edgeRise * u - slurReach, y);
        if (sides.below) e.Add(y, endBelow + edgeRise * u + slurReach);
    }
}

// What CellExtent reads besides the cell: the sizes of the marks at the current zoom and faces,
// the same for every cell of a line and found once for a line's cells.
struct MarkSizes {
    bool staff = false;
    bool noOctaveDots = false;  // a rhythm voice's line (DrawsNoOctaveDots)
    double u = 0;
    double emD = 0;        // the numbered digits' em
    double textHalf = 0;   // a digit's half text height
    double dot = 0;        // an octave or augmentation dot's half height
    double pixel = 0;      // a screen pixel
    double step = 0;       // between two octave dots
    double chordStep = 0;  // between two octave dots of a chord tone
    double textBelow = 0;  // a text item's ink below its slot
};

MarkSizes MarkSizesFor(int32_t line, bool staff) {
    MarkSizes m;
    m.staff = staff;
    m.noOctaveDots = DrawsNoOctaveDots(line);
    m.u = gLineUnit;
    m.emD = Em(gZoomedJianpuNoteFont);
    m.textHalf = kDigitTextHalf * m.emD;
    m.dot = kDotRadiusTwips * gZoom;
    m.pixel = PixelTwips();
    m.step = kDotStepPixels * m.pixel;
    m.chordStep = kChordDotStepScreenPixels * m.pixel;
    m.textBelow = kTextEms * Em(gZoomedFonts[kFontTitle]) / 2;
    return m;
}

// ChordSlotIndex, found here for every numbered note of a line.
size_t SlotIndexInChord(int32_t slot) {
    size_t k = 0;
    while (k < std::size(kChordSlots) && kChordSlots[k] != slot) ++k;
    return k;
}

bool CellHasItems(const ScoreCell& cell) {
    return cell.listNumber > 0 && cell.listNumber < static_cast<int32_t>(gItemLists.size());
}

// What CellExtent counts of a cell: all its ink; its notes with their signs and the arcs over
// them (what an ending's bracket keeps clear of); or its notes' heads, stems and signs alone
// (what a slur or tie keeps clear of).
enum class CellInk { kAll, kNotes, kHeadsAndStems };

// What a cell's items draw, as far as it reaches above and below the note line, as `what` says.

Extent CellExtent(const ScoreCell& cell, const MarkSizes& m, int32_t line, int32_t column, CellInk what = CellInk::kAll) {
    const bool notesOnly = what != CellInk::kAll;
    const bool arcs = what != CellInk::kHeadsAndStems;
    Extent e;
    if (!CellHasItems(cell)) return e;
    const ItemList& items = gItemLists[static_cast<size_t>(cell.listNumber)];
    const size_t count = std::min(static_cast<size_t>(std::max(cell.itemCount, 0)), items.Last());
    const bool staff = m.staff;
    const double u = m.u;
    const double emD = m.emD;
    const double textHalf = m.textHalf;
    const double dot = m.dot;
    const double step = m.step;
    // A numbered chord: tones at more than one slot of the cell.
    int32_t jianpuTones = 0;
    for (size_t n = 1; n <= count; ++n)
        if (items[n].code == kCodeJianpuNote) ++jianpuTones;
    // The chord's tones by their slots, and how much higher the gaps grown under each lift it.
    std::array<double, 5> lifts{};
    if (!staff && jianpuTones >= 2) {
        ChordTones tones;
        for (size_t n = 1; n <= count; ++n) {
            if (items[n].code != kCodeJianpuNote) continue;
            const size_t k = SlotIndexInChord(items[n].slot);
            if (k >= tones.size()) continue;
            const int32_t dots = OctaveDotsOf(items[n].pitch, items[n].octave, m.noOctaveDots);
            tones[k] = {true, std::max(0, dots), std::max(0, -dots)};
        }
        lifts = ChordToneLifts(tones);
    }
    const double chordStep = m.chordStep;
    double staffTop = 1e9, staffBottom = -1e9;
    double headsTop = 1e9;  // the highest head or digit with its dots, which arcs stand over
    bool stemUp = false, stemDown = false;
    for (size_t n = 1; n <= count; ++n) {
        const ScoreItem& it = items[n];
        const int32_t slot = it.slot;
        // A barline is kept apart from the notes: the rows' bands and the lyrics' place leave
        // it out (it reaches no further than the staff's band); the first row's room under the
        // heading and the page's end count it.
        if (slot == kSlotBarline && IsStrokeBarline(it.code) && !notesOnly) {
            e.barline = true;
            continue;
        }
        // The clef and key of a row's head stand at the slot of a numbered chord's fourth tone.
        if (slot < kSlotStaffTop || slot > kSlotStaffBottom || (slot == kSlotClefKey && it.code != kCodeJianpuNote))
            continue;
        const double y = (slot - kNoteLine) * u;
        if (IsArcCode(it.code)) {
            if (!arcs) continue;
            e.arcs = true;
            if (staff && !it.text.empty()) AddStaffArcReach(e, it, line, column, y);
            continue;
        }
        if (notesOnly && it.code != kCodeJianpuNote && it.code != kCodeStaffNote) continue;
        if (IsEndingCode(it.code)) {
            // Raised over the notes under its bracket where they reach up to it.
            const double lift = EndingLiftAt(line, column, slot);
            e.Add(y - lift - kMarkHalfSlots * u, y - lift + kMarkHalfSlots * u);
            continue;
        }
        if (it.code == kCodeJianpuNote) {
            if (staff || (slot - kNoteLine) % kJianpuToneStep != 0) continue;
            if (!it.text.empty() && arcs) e.arcs = true;
            const bool chord = jianpuTones > 1;
            const size_t k = SlotIndexInChord(slot);
            const double lifted = chord && k < lifts.size() ? lifts[k] : 0.0;
            const double toneY = (slot - kNoteLine) * u - lifted;
            const double dotStep = chord ? chordStep : step;
            double top = toneY - kDigitInkHalf * emD;
            double bottom = toneY + kDigitInkHalf * emD;
            if (it.accidental != 0) top = std::min(top, toneY - kAccidentalAbove * emD);
            int32_t underlines = 0;
            if (slot == kNoteLine) {
                switch (it.duration) {
                    case kDurationEighth: underlines = 1; break;
                    case kDurationSixteenth: underlines = 2; break;
                    case kDurationThirtySecond: underlines = 3; break;
                    case kDurationSixtyFourth: underlines = 4; break;
                    default: break;
                }
                if (underlines > 0)
                    bottom = std::max(bottom, toneY + kUnderlineStart * textHalf +
                                                      (underlines - 1) * kUnderlineStep * u * gJianpuBeamGapFactor + dot);
            }
            const int32_t octave = it.octave;
            if (octave >= 11 && octave <= 13) {
                const double lift = chord ? kChordHighDotLiftPixels * m.pixel : 0.0;
                top = std::min(top, toneY - kHighDotStart * textHalf - lift - (octave - 11) * dotStep - dot);
            } else if (octave >= 7 && octave <= 9) {
                const double start = (slot == kNoteLine ? kLowDotStarts[underlines] : kLowDotStarts[0]) * textHalf;
                const double drop = chord ? kChordLowDotDrop * gZoom : 0.0;
                bottom = std::max(bottom, toneY + drop + start + (9 - octave) * dotStep + dot);
            }
            headsTop = std::min(headsTop, top);
            e.Add(top, bottom);
            continue;
        }
        if (it.code == kCodeStaffNote) {
            if (!staff) continue;
            const double scale = it.layer == kLayerSmall ? 0.65 : 1.0;
            double top = y - kHeadHalf * u * scale, bottom = y + kHeadHalf * u * scale;
            headsTop = std::min(headsTop, top);
            if (it.accidental != 0) {
                top = std::min(top, y - kAccidentalSlotsAbove * u);
                bottom = std::max(bottom, y + kAccidentalSlotsBelow * u);
            }
            e.Add(top, bottom);
            if (it.dots > 0 && slot % 2 != 0) {
                // A note on a line has its dots in the space above, or below where the chord's
                // dotted note a second above has its own there (as the item drawing puts them).
                const auto dottedAt = [&](int32_t at) {
                    for (size_t k = 1; k <= count; ++k)
                        if (items[k].slot == at && items[k].code == kCodeStaffNote && items[k].layer == it.layer &&
                            items[k].dots > 0)
                            return true;
                    return false;
                };
                const double reach = u + kDotRadiusTwips * gZoom;
                if (dottedAt(slot - 1) && !dottedAt(slot + 1)) e.Add(y, y + reach);
                else e.Add(y - reach, y);
            }
            if (!it.text.empty() && arcs) AddStaffArcReach(e, it, line, column, y);
            if (it.pitch == kStaffKindRest || it.duration == kDurationWhole) continue;
            staffTop = std::min(staffTop, y);
            staffBottom = std::max(staffBottom, y);
            const bool up = it.layer == kLayerUpper || it.layer == kLayerSmall || it.layer == kLayerShared ||
                            (it.layer == kLayerOrdinary && it.stem == kStemUp);
            const bool down = it.layer == kLayerLower || it.layer == kLayerShared ||
                              (it.layer == kLayerOrdinary && it.stem == kStemDown);
            stemUp = stemUp || up;
            stemDown = stemDown || down;
            continue;
        }
        if (it.code == kCodeText) {
            e.Add(y - kTextAboveSlots * u, y + m.textBelow);
            continue;
        }
        if (it.code == kCodeClefKey && !staff) {
            // A key change's text, raised over the notes under it.
            const double top = y - KeyChangeLiftAt(line, column, slot);
            e.Add(top, top + kKeyTextInkBottomEms * Em(gZoomedKeyTempoFont));
            continue;
        }
        if (it.code == kCodeNone || it.code == kCodeDot || it.code == kCodeMark) continue;
        e.Add(y - kMarkHalfSlots * u, y + kMarkHalfSlots * u);
    }
    if (e.arcs && headsTop < 1e9) e.Add(headsTop - kArcSlots * u, headsTop);
    if (stemUp) e.Add(staffTop - kStemSlots * u, staffTop);
    if (stemDown) e.Add(staffBottom, staffBottom + kStemSlots * u);
    e.stemUp = stemUp;
    e.stemDown = stemDown;
    return e;
}

Extent HeadsAndStems(int32_t line, int32_t first, int32_t last) {
    Extent e;
    const auto& grid = std::as_const(gCellGrid);
    if (line < GridTable<ScoreCell>::kFirstLine || line > grid.LastLine() || !IsStaffVoiceRow(line)) return e;
    const MarkSizes sizes = MarkSizesFor(line, true);
    for (int32_t c = std::max(first, grid.FirstColumn()); c <= std::min(last, grid.LastColumn()); ++c) {
        const Extent ce = CellExtent(grid(c, line), sizes, line, c, CellInk::kHeadsAndStems);
        if (!ce.any) continue;
        e.Add(ce.top, ce.bottom);
        e.stemUp = e.stemUp || ce.stemUp;
        e.stemDown = e.stemDown || ce.stemDown;
    }
    return e;
}

// True when the cell holds an item of the code (at any slot).
bool CellHoldsCode(int32_t column, int32_t line, int32_t code) {
    if (!gCellGrid.Contains(column, line)) return false;
    const ScoreCell& cell = std::as_const(gCellGrid)(column, line);
    if (cell.listNumber <= 0 || cell.listNumber >= static_cast<int32_t>(gItemLists.size())) return false;
    const ItemList& items = gItemLists[static_cast<size_t>(cell.listNumber)];
    const size_t count = std::min(static_cast<size_t>(std::max(cell.itemCount, 0)), items.Last());
    for (size_t n = 1; n <= count; ++n)
        if (items[n].code == code) return true;
    return false;
}

// The columns of the ending whose bracket stands over `column` of the line: from its start mark
// (the row's first note column for one carried from the row before) to its end mark (the row's
// end for one that runs on to the next row).
std::pair<int32_t, int32_t> EndingSpan(int32_t line, int32_t column) {
    int32_t from = gFirstNoteColumn;
    for (int32_t c = column; c >= gFirstNoteColumn; --c) {
        if (CellHoldsCode(c, line, kCodeVoltaStart)) {
            from = c;
            break;
        }
        if (c != column && CellHoldsCode(c, line, kCodeVoltaEnd)) {
            from = c + 1;
            break;
        }
    }
    int32_t to = gEndColumn - 1;
    for (int32_t c = std::max(column, from); c < gEndColumn; ++c) {
        if (CellHoldsCode(c, line, kCodeVoltaEnd)) {
            to = c;
            break;
        }
        if (c != from && CellHoldsCode(c, line, kCodeVoltaStart)) {
            to = c - 1;
            break;
        }
    }
    return {from, to};
}

double KeyChangeLiftAt(int32_t line, int32_t column, double slot) {
    const double u = gLineUnit;
    const double em = Em(gZoomedKeyTempoFont);
    const double bottom = (slot - kNoteLine) * u + kKeyTextInkBottomEms * em;
    // The notes and barlines under the text: from the column before (a barline there, a sign
    // of the note) to the last column the text reaches over.
    double notesTop = 0;
    const MarkSizes sizes = MarkSizesFor(line, false);
    const auto& grid = std::as_const(gCellGrid);
    const double left = ColumnToXReal(column, line);
    for (int32_t c = std::max(column - 1, gFirstNoteColumn); c < gEndColumn; ++c) {
        if (c > column && ColumnToXReal(c, line) - left > kKeyTextWidthEms * em) break;
        if (!grid.Contains(c, line)) break;
        const Extent ce = CellExtent(grid(c, line), sizes, line, c, CellInk::kNotes);
        if (ce.any) notesTop = std::min(notesTop, ce.top);
        if (IsStrokeBarline(ItemCodeAtSlot(c, line, kSlotBarline)))
            notesTop = std::min(notesTop, (kBarlineTopSlot - kNoteLine) * u);
    }
    return std::max(0.0, bottom + kKeyTextGapPixels * PixelTwips() - notesTop);
}

double EndingLiftAt(int32_t line, int32_t column, double slot) {
    const auto [from, to] = EndingSpan(line, column);
    const double u = gLineUnit;
    // The bottom of the number under the bracket's line, from the note line (negative above).
    const double numberEm = kEndingNumberSize * Em(gZoomedExtraFont);
    const double numberBottom = (slot - kNoteLine) * u - kEndingNumberTop + kEndingNumberEms * numberEm;
    double notesTop = 0;
    const MarkSizes sizes = MarkSizesFor(line, IsStaffVoiceRow(line));
    const auto& grid = std::as_const(gCellGrid);
    for (int32_t c = std::max(from, gFirstNoteColumn); c <= to; ++c) {
        if (!grid.Contains(c, line)) break;
        const Extent ce = CellExtent(grid(c, line), sizes, line, c, CellInk::kNotes);
        if (ce.any) notesTop = std::min(notesTop, ce.top);
    }
    return std::max(0.0, numberBottom + kEndingGapPixels * PixelTwips() - notesTop);
}

// What the kept reaches were read with: another value of any of these reads every line again.
struct InkInputs {
    float unit = 0, zoom = 0, fontZoom = 0, digitSize = 0, titleSize = 0, beamGap = 0, pixel = 0;
    int32_t firstColumn = 0, endColumn = 0;
    uint64_t contents = 0;
    bool operator==(const InkInputs&) const = default;
};

InkInputs CurrentInputs() {
    return {gLineUnit, gZoom, gFontZoom, gZoomedJianpuNoteFont.size, gZoomedFonts[kFontTitle].size,
            gJianpuBeamGapFactor, gScreenTwipsPerPixel, gFirstColumn, gEndColumn, gCellGrid.ContentsGeneration()};
}

struct LineInk {
    bool valid = false;
    bool staff = false;
    InkReach notes;      // without the lyrics
    double barlineBelow = 0;  // how far its barlines reach down, 0 without any
    int32_t verses = 0;  // verses drawn under the row, the last with text (kept apart, see Verses)
};

// The verses drawn under the line: its lyric text's verses (split at each CR and the LF after
// it) up to the last one with text, at most ten.
int32_t VersesOf(int32_t line) {
    const auto& texts = std::as_const(gLyricTexts);
    if (line < texts.FirstIndex() || line > texts.LastIndex()) return 0;
    std::u16string_view rest = texts[line];
    int32_t verses = 0;
    for (int32_t k = 1; k <= kMaxLyricVerses; ++k) {
        const size_t cr = rest.find(u'\r');
        if (HasVisibleText(std::u16string(rest.substr(0, cr)))) verses = k;
        if (cr == std::u16string_view::npos) break;
        rest = rest.substr(std::min(rest.size(), cr + 2));
    }
    return verses;
}

// What the bands are found with besides the lines' reach and verses: another value of any of
// these may move every row's band.
struct BandInputs {
    int32_t lineSpacing = 0, lyricsOff = 0, lyricBoxSlot = 0, lyricDown = 0, verseSpacing = 0;
    float lyricSize = 0;
    bool operator==(const BandInputs&) const = default;
};

BandInputs CurrentBandInputs() {
    return {gZoomedLineSpacing, gLyricsOff, gLyricBoxSlot, gPageOptions[kOptionLyricDown],
            gPageOptions[kOptionVerseSpacing], gZoomedLyricFont.size};
}

// Which lines are staff rows: the voice count and, for each voice, whether its notation is of the
// staff family.
uint64_t StaffVoices() {
    uint64_t key = static_cast<uint64_t>(gVoiceCount);
    for (int32_t v = 0; v < kVoiceInfoCount; ++v)
        if (IsStaffFamilyType(gVoiceInfo[v].notationType)) key ^= uint64_t{1} << (v + 8);
    return key;
}

struct InkTable {
    InkInputs inputs;
    std::vector<LineInk> lines;  // line - GridTable::kFirstLine
    uint64_t lyricsVersion = 0;  // gLyricTexts.Version() the verse counts were read at
    std::vector<int32_t> verses; // line - GridTable::kFirstLine; -1 not read
    uint64_t version = 1;
    // What RefreshRowInk last found: the lines 0 to refreshedTo asked for with these lyrics,
    // staff voices and band inputs; every line written since is listed by the grid.
    int32_t refreshedTo = -1;
    uint64_t refreshedLyrics = 0;
    uint64_t refreshedStaffVoices = 0;
    BandInputs bands;
    std::vector<int> touched;  // the grid's list, taken
};
// Found at every redraw and pagination many times a line: a table of the namespace, not one made
// on first use, so that a look at it costs no guard.
InkTable gInkTable;
InkTable& Table() { return gInkTable; }

LineInk ReadLine(int32_t line, bool staff) {
    LineInk ink;
    ink.valid = true;
    ink.staff = staff;
    Extent e;
    if (staff) e.Add((kClefTopSlot - kNoteLine) * gLineUnit, (kClefBottomSlot - kNoteLine) * gLineUnit);
    const auto& grid = std::as_const(gCellGrid);
    if (line >= GridTable<ScoreCell>::kFirstLine && line <= grid.LastLine()) {
        const MarkSizes sizes = MarkSizesFor(line, staff);
        for (int32_t c = std::max(gFirstColumn, grid.FirstColumn()); c <= std::min(gEndColumn, grid.LastColumn()); ++c) {
            const ScoreCell& cell = grid(c, line);
            if (!CellHasItems(cell)) continue;  // draws nothing
            const Extent ce = CellExtent(cell, sizes, line, c);
            if (ce.any) e.Add(ce.top, ce.bottom);
            if (ce.barline) ink.barlineBelow = (kBarlineBottomSlot - kNoteLine) * gLineUnit + PixelTwips();
        }
    }
    ink.notes = {e.any ? std::max(0.0, -e.top) : 0.0, e.any ? std::max(0.0, e.bottom) : 0.0};
    return ink;
}

// The verses of the line, read again whenever a lyric text may have changed; a count that
// changed counts as a change of the row's reach.
int32_t Verses(InkTable& t, int32_t line, int32_t index) {
    if (t.lyricsVersion != gLyricTexts.Version()) {
        t.lyricsVersion = gLyricTexts.Version();
        std::fill(t.verses.begin(), t.verses.end(), -1);
    }
    if (static_cast<size_t>(index) >= t.verses.size()) t.verses.resize(static_cast<size_t>(index) + 1, -1);
    int32_t& kept = t.verses[static_cast<size_t>(index)];
    if (kept < 0) {
        const int32_t now = VersesOf(line);
        if (now != t.lines[static_cast<size_t>(index)].verses) ++t.version;
        kept = now;
    }
    return kept;
}

const LineInk& Line(int32_t line) {
    InkTable& t = Table();
    const InkInputs now = CurrentInputs();
    if (!(t.inputs == now)) {
        t.inputs = now;
        for (LineInk& l : t.lines) l.valid = false;
        ++t.version;
    }
    const int32_t index = line - GridTable<ScoreCell>::kFirstLine;
    static const LineInk kNone{};
    if (index < 0) return kNone;
    if (static_cast<size_t>(index) >= t.lines.size()) t.lines.resize(static_cast<size_t>(index) + 1);
    LineInk& kept = t.lines[static_cast<size_t>(index)];
    const bool touched = gCellGrid.TakeTouched(line, kFirstSystemReachReader);
    const bool staff = IsStaffVoiceRow(line);
    if (kept.valid && !touched && kept.staff == staff) {
        kept.verses = Verses(t, line, index);
        return kept;
    }
    const bool wasValid = kept.valid;
    const LineInk fresh = ReadLine(line, staff);
    if (wasValid && (fresh.notes.above != kept.notes.above || fresh.notes.below != kept.notes.below ||
                     fresh.barlineBelow != kept.barlineBelow))
        ++t.version;
    const int32_t verses = kept.verses;
    kept = fresh;
    kept.verses = verses;
    kept.verses = Verses(t, line, index);
    return kept;
}

double StandardHalf() { return gZoomedLineSpacing / 2.0; }

// Twips from the note line down to the top of the first verse's text line (its own place).
double LyricLineTop() {
    return (gLyricBoxSlot - kNoteLine) * static_cast<double>(gLineUnit) + gPageOptions[kOptionLyricDown];
}

double LyricEm() { return Em(gZoomedLyricFont); }

double DropFor(const LineInk& ink) {
    if (ink.verses == 0 || gLyricsOff == 1) return 0;
    const double top = LyricLineTop() + kLyricInkTop * LyricEm();
    return std::max(0.0, ink.notes.below + kInkGap * gZoom - top);
}

std::vector<HeadingBox>& Boxes() {
    static std::vector<HeadingBox> boxes;
    return boxes;
}

}  // namespace

InkReach CellInkReach(int32_t column, int32_t line) {
    if (!gCellGrid.Contains(column, line)) return {};
    Extent e = CellExtent(std::as_const(gCellGrid)(column, line), MarkSizesFor(line, IsStaffVoiceRow(line)), line, column);
    if (e.barline) e.Add((kBarlineTopSlot - kNoteLine) * gLineUnit, 0);
    if (!e.any) return {};
    return {std::max(0.0, -e.top), std::max(0.0, e.bottom)};
}

StaffColumnNotes StaffNotesOfColumn(int32_t column, int32_t line) {
    const Extent e = HeadsAndStems(line, column, column);
    return {e.any, e.top, e.bottom, e.stemUp, e.stemDown};
}

InkReach LineNoteInkReach(int32_t line) { return Line(line).notes; }

int32_t LineLyricVerses(int32_t line) { return Line(line).verses; }

double LyricsDrop(int32_t line) { return DropFor(Line(line)); }

double KeyChangeLift(int32_t line, int32_t column, int32_t slot) {
    if (!gCellGrid.Contains(column, line)) return 0;
    return KeyChangeLiftAt(line, column, slot);
}

double EndingLift(int32_t line, int32_t column, double slot) {
    if (!gCellGrid.Contains(column, line)) return 0;
    return EndingLiftAt(line, column, slot);
}

double LineInkReachAbove(int32_t line) { return Line(line).notes.above; }

namespace {
// Down to the bottom of the line's notes and lyrics, its barlines left out.
double NotesAndLyricsBelow(const LineInk& ink) {
    double below = ink.notes.below;
    if (ink.verses > 0 && gLyricsOff != 1) {
        const double last = LyricLineTop() + DropFor(ink) +
                            gZoom * static_cast<double>(ink.verses - 1) * gPageOptions[kOptionVerseSpacing];
        below = std::max(below, last + kLyricInkBottom * LyricEm());
    }
    return below;
}

// How far the line's band grows above and below (see LineBandGrowthAbove).
double GrowthAbove(const LineInk& ink) { return std::max(0.0, ink.notes.above + kInkGap * gZoom - StandardHalf()); }
double GrowthBelow(const LineInk& ink) {
    return std::max(0.0, NotesAndLyricsBelow(ink) + kInkGap * gZoom - StandardHalf());
}
}  // namespace

double LineInkReachBelow(int32_t line) {
    const LineInk& ink = Line(line);
    return std::max(NotesAndLyricsBelow(ink), ink.barlineBelow);
}

double LineBandGrowthAbove(int32_t line) { return GrowthAbove(Line(line)); }

double LineBandGrowthBelow(int32_t line) { return GrowthBelow(Line(line)); }

InkReach LineBandGrowth(int32_t line) {
    const LineInk& ink = Line(line);
    return {GrowthAbove(ink), GrowthBelow(ink)};
}

uint64_t RowInkVersion() { return Table().version; }

void RefreshRowInk(int32_t lastLine) {
    InkTable& t = Table();
    // Only the lines written since the last refresh and the lines it did not reach are read,
    // unless what every line's reach or verses depend on changed: then every line is asked for.
    // Either way a reach or a verse count that changed shows in the version.
    const bool listed = gCellGrid.TakeTouchedLines(t.touched, kFirstSystemReachReader);
    const uint64_t staffVoices = StaffVoices();
    const bool every = !listed || !(t.inputs == CurrentInputs()) || t.refreshedLyrics != gLyricTexts.Version() ||
                       t.refreshedStaffVoices != staffVoices;
    if (every) {
        for (int32_t line = 0; line <= lastLine; ++line) Line(line);
        t.refreshedTo = lastLine;
    } else {
        for (int32_t line = t.refreshedTo + 1; line <= lastLine; ++line) Line(line);
        t.refreshedTo = std::max(t.refreshedTo, lastLine);
    }
    // Every listed line, also past `lastLine`: the grid lists a line once until it is asked for.
    for (const int line : t.touched)
        if (!every || line < 0 || line > lastLine) Line(line);
    t.refreshedLyrics = gLyricTexts.Version();
    t.refreshedStaffVoices = staffVoices;
    if (const BandInputs bands = CurrentBandInputs(); !(bands == t.bands)) {
        t.bands = bands;
        ++t.version;
    }
}

bool SetHeadingBoxes(std::vector<HeadingBox> boxes) {
    if (boxes == Boxes()) return false;
    Boxes() = std::move(boxes);
    return true;
}

const std::vector<HeadingBox>& HeadingBoxes() { return Boxes(); }

double HeadingClearance(int32_t line, double standardMiddle) {
    const std::vector<HeadingBox>& boxes = Boxes();
    if (boxes.empty()) return 0;
    const double z = gZoom;
    const double middle = standardMiddle + LineBandGrowthAbove(line);
    const double gap = kInkGap * z;
    const double headingTop = static_cast<double>(gZoomedMarginTop) + gPageShiftY;
    double need = 0;
    // What part of the heading stands over an ink of the row's: the row stands lower by as
    // much as the ink reaches up into it, and a gap.
    const auto meet = [&](double left, double right, double above) {
        for (const HeadingBox& b : boxes) {
            if (b.right * z < left || b.left * z > right) continue;
            need = std::max(need, headingTop + b.bottom * z + gap - (middle - above));
        }
    };
    const int32_t first = gFirstNoteColumn;
    const double firstX = ColumnToX(first, line);
    const int32_t voice = line % std::max(gVoiceCount, 1);
    const int32_t staffLines = voice >= 0 && voice < kVoiceInfoCount ? gVoiceInfo[voice].staffLineCount : 0;
    if (IsStaffVoiceRow(line) && staffLines != -1) {
        // The staff's lines run the whole row; the clef stands over its own width at the row's
        // left, the key signature and the meter after it, up to the first note.
        const double u = gLineUnit;
        const double topLine = 2.0 * (std::max<int32_t>(staffLines, 0) / 2) * u;
        const double left = static_cast<double>(ColumnToX(gFirstColumn, line));
        meet(left, ColumnToX(gEndColumn - 1, line), topLine);
        const double clefRight = gStaffHeadMarks.clefRight > 0 ? left + gStaffHeadMarks.clefRight * z : firstX;
        meet(left, clefRight, topLine + kClefInkAboveTopLine * u);
        const double marksRight = gStaffHeadMarks.meterWidth > 0
                                      ? left + (StaffMeterLeft(line) + gStaffHeadMarks.meterWidth) * z
                                      : firstX;
        meet(left + StaffKeyLeft() * z, marksRight, topLine + kKeyAndMeterAboveTopLine * u);
    }
    const auto& grid = std::as_const(gCellGrid);
    for (int32_t c = std::max(gFirstColumn, grid.FirstColumn()); c <= std::min(gEndColumn, grid.LastColumn()); ++c) {
        if (!grid.Contains(c, line)) break;
        const InkReach ink = CellInkReach(c, line);
        if (ink.above <= 0) continue;
        const double x = ColumnToX(c, line);
        const double width = std::max(0.0, static_cast<double>(ColumnToX(c + 1, line)) - x);
        meet(x - 1.5 * width, x + 2.5 * width, ink.above);
    }
    return need;
}

}  // namespace notarion
