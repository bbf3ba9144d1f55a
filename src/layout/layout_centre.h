#pragma once
// The layout centre `SeZiWindow`: paper and orientation, margins and type area, heading
// distances, line spacing and notes per row, note distances, font sizes and faces, the display
// switches, offsets and fine-tune factors of the page. This is the window's state and logic;
// the Qt form (app/layout_centre_qt.h) shows it and forwards every event here.
//
// The dialog edits the working copies of the layout values; FillLayoutDialog writes them into
// the boxes and ApplyLayoutDialog reads the boxes back, commits, zooms and re-flows the score.
// As in a form, setting a control from code runs its change or click handler when the value
// really changes; the fills guard themselves with the fill lock (settings float #1221) and
// gFillingLayoutDialog.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace notarion {

// Settings floats of the dialog.
inline constexpr int kSettingLayoutFillLock = 1221;  // 1 while the dialog fills its controls

extern int32_t gFillingLayoutDialog;  // 1 while the check boxes are set from stored values
extern int32_t gNoteSpacingShift;     // -(page option 22 x gEndColumn) / 2
extern std::u16string gPreviousPaperName;
extern float gJianpuNoteSizeRatio, gSavedJianpuNoteSizeRatio;  // jianpu note size / 17

// A scroll bar: value and range.
struct LayoutBarState {
    int32_t value = 0;
    int32_t min = 0;
    int32_t max = 0;
    // The change of an arrow click and of a click in the trough; 0 leaves the toolkit's own.
    int32_t smallChange = 0;
    int32_t largeChange = 0;
};

// What a font dialog answered (nothing when it was cancelled).
struct FontChoice {
    std::u16string face;
    float size = 0;
    int32_t bold = 0;  // 0 regular, -1 bold
};

// Row numbers of the Text2/Text3 boxes.
enum LayoutBox : int {
    kBoxTitleTop = 0, kBoxScoreTop = 1, kBoxLineSpacing = 2, kBoxNotesPerRow = 3,
    kBoxNoteSpacingX = 4, kBoxNoteSpacingY = 5, kBoxJianpuNoteSize = 6, kBoxLyricSize = 7,
    kBoxKeyTempoSize = 8, kBoxAuthorSize = 9, kBoxTitleSize = 10, kBoxOrnamentSize = 11,
    kBoxGraceNoteSize = 12, kBoxTempoTop = 13, kBoxAuthorTop = 14, kBoxKeyTop = 15,
    kBoxPageNumberBottom = 16, kBoxStaffSymbolSize = 17,
};
inline constexpr int kLayoutBoxCount = 18;
inline constexpr int kPageBoxCount = 9;  // Text1 / Text4 index 0 to 8

struct SeZiWindowForm {
    SeZiWindowForm();

    // ---- Public members --------------------------------------------------------------------
    int32_t LayoutChanged = 0;   // 1: edits that an apply must take over (and re-flow)
    int32_t SkipInitialise = 0;  // 1 while precise printing refreshes the page overlays

    // Before the window is shown: working copies from the committed ones and, unless skipped,
    // the captions, the option controls and the boxes.
    void 显示前初始化();
    // The load handler: the window's fixed set-up, then what 显示前初始化 does.
    void Form_Load();
    // After a score is read: the check boxes and offset bars from gDisplayOptions.
    void 保留初始化();
    // A new score: six offset bars back to 0.
    void 清除老版面();
    void Option2_Click(int index);
    // The millimetre display of a box text (twips).
    void 显示为厘米(std::u16string_view text);
    void 用户自定义排版的运算处理() {}
    // Activation: the working copies from the committed ones once more, then the fill.
    void Form_Activate();

    // ---- Events ----------------------------------------------------------------------------
    void Check1_Click(int index);
    // A user's click on a check box: the box toggles, and its click handler runs.
    void ClickCheck1(int index);
    // Sets a scroll bar from code or by the user; the change handler runs when it changes.
    void SetScrollBar(const std::u16string& name, int32_t value);
    // Sets a box's text from code or by typing; Text2 and Text3 run their change handlers.
    void SetText1(int index, std::u16string text) { Text1[static_cast<size_t>(index)] = std::move(text); }
    void SetText2(int index, std::u16string text);
    void SetText3(int index, std::u16string text);
    void SetText4(int index, std::u16string text) { Text4[static_cast<size_t>(index)] = std::move(text); }
    // Key filter of Text3 and Text4: digits and backspace pass.
    static bool AcceptsKey(char16_t key);
    void Text3_KeyUp(int index);
    void Text4_KeyUp(int index);
    // The paper combo: a choice from the list, and a text typed or set by code.
    void Combo1_Click(const std::u16string& text);
    void SetCombo1Text(const std::u16string& text);
    // A font button with what the font dialog answered; nullopt: the dialog was cancelled.
    // The dialog starts from FontDialogStart(index).
    void Command10_Click(int index, const std::optional<FontChoice>& chosen);
    FontChoice FontDialogStart(int index) const;
    // "存为自定义1" to "存为自定义5", "存为缺省版式": writes custom layout file `index`.
    bool Command8_Click(int index);
    void Command5_Click();
    void Command6_Click();
    // Close box: the window hides unless the program is exiting. Returns true when it unloads.
    bool QueryUnload();
    void Hide() { visible = false; }

    // ---- Procedures of the layout module ---------------------------------------------------
    void FillLayoutDialog();
    // Reads the boxes into the working copy, commits, zooms, re-flows when LayoutChanged and
    // lays the score out again. A box that is empty, not a number or out of range refuses the
    // whole apply with the bad-parameter message and changes nothing; returns false then.
    bool ApplyLayoutDialog();
    // The captions of the current script (through the caption table of the window).
    void ApplySeZiWindowTexts();

    // ---- Control state ---------------------------------------------------------------------
    bool loaded = false;
    bool visible = false;
    std::array<std::u16string, kPageBoxCount> Text1;  // standard page boxes (0, 1: paper)
    std::array<std::u16string, kLayoutBoxCount> Text2;  // standard boxes
    std::array<std::u16string, kLayoutBoxCount> Text3;  // custom boxes
    std::array<std::u16string, kPageBoxCount> Text4;  // custom page boxes
    std::u16string Combo1Text;
    std::vector<std::u16string> Combo1List;
    int Option2 = 0;                  // the selected orientation: 0 portrait, 1 landscape
    std::array<int, 14> Check1{};     // box values: 1 ticked, 0 clear
    std::map<std::u16string, LayoutBarState> bars;  // "VScroll4", "HScroll2", ...
    // Captions and label texts by control name ("Command3(5)", "Label3", "SeZiWindow").
    std::map<std::u16string, std::u16string> texts;
    bool command10_2Enabled = true;
    bool command2Enabled = true;
    bool command8Visible = true;  // Command8(0) to Command8(4)
    bool command9Visible = true;
    bool placeAtTopCentre = false;  // set by 显示前初始化: the window moves to the top, centred
    // The window's client width and its outer height once loaded, in twips.
    static constexpr int32_t kWindowWidth = 13005;
    static constexpr int32_t kWindowHeight = 6100;

    // The bar's value (0 for an unknown name).
    int32_t Bar(const std::u16string& name) const;
    std::u16string Text(const std::u16string& name) const;

private:
    void OnBarChange(const std::u16string& name);
    void FillFromPageOptions();
    void SetCheck1(int index, int value);
    void SelectOption2(int index);
    bool ReadBoxes();
};
extern SeZiWindowForm SeZiWindow;

// Back to a fresh window (tests, a new session): the state of a window never loaded.
void ResetSeZiWindow();

}  // namespace notarion
