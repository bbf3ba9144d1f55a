#pragma once
// Drawing one item of a cell by its element code: user symbols of the base and extended sets,
// staff notes with their accidentals, dots and beams, numbered notes, signs and marks from the
// glyph cache, clef and key changes, arc, bracket and volta ends, grace-note groups, barlines of
// every kind and text items with their own face, size, bold and italic. The page redraw hands
// every item of every shown cell to DrawItem.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "render/jianpu_arcs.h"
#include "render/staff_arcs.h"

namespace notarion {

// The item being drawn: its cell, its number in the cell's list, its shown line, its slot and
// its point on the page (twips).
struct ItemPlace {
    int32_t column = 0;
    int32_t line = 0;
    int32_t itemNumber = 0;
    int32_t shownLine = 0;
    int32_t slot = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// What one page redraw carries from item to item.
struct PageDrawRun {
    // The arc ends remembered on this page, numbered and staff rows apart.
    JianpuArcState jianpuArcs;
    StaffArcState staffArcs;
    // 1 once the cell of the final barline on the last voice of its system has been drawn:
    // from then on only user symbols and text items are drawn.
    int32_t pastEnd = 0;
    // The cell being drawn holds that final barline: the other items of the cell (a volta's end
    // over the barline, a mark) are still drawn, in whatever order the cell holds them.
    bool endsWithThisCell = false;
    // A text item has been started in this redraw: from then on a failure of any step is
    // reported as a text error.
    bool textItemsBegun = false;
    // A text error (an unreadable text item, or a failure after the first text item) has been
    // reported in this redraw.
    bool textErrorShown = false;
    // The tempo mark over the staff rows of the page's head has been drawn in this redraw: it
    // stands at one place whatever row asks for it, and drawn again there it thickens.
    bool tempoMarkDrawn = false;
};

// Where the input cursor puts its glyph relative to the item last drawn (pixels). Several
// symbols set them before their glyph; the input cursor reads them.
extern int32_t gGlyphOffsetX;
extern int32_t gGlyphOffsetY;

// The glyph and cursor offsets of the base user symbols 1000 to 1020, by code - 900 (entries
// 100 to 120), filled at start-up. A glyph code of 83 or 84 is written as an ornament character
// instead of a cached glyph.
inline constexpr int32_t kToolGlyphTableSize = 121;
extern std::array<int32_t, kToolGlyphTableSize> gToolGlyphCode;
extern std::array<int32_t, kToolGlyphTableSize> gToolGlyphDX;
extern std::array<int32_t, kToolGlyphTableSize> gToolGlyphDY;
// Gives the three tables their values (once, at start-up; the y offsets follow the screen's
// twips per pixel at that moment).
void FillSymbolGlyphTable();

// The text position the clef-and-key and ornament drawing last wrote at (twips).
extern int32_t gPrintTextX;
extern int32_t gPrintTextY;

// Draws the item in its three stages: user symbols (also past the end of the piece), the
// drawing by element code (only while run.pastEnd is 0) and text items (always).
void DrawItem(int32_t code, const ItemPlace& item, PageDrawRun& run);
// Where the augmentation dot `which` (1 or 2) of a staff note with `dots` dots whose head stands
// at `noteX` is drawn: the x handed to the glyph drawer (twips) and the glyph's offset (pixels;
// a negative offset moves it right), so that its centre stands at x - offset pixels. The first
// dot of a note whose flag points up (`flag`, its duration, see StaffDotFlag) stands a pixel of
// white right of the flag's tip, at every zoom and in print; any other a column right of its
// head; a second dot a column further. `headShift` (twips) moves them with a head of the chord
// that stands that far right of `noteX` (a second above a note whose stem points up).
struct StaffDotPlace {
    int32_t x = 0;
    float offset = 0;
};
StaffDotPlace StaffDotPlaceOf(int32_t noteX, int32_t dots, int32_t flag, int32_t which, double headShift = 0.0);
// The same for the note in cell (column, line) of `layer`: the dots of every tone of a chord
// stand in one column right of its rightmost head (ChordHeadShift), and before a barline inside
// the row between the note and the barline (DotShiftBeforeInnerBarline).
StaffDotPlace StaffDotPlaceAt(int32_t column, int32_t line, int32_t layer, int32_t noteX, int32_t dots, int32_t flag,
                              int32_t which);
// The duration of a staff note whose dots stand after its flag (unbeamed, stem up, an eighth or
// shorter), else 0. `kind` is the staff item's kind (its pitch field): a rest has no flag, and
// its dots stand a column right of it as a head's do.
int32_t StaffDotFlag(int32_t kind, int32_t group, int32_t stem, int32_t duration);

// Where the augmentation dots of the staff note item `itemNumber` of (column, line) stand, as its
// drawing puts them: how many it draws (0 to 2), the x of the first and the last dot's centres
// (twips) and the staff position they stand at (the space above a note on a line, or below where
// the chord's dotted note a second above has its own there; a note in a space in that space).
struct StaffNoteDots {
    int32_t count = 0;
    double firstX = 0, lastX = 0;
    int32_t slot = 0;
};
StaffNoteDots StaffNoteDotsOf(int32_t column, int32_t line, int32_t itemNumber);

// How far left of its head's x the accidental `sign` (a music-face code) of the staff note
// `itemNumber` of cell (column, line) stands, twips to the sign's centre.
double StaffAccidentalBack(int32_t column, int32_t line, int32_t itemNumber, int32_t sign);

// The head of a percussion staff row (a staff-drum voice, or a staff voice that plays
// percussion) whose line-head cell holds no clef-and-key item, as a file written by hand or by an
// older program leaves it: the row is drawn with the percussion clef and meter that the voice's
// type gives its line heads. Rows with the item are drawn by the item.
void DrawPercussionHeadWithoutItem(int32_t line, int32_t shownLine);

// The five fields of a text item ("text~face~bold~italic~size~"). `readable` is false when a
// field is missing or bold, italic or size cannot be read; the fields then hold defaults.
struct TextItemFields {
    std::u16string body;
    std::u16string face;
    bool bold = false;
    bool italic = false;
    double size = 12;
    bool readable = true;
};
TextItemFields ParseTextItem(std::u16string_view text);

// The lines of a text item's body: split at CR, the character after a CR (its LF) skipped; at
// most eleven lines end with a CR, and the text after the eleventh CR is not shown.
std::vector<std::u16string> TextItemLines(std::u16string_view body);

}  // namespace notarion
