#include "render/key_time_marks.h"

#include "base/numeric.h"
#include "layout/layout_params.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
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
#include "render/glyph_cache.h"
#include "render/glyph_draw.h"
#include "render/key_draw.h"
#include "render/music_glyph_map.h"
#include "render/render_device.h"
#include "render/render_measure.h"
#include "texts/ui_fonts.h"

namespace notarion {

int32_t gShowMeterChanges = 0;

namespace {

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

// The tempo: the number 200 twips right of the note glyph, both centred on y.
void DrawTempoAt(double y, bool withNumber) {
    const double z = gZoom;
    const double left = z * gPageOptions[kOptionMarksRight] + X(gFirstNoteColumn, kHeadingLine);
    const std::u16string face = gDefaultFontName;
    const float numberSize = KeyTempoSize() * 11 / 12;
    SetTargetFontSize(numberSize);
    double h = MeasureCharHeightInFont(face, numberSize, kDigitSeven);
    if (withNumber) WriteNumberAt(left + 200 * z, y - h / 2, Tempo0());
    const float glyphSize = KeyTempoSize() * 20 / 12;
    h = MeasureCharHeightInFont(kBaseMusicFace, glyphSize, kGlyphTempoNote);
    SetTargetCurrentX(RoundToLong(left));
    SetTargetCurrentY(RoundToLong(y - h / 2));
    PrintOnTarget(CodeText(kGlyphTempoNote));
}

bool InFirstSystem(int32_t line) { return gVoiceCount > 0 && line < gVoiceCount; }

}  // namespace

std::u16string JianpuKeyText(int32_t keyCode, int32_t spelling, bool& flat) {
    flat = false;
    switch (keyCode) {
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
                       int32_t keyColumn, int32_t textTop) {
    if (!CellInGrid(column, line)) return;
    bool flat = false;
    const std::u16string text =
        JianpuKeyText(GetItemAttr(column, line, itemNumber, ByNumber(kAttrPitch)),
                      GetItemAttr(column, line, itemNumber, ByNumber(kAttrWork)), flat);
    if (text.empty()) return;
    PrintStringAt(x, y, text);
    if (!flat) return;
    const double zf = gZoom * gFontZoom;
    SetTargetFontName(kBaseMusicFace);
    SetTargetFontSize(KeyTempoSize() * 20 / 12);
    x = RoundToLong(zf * (gPageOptions[kOptionMarksRight] + 275) + X(keyColumn, kHeadingLine));
    y = RoundToLong(textTop - zf * 505);
    PrintStringAt(x, y, CodeText(kGlyphFlat));
}

void DrawJianpuKeyAndTime(int32_t shownRow, int32_t line) {
    const std::u16string face = gDefaultFontName;
    if (gPic0 != nullptr) {
        FontSpec f = gPic0->Font();
        f.face = face;
        gPic0->SetFont(f);
    }
    const double z = gZoom;
    const double o22 = gPageOptions[kOptionMarksRight];
    const bool firstPage = gPageFirstLine == 0;

    bool keyItem = false;
    for (int32_t i = FirstLineOfSystem(line); i <= LastLineOfSystem(line) && !keyItem; ++i) {
        if (i < gLineToShownLine.FirstIndex()) continue;
        const auto& shown = gLineToShownLine;
        if (!IsFirstSystemJianpuRow(shown[i])) continue;
        for (int32_t c = gFirstColumn; c < gFirstNoteColumn; ++c) {
            if (CellInGrid(c, i) && GetItemCode(c, i, kSlotClefKey, kAttrCode) == kCodeClefKey) keyItem = true;
        }
    }
    if (!keyItem && firstPage && OptionOn(kOptionKey)) {
        SetTargetFontSize(KeyTempoSize());
        PrintStringAt(RoundToLong(z * o22 + X(gFirstNoteColumn, kHeadingLine)), RoundToLong(KeyTextTopY()),
                      u"1=C");
    }

    if (OptionOn(kOptionMeter) && firstPage && (shownRow == 0 || IsFirstSystemJianpuRow(shownRow))) {
        SetTargetFontName(face);
        SetTargetFontSize(KeyTempoSize());
        const double xm = X(gFirstNoteColumn + 2, kHeadingLine);
        const double yk = KeyTextTopY();
        const MeasureState* s = StateAt(0);
        WriteNumberAt(z * (o22 + 45) + xm, yk - 145 * z, s ? s->meterNumerator : 0);
        PrintStringAt(RoundToLong(z * (o22 + 105) + xm), RoundToLong(yk), kMeterDash);
        WriteNumberAt(z * (o22 + 45) + xm, yk + 145 * z, s ? s->meterDenominator : 0);
        SetTargetFontSize(KeyTempoSize() * 11 / 12);
    }

    if (!OptionOn(kOptionTempo) || !firstPage) return;
    SetTargetFontName(face);
    DrawTempoAt(195 * z + gZoomedTempoTop + gZoomedMarginTop, true);
}

void DrawTempoMark() {
    SetTargetFontName(gDefaultFontName);
    if (!OptionOn(kOptionTempo) || gPageFirstLine != 0) return;
    DrawTempoAt(195 * gZoom + LineSlotToY(0, 11, 0), gScoreNotationMix != kScoreMixedNotations);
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
            DrawStaffKeySignature(clef, key, RoundToLong(x + gHeadExtraWidth * z), y);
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
            gPic0->CopyAnd(*gPic5, r.x, r.y, r.width, r.height, RoundToLong(gPixelsIn75Twips + x / t),
                           RoundToLong(y / t - r.height / 2.0));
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
    const int32_t num = GetMeasureMeterNumerator(gFirstNoteColumn, line);
    const int32_t den = GetMeasureMeterDenominator(gFirstNoteColumn, line);
    if (num == gSettingsFloats[kSettingMeterNumerator] && den == gSettingsFloats[kSettingMeterDenominator] &&
        !InFirstSystem(line)) {
        return;
    }
    const std::u16string face = gDefaultFontName;
    const float size = KeyTempoSize() * 13 / 12;
    SetTargetFontName(face);
    SetTargetFontSize(size);
    y = LineSlotToY(0, kSlotMiddle, shownRow);
    const int32_t xs = RoundToLong(x + (LineHeadWidth(line) - ClefWidth()));
    const double h = MeasureCharHeightInFont(face, size, kPlus);
    int32_t m = 0;
    if (!InFirstSystem(line)) m = gCellGrid(gFirstNoteColumn, line).measureIndex;
    const MeasureState* s = StateAt(m);
    WriteNumberAt(xs, y - h, s ? s->meterNumerator : 0);
    WriteNumberAt(xs, y, s ? s->meterDenominator : 0);
}

void DrawRowTimeSignatureText(int32_t column, int32_t shownRow, int32_t line) {
    if (OptionOn(kOptionNoMeterChanges) || gShowMeterChanges == 1) return;
    if (!CellInGrid(column, line)) return;
    const float current412 = gSettingsFloats[kSettingMeterNumerator];
    const float current413 = gSettingsFloats[kSettingMeterDenominator];
    if (GetMeasureMeterNumerator(column, line) == current412 &&
        GetMeasureMeterDenominator(column, line) == current413) {
        return;
    }
    if (column == gEndColumn - 1) return;  // a barline at the row's end
    SetTargetFontName(gDefaultFontName);
    SetTargetFontSize(KeyTempoSize());
    const double h = MeasureCharHeight(kPlus);
    const double z = gZoom, t = gScreenTwipsPerPixel, o22 = gPageOptions[kOptionMarksRight];
    const double xc = X(column, line);
    const double y23 = LineSlotToY(0, kSlotMiddle, shownRow);
    WriteNumberAt(z * (t + o22) + xc, y23 - h, current412);
    PrintStringAt(RoundToLong(z * (o22 + 60) + xc), RoundToLong(y23 - h / 2), kMeterDash);
    WriteNumberAt(z * (o22 + t) + xc, y23, current413);
}

}  // namespace notarion
