#pragma once
// Form4: the settings of the real-time entry of keyboard notes into the score — voice count,
// voice number, gap value, key and the join point — and its start.
#include <cstdint>
#include <string>

namespace notarion {

extern int32_t gForm4Choice;  // gap value 1..8
extern int32_t gKeyChooserFromForm4;

struct Form4State {
    int32_t countIndex = 0;  // 0..4: 1, 2, 4, 8, 16 voices
    int32_t voiceCount = 1;
    int32_t voiceNumber = 0;  // 0-based
    std::u16string panel5;    // SSPanel5: voice count
    std::u16string panel2;    // SSPanel2: voice number
    std::u16string panel8;    // SSPanel8: gap value
    // The join point and key picked in this session, restored after Start's reset.
    bool joinPicked = false;
    int32_t joinLine = 0;
    int32_t joinColumn = 0;
    bool keyChosen = false;
    int32_t chosenKey = 0;
};
extern Form4State gForm4;

void ResetForm4();
int32_t Form4VoiceCount(int32_t index);

// Opening from the keyboard window (Command2 / ZHWXP).
void OpenForm4FromKeyboard();
void Form4Load();
void Form4Unload();
void SSPanel5Click();
void SSPanel2Click();
void SSPanel8Click();
void qca12Click();
// Pick the join point: the dialog hides and the main window takes one click on the page.
void SSPanel7Click();
// The page click while the join point is picked (the click dispatcher of the note input).
void Form4JoinPointPicked();
// Start: applies the voice count (asked through ConfirmVoiceCountChange), resets the numbered
// real-time entry and closes the dialog.
void Form4StartClick();

}  // namespace notarion
