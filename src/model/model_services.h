#pragma once
// Score-model reads that the drawing code makes (stand-ins until the score model lands).
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace notarion {

// Attribute of an item; codes 101..109 and 1010..1016 address the item by its number in the
// cell's list. 0 when there is no such item.
int32_t GetItemAttr(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code);
// 1 when more than one jianpu note of the cell lies in a note slot, else 0.
int32_t IsJianpuChordCell(int32_t column, int32_t any, int32_t line);

// The stand-in's contents: (column, line, slot or number, code) -> value, and chord cells.
extern std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int32_t> gStubItemAttrs;
extern std::set<std::pair<int32_t, int32_t>> gStubChordCells;

}  // namespace notarion
