#pragma once
// One numbered-notation note or rest with everything attached to it: the digit, the accidental,
// augmentation dots, extension dashes, underlines, octave dots, the grouping lines of the group
// it ends, and the arc ends of its marks.
#include <cstdint>

#include "render/jianpu_arcs.h"

namespace notarion {

// Glyph codes of the music face used for numbered notes.
inline constexpr int32_t kGlyphDigitZero = 34;  // 34 .. 41: "0" .. "7"
inline constexpr int32_t kGlyphLetterX = 30;    // notes of a rhythm voice
inline constexpr int32_t kGlyphStroke = 81;     // dash or underline: a line of a digit's width
inline constexpr int32_t kGlyphOctaveDot = 93;
inline constexpr int32_t kGlyphAugmentationDot = 96;
inline constexpr int32_t kDegreeRest = 128;
inline constexpr int32_t kDegreeLetterX = 129;

// The x of the centre of augmentation dot `which` (1 or 2) of the `dots` of the numbered note in
// cell (column, line): each dot stands in a column of its own after the note, but before a
// barline inside the row they stand between the note and the barline (twips).
double JianpuDotX(int32_t column, int32_t line, int32_t which, int32_t dots);
// The music-face glyph of an accidental value (1 sharp, 2 double sharp, 3 natural, -1 flat,
// -2 double flat), or 0 for none.
int32_t AccidentalGlyph(int32_t accidental);
// Half the drawn width, in twips, of an accidental glyph on the current target.
double AccidentalHalfWidth(int32_t glyph);
// Where the accidental glyph of the numbered note at `slot` of cell (column, line) stands: how
// far left of its note's x it is centred (twips), at what size (a share of the digits' size),
// and, for a sign raised above the digits, how far above the note's y its centre stands
// (twips; 0 for a sign on the digits' line, which its drawer lifts by a few pixels).
struct JianpuAccidentalPlace {
    double back = 0;
    double scale = 1;
    double raise = 0;
};
JianpuAccidentalPlace PlaceJianpuAccidental(int32_t glyph, int32_t column, int32_t line, int32_t slot);
// How far left of its note's x the accidental's ink reaches, twips; right of a barline, the
// reach it asks the barline's repeat sign to leave room for (the sign takes what is left).
double JianpuAccidentalReach(int32_t glyph, int32_t column, int32_t line, int32_t slot);
// How far above the y of `slot` of cell (column, line) the ink of the accidental of the
// numbered note there reaches, twips, when that accidental is raised above the digits (0 when
// the note has none or draws it on the digits' line): an arc over the note passes above it. A
// chord tone over a grown gap stands higher than its slot, and its sign with it.
double JianpuRaisedAccidentalTop(int32_t column, int32_t line, int32_t slot);
// How far above the y of `slot` of cell (column, line) the ink of the chord tones stacked over
// the note there reaches, twips: the top tone's digit, as high as the chord's grown gaps lift it,
// and its high octave dots (0 when no tone stands over it). A tuplet bracket or a slur over the
// chord passes above it.
double JianpuChordTopAbove(int32_t column, int32_t line, int32_t slot);
// How far above the y of `slot` of cell (column, line) the high octave dots of the numbered note
// there reach, twips, a chord tone's as high as the chord's grown gaps lift it (0 when the slot
// holds no numbered note or it has no high dots): a tie or slur over a single note, or over a
// chord's top tone, passes above them.
double JianpuHighDotsTop(int32_t column, int32_t line, int32_t slot);
// Whether the numbered item at the slot draws its accidental: a rest is drawn without one.
bool JianpuNoteDrawsAccidental(int32_t column, int32_t line, int32_t slot);

// Draws the note `itemNumber` of the cell (column, line) at the point (x, y) twips of its slot on
// `shownLine`. Items outside the note slots draw nothing; an unknown degree draws a "?" in the
// digit's place.
void DrawJianpuElement(JianpuArcState& arcs, int32_t x, int32_t y, int32_t shownLine,
                       int32_t column, int32_t itemNumber, int32_t line);

// The painter of the grouping lines of a numbered group that ends at a note.
using JianpuGroupLinePainter = void (*)(int32_t line, int32_t column, int32_t itemNumber,
                                        int32_t shownLine);
// The page redraw installs the numbered grouping-line painter here; the default draws no
// grouping lines (a note drawn on its own). nullptr restores the default.
void SetJianpuGroupLinePainter(JianpuGroupLinePainter painter);

}  // namespace notarion
