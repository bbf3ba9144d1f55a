// Values and procedures of this subsystem that others use, with minimal behaviour where the
// subsystem itself is not built yet.
#include "layout/layout_services.h"

#include "layout/layout_params.h"
#include "layout/line_tables.h"

namespace notarion {

float gDisplayOptions[42] = {};
int32_t gGroupBarlinesApart = 0;
int32_t gLayoutModeFlag = 0;
int32_t gLyricBoxSlot = 27;
int32_t gPageNumberOffsetX = 0;
int32_t gRowEditFirst = 0, gRowEditLast = 0;
SeZiWindowForm SeZiWindow;

// Rows of the old 81-column format are converted by the line-width change, which comes later.
void ConvertOldLineWidth() {}

void SeZiWindowForm::显示前初始化() { CopyAllCommittedToWorking(); }
void SeZiWindowForm::保留初始化() { gDisplayOptions[41] = 1.0f; }
void SeZiWindowForm::清除老版面() {}
void SeZiWindowForm::Hide() {}

}  // namespace notarion
