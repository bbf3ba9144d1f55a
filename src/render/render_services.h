#pragma once
// Drawing values and procedures that other subsystems set, read or call. Procedures the drawing
// has not installed yet are replaceable hooks with a minimal default.
#include <cstdint>
#include <string_view>

namespace notarion {

// Where the system frame drawing puts the final barline.
extern int32_t gFinalBarLine;
extern int32_t gFinalBarColumn;

// Font zoom of the score style (1.0, 0.9 or 0.8); every text and glyph size is multiplied by it.
extern float gFontZoom;

// Clears the current drawing target and redraws the current page when the fourth argument is 0
// (only the fourth argument is read).
extern void (*RedrawPage)(int32_t& a, int32_t& b, int32_t& c, int32_t& d);

// Kinds of voice in the score, set at each redraw: 1 numbered voices only, 5 staff voices only,
// 10 both.
extern int32_t gScoreNotationMix;
// 1 while every drawing call goes to the print target, 0 while drawing goes to the page picture.
extern int32_t gDrawingToPrint;
// Raised when something is drawn below the print page's bottom margin; the redraw clears it
// at its start and tells the user at its end.
extern int32_t gBottomMarginOverflow;

}  // namespace notarion

namespace notarion {

// Measure-number display options of the measure-number style dialog.
extern int16_t gBarNumberStyle;     // 1: measure numbers are shown
extern int32_t gBarNumberInterval;  // 0 every measure .. 6 every seventh, 7 first of each row
extern int32_t gBarNumberBoxOff;    // 0: the number is framed

// Non-zero while the print surface is the printer itself.
extern int16_t gTargetIsPrinter;

// The calls the score model makes on the current drawing target (twips). Each forwards to the
// target installed with SetModelDrawingTarget; with none installed they do nothing.
class ModelDrawingTarget {
public:
    virtual ~ModelDrawingTarget() = default;
    virtual void SetCurrentX(int32_t x) = 0;
    virtual void SetCurrentY(int32_t y) = 0;
    virtual void SetFontName(std::u16string_view face) = 0;
    virtual void SetFontSize(float size) = 0;
    virtual void Print(std::u16string_view text) = 0;
    virtual float TextWidth(std::u16string_view text) = 0;
    virtual float MainWindowTextWidth(std::u16string_view text) = 0;
    virtual void DrawBox(float x1, float y1, float x2, float y2) = 0;
    virtual void SetTransparentBackground() = 0;
    virtual void Redraw(int32_t position) = 0;
};
void SetModelDrawingTarget(ModelDrawingTarget* target);

void SetTargetCurrentX(int32_t x);
void SetTargetCurrentY(int32_t y);
void SetTargetFontName(std::u16string_view face);
void SetTargetFontSize(float size);
// Prints a number as the target prints it: one blank for the sign of a non-negative number.
void PrintOnTarget(double value);
void PrintOnTarget(std::u16string_view text);
// Width in twips of a text on the current target in its current font.
float TargetTextWidth(std::u16string_view text);
// Width in twips of a text in the main window's own font.
float MainWindowTextWidth(std::u16string_view text);
// An unfilled rectangle in the target's current drawing colour.
void DrawTargetBox(float x1, float y1, float x2, float y2);
// Transparent text background on the printer.
void SetPrinterBackgroundTransparent();
// Redraws the current page; 0 redraws it whole.
// Redraws the current page through the redraw hook (position 0: the whole page).
void RedrawCurrentPage(int32_t position);

}  // namespace notarion

#include <string>

namespace notarion {

// Page drawing services called after a score changes as a whole.
int32_t BuildGlyphCache(int32_t flag);
void ResetStemOffsets();
// Every staff voice whose staff line count is 0 gets 5.
void DefaultStaffClefCodes();

extern int32_t gRepeatDrawStep;
extern int32_t gArcStyle;  // 2 Bezier arcs, 0 circle segments
extern std::u16string gTimbreMarkTexts[40];
extern int32_t gScoreHeaderFlag;
extern int32_t gLyricsOff;
extern int32_t gShowTimbre;

}  // namespace notarion
