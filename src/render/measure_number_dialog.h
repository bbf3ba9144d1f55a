#pragma once
// The measure-number style dialog `小节号风格`: whether measure numbers are shown, whether each
// stands in a box, and at which interval they are written. Every click changes its setting at
// once (gBarNumberStyle, gBarNumberBoxOff, gBarNumberInterval); the page shows the change at its
// next redraw. The window only forwards its events here.
#include <array>
#include <cstdint>
#include <string>

namespace notarion {

class MeasureNumberStyleModel {
public:
    static constexpr int kIntervalCount = 8;  // Combo1 entries 0 to 7

    // Load event: the texts of the interface language, then the ticks from the settings (which
    // run the boxes' handlers as clicks would). The list's current entry is not set: the edit
    // line keeps its prompt.
    void Form_Load();
    // Texts for gLanguage: the traditional set when it is not 0, else the simplified set.
    void 小节号风格JFY();
    void 小节号风格JT();
    void 小节号风格FT();

    // Check2 ("显示小节号") click with the box's new value (1 ticked, 0 unticked).
    void Check2_Click(int value);
    // Check1 ("方框样式") click: ticked means each number stands in a box.
    void Check1_Click(int value);
    // Click on entry `index` of Combo1.
    void Combo1_Click(int index);

    // Top-left corner that centres a dialog of the given size on a screen of the given size.
    struct Position {
        int left = 0;
        int top = 0;
    };
    static Position CentredOnScreen(int screenWidth, int screenHeight, int width, int height);

    std::u16string caption;
    std::u16string check2Caption;
    std::u16string check1Caption;
    std::array<std::u16string, kIntervalCount> combo1Items;
    std::u16string combo1Text;
    int check2Value = 0;
    int check1Value = 0;
};

}  // namespace notarion
