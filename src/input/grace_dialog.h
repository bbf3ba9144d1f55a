#pragma once
// The grace-note dialog Form9 as a plain model: up to four grace notes before or after the
// numbered note of the cell in settings #1146 (column) and #1147 (line), written as numbered
// notes into the slots 21, 22, 24 and 25 of that cell, the anchor (93 before, 92 after) in
// slot 20. The Qt window (grace_dialog_qt.h) forwards its buttons here.
#include <cstdint>
#include <initializer_list>

namespace notarion {

inline constexpr int kSettingGraceColumn = 1146;
inline constexpr int kSettingGraceLine = 1147;

class Form9Model {
public:
    // The four choices start at 0 with every loading of the dialog.
    void Form_Load();
    // Degree buttons Command7(0 .. 7): "1" .. "7" and "0" (a rest).
    void Command7_Click(int index);
    // Octave buttons Command8(0 .. 5) and the accidentals Command8(6 .. 8).
    void Command8_Click(int index);
    // Duration buttons Command9(0 .. 2).
    void Command9_Click(int index);
    void Command1_Click();   // enter the first grace note (slot 21)
    void Command2_Click();   // the second (22)
    void Command16_Click();  // the third (24)
    void Command18_Click();  // the fourth (25)
    void Command3_Click();   // clear all four
    void Command4_Click();   // clear the second to fourth
    void Command15_Click();  // clear the third and fourth
    void Command17_Click();  // clear the fourth
    void Command13_Click();  // grace notes before the note
    void Command14_Click();  // grace notes after the note
    void Command12_Click() { degree = 0; }
    void Command10_Click() { octave = 0; }
    void Command11_Click() { duration = 0; }
    // "确 定" and the close box: a group without a first grace note is removed.
    void Command5_Click();
    void Form_QueryUnload();
    // "取 消": the cell goes back to how the click found it, anchor included.
    void Command6_Click();
    void 保存倚音(int32_t column, int32_t line, int32_t slot);

    int32_t degree = 0;
    int32_t octave = 0;      // 1 .. 6
    int32_t duration = 0;    // 1 .. 3
    int32_t accidental = 0;  // 1, -1, 0

private:
    void EnterGraceNote(int32_t slot);
    void ClearSlots(std::initializer_list<int32_t> slots);
    int32_t Column() const;
    int32_t Line() const;
};

}  // namespace notarion
