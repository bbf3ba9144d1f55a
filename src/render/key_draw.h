#pragma once
// Staff key signatures at line heads, and the clef glyphs the line head draws for each clef code.
#include <array>
#include <cstdint>
#include <optional>

namespace notarion {

// Where the accidentals of a key signature stand for one clef: offsets in staff positions from
// position 25 (the second line from the bottom, negative upwards), sharps in the order
// F C G D A E B and flats in the order B E A D G C F, and the clef's shift in staff steps
// downwards on top of them.
struct KeyPlacement {
    std::array<int16_t, 7> sharps;
    std::array<int16_t, 7> flats;
    int32_t shiftSteps;
};
// The placement for clef codes 0, 1, 2, 4 and 5; none for the percussion clefs 3 and 6 and
// for unknown codes. Clef 4 places its signs as a clef with F on the middle line.
std::optional<KeyPlacement> KeyPlacementOfClef(int32_t clef);

// The placement tables of the clef of the last call, whether it drew signs or not.
extern std::array<int16_t, 7> gKeySharpOffsets;
extern std::array<int16_t, 7> gKeyFlatOffsets;

// Draws a key signature on the current drawing target: x is the left of the signature area,
// y the y of staff position 25 of the line. Up to seven sharps (character 51) or flats
// (character 53) of the music face `Duduvoz1`, 90 twips (times the zoom) apart; a count beyond
// seven draws seven, 0 nothing, and a clef without key signatures (3, 6) nothing.
void DrawStaffKeySignature(int32_t clef, int32_t keySignature, int32_t x, int32_t y);

// The glyph of the music face a line head draws for a clef code, and the staff position its
// middle stands on: 164 treble, 166 the C clefs (on the middle line for 1, one line lower for
// 4, one line higher for 5), 165 bass, 167 and 168 the percussion clefs; 0 for unknown codes.
int32_t ClefGlyphCode(int32_t clef);
int32_t ClefGlyphPosition(int32_t clef);

// The staff step of the drawing target (gLineUnit) in whole twips, set at the start of every
// redraw.
extern int32_t gLineUnitInt;

}  // namespace notarion
