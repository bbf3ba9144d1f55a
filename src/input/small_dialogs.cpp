/*
 * Keeps what the small dialogs have entered apart from the program's globals until the user
 * confirms. Loading or activating a model sets its fields, the key and digit buttons change only
 * those fields, and the confirming handler copies them out. Closing the key chooser without
 * confirming is passed on through a flag.
 */
#include "input/small_dialogs.h"

#include "layout/key_names.h"
#include "model/edit_state.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gKeyChoiceCancelled = 0;
Form10State gForm10;

namespace {

struct KeyButton {
    const char16_t* caption;
    int32_t keyCode;
    int32_t spelling;
};
// The index is the button's number, so the order here is the order on screen. Some rows share a
// key code and differ only in spelling: "1=bG" is 6, 0 and "1=#F" is 6, 1.
constexpr KeyButton kKeyTable[Form8Model::kKeyButtons] = {
    {u"1=bC", -1, 1}, {u"1=G", 7, 0},  {u"1=bG", 6, 0},  {u"1=D", 2, 0},  {u"1=bD", 1, 0},
    {u"1=A", 9, 0},   {u"1=bA", 8, 0}, {u"1=E", 4, 0},   {u"1=bE", 3, 0}, {u"1=B", -1, 0},
    {u"1=bB", -2, 0}, {u"1=#F", 6, 1}, {u"1=F", 5, 0},   {u"1=#C", 1, 0}, {u"1=C", 0, 0},
};

}  // namespace

std::u16string Form8Model::KeyCaption(int index) {
    if (index < 0 || index >= kKeyButtons) return {};
    return kKeyTable[index].caption;
}

void Form8Model::Form_Load() {
    keyCode = 0;
    spelling = 0;
}

void Form8Model::Command1_Click(int index) {
    if (index < 0 || index >= kKeyButtons) return;
    keyCode = kKeyTable[index].keyCode;
    spelling = kKeyTable[index].spelling;
}

void Form8Model::Command2_Click() {
    gChosenKeyCode = keyCode;
    gChosenKeySpelling = spelling;
    // Clears the 1 that an earlier closing from the title bar may have left.
    gKeyChoiceCancelled = 0;
}

void Form8Model::CloseFromTitleBar() { gKeyChoiceCancelled = 1; }

void Sezi2Model::Form_Load() {
    Text1 = gComposerText.empty() ? gLabelComposer : gComposerText;
    Text2 = gLyricistText.empty() ? gLabelLyricist : gLyricistText;
    Text3 = gScoreTitle.empty() ? gDefaultTitleText : gScoreTitle;
}

void Sezi2Model::Command1_Click() {
    // The three texts are the score's: a save writes them. They change without an undo step.
    if (Text1 != gComposerText || Text2 != gLyricistText || Text3 != gScoreTitle) MarkScoreModified();
    gComposerText = Text1;
    gLyricistText = Text2;
    gScoreTitle = Text3;
    RedrawCurrentPage(0);
}

void Sezi2Model::Command2_Click() {}

void 设置跳转Model::Form_Activate() {
    VoltaNumberText.clear();
    for (std::u16string& g : groups) g.clear();
}

void 设置跳转Model::Command1_Click(int index) {
    if (index < 0 || index >= kDigitButtons) return;
    // Index 22 puts digit 4 into group 2. A second click in a group replaces its digit.
    groups[index / 9] = std::u16string(1, static_cast<char16_t>(u'0' + index % 9));
}

void 设置跳转Model::Command2_Click() {
    VoltaNumberText.clear();
    // Empty groups add no dot: "1", "", "3", "" gives "1.3.".
    for (const std::u16string& g : groups)
        if (!g.empty()) VoltaNumberText += g + u".";
}

std::u16string 跳转rt() { return VoltaNumberText; }

void ResetSmallDialogs() {
    gKeyChoiceCancelled = 0;
    gForm10 = Form10State{};
}

}  // namespace notarion
