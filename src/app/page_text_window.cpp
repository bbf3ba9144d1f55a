#include "app/page_text_window.h"

#include "app/main_window.h"
#include "app/main_window_view.h"
#include "input/input_window.h"
#include "input/small_dialogs.h"
#include "input/tool_state.h"
#include "input/toolbar_state.h"
#include "model/edit_state.h"
#include "model/line_tables.h"
#include "model/score_window.h"
#include "playback/play_commands.h"
#include "texts/language.h"
#include "texts/ui_fonts.h"

namespace notarion {

namespace {

void NoPageTextWindow() {}

constexpr std::u16string_view kCaptionSimplified =
    u"全屏文本－请以回车键换行，页文本只能回此界面修改，若要打印，请不要超过上下左右边距，以免打印机不兼容。";
constexpr std::u16string_view kCaptionTraditional =
    u"全屏文本－請以回車鍵換行，頁文本只能回此界面修改，若要打印，請不要超過上下左右邊距，以免打印機不兼容。";

// The page scrolls to its top edge while the window is open.
constexpr int32_t kOpeningScroll = -7;

// A mode that keeps the editing tools locked for as long as it lasts and unlocks them when it
// ends: the lyric entry view, drag mode, and a run of playback, paused or not.
bool EditingLockedByAnotherMode() {
    const PlayCommandState play = CurrentPlayCommandState();
    return gLyricEntryView == 1 || gInputLocked == 1 || play == PlayCommandState::Playing ||
           play == PlayCommandState::Paused;
}

}  // namespace

void (*ShowPageTextWindowModal)() = &NoPageTextWindow;
void (*ShowTextDialogForPageText)() = &NoPageTextWindow;

void ResetPageTextWindowHooks() {
    ShowPageTextWindowModal = &NoPageTextWindow;
    ShowTextDialogForPageText = &NoPageTextWindow;
}

PageTextFont TextDialogFont() {
    if (gForm10.FontName.empty()) gForm10.FontName = gDefaultFontName;
    return PageTextFont{gForm10.FontName, gForm10.FontSize, gForm10.FontBold, gForm10.FontItalic};
}

void PageTextWindowModel::Open() {
    gPageTextInput = 1;
    SetVScroll3Value(kOpeningScroll);
    ShowTextDialogForPageText();
    font = TextDialogFont();
    // The tool buttons, the note-head toolbar and the editing menus stay locked while the
    // window is open. A mode that holds the lock already keeps it, with the buttons it left
    // enabled (the lyric view's and drag mode's own), and unlocks when it ends.
    lockTaken = !EditingLockedByAnotherMode();
    if (lockTaken) LockEditingUi();
    width = Form1.Pic0.Width;
    height = Form1.Pic0.Height;
    textTop = 0;
}

void PageTextWindowModel::Form_Load() {
    left = Form1.Pic0.Left;
    top = Form1.Pic0.Top;
    if (gLanguage == 1) {
        caption = kCaptionTraditional;
        sezizitiCaption = u"設置字體";
    } else if (gLanguage == 0) {
        caption = kCaptionSimplified;
        sezizitiCaption = u"设置字体";
    }
    text = gPageTable[gCurrentPage].freeText;
    loaded = true;
}

void PageTextWindowModel::seziziti_Click() {
    ShowTextDialogForPageText();
    font = TextDialogFont();
}

void PageTextWindowModel::sangyi_Click() {
    if (SetVScroll3Value(VScroll3.Value - 1)) textTop += kPageScrollUnit;
}

void PageTextWindowModel::xiayi_Click() {
    if (SetVScroll3Value(VScroll3.Value + 1)) textTop -= kPageScrollUnit;
}

void PageTextWindowModel::Form_QueryUnload() {
    if (!loaded) return;
    loaded = false;
    gPageTextInput = 0;
    if (lockTaken) UnlockEditingUi();
    lockTaken = false;
    StorePageText(gCurrentPage, text, font);
    font = TextDialogFont();
    CurrentScoreWindow().RedrawPage(0);
    CurrentInputWindow().SetPageScrollEnabled(true);
}

}  // namespace notarion
