#pragma once
// The full-screen page text window 全屏文本: a translucent window of the page picture's size with
// one text box Text4 as large as the page, where the user types the free text of the current
// page where it will stand. Closing it by "退出" or by its close box stores the text and its font
// in the page record.
#include <cstdint>
#include <string>

#include "model/page_text.h"

namespace notarion {

// One scroll unit of the page picture, in twips.
inline constexpr int32_t kPageScrollUnit = 200;
// Opacity of the window, of 255.
inline constexpr int32_t kPageTextAlpha = 200;

class PageTextWindowModel {
public:
    // The opening menu command: the font of the text dialog, then the form over the page.
    void Open();
    void Form_Load();
    void seziziti_Click();  // "设置字体": the text dialog's font
    void sangyi_Click();    // "上移"
    void xiayi_Click();     // "下移"
    // "退出" and the close box alike.
    void Form_QueryUnload();

    // True when the opening locked the editing tools: closing unlocks only a lock the window
    // took itself, never the one the lyric entry view, drag mode or playback holds.
    bool lockTaken = false;
    std::u16string caption, sezizitiCaption;
    std::u16string text;     // Text4
    PageTextFont font;       // Text4's font
    int32_t textTop = 0;     // Text4.Top in twips
    int32_t left = 0, top = 0, width = 0, height = 0;
    bool loaded = false;
};

// The font of the text dialog's font box, the default face when it names none.
PageTextFont TextDialogFont();

// Opens the window; the Qt form installs the real one.
extern void (*ShowPageTextWindowModal)();
// The text dialog Form10, modally, for its font box (the window's font comes from it).
extern void (*ShowTextDialogForPageText)();
// Takes both windows out (new world).
void ResetPageTextWindowHooks();

}  // namespace notarion
