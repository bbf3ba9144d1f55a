#include "render/staff_beams.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "model/element_codes.h"
#include "model/score_helpers.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "platform/screen.h"
#include "render/draw_options.h"
#include "render/jianpu_group_lines.h"
#include "render/key_draw.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "render/staff_notes.h"

namespace notarion {

int32_t gBeamFirstEntry = 0;
double gBeamSlope = 0;
double gBeamIntercept = 0;
int32_t gColumnWidthInt = 0;
int32_t gRendererMetricsReady = 0;
double gStemOffsetDown = 0;
double gStemOffsetUp = 0;
double gStemOffsetX = 0;

namespace {

constexpr double kMaxSlope = 0.8;            // positions per column
constexpr double kBeamDistance = 6;          // line units from the fitted line to the primary beam
constexpr double kFractionalLength = 0.7;    // columns
constexpr int32_t kBeamLineWidth = 13;       // entry of gLineWidths

std::vector<BeamEntry> gBeamTable;           // index = -entry number
int32_t gBeamLine = 0;
float gRememberedScale = 0;
float gRememberedFontZoom = 0;

bool IsSmallScale(float scale) { return std::fabs(scale - kSmallNoteScale) < 1e-6f; }

BeamEntry& E(int32_t entry) { return gBeamTable[static_cast<size_t>(-entry)]; }

int32_t ColumnOf(int32_t entry) { return static_cast<int32_t>(E(entry).column); }

int32_t DurationOf(int32_t entry) {
    return GetItemAttr(ColumnOf(entry), gBeamLine, E(entry).item, ByNumber(kAttrDuration));
}

void AddEntry(int32_t column, int32_t position, int32_t item) {
    BeamEntry e;
    e.column = column;
    e.position = position;
    e.item = item;
    gBeamTable.push_back(e);
}

int32_t LastEntryNumber() { return -(static_cast<int32_t>(gBeamTable.size()) - 1); }


// The table's notes from the leftmost to the last, as FitBeamThrough takes them.
std::vector<BeamNote> TableNotes() {
    std::vector<BeamNote> notes;
    for (int32_t e = gBeamFirstEntry; e <= 0; ++e) notes.push_back({E(e).column, E(e).position});
    return notes;
}

int32_t FitBeam(bool stemsUp) {
    if (gBeamFirstEntry == 0 || gBeamTable.empty()) return 1;
    const BeamLineFit fit = FitBeamThrough(TableNotes(), stemsUp);
    gBeamSlope = fit.slope;
    gBeamIntercept = fit.intercept;
    return 0;
}

void DrawBeamLine(int32_t i, int32_t j) {
    DrawLine(static_cast<float>(E(i).lineX[j]), E(i).lineY[j], static_cast<float>(E(i + 1).lineX[j]),
             E(i + 1).lineY[j]);
}

void DrawSubBeam(int32_t i, int32_t j) {
    DrawLine(static_cast<float>(E(i).lineX[j]), E(i).lineY[j], static_cast<float>(E(i).rightX[j]),
             E(i).rightY[j]);
}

void DrawSubBeamStub(int32_t i, int32_t j) {
    DrawLine(static_cast<float>(E(i).lineX[j]), E(i).lineY[j], static_cast<float>(E(i).leftX[j]),
             E(i).leftY[j]);
}

// Fractional beams of a note of duration d: level 1, 2 from a 32nd, 3 from a 64th.
int32_t FractionalLevels(int32_t d) {
    return d >= kDurationSixtyFourth ? 3 : d >= kDurationThirtySecond ? 2 : 1;
}

// The secondary beams that a note of duration d shares with the next note of duration dn.
void SecondaryBeamsToNext(int32_t i, int32_t d, int32_t dn) {
    if (dn == kDurationSixteenth) {
        DrawBeamLine(i, 1);
    } else if (dn == kDurationThirtySecond) {
        DrawBeamLine(i, 1);
        if (d >= kDurationThirtySecond) DrawBeamLine(i, 2);
    } else if (dn == kDurationSixtyFourth) {
        DrawBeamLine(i, 1);
        if (d >= kDurationThirtySecond) DrawBeamLine(i, 2);
        if (d >= kDurationSixtyFourth) DrawBeamLine(i, 3);
    }
}

// The notes of the beam group whose last note is item `itemNumber` of (column, line), handed to
// `add` (column, staff position, item) from the last column back to the group's first note or to
// the continuation mark of a group that began on the row before: the notes of the layer in the
// last column first. False where no start was found within kBeamSearchColumns.
template <class Add>
bool GroupNotesEndingAt(int32_t column, int32_t itemNumber, int32_t line, const Add& add) {
    if (!CellInGrid(column, line)) return false;
    const int32_t layer = GetItemAttr(column, line, itemNumber, ByNumber(kAttrLayer));
    // The notes of the layer in the group's last column.
    const int32_t count = std::as_const(gCellGrid)(column, line).itemCount;
    bool any = false;
    for (int32_t i = 1; i <= count; ++i) {
        const ScoreItem* item = ReadCellItem(column, line, i);
        if (item != nullptr && IsNoteCode(item->code) && item->layer == layer) {
            add(column, item->slot, i);
            any = true;
        }
    }
    if (column == gEndColumn && !any) add(column, GetItemSlot(column, line, itemNumber), itemNumber);
    // Back to the group's first note, or to the continuation mark of a group that began on
    // the previous line.
    bool started = false;
    for (int32_t j = column - 1; j >= column - kBeamSearchColumns && j >= gFirstColumn && !started; --j) {
        if (!CellInGrid(j, line)) break;
        const int32_t n = std::as_const(gCellGrid)(j, line).itemCount;
        if (n == 0 && j != gFirstColumn) continue;
        for (int32_t i = 1; i <= n; ++i) {
            const ScoreItem* item = ReadCellItem(j, line, i);
            if (item == nullptr) continue;
            if (j == gFirstColumn && item->slot == kSlotGroupCarry) {
                add(j, item->slot, i);
                started = true;
            } else if (IsNoteCode(item->code) && item->layer == layer) {
                if (item->group == kGroupMarkFirst) {
                    add(j, item->slot, i);
                    started = true;
                } else if (item->group == kGroupMarkMiddle) {
                    add(j, item->slot, i);
                }
            }
        }
    }
    return started;
}

// Which side of its notes a group's beams lie on and how far its primary beam stands from the
// fitted line. Layer 1 keeps its stems down and layer 2 its stems up whatever attribute 9 says
// (grouping writes 0 there); layers 3 and 5 beam above; other layers follow attribute 9.
struct BeamSide {
    enum Kind { kBelowStemsDown, kLowerPart, kAbove, kUpperPart };
    Kind kind = kAbove;
    bool below = false;
    double sign = -1;   // the way from the notes out to the beams, in y
    double shift = 0;   // of the primary beam from the fitted line, in kBeamDistance line units
    bool freeLayer = false;
};
BeamSide SideOfBeams(int32_t stemDirection, int32_t layer, int32_t beamOffset, float scale) {
    BeamSide b;
    const double k = scale;
    b.freeLayer = layer != kLayerLower && layer != kLayerUpper && layer != kLayerSmall && layer != kLayerShared;
    if (layer == kLayerLower) b.kind = stemDirection == kStemDown ? BeamSide::kBelowStemsDown : BeamSide::kLowerPart;
    else if (layer == kLayerUpper) b.kind = stemDirection == kStemDown ? BeamSide::kUpperPart : BeamSide::kAbove;
    else if (b.freeLayer && stemDirection == kStemDown) b.kind = BeamSide::kBelowStemsDown;
    b.below = b.kind == BeamSide::kBelowStemsDown || b.kind == BeamSide::kLowerPart;
    b.sign = b.below ? 1 : -1;
    b.shift = b.below ? k * (beamOffset + 1) : k * (beamOffset - 1);
    return b;
}

// The pen width of the beams, in screen pixels.
float BeamPenWidth() {
    return gStaffBeamWidthFactor * static_cast<float>(gLineWidths[kBeamLineWidth] + (gScoreSizeChoice == 0 ? 1 : 0));
}

}  // namespace

BeamLineFit FitBeamThrough(const std::vector<BeamNote>& notes, bool stemsUp) {
    BeamLineFit best;
    if (notes.empty()) return best;
    // The candidate lines through two notes of the group; the flattest that keeps every note on
    // the stem side of it wins, the later of two equally flat ones.
    bool found = false;
    for (size_t a = 0; a < notes.size(); ++a) {
        for (size_t b = a + 1; b < notes.size(); ++b) {
            if (notes[a].column == notes[b].column) continue;
            const double pa = notes[a].position, pb = notes[b].position;
            const double ca = notes[a].column, cb = notes[b].column;
            double s = (pa - pb) / (ca - cb);
            double c = pa - s * ca;
            if (gLineStyleHorizontal == 0) {
                // Steep lines are clamped, through the higher note for stems up, the lower
                // for stems down.
                if (s > kMaxSlope) {
                    s = kMaxSlope;
                    c = stemsUp ? pa - s * ca : pb - s * cb;
                } else if (s < -kMaxSlope) {
                    s = -kMaxSlope;
                    c = stemsUp ? pb - s * cb : pa - s * ca;
                }
            } else if (s > 0) {
                s = 0;
                c = stemsUp ? pa : pb;
            } else if (s < 0) {
                s = 0;
                c = stemsUp ? pb : pa;
            }
            bool passes = true;
            for (size_t e = 0; e < notes.size() && passes; ++e) {
                const double r = RoundHalfEven(s * notes[e].column + c);
                passes = stemsUp ? r - 0.01 <= notes[e].position : r + 0.01 >= notes[e].position;
            }
            if (passes && (!found || std::fabs(s) <= std::fabs(best.slope))) {
                found = true;
                best = {s, c};
            }
        }
    }
    if (!found) {
        // No line through two notes clears them all (a group in one column): a level beam
        // at the outermost note.
        double extreme = notes.back().position;
        for (const BeamNote& n : notes) extreme = stemsUp ? std::min(extreme, n.position) : std::max(extreme, n.position);
        best = {0, extreme};
    }
    return best;
}

BeamEntry& BeamTableEntry(int32_t entry) { return E(entry); }
int32_t BeamTableSize() { return static_cast<int32_t>(gBeamTable.size()); }

int32_t ExtraBeamCount(int32_t duration) {
    switch (duration) {
        case kDurationSixteenth: return 1;
        case kDurationThirtySecond: return 2;
        case kDurationSixtyFourth: return 3;
        default: return 0;
    }
}

int32_t BeamSpacing(int32_t lineUnit, float scale) {
    int32_t spacing = RoundToLong((IsSmallScale(scale) ? 1.8 : 1.3) * lineUnit);
    if (spacing < 25) spacing = 25;
    else if (spacing < 45) spacing = 45;
    return spacing;
}

void ResetStemOffsets() {
    gStemOffsetDown = 0;
    gStemOffsetUp = 0;
    gRememberedScale = 0;
}

void PrepareStemOffsets(int32_t, int32_t column, int32_t itemNumber, int32_t line, int32_t,
                        float scale) {
    const bool reuse = scale == gRememberedScale && gFontZoom == gRememberedFontZoom &&
                       gRendererMetricsReady == 0;
    if (!reuse) {
        double w = 0;  // the head's width in screen pixels
        if (gPic0 != nullptr) {
            FontSpec font = gPic0->Font();
            font.face = gZoomedStaffSymbolFont.face;
            font.points = gFontZoom * static_cast<float>(gZoomedStaffSymbolFont.size) * scale;
            gPic0->SetFont(font);
            w = GetGlyphPixelWidth(gPic0, kGlyphFilledHead);
        }
        const double tpp = gScreenTwipsPerPixel;
        if (IsSmallScale(scale)) {
            gStemOffsetDown = (1 - w) / 2 * tpp;
            gStemOffsetUp = (w - 1) / 2 * tpp;
        } else {
            gStemOffsetDown = -w / 2 * tpp;
            gStemOffsetUp = w / 2 * tpp;
        }
        gRememberedScale = scale;
        gRememberedFontZoom = gFontZoom;
        gRendererMetricsReady = 0;
    }
    gStemOffsetX = GetItemAttr(column, line, itemNumber, ByNumber(kAttrStem)) == kStemDown
                       ? gStemOffsetDown
                       : gStemOffsetUp;
}

int32_t CollectBeamGroup(int32_t, int32_t column, int32_t itemNumber, int32_t line) {
    gBeamTable.clear();
    gBeamFirstEntry = 0;
    const bool started = GroupNotesEndingAt(column, itemNumber, line, [](int32_t c, int32_t slot, int32_t item) {
        AddEntry(c, slot, item);
    });
    if (!started || LastEntryNumber() == 0) return 1;
    gBeamFirstEntry = LastEntryNumber();
    return 0;
}

int32_t FitBeamStemsUp() { return FitBeam(true); }
int32_t FitBeamStemsDown() { return FitBeam(false); }

int32_t FitBeamLine(int32_t stemDirection, int32_t layer) {
    const bool down = (stemDirection == kStemDown && layer != kLayerUpper) || layer == kLayerLower;
    return down ? FitBeamStemsDown() : FitBeamStemsUp();
}

void ComputeBeamGeometry(int32_t shownLine, int32_t stemDirection, int32_t layer,
                         int32_t beamOffset, int32_t, int32_t, int32_t line, float scale) {
    const double k = scale;
    const int32_t unit = gLineUnitInt;
    const int32_t spacing = BeamSpacing(unit, scale);
    const BeamSide beamSide = SideOfBeams(stemDirection, layer, beamOffset, scale);
    const BeamSide::Kind side = beamSide.kind;
    const double sign = beamSide.sign;
    const double shift = beamSide.shift;
    const double flipWidth = RoundHalfEven(-2 * gStemOffsetX);
    // Stems that reach past the note to the outermost level when the beam lies beyond it.
    const bool stemsDownRule = (beamSide.freeLayer && stemDirection == kStemDown) || layer == kLayerLower;
    const bool stemsUpRule = (beamSide.freeLayer && stemDirection == kStemUp) || layer == kLayerUpper;

    for (int32_t e = gBeamFirstEntry; e <= 0; ++e) {
        BeamEntry& entry = E(e);
        const int32_t column = ColumnOf(e);
        const double p = gBeamSlope * entry.column + gBeamIntercept;
        const double x = RoundHalfEven(ColumnToXExact(entry.column, line));
        const int32_t yb = LineSlotToY(p, shownLine);
        const int32_t cross = DrawnCrossRow(column, line, entry.item);
        if (cross != kCrossRowOwn) {
            const int32_t shown = gCrossRow.计算显示行(column, static_cast<int32_t>(entry.position), line, cross);
            entry.noteY = LineSlotToY(shown, shownLine + cross - 100);
        } else {
            entry.noteY = LineSlotToY(entry.position, shownLine);
        }
        const double beamY = yb + kBeamDistance * unit * shift;
        // The stem changes sides when the beam passes on the other side of the note.
        double flip = 0;
        switch (side) {
            case BeamSide::kBelowStemsDown: flip = beamY > entry.noteY ? 0 : flipWidth; break;
            case BeamSide::kLowerPart: flip = shift < 0 ? 0 : flipWidth; break;
            case BeamSide::kAbove: flip = beamY < entry.noteY ? 0 : flipWidth; break;
            case BeamSide::kUpperPart: flip = shift > 0 ? 0 : flipWidth; break;
        }
        const double stemX = x + gStemOffsetX + flip;
        entry.stemX = stemX;
        const double right = kFractionalLength * gColumnWidthInt;
        const int32_t rightY = LineSlotToY((entry.column + kFractionalLength) * gBeamSlope + gBeamIntercept, shownLine);
        const int32_t leftY = LineSlotToY((entry.column - kFractionalLength) * gBeamSlope + gBeamIntercept, shownLine);
        for (int32_t j = 0; j < kBeamLevels; ++j) {
            const double level = kBeamDistance * unit * shift - j * spacing * sign * k;
            entry.levelStemX[j] = stemX;
            entry.lineX[j] = stemX;
            entry.stemEndY[j] = RoundToLong(yb + level);
            entry.lineY[j] = entry.stemEndY[j];
            entry.rightX[j] = stemX + right;
            entry.rightY[j] = RoundToLong(rightY + level);
            entry.leftX[j] = stemX - right;
            entry.leftY[j] = RoundToLong(leftY + level);
        }
        // A stem that ends on the far side of the note reaches the group's outermost level.
        const int32_t m = ExtraBeamCount(
            GetItemAttr(column, line, static_cast<int32_t>(entry.position), kAttrDuration));
        if (stemsDownRule && entry.stemEndY[0] < entry.noteY) {
            entry.stemEndY[0] = RoundToLong(beamY - static_cast<double>(spacing) * m);
        } else if (stemsUpRule && entry.stemEndY[0] > entry.noteY) {
            entry.stemEndY[0] = RoundToLong(beamY + static_cast<double>(spacing) * m);
        }
    }
}

void DrawBeams(int32_t, int32_t, int32_t, int32_t, float) {
    const float beamWidth = BeamPenWidth();
    int32_t dn = 0, dp = 0;
    for (int32_t i = gBeamFirstEntry; i <= 0; ++i) {
        const int32_t d = DurationOf(i);
        if (d < kDurationEighth) return;  // a quarter or longer ends the group here
        SelectPen(beamWidth);
        const bool nextApart = i != 0 && E(i + 1).column != E(i).column;
        if (nextApart) DrawBeamLine(i, 0);
        if (i < 0) dn = DurationOf(i + 1);
        if (i != gBeamFirstEntry && E(i - 1).column != E(i).column) dp = DurationOf(i - 1);
        if (d >= kDurationSixteenth) {
            const int32_t levels = FractionalLevels(d);
            if (i == gBeamFirstEntry) {
                if (nextApart) {
                    SecondaryBeamsToNext(i, d, dn);
                    if (dn != d) {
                        for (int32_t j = 1; j <= levels; ++j) DrawSubBeam(i, j);
                    }
                }
            } else if (i == 0) {
                if (dp <= d) {
                    for (int32_t j = 1; j <= levels; ++j) DrawSubBeamStub(i, j);
                }
            } else {
                if (dn != d && dp != d && nextApart) {
                    // Toward the neighbour with more beams; right when both have as many.
                    for (int32_t j = 1; j <= levels; ++j) {
                        if (dn < dp) DrawSubBeamStub(i, j);
                        else DrawSubBeam(i, j);
                    }
                }
                if (nextApart) SecondaryBeamsToNext(i, d, dn);
            }
        }
        SelectPen(1.0f);
        const int32_t column = ColumnOf(i);
        if (column != gFirstColumn && column != gEndColumn) {
            DrawLine(static_cast<float>(E(i).stemX), E(i).noteY, static_cast<float>(E(i).levelStemX[0]),
                     E(i).stemEndY[0]);
        }
    }
}

void DrawBeamGroup(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line,
                   int32_t layer, float scale) {
    gBeamTable.clear();
    gBeamFirstEntry = 0;
    gBeamLine = line;
    PrepareStemOffsets(shownLine, column, itemNumber, line, layer, scale);
    const bool seaBlue = gLineColourScheme == 1;
    if (seaBlue) {
        if (gPic0 != nullptr) gPic0->SetForeColour(PaletteColour(kSeaBlue));
        gPenColour = kSeaBlue;
    }
    if (CollectBeamGroup(shownLine, column, itemNumber, line) == 0) {
        const int32_t stem = GetItemAttr(column, line, itemNumber, ByNumber(kAttrStem));
        const int32_t itemLayer = GetItemAttr(column, line, itemNumber, ByNumber(kAttrLayer));
        if (FitBeamLine(stem, itemLayer) == 0) {
            const int32_t offset = GetItemAttr(column, line, itemNumber, ByNumber(kAttrBeamOffset));
            ComputeBeamGeometry(shownLine, stem, itemLayer, offset, column, itemNumber, line, scale);
            DrawBeams(shownLine, column, itemNumber, line, scale);
        }
    }
    if (seaBlue) {
        if (gPic0 != nullptr) gPic0->SetForeColour(PaletteColour(0));
        gPenColour = 0;
    }
}


BeamGroupShape BeamGroupOfNote(int32_t column, int32_t line, int32_t itemNumber, int32_t shownLine) {
    BeamGroupShape shape;
    const ScoreItem* note = CellInGrid(column, line) ? ReadCellItem(column, line, itemNumber) : nullptr;
    if (note == nullptr || !IsNoteCode(note->code) || note->group == kGroupMarkNone ||
        note->duration < kDurationEighth)
        return shape;
    const int32_t layer = note->layer;
    // The group's last note: this one, or the first later one of its layer marked last, with no
    // note of the layer outside a group between.
    int32_t lastColumn = -1, lastItem = 0;
    for (int32_t j = column; j <= std::min(column + kBeamSearchColumns, gEndColumn) && lastColumn < 0; ++j) {
        if (!CellInGrid(j, line)) break;
        const int32_t count = std::as_const(gCellGrid)(j, line).itemCount;
        bool ended = false;
        for (int32_t i = 1; i <= count && lastColumn < 0; ++i) {
            const ScoreItem* item = ReadCellItem(j, line, i);
            if (item == nullptr || !IsNoteCode(item->code) || item->layer != layer) continue;
            if (item->group == kGroupMarkLast) {
                lastColumn = j;
                lastItem = i;
            } else if (j > column && (item->group == kGroupMarkNone || item->group == kGroupMarkFirst)) {
                ended = true;
            }
        }
        if (ended) break;
    }
    if (lastColumn < 0) return shape;
    // Its notes from the leftmost to the last, as the group's drawing collects them.
    std::vector<std::array<int32_t, 3>> found;  // column, position, item
    if (!GroupNotesEndingAt(lastColumn, lastItem, line,
                            [&](int32_t c, int32_t slot, int32_t item) { found.push_back({c, slot, item}); }))
        return shape;
    std::reverse(found.begin(), found.end());
    if (found.size() < 2 || found.front()[0] > column) return shape;
    std::vector<BeamNote> notes;
    for (const auto& f : found) notes.push_back({static_cast<double>(f[0]), static_cast<double>(f[1])});
    const int32_t stem = GetItemAttr(lastColumn, line, lastItem, ByNumber(kAttrStem));
    const int32_t lastLayer = GetItemAttr(lastColumn, line, lastItem, ByNumber(kAttrLayer));
    const bool down = (stem == kStemDown && lastLayer != kLayerUpper) || lastLayer == kLayerLower;
    const BeamLineFit fit = FitBeamThrough(notes, !down);
    const float scale = lastLayer == kLayerSmall ? kSmallNoteScale : 1.0f;
    const BeamSide side = SideOfBeams(stem, lastLayer, GetItemAttr(lastColumn, line, lastItem, ByNumber(kAttrBeamOffset)),
                                      scale);
    const double unit = gLineUnitInt;
    const double spacing = BeamSpacing(gLineUnitInt, scale);
    shape.below = side.below;
    shape.thickness = BeamPenWidth() * gScreenTwipsPerPixel;
    for (const auto& f : found) {
        if (!shape.stems.empty() && shape.stems.back().column == f[0]) continue;
        const double p = fit.slope * f[0] + fit.intercept;
        const double outer = LineSlotToY(p, shownLine) + kBeamDistance * unit * side.shift;
        const int32_t duration = f[1] == kSlotGroupCarry ? kDurationEighth : GetItemAttr(f[0], line, f[2], ByNumber(kAttrDuration));
        const double inner = outer - ExtraBeamCount(duration) * spacing * side.sign * scale;
        shape.stems.push_back({static_cast<double>(f[0]), outer, inner});
    }
    return shape;
}

}  // namespace notarion
