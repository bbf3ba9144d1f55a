#pragma once
// The new-score wizard 向导: set up the score that has just been reset to an empty one-voice
// score. Most choices apply to the score at once and the page behind is redrawn; OK completes the
// score (barlines, final barline, fonts). The model holds the state of the form's controls; the
// Qt form (new_score_wizard_qt.h) forwards events and shows the state.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/page_layout.h"

namespace notarion {

// Score sizes 1 to 3: size choice, font zoom and note spacing, then the relayout.
void 设置风格1();
void 设置风格2();
void 设置风格3();
// Applies the font zoom and note spacing of a size given by its zoom value 1, 0.8 or 0.9, then
// lays the score out again; any other value changes nothing. Only the wizard's sizes use it: a
// score that is read keeps the zoom and note spacing of its file.
void 处理风格变化后的变量变动(double value);

// Windows the wizard opens; tests replace them.
// Command3(6) "调入模板": the layout centre's own button, which asks for a template or score
// file and reads it as the layout (into a staff score: as the whole score). True when a file
// was read.
extern bool (*WizardApplyTemplate)(int32_t index);
// Command1: the voice settings dialog at measure 0; it brings the waiting wizard back when it
// closes.
extern void (*WizardShowVoiceSettings)();

// Notation types that have a button Option6(type).
inline constexpr std::array<int32_t, 7> kWizardNotationTypes = {1, 5, 6, 11, 12, 13, 51};
inline constexpr int32_t kWizardPresetCount = 9;

// While the wizard waits behind the voice-settings dialog, gWizardAwaitsVoiceSettings (the
// dialog's own flag) is 1.
class NewScoreWizardModel {
public:
    // Control state.
    int32_t hScroll1 = 1;       // chosen voice + 1
    int32_t hScroll1Max = 1;
    int32_t option6 = 0;        // selected notation type button, 0 none
    bool combo2Enabled = false;
    int32_t combo2Index = -1;   // staff line count item, -1 none chosen
    bool check1 = false, check2 = false;
    int32_t option1 = -1;       // selected preset, -1 none
    int32_t option5 = -1;       // input method
    int32_t combo1Index = -1;   // bars per row item, -1 none chosen
    int32_t scoreSize = 0;      // 1 Option3, 2 Option4, 0 none
    std::u16string text4, text2, text1;  // title, lyricist, composer
    bool unloaded = false;
    // The font roles the last template read through Command3 gave the score; OK keeps them
    // (without a template OK gives the score the interface's default fonts).
    std::optional<std::array<FontRole, kFontRoleCount + 1>> templateFonts;

    // Captions by control name ("Option6_5", "Combo1_2" for list items, "form").
    std::map<std::string, std::u16string> captions;

    void Form_Load();
    void 多語言支持();
    void Check1_MouseUp();
    void Check2_MouseUp();
    void HScroll1_Change(int32_t value);
    void Option6_Click(int32_t type);
    void Combo2_Click(int32_t index);
    void Combo1_Click(int32_t index);
    void Option5_Click(int32_t index);
    void Option2_Click();
    void Option7_Click();
    void Option3_Click();
    void Option4_Click();
    void Option1_Click(int32_t preset);
    void Command1_Click();
    void Command3_Click(int32_t index);
    void Command4_Click();
    void Command5_Click();
    void OKButton_Click();
    void Form_QueryUnload();

private:
    // Selects the type button; a button that was not selected raises its click.
    void SelectOption6(int32_t type);
};

// Resets the wizard hooks and takes the wizard and page text windows out of their commands
// (new world).
void ResetNewScoreWizardHooks();

}  // namespace notarion
