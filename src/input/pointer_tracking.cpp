/*
 * Turns pointer moves over the page into feedback and, on numbered lines, into a choice of note. A
 * move is mapped to a shown line, score line, column and slot; from these come the hover state,
 * the status text and the symbol drawn at the pointer. On a numbered line in the combined input
 * method a marker also lies over one line, and the pointer's distance from that line's middle
 * presses the matching degree and octave buttons. The marker and the reference height for that
 * distance are set together, so the marker has to be placed before the pitch is read.
 */
#include "input/pointer_tracking.h"

#include <utility>

#include "base/numeric.h"
#include "base/text.h"
#include "input/button_dispatch.h"
#include "input/input_cursor.h"
#include "input/input_window.h"
#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "layout/chord_tones.h"
#include "layout/page_coords.h"
#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/voices.h"
#include "platform/screen.h"
#include "render/input_preview.h"
#include "render/page_redraw.h"
#include "texts/global_texts.h"
#include "texts/language.h"

namespace notarion {

// -1 while the last mapped move stood on an occupied slot, else 0. A move that returns early
// leaves the value as it was.
int32_t gHoverActive = 0;
// The last occupied position hovered. It is not cleared when the pointer leaves, so it describes
// the present only while gHoverActive is -1.
int32_t gHoverLine = 0, gHoverColumn = 0, gHoverSlot = 0;
bool gInputMarkerShown = false;
// Height of the marked line's middle slot, in page picture units; 0 means not set yet, and the
// next slide computes it.
int32_t gSlideRefY = 0;
double gLastPointerX = 0, gLastPointerY = 0;
double gCursorBlitX = 0, gCursorBlitY = 0;
int32_t gCursorPictureSaved = 0;

namespace {

constexpr int32_t kMiddleSlot = 23;
constexpr int32_t kSlideStep = 60;

bool IsJianpuType(int32_t type) { return type == 1 || type == 11 || type == 12 || type == 13; }

int32_t NotationOfLine(int32_t line) {
    if (line < 0 || gVoiceCount <= 0) return 0;
    return gVoiceInfo[line % gVoiceCount].notationType;
}

// Without a screen value it falls back to 15 twips per pixel (1440 twips per inch at 96 dpi), so
// 300 twips become 20 pixels.
double PixelsPerTwip() { return gScreenTwipsPerPixel > 0 ? 1.0 / gScreenTwipsPerPixel : 1.0 / 15.0; }

void ShowStatusPitchOrMeter(int32_t column, int32_t line, int32_t slot) {
    InputWindow& w = CurrentInputWindow();
    const int32_t n = LocateItemBySlot(column, line, slot);
    if (n > 0 && GetItemAttr(column, line, n, 102) == -1) {
        const int32_t degree = GetItemAttr(column, line, slot, 3);
        const int32_t octave = GetItemAttr(column, line, slot, 7);
        const int32_t key = w.MidiKeyOfJianpuNote(degree, octave, line, gLineClefOffset[0]);
        w.SetStatusPanel(3, u"参考音高" + NumberText(key));
        return;
    }
    // The meter of the measure under the pointer, as its measure record gives it.
    const TempoMeter measure = TempoMeterOfMeasureAt(column, line);
    w.SetStatusPanel(3, gLabelRhythm + Str(measure.numerator) + u"/" + Str(measure.denominator));
}

}  // namespace

const char16_t* HoverHint() {
    return gLanguage == 0
               ? u"鼠标变为十字，表明当前位置有音符或者符号，点击右键，如果是五线谱，可以调节音符的颠倒，弧线的上下，或者把音符显示在上一行。如果是简谱，可以调节音符附属的弧线的高低，与音符不挂钩的弧线将不能调节高低，只能用拖动的方式调节，延音线要在头部音符上点右键调节，圆滑线和三连音在后一个音符上点右键调节弧线的高低。V6以上版本，可以按上下键调节音高，左右键修改时值。"
               : u"滑鼠變為十字，表明當前位置有音符或者符號，點擊右鍵，如果是五線譜，可以調節音符的顛倒，弧線的上下，或者把音符顯示在上一行。如果是簡譜，可以調節音符附屬的弧線的高低，與音符不掛鉤的弧線將不能調節高低，只能用拖動的方式調節，延音線要在頭部音符上點右鍵調節，圓滑線和三連音在後一個音符上點右鍵調節弧線的高低。V6以上版本，可以按上下鍵調節音高，左右鍵修改時值。";
}

void OnPageMouseMove(int32_t /*button*/, int32_t /*shift*/, double x, double y) {
    InputWindow& w = CurrentInputWindow();
    if (w.MovesIgnored()) return;
    w.SetKeyPreview(true);
    // Cleared before the position is looked up, so that a point off the lines, which returns
    // below, does not keep the cross of the move before.
    w.SetPointerCross(false);
    const std::optional<int32_t> shownAt = YToShownLine(gPageFirstLine, y);
    if (!shownAt) return;
    const int32_t shown = *shownAt;
    const int32_t line = gShownLineToLine[shown];
    if (line < 0) return;
    const int32_t column = XToColumn(x, line);
    if (column > gEndColumn) return;
    const int32_t slot = RoundToLong(DrawnChordSlot(column, line, YToSlot(gPageFirstLine, y)));
    const double px = ColumnToX(column, line) * PixelsPerTwip();
    double py = LineSlotToY(static_cast<double>(slot), shown) * PixelsPerTwip();

    if (GetItemAttr(column, line, slot, 2) != 0) {
        w.SetPointerCross(true);
        if (gInfoWindowOff == 0) w.ShowHint(HoverHint());
        gHoverActive = -1;
        gHoverLine = line;
        gHoverColumn = column;
        gHoverSlot = slot;
    } else {
        gHoverActive = 0;
        w.SetPointerCross(false);
    }

    // The glyph depends on the side of the middle slot the pointer is on; it must be chosen before
    // the symbol is built from gGlyphCode below.
    if (gLastButton == 29) gGlyphCode = slot <= kMiddleSlot ? 97 : 82;
    if (gLastButton == 28) gGlyphCode = slot <= kMiddleSlot ? 82 : 98;

    if (IsJianpuType(NotationOfLine(line)) && gClickOnlyInput == 0 && gSlideInputMode == 0) {
        // Once shown, the marker jumps to another line only when the pointer comes within one slot
        // of that line's middle. Pitches far from the reference lie over neighbouring lines, and a
        // looser test would move the marker while one is being picked.
        const bool otherLine = line != gShownLineToLine[gInputMarkerLine];
        if (!gInputMarkerShown || (otherLine && slot >= 22 && slot <= 24)) {
            gInputMarkerShown = true;
            gCursorLine = shown;
            ShowInputLineMarker(shown);
            w.RedrawPage(true);
        }
        SlidePitchFromPointer(RoundToLong(y));
    } else {
        HideInputLineMarker();
    }

    ShowStatusPitchOrMeter(column, line, slot);

    // While such an arc or tuplet is being entered, the symbol keeps the height of its start slot
    // and follows the pointer only sideways.
    if (gTupletEntryState == 1 || (!IsStaffFamilyType(NotationOfLine(line)) && gSlurEntryState == 1) ||
        gJianpuArcEntryStateA == 1 || gTieEntryState == 1)
        py = LineSlotToY(static_cast<double>(gArcStartSlot), shown) * PixelsPerTwip();

    // Placing a keyboard performance: the pointer cannot go left of the first note column.
    if (w.PerformancePlacementBusy() && x < gZoomedNoteSpacingX * gFirstNoteColumn)
        w.MovePointerTo(8.0 * gFirstNoteColumn, y * PixelsPerTwip());

    // Stored before the move counter can return, so a move that draws nothing still leaves its
    // point.
    gLastPointerX = x;
    gLastPointerY = y;

    float& moves = gSettingsFloats[kSettingPointerMoves];
    // The counter stops at 2: after a reset to 0 the first move only counts, and the second and
    // later ones reach the symbol.
    moves = std::min(moves + 1.0f, 2.0f);
    if (moves < 2.0f) return;

    PointerSymbol symbol;
    // On a stale save the default symbol is passed on instead of a preview or glyph, and the flag
    // is cleared so the next move builds a real one.
    if (gCursorSaveStale != 0) {
        // The page was redrawn: the symbol shows again from the next move.
        gCursorSaveStale = 0;
    } else {
        const int32_t group = ButtonGroupOfCode(gLastButton);
        if (gLastButton != 42 && (group == 10 || group == 7 || group == 8)) {
            if (gPic6 != nullptr) {
                int32_t degree = gInputDegree, octave = gInputOctave, ticks = gInputTicks;
                int32_t type = NotationOfLine(line);
                DrawInputPreview(degree, octave, ticks, type);
            }
            symbol.kind = PointerSymbol::Kind::NotePreview;
        } else {
            symbol.kind = PointerSymbol::Kind::Glyph;
            symbol.glyph = gGlyphCode;
        }
        symbol.px = px;
        symbol.py = py;
    }
    w.ShowPointerSymbol(symbol);
    gCursorPictureSaved = 1;
    gCursorBlitX = px;
    gCursorBlitY = py;
}

void SlidePitchFromPointer(int32_t y) {
    if (gSlideRefY == 0) gSlideRefY = LineSlotToY(static_cast<double>(kMiddleSlot), 0);
    // Within 60 units of the reference on either side, button 43 is pressed and the octave is 0,
    // before the tool category is looked at.
    if (y >= gSlideRefY - kSlideStep && y <= gSlideRefY + kSlideStep) {
        gInputOctave = 0;
        PressButton(43);
        return;
    }
    const int32_t category = CategoryOfTool(gCurrentTool);
    if (category != 9 && category != 1 && category != 3 && category != 8) return;
    int32_t d = 0;
    if (y < gSlideRefY - kSlideStep) {
        // Upwards, a degree takes 60 units and seven make an octave. At 500 above the reference, n
        // = 440 / 60 = 7, so d = 1 and k = 1: button 15 for the octave, then 44.
        const int32_t n = (gSlideRefY - y - kSlideStep) / kSlideStep;
        d = n % 7 + 1;
        const int32_t k = std::min(n / 7, 3);
        if (k == 1 && gInputOctave != 11) PressButton(15);
        if (k == 2 && gInputOctave != 12) PressButton(16);
        if (k == 3 && gInputOctave != 13) PressButton(17);
        // The first seven steps have no octave button, so the six that the other branches press
        // are released here.
        if (k == 0) {
            gInputOctave = 0;
            for (int32_t code : {13, 12, 11, 15, 16, 17})
                CurrentInputWindow().SetButtonPressed(0, ButtonKey(code), false);
        }
    } else {
        // Downwards the degrees fall from 7, and the first octave button applies at once. At 120
        // below, m = 1 gives d = 6 and k = 1: button 13, then 49.
        const int32_t m = RoundToLong(static_cast<double>(y - gSlideRefY - kSlideStep) / kSlideStep);
        d = 7 - m % 7;
        const int32_t k = std::min((y - gSlideRefY - kSlideStep) / 420 + 1, 3);
        if (k == 1 && gInputOctave != 9) PressButton(13);
        if (k == 2 && gInputOctave != 8) PressButton(12);
        if (k == 3 && gInputOctave != 7) PressButton(11);
    }
    PressButton(43 + d);
}

namespace {
// The input line marker over shown line `shownLine` where that line stands now.
InputMarker MarkerOver(int32_t shownLine) {
    const int32_t line = std::as_const(gShownLineToLine)[shownLine];
    InputMarker marker;
    marker.visible = gInputMarkerShown;
    marker.top = LineSlotToY(static_cast<double>(kMiddleSlot), shownLine) - kInputMarkerHeight / 2;
    marker.left = ColumnToX(gFirstColumn, line);
    marker.width = ColumnToX(gEndColumn, line) - marker.left;
    return marker;
}
InputMarker gPlacedMarker;  // the marker as it was last shown
}  // namespace

void ShowInputLineMarker(int32_t shownLine) {
    gInputMarkerLine = shownLine;
    // The pointer's height picks the note from the middle of the marked line: the reference
    // follows the marker wherever it is put (a new or opened score puts it on the first row).
    gSlideRefY = LineSlotToY(static_cast<double>(kMiddleSlot), shownLine);
    gPlacedMarker = MarkerOver(shownLine);
    CurrentInputWindow().ShowInputMarker(gPlacedMarker);
}

// The shown flag is set first because MarkerOver reads it. The marker is placed even when hidden,
// which moves the reference height to the first row.
void PutInputLineMarkerOnFirstRow(bool slide) {
    const int32_t line = ShownToLine(0);
    gInputMarkerShown = slide && line >= 0 && IsJianpuType(NotationOfLine(line));
    ShowInputLineMarker(0);
}

// Puts the marker back over its line after the layout moved it, and does nothing if position and
// width are unchanged, the line is on another page or the drawing goes to print.
void FollowInputLineMarker() {
    if (!gInputMarkerShown || gDrawingToPrint != 0) return;
    const int32_t shown = gInputMarkerLine;
    if (shown < gPageFirstLine || shown >= gPageFirstLine + CurrentPageLineCount()) return;
    if (MarkerOver(shown) != gPlacedMarker) ShowInputLineMarker(shown);
}

// Leaves the marked line and the reference height in place; only visibility ends.
void HideInputLineMarker() {
    if (!gInputMarkerShown) return;
    gInputMarkerShown = false;
    CurrentInputWindow().ShowInputMarker(InputMarker{});
}

void ResetPointerTracking() {
    gHoverActive = 0;
    gHoverLine = gHoverColumn = gHoverSlot = 0;
    gInputMarkerShown = false;
    gPlacedMarker = InputMarker{};
    gSlideRefY = 0;
    gLastPointerX = gLastPointerY = 0;
    gCursorBlitX = gCursorBlitY = 0;
    gCursorPictureSaved = 0;
    gSettingsFloats[kSettingPointerMoves] = 0;
}

}  // namespace notarion
