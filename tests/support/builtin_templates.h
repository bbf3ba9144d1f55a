#pragma once
// The four built-in layout templates as their buttons (in the layout centre and in the new-score
// wizard) load them: the values each template file sets, as resources/templates/README.md lists
// them.
#include <cstdint>

namespace notarion::testworld {

struct BuiltInTemplateButton {
    const char* button;  // the button's control name, the same in both windows
    int32_t lineSpacing, notesPerRow, arcStyle;
};

inline constexpr BuiltInTemplateButton kBuiltInTemplateButtons[] = {
    {"Command3_5", 1440, 54, 0},  // 标准模板
    {"Command3_2", 1440, 54, 2},  // 平滑弧线
    {"Command3_3", 1200, 64, 0},  // 紧凑模板
    {"Command3_0", 1900, 42, 0},  // 老年模板
};

}  // namespace notarion::testworld
