#pragma once
// Key, meter and tempo marks. On numbered rows the key is a text such as "1=D" and the meter two
// stacked numbers with a dash between them; on staff rows the clef glyph, the key signature and
// the two numbers of the meter stand at the head of the row; the tempo is a note glyph followed
// by a number above the first row of the score.
#include <cstdint>
#include <string>

namespace notarion {

// 1 while no mid-score meter change is drawn (the main window's option "显示中途节拍变化" is
// unticked).
extern int32_t gShowMeterChanges;

// Where the head marks of the first page (key, meter, tempo) were last drawn, in page twips;
// empty where none were. The input cursor's marker keeps clear of it.
struct HeadMarksBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};
extern HeadMarksBox gHeadMarksBox;
// The ink box of the tempo mark over the first row of a staff score's first page, where it is
// drawn (whichever page is current); empty where no such mark is drawn.
HeadMarksBox StaffTempoBox();

// The key text of a numbered key code (attribute 3 of a key item) and its spelling flag
// (attribute 1): "1=C" .. "1=B", with a blank where a flat glyph is drawn (`flat` true), or
// "1=#F" / "1=bC" for the other spelling of codes 6 and -1. Empty for codes outside the table.
std::u16string JianpuKeyText(int32_t keyCode, int32_t spelling, bool& flat);

// The key text of the key item `itemNumber` of cell (column, line), written at (x, y) in the
// target's current face and size. A spaced text is written in its parts: the text before the
// blank, the flat glyph in the music face (its top from the text top) and the letter, one after
// the other by their widths; x and y are then moved to the flat glyph.
void DrawJianpuKeyText(int32_t& x, int32_t& y, int32_t column, int32_t line, int32_t itemNumber,
                       int32_t keyColumn, int32_t textTop);

// The default key ("1=C" where the first system's numbered lines carry no key item), the meter
// and the tempo of the score's start, above the first page.
void DrawJianpuKeyAndTime(int32_t shownRow, int32_t line);

// How many twips the head marks of the first page stand above and left of their place: none,
// unless what stands above the first notes of the first system's numbered rows (a chord's upper
// tones, a mark, a meter change above a barline) would reach into them; then they rise clear of
// it, as far as the page's top margin allows, and move left of what they still meet, as far as
// the left margin allows. The key item's text of a numbered row at the head moves with them.
struct HeadMarksPlace {
    double rise = 0;
    double shift = 0;
};
HeadMarksPlace HeadMarksPlacement();

// The tempo above the first row of a score of staff rows only, on the first page.
void DrawTempoMark();

// Clef, key signature and meter at the head of a staff row: x is the row head's x, y the y of
// staff position 25; the C clefs on the second and fourth lines move y by two staff steps, and
// the meter sets y to the middle line.
void DrawStaffClefKeyTime(int32_t clef, int32_t key, int32_t x, int32_t& y, int32_t shownRow);

// A meter change at the start of a row or at a barline (column) as stacked text, when the meter
// before the cell differs from the current one.
void DrawRowTimeSignatureText(int32_t column, int32_t shownRow, int32_t line);

}  // namespace notarion
