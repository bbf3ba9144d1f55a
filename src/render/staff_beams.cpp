#include "render/staff_beams.h"

#include <algorithm>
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


// The candidate lines through two notes of the group; the flattest that keeps every note on
// the stem side of it wins, the later of two equally flat ones.
int32_t FitBeam(bool stemsUp) {
    if (gBeamFirstEntry == 0 || gBeamTable.empty()) return 1;
    bool found = false;
    double bestSlope = 0, bestIntercept = 0;
    for (int32_t a = gBeamFirstEntry; a <= 0; ++a) {
        for (int32_t b = a + 1; b <= 0; ++b) {
            if (E(a).column == E(b).column) continue;
            const double pa = E(a).position, pb = E(b).position;
            const double ca = E(a).column, cb = E(b).column;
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
            for (int32_t e = gBeamFirstEntry; e <= 0 && passes; ++e) {
                const double r = RoundHalfEven(s * E(e).column + c);
                passes = stemsUp ? r - 0.01 <= E(e).position : r + 0.01 >= E(e).position;
            }
            if (passes && (!found || std::fabs(s) <= std::fabs(bestSlope))) {
                found = true;
                bestSlope = s;
                bestIntercept = c;
            }
        }
    }
    if (!found) {
        // No line through two notes clears them all (a group in one column): a level beam
        // at the outermost note.
        double extreme = E(0).position;
        for (int32_t e = gBeamFirstEntry; e <= 0; ++e) {
            extreme = stemsUp ? std::min(extreme, E(e).position) : std::max(extreme, E(e).position);
        }
        bestSlope = 0;
        bestIntercept = extreme;
    }
    gBeamSlope = bestSlope;
    gBeamIntercept = bestIntercept;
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

}  // namespace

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
    if (!CellInGrid(column, line)) return 1;
    const int32_t layer = GetItemAttr(column, line, itemNumber, ByNumber(kAttrLayer));
    // The notes of the layer in the group's last column.
    const int32_t count = std::as_const(gCellGrid)(column, line).itemCount;
    for (int32_t i = 1; i <= count; ++i) {
        const ScoreItem* item = ReadCellItem(column, line, i);
        if (item != nullptr && IsNoteCode(item->code) && item->layer == layer) {
            AddEntry(column, item->slot, i);
        }
    }
    if (column == gEndColumn && gBeamTable.empty()) {
        AddEntry(column, GetItemSlot(column, line, itemNumber), itemNumber);
    }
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
                AddEntry(j, item->slot, i);
                started = true;
            } else if (IsNoteCode(item->code) && item->layer == layer) {
                if (item->group == kGroupMarkFirst) {
                    AddEntry(j, item->slot, i);
                    started = true;
                } else if (item->group == kGroupMarkMiddle) {
                    AddEntry(j, item->slot, i);
                }
            }
        }
    }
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
    // Which side the beam lies on. Layer 1 keeps its stems down and layer 2 its stems up
    // whatever attribute 9 says (grouping writes 0 there); layers 3 and 5 beam above; other
    // layers follow attribute 9.
    enum Side { kBelowStemsDown, kLowerPart, kAbove, kUpperPart };
    const bool freeLayer = layer != kLayerLower && layer != kLayerUpper && layer != kLayerSmall &&
                           layer != kLayerShared;
    Side side = kAbove;
    if (layer == kLayerLower) side = stemDirection == kStemDown ? kBelowStemsDown : kLowerPart;
    else if (layer == kLayerUpper) side = stemDirection == kStemDown ? kUpperPart : kAbove;
    else if (freeLayer && stemDirection == kStemDown) side = kBelowStemsDown;
    const bool below = side == kBelowStemsDown || side == kLowerPart;
    const double sign = below ? 1 : -1;
    const double shift = below ? k * (beamOffset + 1) : k * (beamOffset - 1);
    const double flipWidth = RoundHalfEven(-2 * gStemOffsetX);
    // Stems that reach past the note to the outermost level when the beam lies beyond it.
    const bool stemsDownRule = (freeLayer && stemDirection == kStemDown) || layer == kLayerLower;
    const bool stemsUpRule = (freeLayer && stemDirection == kStemUp) || layer == kLayerUpper;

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
            case kBelowStemsDown: flip = beamY > entry.noteY ? 0 : flipWidth; break;
            case kLowerPart: flip = shift < 0 ? 0 : flipWidth; break;
            case kAbove: flip = beamY < entry.noteY ? 0 : flipWidth; break;
            case kUpperPart: flip = shift > 0 ? 0 : flipWidth; break;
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
    const float beamWidth = gStaffBeamWidthFactor *
                            static_cast<float>(gLineWidths[kBeamLineWidth] + (gScoreSizeChoice == 0 ? 1 : 0));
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

}  // namespace notarion
