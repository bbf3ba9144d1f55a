#include "layout/layout_centre.h"

#include "layout/layout_params.h"

namespace notarion {

SeZiWindowForm SeZiWindow;

// STAND-IN: the line-width change of the layout centre replaces this; until then rows of the old
// 81-column format are kept as they are.
void ConvertOldLineWidth() {}

void SeZiWindowForm::显示前初始化() { CopyAllCommittedToWorking(); }
void SeZiWindowForm::保留初始化() { gDisplayOptions[41] = 1.0f; }
// STAND-IN: the layout centre window replaces these two; it has no state of its own yet.
void SeZiWindowForm::清除老版面() {}
void SeZiWindowForm::Hide() {}

}  // namespace notarion
