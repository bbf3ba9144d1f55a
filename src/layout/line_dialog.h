#pragma once
// The line properties dialog `行设置Dialog`: kind, spacing offset, bracket group, forced brace
// and text of one score line, the notation type and staff line count of its voice, and the
// voice commands insert, clear and delete. The Qt form (line_dialog_qt.h) forwards its events
// here. Closing always writes the shown values back: the dialog has no cancel. Everything the
// dialog changed, the voice commands' changes included, is one undo step, made on closing.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "model/undo.h"

namespace notarion {

class LineDialogModel {
public:
    int16_t lineIndexOnPage = 0;  // position of the line among the shown lines of the page

    // Score line and voice of the dialog. From the opening on, the dialog keeps the line it was
    // opened for: an inserted voice moves it down and the dialog follows it, a deleted voice
    // takes it away (then -1: nothing is written back and the voice commands do nothing).
    int32_t ScoreLine() const;
    int32_t Voice() const;

    void 窗体显示() {}
    void Form_Load();
    void 多语言选择();

    void Option1_Click(int index);
    void SetVScroll1(int32_t value);
    // A group box clicked with its new value: group 1 Check2, 2 Check1, 3 Check3, by index.
    void CheckGroup_Click(int group, int index, int value);
    void Check4_Click(int value);
    void SetText1(const std::u16string& text);
    void Combo2_Click(int listIndex);
    void Option6_MouseUp(int index);
    // Insert a voice after the dialog's voice; refused with 32 voices. Returns true when done.
    bool Command3_Click();
    void Command4_Click();
    // Asks, then removes the dialog's voice; nothing with one voice.
    void Command1_Click();
    // Writes the shown values into the line's record, clears them and lays the pages out.
    void QueryUnload();

    // Control state.
    int option1 = 0;                 // selected kind
    bool option2Visible = false;     // Option1(2) "副旋律"
    int32_t vscroll1 = 0;            // -1500 to 1500
    int check1 = 0, check2 = 0, check3 = 0;  // group boxes of index 0
    int check4 = 0;
    std::u16string text1;
    int option6 = 0;                 // selected notation type, 0 none
    std::map<std::u16string, std::u16string> texts;  // captions by control name

    // Working values written back on closing.
    int16_t pendingKind = 0;
    int16_t pendingSpacing = 0;
    int16_t pendingGroup = 0;
    std::u16string pendingText;
    int16_t pendingBrace = 0;

private:
    bool loading_ = false;
    std::optional<int32_t> line_;  // the dialog's score line from the opening to the closing
    std::optional<ScoreStateUndoStep> undo_;  // from the opening to the closing
};

// After an undo or redo that put the score's tables back whole or changed the score's last line:
// the shown lines, the line heights and the pages are computed again and the page drawn.
void LayOutAfterWholeScoreRestore();

// Empties every cell of a voice's lines that holds no barline (a barline cell keeps all it
// holds), keeping the line heads, and the lyric syllables when `keepLyrics` is set.
void ClearVoiceKeepBarlines(int32_t voice, bool keepLyrics = false);
// Inserts an empty voice after `voice`: every system gets one more line.
bool InsertVoiceAfter(int32_t voice);

}  // namespace notarion
