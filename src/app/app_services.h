#pragma once
// Globals and procedures of the application shell that other subsystems read or call. The main
// window stores here the values of its controls that other subsystems set; the window applies
// them when it lays itself out. Procedures the shell has not installed yet are replaceable hooks
// with a minimal default.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/device.h"  // gScreenTwipsPerPixel

namespace notarion {

// Position and size of a control of the main window, in twips.
struct ControlBox {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
};

inline constexpr int32_t kWindowStateNormal = 0;

// The main window `Form1`: its own size and state, the page picture `Pic0`, the page shadow
// label `立体` and the three toolbars `Toolbar1`(0..2).
struct MainWindowState {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t WindowState = kWindowStateNormal;
    ControlBox Pic0;
    ControlBox 立体;
    ControlBox Toolbar1[3];
    // Values the shell's procedures set on the window's controls.
    std::u16string Caption;
    int32_t VScroll3Value = 0;  // vertical scroll of the page picture
    std::u16string Combo1Text;  // zoom box
    std::u16string PrintPreviewZoomText;
    bool qztbChecked = true;    // menu "强制同步" carries its check mark while gForceSync is 0
    bool Picture2Visible = false;  // hint window
    std::u16string Text4;          // its text
    std::u16string PicturePath;    // background picture shown on the window and the page
};
extern MainWindowState Form1;

// 75 / gScreenTwipsPerPixel, and the fixed part of a line head that follows from it:
// gPixelsIn75Twips * gScreenTwipsPerPixel + 270 (345 on ordinary screens). Set once at start-up.
extern float gPixelsIn75Twips;
extern float gHeadExtraWidth;

// 0 the combined input method (keyboard, mouse click and slide), 1 keyboard and click only.
extern int32_t gClickOnlyInput;

// The interface font face of the current script and the numbered-notation digit face.
extern std::u16string gDefaultFontName;
extern std::u16string gDefaultChineseFontName;

// The product title of the current script (set by SetProductTexts).
extern std::u16string gAppTitle;

// Row-band offsets of the main window: gZoomedFirstRowTop + k * gZoomedLineHeight, k = 0 to 3.
extern int32_t gRowBandOffsets[4];

void SetRowBandOffsets();
// Places the row handle buttons and row text boxes beside the lines of the current page.
void PlaceRowControls();
// Places the marker lines at the left of each shown line of the current page.
void PlaceRowMarkerLines();

// Default faces by interface language, and the committed font roles' defaults.
extern void (*LoadUiFonts)();
void LoadUiFontsDefault();
// The 32 committed line widths to their defaults (entry 20 unchanged).
void ResetLayoutStyleFlags();
// The thirteen fine-tune factors to 1.0 (the same as ResetDisplayFlags).
void ResetFineTuneFactors();

// ---- Shell state shared with the score files -------------------------------------------------
extern int32_t gScoreModified;         // 1 = unsaved changes
extern std::u16string gScoreFilePath;
extern std::u16string gScoreTitle;
extern std::u16string gComposerText;
extern std::u16string gLyricistText;
extern std::u16string gHeaderLong;     // a fourth score text kept with the score
extern int32_t gInfoWindowOff;         // 0 = the information window shows hints
extern std::u16string gBackgroundPicture;
// Entries of the shell's value table: 25 the program folder, 30 to 32 the MIDI export texts.
extern std::u16string gVariantTable[40];

}  // namespace notarion

namespace notarion {

// Main-window procedure and the new-score wizard's style routine that the score reader runs
// after a score is read; their own windows fill them in.
void XXSZ_Click();
void 处理风格变化后的变量变动(float fontZoom);
// Sets gAppTitle (and the About box texts) for gLanguage.
extern void (*SetProductTexts)();
// Makes gAppTitle the application title (message boxes, task bar).
extern void (*SetAppTitle)();
// The main window's new-score command: save question, new empty score, new-score wizard.
extern void (*Opennew_Click)();
// The main window's caption.
extern void (*SetForm1Caption)(const std::u16string& caption);
// Font of the main window's text box Text1(0).
extern void (*SetForm1Text1Font)(const std::u16string& face, float size);

// State of the main window's controls that the score model sets or reads, kept here until the
// main window exists.
struct MenuItemState {
    bool Enabled = true;
};
struct ScrollBarState {
    int32_t Value = 0;
    int32_t Max = 0;
};
struct ComboBoxState {
    int32_t ListIndex = -1;
    bool Enabled = true;
};

// Menu items "撤消输入" and "恢复输入".
extern MenuItemState undofh;
extern MenuItemState redofh;
// Page scroll bar of the main window; its value is the page shown.
extern ScrollBarState VScroll1;
// Enabled state of a button of the main window's toolbars, by key ("a69").
void SetToolbarButtonEnabled(std::u16string_view key, bool enabled);
bool ToolbarButtonEnabled(std::u16string_view key);
// Moves the page scroll bar; a new value shows that page.
void SetPageScrollValue(int32_t value);

// The new-score wizard: its staff-line count box "线数量".
struct WizardFormState {
    ComboBoxState Combo2;
};
extern WizardFormState 向导;

// The main window's menu "简谱转调": 0 "转为新调(缺省旧模式)" (a numbered key change keeps the
// degrees), 1 "用新调记谱音高不变" (it keeps the pitches and respells the notes).
extern int32_t gKeepPitchOnKeyChange;
// --- Values of the shell read or set by the block editor, the measure check and the barline
// commands.
// 1 = the score has changed since the last save.
// Columns per measure for 3, 4, 5 and 6 measures per line (entries 3 to 6), filled by the
// layout set-up from the line width.
extern int32_t gMeasureWidthByBars[7];
// Width in columns of the insert and delete commands: 1 to 10, or gEndColumn - gFirstColumn for
// a whole row.
extern int32_t gInsertDeleteCount;

// The main window's status bar: the text of its panels (panel 1 takes the measure check's
// messages).
struct StatusBarState {
    std::u16string Panels[8];
};
extern StatusBarState StatusBar1;

// Pressed state of a button of the main window's toolbars, by key ("a32").
void SetToolbarButtonPressed(std::u16string_view key, bool pressed);
bool ToolbarButtonPressed(std::u16string_view key);
// Clears the page picture `Pic0` before a full redraw.
void ClearPagePicture();
// Number of times the page picture was cleared (read by tests).
extern int32_t gPagePictureClears;

}  // namespace notarion
