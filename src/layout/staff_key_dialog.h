#pragma once
// The staff key dialog `五线谱调号`: clef, key signature and reach of the key-change tool. The
// window only forwards its events here; the choices go to gStaffKeyChoice.
#include <array>
#include <cstdint>
#include <string>

namespace notarion {

class StaffKeyDialogModel {
public:
    static constexpr int kFirstClefButton = 10;  // Command1(10) .. Command1(16)
    static constexpr int kLastClefButton = 16;
    static constexpr int kListCount = 15;        // List1 entry i: key signature 7 - i

    // Load event: the texts of the interface language and the tick of the box (ticked while
    // the change reaches the following lines, also before anything was chosen).
    void Form_Load();
    // Sets the caption, the box text, the note label and the list entries for gLanguage.
    void 多语言设置();

    // Check1 click with the box's new value (0 or 1).
    void Check1_Click(int value);
    // Command1(index) click: the clef button 10 to 16.
    void Command1_Click(int index);
    // List1 click on entry index (0 to 14).
    void List1_Click(int index);

    std::u16string caption;
    std::u16string check1Caption;
    std::u16string label1Caption;
    std::array<std::u16string, kListCount> list1Items;
    int check1Value = 0;
};

}  // namespace notarion
