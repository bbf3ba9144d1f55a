/*
 * Answers item-attribute and chord-cell queries from two in-memory tables keyed by grid position.
 * An absent key reads as 0, and the chord query ignores its second argument.
 */
#include "model/model_services.h"

namespace notarion {

std::map<std::tuple<int32_t, int32_t, int32_t, int32_t>, int32_t> gStubItemAttrs;
std::set<std::pair<int32_t, int32_t>> gStubChordCells;

int32_t GetItemAttr(int32_t column, int32_t line, int32_t slotOrNumber, int32_t code) {
    auto it = gStubItemAttrs.find({column, line, slotOrNumber, code});
    return it == gStubItemAttrs.end() ? 0 : it->second;
}

int32_t IsJianpuChordCell(int32_t column, int32_t, int32_t line) {
    return gStubChordCells.count({column, line}) ? 1 : 0;
}

}  // namespace notarion
