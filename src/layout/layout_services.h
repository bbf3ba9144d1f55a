#pragma once
// Page-layout values the score model reads.
#include <cstdint>

namespace notarion {

extern int32_t gFirstColumn;      // line-head column
extern int32_t gFirstNoteColumn;  // first note column
extern int32_t gEndColumn;        // last note column
extern float gZoom;
extern float gFontZoom;
extern float gScreenTwipsPerPixel;
extern int32_t gShowAllLines;


}  // namespace notarion

namespace notarion {

// Kind of a line's layout record (0 normal, 1 hidden, …) and the shown index of a line.
int32_t LineKindOf(int32_t line);
int32_t ShownIndexOfLine(int32_t line);

}  // namespace notarion

#include <string>

namespace notarion {

// Layout services of the score files and the new-score reset.
// Display options as read from a score file (entries 0 to 41; 41 is set to 1 after reading).
extern float gDisplayOptions[42];
extern int32_t gGroupBarlinesApart;  // 1: barlines of a voice group not joined
extern int32_t gLayoutModeFlag;
extern int32_t gLyricBoxSlot;
extern int32_t gPageNumberOffsetX;
extern int32_t gRowEditFirst, gRowEditLast;

void BuildShownLineList();
void ComputeLineHeights(int32_t flag);
// Rewrites an old 81-column score (file version 2.0) into 57 columns.
void ConvertOldLineWidth();
// The file name without folder and extension; "新曲(存盘取名)" for an empty path.
std::u16string FileTitleFromPath(std::u16string_view path);

// The layout centre: the members the reset and the score reader call.
struct SeZiWindowForm {
    void 显示前初始化();
    void 保留初始化();
    void 清除老版面();
    void Hide();
};
extern SeZiWindowForm SeZiWindow;

}  // namespace notarion
