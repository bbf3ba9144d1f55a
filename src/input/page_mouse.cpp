#include "input/page_mouse.h"

#include <cstdlib>

#include "base/numeric.h"
#include "input/button_dispatch.h"
#include "input/drag.h"
#include "input/input_window.h"
#include "input/pointer_tracking.h"
#include "input/popup_menu.h"
#include "input/arc_click.h"
#include "input/tool_category.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "layout/chord_tones.h"
#include "layout/page_coords.h"
#include "model/cell_predicates.h"
#include "model/edit_copy.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/measures.h"
#include "model/page_layout.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/voices.h"
#include "layout/view_state.h"
#include "platform/msgbox.h"
#include "render/page_redraw.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gLeftButtonDown = 0;
int32_t gRightButtonDown = 0;
int32_t gDragSourceColumn = 0, gDragSourceSlot = 0, gDragSourceLine = 0;
int32_t gNoteDragArmed = 0;

namespace {

constexpr int32_t kBarlineSlot = 45;
constexpr int32_t kSettingCyclePointX = 1009;
constexpr int32_t kSettingCyclePointY = 1010;

PageClickHandler& ClickHandler() {
    static PageClickHandler handler;
    return handler;
}

int32_t gJianpuCycle = 0;
int32_t gStaffCycle = 0;
// The last left release that reached the page click: its point, and whether that click opened
// an undo step of its own (a double click on the same point then joins it).
struct LastClick {
    int32_t x = 0, y = 0;
    bool openedStep = false;
    int32_t undoIndex = -1;
};
LastClick gLastClick;

int32_t ScoreLineAt(double y) { return ScoreLineAtY(y); }

// The slot under y in cell (column, line), a chord tone drawn over a grown gap where it is drawn.
int32_t SlotAt(int32_t column, int32_t line, double y) {
    return RoundToLong(DrawnChordSlot(column, line, YToSlot(gPageFirstLine, y)));
}

bool SlotInRange(int32_t slot) { return slot >= -3 && slot <= 46; }

void Pic0MouseMove(int32_t button, int32_t shift, double x, double y) {
    OnPageMouseMove(button, shift, x, y);
}

// Step 2 of both cycles and the rest of their tail.
void CycleTail(int32_t button, int32_t shift, double x, double y) {
    if (gLeftButtonDown == 1) {
        gSettingsFloats[kSettingCyclePointX] = static_cast<float>(x);
        gSettingsFloats[kSettingCyclePointY] = static_cast<float>(y);
        Pic0MouseMove(button, shift, x, y);
        return;
    }
    gClickX = RoundToLong(x);
    gClickY = RoundToLong(y);
    MarkScoreModified();
    if (gBlockMarked == 1) {
        gBlockMarked = 0;
        CurrentInputWindow().RedrawPage(false);
        ClearSelectionMarks();
    }
}

bool ButtonDown(int32_t code) {
    return CurrentInputWindow().ButtonPressed(ToolbarOfCode(code), ButtonKey(code));
}

}  // namespace

int32_t ScoreLineAtY(double y) {
    std::optional<int32_t> shown = YToShownLine(gPageFirstLine, y);
    if (!shown) {
        const int32_t count = CurrentPageLineCount();
        if (count <= 0) return -1;
        const bool above = y < LineSlotToY(23.0, gPageFirstLine);
        shown = above ? gPageFirstLine : gPageFirstLine + count - 1;
    }
    return gShownLineToLine[*shown];
}

void SetPageClickHandler(PageClickHandler handler) { ClickHandler() = std::move(handler); }

const char16_t* AddLineQuestion() {
    return u"是否需要增加一行？您也可以点击右边的“增行”按钮增加一行，“减行”按钮减少一行。";
}
const char16_t* AddLineTitle() { return u"选“是”增加一行"; }

void SetSlideInputStyleOff() {
    for (int32_t code = 43; code <= 50; ++code)
        CurrentInputWindow().SetButtonStyle(1, ButtonKey(code), 0);
    CurrentInputWindow().SetButtonStyle(1, u"a42", 0);
}

void SetSlideInputStyleOn() {
    for (int32_t code = 43; code <= 50; ++code)
        CurrentInputWindow().SetButtonStyle(1, ButtonKey(code), 1);
    CurrentInputWindow().SetButtonStyle(1, u"a42", 1);
}

void OnToolbarButtonClick(const std::u16string& key) {
    if (key.size() < 2 || key[0] != u'a') return;
    int32_t code = 0;
    try {
        code = std::stoi(std::string(key.begin() + 1, key.end()));
    } catch (...) {
        return;
    }
    if (ButtonGroupOfCode(code) == 10 && code != 42) {
        InputWindow& w = CurrentInputWindow();
        const int32_t toolbar = ToolbarOfCode(code);
        int32_t style = w.ButtonStyle(toolbar, key);
        // A new or opened score starts over in the combined input method while the digit
        // buttons may still be marked for click entry from the score before: in that method
        // they are plain, so this click turns click entry on again.
        if (style == 1 && gSlideInputMode == 0) {
            SetSlideInputStyleOff();
            style = 0;
        }
        if (style == 0 && gSlideInputMode == 0) {
            gSlideInputMode = 1;
            SetSlideInputStyleOn();
        } else {
            // A check button toggles with the click: the state after it.
            const bool pressedAfter = style == 1 && !w.ButtonPressed(toolbar, key);
            if ((style == 1 && !pressedAfter && gSlideInputMode == 1) || gSlideInputMode == 20) {
                gSlideInputMode = 0;
                SetSlideInputStyleOff();
            }
        }
    }
    int32_t index = ToolbarOfCode(code);
    PressButton(code, index);
}

void OnPageMouseDown(int32_t button, int32_t /*shift*/, double x, double y) {
    InputWindow& w = CurrentInputWindow();
    if (button == kLeftButton) gLeftButtonDown = 1;
    if (w.Playing()) return;
    if (button == kMiddleButton) {
        gRightButtonDown = 1;
        return;
    }
    gRightButtonDown = 0;
    const int32_t line = ScoreLineAt(y);
    if (line < 0) return;
    const int32_t column = XToColumn(x, line);
    const int32_t slot = SlotAt(column, line, y);
    if (column > gEndColumn || column < gFirstColumn || !SlotInRange(slot)) return;
    弹出菜单类& popup = PopupMenuRef();
    if (button == kRightButton) {
        gRightButtonDown = 1;
        popup.PopupColumn = column;
        popup.PopupSlot = slot;
        popup.PopupLine = line;
        // The measure the clicked cell belongs to, as the numbering counts it: a barline at a
        // row's first note column stands left of the numbering and begins the row's first measure.
        popup.PopupMeasure = MeasureIndexAt(column, line);
        popup.坐标相应处理决定弹出否();
        return;
    }
    popup.PopupShown = 0;
    if (button == kLeftButton && gDragMode == kDragModeOn) {
        bool grabbed = false;
        if (GetItemAttr(column, line, slot, 2) != 0) {
            gDragSourceSlot = slot;
            gDragSourceColumn = column;
            gDragSourceLine = line;
            grabbed = true;
        }
        // A barline or mark of the pressed column wins over the pressed item.
        if (GetItemAttr(column, line, kBarlineSlot, 2) != 0) {
            gDragSourceSlot = kBarlineSlot;
            gDragSourceColumn = column;
            gDragSourceLine = line;
            grabbed = true;
        }
        if (grabbed) {
            gNoteDragArmed = 1;
            w.BeginDrag(x, y);
        }
        return;
    }
    if (button == kLeftButton) {
        const int32_t lastLine = static_cast<int32_t>(gSettingsFloats[kSettingLastLine]);
        const int32_t lastShown = gLineToShownLine[lastLine];
        if (y > LineSlotToY(43.0, lastShown) || y > w.PicHeight() - 100) {
            if (AskYesNoCancel(AddLineQuestion(), AddLineTitle()) == kAnswerYes) w.AddLine();
        }
    }
}

void OnPageMouseUp(int32_t button, int32_t shift, double x, double y) {
    InputWindow& w = CurrentInputWindow();
    const bool playing = w.Playing();
    // The rows hint: after a left release in the bottom band, never while playing.
    if (button == kLeftButton && !playing && gLeftButtonDown == 1 && y > w.PicHeight() - 600)
        ShowMessage(gMsgRowsPagesHint, {}, MsgIcon::None);
    if (playing) {
        if (button == kLeftButton) gLeftButtonDown = 0;
        return;
    }
    const int32_t line = ScoreLineAt(y);
    if (button == kLeftButton) {
        if (gLeftButtonDown == 0) return;
        gLeftButtonDown = 0;
    }
    if (button == kRightButton && line >= 0) {
        if (IsStaffVoiceRow(line)) CycleStaffValueButton(button, shift, x, y);
        else CycleJianpuValueButton(button, shift, x, y);
    }
    if (button == kLeftButton) {
        gClickX = RoundToLong(x);
        gClickY = RoundToLong(y);
        const int32_t before = gUndoIndex;
        if (ClickHandler()) ClickHandler()(gClickX, gClickY);
        gLastClick = {gClickX, gClickY, gUndoIndex != before, gUndoIndex};
    }
}

void CycleJianpuValueButton(int32_t button, int32_t shift, double x, double y) {
    if (gJianpuCycle == 0) gJianpuCycle = 4;
    gJianpuCycle *= 2;
    if (gJianpuCycle >= 64) gJianpuCycle = 4;
    int32_t code = 77;
    switch (gJianpuCycle) {
        case 4: code = 77; break;
        case 8: code = 76; break;
        case 16: code = 75; break;
        case 32: code = 74; break;
        default: break;
    }
    if (!ButtonDown(code)) {
        PressButton(code);
        Pic0MouseMove(button, shift, x, y);
    }
    CycleTail(button, shift, x, y);
}

void CycleStaffValueButton(int32_t button, int32_t shift, double x, double y) {
    if (gStaffCycle == 0) gStaffCycle = 2;
    gStaffCycle *= 2;
    if (gStaffCycle >= 64) gStaffCycle = 4;
    int32_t code = -2;
    switch (gStaffCycle) {
        case 4: code = -2; break;
        case 8: code = -3; break;
        case 16: code = -4; break;
        case 32: code = -5; break;
        default: break;
    }
    const bool wasDown = ButtonDown(code);
    PressButton(-2);
    if (!wasDown) {
        PressButton(code);
        Pic0MouseMove(button, shift, x, y);
    }
    CycleTail(button, shift, x, y);
}

void OnPageDoubleClick() {
    InputWindow& w = CurrentInputWindow();
    if (w.Playing() || gRightButtonDown == 1 || gLeftButtonDown == 1) return;
    gCursorSaveStale = 1;
    const int32_t line = ScoreLineAt(gClickY);
    if (line < 0) return;
    const int32_t column = XToColumn(gClickX, line);
    const int32_t slot = SlotAt(column, line, gClickY);
    if (slot < -3 || slot > 44) return;
    if (column < gFirstColumn || column > gEndColumn) {
        w.RedrawPage(false);
        return;
    }
    // Its own step, unless the click just before entered into this cell with a step of its own:
    // then one undo takes back the entry and the deletion together.
    const bool joins = gLastClick.openedStep && gLastClick.undoIndex == gUndoIndex &&
                       gLastClick.x == gClickX && gLastClick.y == gClickY;
    if (!joins) BeginUndoStep();
    gLastClick.openedStep = false;
    RecordCellForUndo(column, line);
    if (GetItemAttr(column, line, slot, 2) == kLineHeadCode) gLineClefOffset[0] = 0;
    ResetSlotItem(column, line, slot);
    if (slot == 5 || slot == 11 || slot == 17 || slot == 23 || slot == -1) {
        ResetSlotItem(column, line, slot - 1);
        ResetSlotItem(column, line, slot + 1);
    }
    w.RedrawPage(true);
    MarkScoreModified();
    if (gBlockMarked == 1) {
        gBlockMarked = 0;
        w.RedrawPage(false);
        ClearSelectionMarks();
    }
}

void OnPageDragDrop(double x, double y) {
    if (gNoteDragArmed == 1) {
        gNoteDragArmed = 0;
        DragNoteTo(x, y);
    }
    DragRowTo(x, y);
}

void ResetPageMouse() {
    gLeftButtonDown = 0;
    gRightButtonDown = 0;
    gDragSourceColumn = gDragSourceSlot = gDragSourceLine = 0;
    gNoteDragArmed = 0;
    gJianpuCycle = 0;
    gStaffCycle = 0;
    gLastClick = {};
}

}  // namespace notarion
