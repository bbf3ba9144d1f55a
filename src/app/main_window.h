#pragma once
// The state of the main window `Form1` and its controls that the program sets before the window
// shows it, and the window's side of the ports the lower layers call (model/score_window.h).
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "render/page_redraw_port.h"

namespace notarion {

// Position and size of a control of the main window, in twips.
struct ControlBox {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Width = 0;
    int32_t Height = 0;
    bool Visible = true;
    bool operator==(const ControlBox&) const = default;
};

inline constexpr int32_t kWindowStateNormal = 0;

// Tool bars of the main window: Toolbar1(0) to (2) along the top, the palettes (3) to (14),
// and (30) beside the third top bar.
inline constexpr int kToolbar1Count = 31;

// The main window `Form1`: its own size and state and the boxes of its controls in twips
// (outer size Width x Height, client area ScaleWidth x ScaleHeight).
struct MainWindowState {
    int32_t Width = 0;
    int32_t Height = 0;
    int32_t ScaleWidth = 0;
    int32_t ScaleHeight = 0;
    int32_t WindowState = kWindowStateNormal;
    // The widest the screen's available area lets the window be (outer width, twips); 0 while
    // the window knows no screen.
    int32_t ScreenWidth = 0;
    // The resolution message was shown for a screen too narrow for the widened window: it is not
    // shown again while the window stays as wide as that screen allows.
    bool NarrowScreenTold = false;
    ControlBox Pic0;        // the page picture
    ControlBox 立体;        // its shadow
    ControlBox Toolbar1[kToolbar1Count];
    ControlBox Toolbar3;    // the visible band of the page starts below it
    ControlBox Toolbar4;
    ControlBox Command2;    // "减行"
    ControlBox Command3;    // "增行"
    ControlBox HScroll1;
    ControlBox VScroll1Box;
    ControlBox VScroll3Box;
    ControlBox Frame2;      // the strip along the bottom edge
    ControlBox Picture2Box; // the information window
    ControlBox Text4Box;
    ControlBox 界面光标;    // the input-cursor marker "V" over the page picture
    // Values the program sets on the window's controls.
    std::u16string Caption;
    std::u16string Combo1Text;  // zoom box (the preview's shows the same text)
    bool qztbChecked = true;    // menu "强制同步" carries its check mark while gForceSync is 0
    bool Picture2Visible = false;  // hint window
    std::u16string Text4;          // its text
    std::u16string PicturePath;    // background picture shown on the window and the page
    std::u16string PromptCaption = u"V";  // caption of the cursor label 界面光标
    bool VScroll1Enabled = true;           // the page scroll bar takes the user's moves
};
extern MainWindowState Form1;

struct MenuItemState {
    bool Enabled = true;
};
struct ScrollBarState {
    int32_t Value = 0;
    int32_t Max = 0;
    int32_t Min = 0;
    int32_t SmallChange = 1;
    int32_t LargeChange = 1;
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
// Vertical position of the page picture in the window: one unit is 200 twips. The range keeps
// -200 x value within 16 bits.
extern ScrollBarState VScroll3;
// The main window's status bar: the text of its panels (panel 1 takes the measure check's
// messages).
struct StatusBarState {
    std::u16string Panels[8];
};
extern StatusBarState StatusBar1;
// The new-score wizard: its staff-line count box "线数量".
struct WizardFormState {
    ComboBoxState Combo2;
};
extern WizardFormState 向导;

// Enabled and pressed state of the buttons of the main window's toolbars, by key ("a69").
bool ToolbarButtonEnabled(std::u16string_view key);
bool ToolbarButtonPressed(std::u16string_view key);
// The same for every button told, by key (the window compares them with what it last showed).
const std::map<std::u16string, bool, std::less<>>& ToolbarButtonEnabledStates();
const std::map<std::u16string, bool, std::less<>>& ToolbarButtonPressedStates();
// The window's own state, its scroll bars, status bar, undo entries and tool-bar buttons (all
// enabled and up) as a freshly made window has them, before it is laid out.
void ResetMainWindowState();
// Number of times the page picture was cleared.
extern int32_t gPagePictureClears;

// Row-band offsets of the main window: gZoomedFirstRowTop + k * gZoomedLineHeight, k = 0 to 3.
extern int32_t gRowBandOffsets[4];
void SetRowBandOffsets();
// Places the row handle buttons and row text boxes beside the lines of the current page.
void PlaceRowControls();
// A row's handle button `Command1`(i) (in page picture twips; pressing it starts a row drag) and
// its lyric text box `Text1`(i) (in window twips, shown in the lyric entry view).
struct RowControl {
    ControlBox Command1{0, 0, 240, 240, false};
    ControlBox Text1{0, 0, 0, 300, false};
    bool Text1Enabled = false;
    std::u16string Text1Text;
    int32_t line = 0;  // the score line of the row the pair stands beside
    bool operator==(const RowControl&) const = default;
};
// The window starts with eight pairs; a page with more rows adds the missing ones and a later page
// with fewer rows only hides the surplus.
inline constexpr size_t kRowControlsAtStart = 8;
extern std::vector<RowControl> gRowControls;
// A left press on the row handle i: while the drag mode is on (gInputLocked = 1) a row drag of
// its score line starts at the handle's corner; otherwise nothing happens.
void RowHandlePressed(size_t index);
// A release on the row handle i that ends no drag: the row-properties dialog opens modally for
// the row the handle stands beside (index i among the rows of the current page), and the page is
// laid out and drawn again with what it changed.
void RowHandleReleased(size_t index);
// Shows the row-properties dialog `行设置Dialog` modally for the row `rowIndexOnPage` of the
// current page: the Qt window installs it; by default nothing shows.
extern void (*ShowRowPropertiesDialog)(int32_t rowIndexOnPage);
// The lyric entry view opens (the boxes show the lyric texts of the page's rows) or closes (the
// typed texts go back into the score lines and the boxes hide).
void ShowRowLyricBoxes(bool shown);
// A mouse press in the lyric box i: the caret at `caret` (UTF-16 units into the box's text
// `shown`, lines ended by LF as the box shows them) becomes the remembered caret line and column.
void RowLyricBoxPressed(size_t index, std::u16string_view shown, int32_t caret);
// A double click in the lyric box i: while lyrics follow the notes, the verse on the remembered
// caret line is re-spaced under the notes of the box's row. True when the box's text changed.
bool RowLyricBoxDoubleClicked(size_t index);
void ResetRowControls();
// The row marker lines `Line1`(i) of playback, one per shown line of the current page, in
// page twips: a short line at the top left of the row that runs on to the note being played.
struct RowMarkerLine {
    bool Visible = false;
    int32_t X1 = 0;
    int32_t X2 = 0;
    int32_t Y = 0;
};
extern std::vector<RowMarkerLine> gRowMarkerLines;
// Places the marker lines at the left of each shown line of the current page and shows them.
void PlaceRowMarkerLines();
// Places them again after a change of the page or zoom, keeping them shown or hidden.
void ReplaceRowMarkerLines();
// Places them again, as shown or hidden as they are, only where they no longer stand at the
// starts of the current page's rows (the rows moved: other line heights, another page): the
// page's row controls are placed with every redraw, and the markers go with them.
void FollowRowMarkerLines();
void HideRowMarkerLines();
// The note at (column, line) sounds: the marker of the line's row shows and, when the row is on
// the current page, runs from the row's start to the note.
void MoveRowMarkerLine(int32_t column, int32_t line);
// Sizes the main window's page picture and its shadow to the zoomed paper and centres them. A
// window narrower than 13000 twips is first set to its normal state and widened to 14000 twips,
// or on a screen too narrow for that to the widest the screen allows, with the resolution message
// (see WidenNarrowWindow).
void SizePagePicture();
// The real main window takes the width and normal state that the sizing gave Form1 when it
// widened the window. The Qt window installs it; by default only Form1 changes.
extern void (*ApplyForm1Width)();
// Re-places the controls that the main window lays over the page picture.
void UpdateCanvasOverlays();

// The main window's options command (`XXSZ_Click`), which also runs after a score is read.
void XXSZ_Click();

// Sets gAppTitle (and the About box texts) for gLanguage.
extern void (*SetProductTexts)();
// The main window's new-score command: save question, new empty score, new-score wizard.
extern void (*Opennew_Click)();
// The main window's caption.
extern void (*SetForm1Caption)(const std::u16string& caption);
// Font of the main window's text box Text1(0).
extern void (*SetForm1Text1Font)(const std::u16string& face, float size);
// The keyboard focus goes to the window's focus control (Slider2), away from the text boxes.
extern void (*FocusSlider2)();
// The main window's side of the page redraw's port (it counts the redraws of its page).
RecordingPageRedrawWindow& MainWindowRedrawPort();

// After the voice-count command took the count: the main window's editing timer stops and the
// voice settings dialog opens at measure `measure` (the menus' entries open it at 0).
void OpenVoiceSettings(int32_t measure);
// Shows the voice settings dialog loaded at a measure (and hides the main window): the Qt window
// installs itself here; by default only the dialog's model loads.
extern void (*ShowVoiceSettings)(int32_t measure);

// Makes the main window the window the lower layers talk to (model/score_window.h).
void InstallMainWindowPorts();
// The product title follows the script (SetProductTexts), and each SetAppTitle makes gAppTitle
// the application title: the caption of every message box asked for without one. Installed at
// start-up, before the first texts are filled.
void InstallApplicationTitle();

}  // namespace notarion
