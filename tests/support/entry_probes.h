#pragma once
// What note entry left in a cell, read without adding anything to the grid, and the entry
// cursor put on a cell as the user puts it there.
#include <string>
#include <string_view>

#include "input/pointer_tracking.h"
#include "input/tool_state.h"
#include "model/arc_marks.h"
#include "model/element_codes.h"
#include "model/line_tables.h"
#include "model/score_store.h"

namespace notarion::testworld {

// The code of the item in (column, line, slot); 0 where the cell lies outside the grid or holds
// no item there.
inline int CodeAt(int column, int line, int slot) {
    return CellInGrid(column, line) && FindItemBySlot(column, line, slot) > 0
               ? GetItemCode(column, line, slot, kAttrCode)
               : 0;
}
// An attribute of that item; 0 where there is none.
inline int AttrAt(int column, int line, int slot, int attribute) {
    return CodeAt(column, line, slot) != 0 ? GetItemAttr(column, line, slot, attribute) : 0;
}
// The text of that item (a numbered note's arc marks); empty where there is none.
inline std::u16string TextAt(int column, int line, int slot = 23) {
    return CodeAt(column, line, slot) != 0 ? GetItemText(column, line, slot, kAttrText) : u"";
}
// The item's marks hold the arc mark `mark` once, already in its set form.
inline bool HasArcMark(int column, int line, std::u16string_view mark, int slot = 23) {
    const std::u16string text = TextAt(column, line, slot);
    return JianpuArcMarkNames(text, mark) == 1 && SetJianpuArcMark(text, mark, 1, 0) == text;
}
// The entry cursor on (column, line), its line marker shown.
inline void PutCursor(int column, int line) {
    gCursorColumn = column;
    gCursorLine = gLineToShownLine[line];
    ShowInputLineMarker(gCursorLine);
}

}  // namespace notarion::testworld

namespace notarion {
using testworld::AttrAt;
using testworld::CodeAt;
using testworld::HasArcMark;
using testworld::PutCursor;
using testworld::TextAt;
}  // namespace notarion
