#pragma once
// Grace notes of numbered notation: up to four small digits before or after their main note,
// each with its underlines, octave dots and accidental, and a small arc that joins the group to
// the main note.
#include <array>
#include <cstdint>

namespace notarion {

struct GraceNoteSlot {
    int16_t degreeFlag = 0;  // 1, 2, 4 .. 64 for the digits 1..7, 128 for 0; 0 ends the group
    int16_t code = 0;        // element code of the grace item
    int16_t accidental = 0;  // 1 sharp, -1 flat, else none
    uint8_t duration = 0;    // 24, 48, 96: one, two, three underlines
    uint8_t spare = 0;
    uint8_t octave = 0;      // 11, 12 dots above; 9, 8 dots below
};

inline constexpr int kGraceNoteCount = 4;
// The group being drawn, filled by the item painter before each call.
extern std::array<GraceNoteSlot, kGraceNoteCount> gGraceNotes;
extern int16_t gGraceLast;  // index of the last filled record
extern int16_t gGraceMode;  // 1 the group follows the main note, 2 it precedes it

inline constexpr int16_t kGraceAfterNote = 1;
inline constexpr int16_t kGraceBeforeNote = 2;

// The grace digit glyph of a degree flag (235 .. 242), or 0 for an unknown flag.
int32_t GraceDigitGlyph(int32_t degreeFlag);

// Draws the group of gGraceNotes that belongs to the main note in `column` of `line`, whose
// group item stands in `slot`, on the current target; then its arc.
void DrawGraceNotes(int32_t column, int32_t line, int32_t slot);

// The arc of a group of `count` grace notes before (after) the main note in `column`: a short
// vertical line from `level` slots above the digits' base down, turning in a quarter circle
// towards the main note.
void DrawGraceArcBefore(int32_t count, int32_t column, int32_t line, double level,
                        int32_t shownRow);
void DrawGraceArcAfter(int32_t count, int32_t column, int32_t line, double level,
                       int32_t shownRow);

}  // namespace notarion
