#pragma once
// The small editing dialogs as plain models: the key chooser Form8, the credits and title
// dialog Sezi2, the text entry Form10 and the volta number picker 设置跳转. Their Qt windows
// (small_dialogs_qt.h) show the models' state and forward every event.
#include <cstdint>
#include <string>

namespace notarion {

// Form8: fifteen key buttons and "确   定".
class Form8Model {
public:
    static constexpr int kKeyButtons = 15;
    // The key button captions "1=bC" .. "1=C", the same in both scripts.
    static std::u16string KeyCaption(int index);
    void Form_Load();
    void Command1_Click(int index);
    // "确   定": hands the key (C when no key button was pressed) to gChosenKeyCode and
    // gChosenKeySpelling.
    void Command2_Click();
    // Closed from the title bar: nothing is chosen and the next key click applies no key.
    void CloseFromTitleBar();
    int32_t keyCode = 0;
    int32_t spelling = 0;
};
// 1 after the key chooser was closed without "确   定": the key tool's click does nothing.
extern int32_t gKeyChoiceCancelled;

// Sezi2: composer, lyricist and title.
class Sezi2Model {
public:
    // The three boxes show the score's texts, an empty credit its default text.
    void Form_Load();
    // OK: the boxes become the score's texts; texts that differ from the score's mark it modified.
    void Command1_Click();
    void Command2_Click();  // Cancel: nothing changes
    std::u16string Text1, Text2, Text3;
};

// Form10: one text and its font; the form is only hidden, so both stay for the next use.
struct Form10State {
    std::u16string Text1;
    std::u16string FontName;
    bool FontBold = false;
    bool FontItalic = false;
    double FontSize = 12;
};
extern Form10State gForm10;

// 设置跳转: four groups of nine digit buttons.
class 设置跳转Model {
public:
    static constexpr int kDigitButtons = 36;
    void Form_Activate();
    void Command1_Click(int index);
    // "确 定": the groups' digits, each followed by ".", into VoltaNumberText.
    void Command2_Click();
    std::u16string groups[4];
};
// The result text of the volta picker.
std::u16string 跳转rt();

void ResetSmallDialogs();

}  // namespace notarion
