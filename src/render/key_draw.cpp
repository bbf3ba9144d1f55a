/*
 * Draws a staff's key signature as a row of up to seven sharps or flats, and maps clef numbers to
 * glyph codes and positions. A clef first selects a pair of offset tables and a vertical shift;
 * the drawing routine copies the pair into two shared global arrays, then places each sign from
 * them. The two clef lookups at the end are independent of that state.
 */
#include "render/key_draw.h"

#include "base/numeric.h"
#include "layout/page_coords.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/voices.h"
#include "platform/screen.h"
#include "render/render_device.h"
#include "render/render_measure.h"

namespace notarion {

std::array<int16_t, 7> gKeySharpOffsets{};
std::array<int16_t, 7> gKeyFlatOffsets{};

namespace {

constexpr char16_t kKeyFace[] = u"Duduvoz1";
constexpr int32_t kSharpChar = 51;
constexpr int32_t kFlatChar = 53;

// Entry k - 1 is the vertical offset of the k-th sign in line units; negative values lie above the
// y passed in.
constexpr std::array<int16_t, 7> kPlainSharps = {-6, -3, -7, -4, -1, -5, -2};
constexpr std::array<int16_t, 7> kPlainFlats = {-2, -5, -1, -4, 0, -3, 1};
constexpr std::array<int16_t, 7> kMiddleFSharps = {-2, 1, -3, 0, -4, -1, -5};
constexpr std::array<int16_t, 7> kMiddleFFlats = {-5, -1, -4, 0, -3, 1, -2};
constexpr std::array<int16_t, 7> kTenorSharps = {0, -4, -1, -5, -2, -6, -3};
constexpr std::array<int16_t, 7> kTenorFlats = {-3, -6, -2, -5, -1, -4, 0};

}  // namespace

// Clefs 0 to 2 share one pair of tables and differ only in the shift, which is the clef number
// itself: the first sharp lies at -6 for clef 0 and at -6 + 2 = -4 for clef 2. An empty result
// makes the caller draw nothing and leave the global tables as they were.
std::optional<KeyPlacement> KeyPlacementOfClef(int32_t clef) {
    switch (clef) {
        case 0:
        case 1:
        case 2:
            return KeyPlacement{kPlainSharps, kPlainFlats, clef};
        case 4:
            return KeyPlacement{kMiddleFSharps, kMiddleFFlats, 0};
        case 5:
            return KeyPlacement{kTenorSharps, kTenorFlats, 0};
        default:
            return std::nullopt;
    }
}

void DrawStaffKeySignature(int32_t clef, int32_t keySignature, int32_t x, int32_t y) {
    const std::optional<KeyPlacement> placement = KeyPlacementOfClef(clef);
    if (!placement) return;
    // Every call loads the tables of its clef, also when there is nothing to draw.
    gKeySharpOffsets = placement->sharps;
    gKeyFlatOffsets = placement->flats;
    if (keySignature == 0) return;
    const float size = gZoomedOrnamentFont.size * gFontZoom / 20 * 16;
    // The flat is measured for sharps too, so both kinds of sign get the same centring.
    const double halfWidth = MeasureCharWidthInFont(kKeyFace, size, kFlatChar) / 2;
    const double halfHeight = MeasureCharHeightInFont(kKeyFace, size, kFlatChar) / 2;
    const double shift = static_cast<double>(gLineUnit) * placement->shiftSteps;
    const bool sharps = keySignature > 0;
    // This refers to the global array, not a copy, so the tables must be loaded before the loop.
    const std::array<int16_t, 7>& offsets = sharps ? gKeySharpOffsets : gKeyFlatOffsets;
    // The sign picks the kind and the magnitude the number: -3 gives three flats.
    const int32_t count = sharps ? keySignature : -keySignature;
    SetTargetFontName(kKeyFace);
    SetTargetFontSize(size);
    // The bound of 7 keeps k - 1 inside the tables; a signature of 9 draws seven sharps.
    for (int32_t k = 1; k <= 7 && count >= k; ++k) {
        // The step is the fixed 90 twips or, where the signs are wider, their measured width.
        const double cx = x + gScreenTwipsPerPixel + halfWidth + StaffKeyStep() * (k - 1) * gZoom;
        const double cy = y + static_cast<double>(offsets[static_cast<size_t>(k - 1)]) * gLineUnitInt -
                          halfHeight + shift;
        SetTargetCurrentX(RoundToLong(cx));
        SetTargetCurrentY(RoundToLong(cy));
        PrintOnTarget(CodeText(sharps ? kSharpChar : kFlatChar));
    }
}

int32_t ClefGlyphCode(int32_t clef) {
    static constexpr int32_t kGlyphs[7] = {164, 166, 165, 167, 166, 166, 168};
    return clef >= 0 && clef <= 6 ? kGlyphs[clef] : 0;
}

// Positions grow downwards, two to a staff line, hence 23 + 2 and 23 - 2.
int32_t ClefGlyphPosition(int32_t clef) {
    if (clef == 4) return 25;  // the C clef one line lower: on the second line
    if (clef == 5) return 21;  // one line higher: on the fourth line
    return 23;
}

int32_t gLineUnitInt = 0;

}  // namespace notarion
