#include "app/page_commands.h"
#include "app/main_window_input.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "app/main_window.h"
#include "app/main_window_life.h"
#include "app/main_window_timers.h"
#include "app/options.h"
#include "render/page_redraw_entry.h"
#include "model/score_window.h"
#include "platform/file_dialog.h"
#include "app/main_window_view.h"
#include "base/numeric.h"
#include "base/text.h"
#include "layout/layout_centre.h"
#include "layout/layout_params.h"
#include "layout/systems.h"
#include "model/barline_commands.h"
#include "model/element_codes.h"
#include "model/cell_predicates.h"
#include "model/line_tables.h"
#include "model/page_layout.h"
#include "model/score_helpers.h"
#include "model/score_store.h"
#include "model/score_texts.h"
#include "model/settings.h"
#include "model/undo.h"
#include "platform/msgbox.h"
#include "render/glyph_cache.h"
#include "render/status_bar.h"
#include "playback/playback_engine.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gPlaySpeed = 4;
PageControlsState gPageControls;

void ResetPageControls() {
    gPageControls = {};
    gPlaySpeed = gPageControls.Slider1;
    SetPlaySpeed(gPlaySpeed);  // the play clock runs at the slider's speed
    gStartRow = 1;             // a fresh run starts where the start-line box, "1" again, says
}

namespace {

void NoCommand() {}

// One unit of the horizontal scroll bar moves the page 300 twips; the bar is as thick as the
// vertical bars are wide; the page's shadow stands 100 twips to its right.
constexpr int32_t kHScroll1Step = 300;
constexpr int32_t kHScroll1Thickness = 255;
constexpr int32_t kShadowOffset = 100;

void RedrawWhole() {
    RedrawPageAt(0);
}

int32_t PageLastLine() { return RoundToLong(gSettingsFloats[kSettingLastLine]); }
void SetLastLine(int32_t line) { gSettingsFloats[kSettingLastLine] = static_cast<float>(line); }

void RecordFinalBarlineRows(int32_t firstLine, int32_t column) {
    for (int32_t l = firstLine; l < firstLine + gVoiceCount; ++l) RecordCellForUndo(column, l);
}

// Records every cell of the lines from `first` to `last` that holds something: the grid keeps
// only 32 spare lines beyond the last line, so a removal of more than that destroys the cells
// of the systems removed first, and undo writes them back from the step.
void RecordRemovedCells(int32_t first, int32_t last) {
    for (int32_t line = first; line <= last; ++line)
        for (int32_t column = gCellGrid.FirstColumn(); column <= gCellGrid.LastColumn(); ++column)
            if (CellInGrid(column, line) && (gCellGrid(column, line).listNumber != 0 ||
                                             gCellGrid(column, line).itemCount != 0))
                RecordCellForUndo(column, line);
}

// Removes the last system (never the only one); the final barline moves to the new last system.
// The removal is one undo step with all the removed system held.
void DropLastSystem() {
    int32_t finalColumn = 0;
    const int32_t finalLine = FindFinalBarline(finalColumn);
    if (PageLastLine() <= gVoiceCount - 1) return;
    RecordRemovedCells(PageLastLine() - gVoiceCount + 1, PageLastLine());
    SetLastLine(PageLastLine() - gVoiceCount);
    GrowCellGrid(PageLastLine() + 32);
    if (finalLine >= 0) {
        const int32_t first = FirstLineOfSystem(PageLastLine());
        RecordFinalBarlineRows(first, gEndColumn - 1);
        PutFinalBarlineOnSystem(first);
    }
}

}  // namespace

void (*PrecisePrintCommand)() = &NoCommand;
void (*ShowLayoutCentreModal)() = &NoCommand;
void (*PrintPreviewCommand)() = &NoCommand;
void (*ShowPreviewZoomText)(std::u16string_view) = [](std::u16string_view) {};

void Combo1_Click(std::u16string_view text) {
    const double percent = Val(text);
    if (percent <= 0) return;  // a text without a number keeps the zoom
    gZoom = static_cast<float>(percent / 100.0);
    Form1.Combo1Text = text;
    ShowPreviewZoomText(text);
    ComputeZoomedLayout();
    BuildGlyphCache();
    ComputeLineHeights(0);
    SizePagePicture();
    RedrawWhole();
    MoveCursorMarker();
}

void HScroll1_Change(int32_t value) {
    gPageControls.HScroll1 = value;
    Form1.Pic0.Left = -kHScroll1Step * value;
    Form1.立体.Left = Form1.Pic0.Left + kShadowOffset;
    PlaceRowControls();
}

void FitHScroll1() {
    MainWindowState& f = Form1;
    const int32_t room = f.VScroll1Box.Left;
    const int32_t wide = f.Pic0.Width + kShadowOffset;
    const int32_t max = room > 0 && wide > room ? (wide - room + kHScroll1Step - 1) / kHScroll1Step : 0;
    const bool shown = max > 0;
    const int32_t height = shown ? kHScroll1Thickness : 0;
    gPageControls.HScroll1Max = max;
    gPageControls.HScroll1LargeChange = std::max(1, room / kHScroll1Step);
    const bool columnMoves = f.HScroll1.Height != height;
    f.HScroll1 = ControlBox{0, f.Frame2.Top - height, std::max(0, room), height, shown};
    if (columnMoves) PlaceScrollColumn();
    gPageControls.HScroll1 = std::clamp(gPageControls.HScroll1, 0, max);
    if (!shown) return;
    f.Pic0.Left = -kHScroll1Step * gPageControls.HScroll1;
    f.立体.Left = f.Pic0.Left + kShadowOffset;
}

void Command3_Click() {
    ScopedUndoStep step;
    // The step holds the last line it moves even where the new system needs nothing written (a
    // score without a final barline whose new lines kept their barlines): undo then takes the
    // system back, and reaches the edits before it.
    RecordCellForUndo(gEndColumn - 1, 0);
    const int32_t oldLast = PageLastLine();
    int32_t finalColumn = 0;
    const int32_t finalLine = FindFinalBarline(finalColumn);
    // The lines the command may write, recorded before the last line moves.
    const int32_t newLast = oldLast + gVoiceCount;
    GrowCellGrid(std::max(newLast, finalLine + 2 * gVoiceCount) + 32);
    if (finalLine >= 0) {
        RecordFinalBarlineRows(finalLine, finalColumn);
        RecordFinalBarlineRows(finalLine + gVoiceCount, gEndColumn - 1);
    }
    SetLastLine(newLast);
    const int32_t first = FirstLineOfSystem(newLast);
    const int32_t last = LastLineOfSystem(newLast);
    for (int32_t line = first; line <= last; ++line) {
        if (!IsStaffVoiceRow(line)) continue;
        const int32_t above = line - gVoiceCount;
        RecordCellForUndo(gFirstColumn, line);
        SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrCode, kCodeClefKey);
        if (above >= 0) {
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrPitch,
                        GetItemAttr(gFirstColumn, above, kSlotClefKey, kAttrPitch));
            SetItemAttr(gFirstColumn, line, kSlotClefKey, kAttrAccidental,
                        GetItemAttr(gFirstColumn, above, kSlotClefKey, kAttrAccidental));
        }
    }
    AddBarlinesToEmptyRows();
    if (finalLine >= 0) {
        PutBarlineOnSystem(finalLine, finalColumn);
        PutFinalBarlineOnSystem(finalLine + gVoiceCount);
        // The last line follows the moved final barline, but never drops below where it was.
        SetLastLine(std::max(finalLine + 2 * gVoiceCount - 1, oldLast));
    }
    MarkScoreModified();
    FollowFinalBarline();
    ComputeLineHeights(0);
    gCurrentPage = VScroll1.Value;
    if (gCurrentPage >= 0 && gCurrentPage <= gLastPageIndex &&
        PageLastLine() > ShownToLine(gPageTable[gCurrentPage].lastLine + 1)) {
        if (AskYesNoCancel(gMsgSwitchToLastPageChoice, gMsgSwitchToAddedRowPage) == kAnswerYes) {
            SetVScroll1Value(gLastPageIndex);
            SetVScroll3Value(0);
        }
    }
    RedrawWhole();
}

void Command2_Click() {
    const int32_t last = PageLastLine();
    if (RangeHasNotes(last - gVoiceCount + 1, last) &&
        AskYesNoCancel(u"选“是”删除,选“否”不删除", u"所删除的行里面可能有音符") != kAnswerYes)
        return;
    {
        ScopedUndoStep step;
        RecordCellForUndo(gEndColumn - 1, 0);  // the step holds the last line even for one system
        DropLastSystem();
    }
    if (last != PageLastLine()) MarkScoreModified();
    FollowFinalBarline();
    ComputeLineHeights(0);
    RedrawWhole();
}

void StatusBarPanelClick(std::u16string_view key) {
    if (key != u"TOTALPAGE") return;
    if (CurrentMessageBoxes().Show(u"是否需要减少乐曲行数？", u"减少行数", MsgButtons::YesNoDefaultNo,
                                   MsgIcon::Warning) != kAnswerYes)
        return;
    const int32_t before = PageLastLine();
    {
        ScopedUndoStep step;
        RecordCellForUndo(gEndColumn - 1, 0);
        while (PageLastLine() > gVoiceCount - 1 &&
               !RangeHasNotes(PageLastLine() - gVoiceCount + 1, PageLastLine()))
            DropLastSystem();
    }
    if (before != PageLastLine()) MarkScoreModified();
    FollowFinalBarline();
    ComputeLineHeights(0);
    if (gCurrentPage > gLastPageIndex) SetVScroll1Value(gLastPageIndex);
    RefreshStatusBar();
    RedrawWhole();
}

void Slider1_Change(int32_t value) {
    gPageControls.Slider1 = value;
    gPlaySpeed = value;
    SetPlaySpeed(value);  // a run playing now changes speed at once, its position continuous
    gPageControls.Text2 = Str(value / 4.0) + gLabelSpeedFactor;
}

bool Text3_KeyPress(char16_t key) { return (key >= u'0' && key <= u'9') || key == 8; }

void Text3_Change(const std::u16string& text) {
    gPageControls.Text3 = text;
    // The box counts the lines from 1: the last line's number is its index plus 1.
    const int32_t lastNumber = std::max(PageLastLine(), 0) + 1;
    if (Val(text) > lastNumber) gPageControls.Text3 = NumberText(lastNumber);
    // A fresh run starts at the line the box names (1-based; empty or 0 is the first line).
    gStartRow = std::max<int32_t>(1, static_cast<int32_t>(Val(gPageControls.Text3)));
}

void CheckStartLineBox() {
    if (Val(gPageControls.Text3) > std::max(PageLastLine(), 0) + 1) Text3_Change(gPageControls.Text3);
}

void ResetStartLineBox() {
    gPageControls.Text3 = u"1";
    gStartRow = 1;
}

void Text3_GotFocus() { gIgnoreKeys = 1; }
void Text3_LostFocus() { gIgnoreKeys = 0; }

void Picture2_MouseMove() { Form1.Picture2Visible = false; }

void TabStrip1_Click(int index) {
    SeZiWindow.Hide();  // every tab first puts the layout centre away
    if (index == 0) PrecisePrintCommand();
    else if (index == 1) ShowLayoutCentreModal();
    else if (index == 2) PrintPreviewCommand();
}

void Toolbar1_MouseMove(int32_t index) {
    MainWindowInputView& input = MainWindowInput();
    input.SetPointerCross(false);
    if (index == 3 || index == 4) input.SetToolbarVisible(5, true);
}

}  // namespace notarion

namespace notarion {

namespace {
bool PictureFileExists(const std::u16string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(PathOfText(path), error);
}
}  // namespace

bool (*CanLoadPicture)(const std::u16string&) = &PictureFileExists;

void m32_Click() {
    // The score file keeps the picture's path: another picture, or none, is a change to save.
    const std::u16string before = gBackgroundPicture;
    const std::optional<std::u16string> path = AskOpenPath(
        gTitleOpenBackground, u"Graphic Files (*.BMP;*.Gif;*.JPG)|*.BMP;*.GIF;*.JPG|All Files(*.*)|*.*", {});
    if (!path) {
        gBackgroundPicture.clear();
        CurrentScoreWindow().ShowBackgroundPicture(gBackgroundPicture);
    } else if (CanLoadPicture(*path)) {
        gBackgroundPicture = *path;
        CurrentScoreWindow().ShowBackgroundPicture(gBackgroundPicture);
    }
    if (gBackgroundPicture != before) MarkScoreModified();
    RedrawPageAt(0);
}

void YSSZ2_Click() {
    const std::optional<int32_t> colour = CurrentFileDialogs().ShowColour(gPic0BackColour);
    if (!colour) return;
    gPic0BackColour = *colour;
    gDesktopColour = *colour;
    RedrawPageAt(0);
}

void wndy_Click() {
    ShowMessage(gMsgUniversalPrintHint, {}, MsgIcon::None);
    PrintPreviewCommand();
}

}  // namespace notarion
