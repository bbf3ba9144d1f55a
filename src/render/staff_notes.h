#pragma once
// Staff notes: note heads or rests of the chord of one layer, the sideways shift of heads a
// second apart, ledger lines, flags of unbeamed notes, stems drawn as lines, the mark of small
// notes and the display of a note on the neighbouring line of its system. Beams and the stems
// of beamed notes are drawn by the staff beams; accidentals and dots by the item drawing.
//
// Drawing never writes the score: the stem direction that layers 1, 2 and 3 force on their
// unbeamed notes lives in the drawing's own copy of attribute 9 (DrawnStemDirection).
#include <cstdint>

#include "platform/device.h"

namespace notarion {

// Characters of the music face used here.
inline constexpr int32_t kGlyphStemDownBase = 128;  // 128..132 stem with 0..4 flags, down
inline constexpr int32_t kGlyphStemUpOffset = 6;    // 134..138 the same stems up
inline constexpr int32_t kGlyphHalfHead = 140;
inline constexpr int32_t kGlyphFilledHead = 141;
inline constexpr int32_t kGlyphWholeHead = 142;
inline constexpr int32_t kGlyphRestBase = 154;      // + CountHalvings: 155 whole .. 161 64th rest
inline constexpr int32_t kGlyphSmallNoteMark = 154;

inline constexpr float kSmallNoteScale = 0.65f;

// The chord found by the last AnalyseStaffChord: item numbers, 0 = none.
extern int32_t gChordFirstItem;
extern int32_t gChordLastItem;
extern int32_t gChordFirstNote;
extern int32_t gChordLastNote;
// The x (twips) of the note being drawn.
extern int32_t gStaffNoteX;

// The drawing scale of a layer: 0.65 for small notes, 1 otherwise.
float LayerScale(int32_t layer);

// Fills the chord state for the layer and the drawing's stem directions of its unbeamed notes;
// the number of chord items, rests included.
int32_t AnalyseStaffChord(int32_t column, int32_t line, int32_t layer);
// Clears the chord state and the drawing's stem directions.
void ResetStaffNoteState();
// Attribute 9 of an item as the drawing uses it: the direction AnalyseStaffChord chose for a
// note of the chord it analysed last, the stored one for every other item.
int32_t DrawnStemDirection(int32_t column, int32_t line, int32_t itemNumber);

// Entry from the page redraw for one staff-note item; the drawing's stem directions end with it.
void DrawStaffNoteOnce(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line);

// The accidental drawn before the staff note at `slot` of cell (column, line) (1 sharp, 2 double
// sharp, 3 natural, -1 flat, -2 double flat, 0 none), so that the page reads as the note sounds.
// A note's own accidental is drawn as it is, but a note that continues a tie sounds its head's
// pitch: its own accidental is drawn only where it reads that pitch (a tie continuation that
// holds a natural after a sharp head is drawn without it). Playback still carries that natural
// through the measure, so a later note of the slot in the measure without a sign of its own,
// which the page would read with the head's sharp, is drawn with the accidental it sounds. A
// rest draws none.
int32_t StaffAccidentalToDraw(int32_t column, int32_t line, int32_t slot);
// The same worked out by walking the note's own measure (and back to the note a tie into it comes
// from), without the line's table that StaffAccidentalToDraw fills in one walk along the line.
int32_t StaffAccidentalOfMeasure(int32_t column, int32_t line, int32_t slot);
// Draws the chord that the last analysis found, in the layer at the scale.
void DrawStaffNote(int32_t shownLine, int32_t column, int32_t itemNumber, int32_t line,
                   int32_t layer, float scale);

// gGlyphCode := the head or rest character of the item.
void SelectNoteheadGlyph(int32_t column, int32_t itemNumber, int32_t line, int32_t duration);
// For i = 1 to 10: r = v / d rounded; the answer is i when r < 1, else v = r; 0 after ten steps.
int32_t CountHalvings(double value, double divisor);
// gGlyphCode := the stem-and-flag character of the item (unchanged for a duration without one).
void SelectFlagGlyph(int32_t column, int32_t itemNumber, int32_t line, int32_t duration);

// Ledger lines of a note at a position of a cell; also the pointer guide of the page.
void DrawLedgerLines(int32_t column, int32_t position, int32_t line, int32_t shownLine);

// Writes gGlyphCode centred on (x, y) twips in the note face at the scale; the offsets (screen
// pixels, moving left and up) are 0 afterwards.
void DrawCentredMusicGlyph(float x, float y, OutputDevice* device, float scale, float& xOffset,
                           float& yOffset);

// The cross-row display: the position at which a note of `line` is shown on the neighbouring
// line of its system (value 99 the line above, 101 the line below): the position of the same
// pitch under that line's clef. The note's own position for any other value, for a
// neighbour outside the system and for a pitch the neighbour's staff cannot write.
class 跨行类 {
public:
    int32_t 计算显示行(int32_t column, int32_t position, int32_t line, int32_t value) const;
};
extern const 跨行类 gCrossRow;

// The cross-row value of an item as drawn: 99 or 101 when the note can be shown on that
// neighbouring line, else 0 (values from a file other than 99 and 101 count as 0).
int32_t DrawnCrossRow(int32_t column, int32_t line, int32_t itemNumber);

// How far right of its head's x (twips, as the current target measures) a staff note of
// `duration` reaches when its flag points up and is drawn (unbeamed, an eighth or shorter): the
// right edge of its flag; half its head for a note without a flag.
double UpFlagReach(int32_t duration);
// Which side of its chord's stem the head of the staff note at `position` of cell (column, line)
// in `layer` stands, with a note a second from it: -1 left of the stem (a second below a note
// whose stem points down), 1 right of it (a second above a note whose stem points up), 0 the
// chord's own side.
int32_t HeadSideOfStem(int32_t column, int32_t line, int32_t position, int32_t layer);
// How far (twips, as the current target measures a head) the heads of the chord of `layer` in
// the cell that stand on `side` of the stem (-1 or 1) are moved from the column's x: a head's
// width where one does, else 0. Small notes are not moved.
double ChordHeadShift(int32_t column, int32_t line, int32_t layer, int32_t side);

}  // namespace notarion
