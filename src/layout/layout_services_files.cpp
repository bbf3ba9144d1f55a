/*
 * Gives the layout globals their start values, fills the hooks of pagination and the layout window
 * with little or no work, and derives a score's title from its path.
 */
#include "layout/layout_params.h"
#include "layout/layout_services.h"
#include "layout/line_tables.h"
#include "texts/texts_services.h"

namespace notarion {

float gDisplayOptions[42] = {};
int32_t gGroupBarlinesApart = 0;
int32_t gLayoutModeFlag = 0;
int32_t gLyricBoxSlot = 27;
int32_t gPageNumberOffsetX = 0;
int32_t gRowEditFirst = 0, gRowEditLast = 0;
SeZiWindowForm SeZiWindow;

// Pagination and the shown-line list fill these in.
void BuildShownLineList() {}
void ComputeLineHeights(int32_t) {}
void ConvertOldLineWidth() {}

// The title ends at the first dot after the last slash of either kind, so "a/song.v2.txt" gives
// "song"; an empty path gives a placeholder worded by gLanguage.
std::u16string FileTitleFromPath(std::u16string_view path) {
    if (path.empty()) return gLanguage == 1 ? u"新曲(存盤取名)" : u"新曲(存盘取名)";
    const size_t slash = path.find_last_of(u"/\\");
    std::u16string_view name = slash == std::u16string_view::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find(u'.');
    return std::u16string(dot == std::u16string_view::npos ? name : name.substr(0, dot));
}

void SeZiWindowForm::显示前初始化() { CopyAllCommittedToWorking(); }
void SeZiWindowForm::保留初始化() { gDisplayOptions[41] = 1.0f; }
void SeZiWindowForm::清除老版面() {}
void SeZiWindowForm::Hide() {}

}  // namespace notarion
