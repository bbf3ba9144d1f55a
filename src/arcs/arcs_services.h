#pragma once
// The jianpu arc painter's table of open arc heads (stand-in until the arc painter lands).
#include <array>
#include <cstdint>

namespace notarion {

struct JianpuArcHead {
    int32_t column = 0;
    int32_t line = 0;
    int32_t slot = 0;
    int32_t flag = 0;
    int32_t value = 0;
};
extern std::array<JianpuArcHead, 200> gJianpuArcHeads;
// Arc services the score reader and its repairs call: the marks of numbered notes and the arc
// id counter.

}  // namespace notarion

#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

extern int32_t gArcIdCounter;  // last arc id handed out

// The marks text with the place of the kind ("圆滑头", "延音尾", "357头" …) set to its head or
// tail tag and the digit; an empty marks text starts as "~YY0000~AA0000~SS0000".
std::u16string SetJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t a,
                                int32_t digit);
// The same with the kind's empty form; the empty text when no mark is left.
std::u16string ClearJianpuArcMark(std::u16string marks, std::u16string_view kindName, int32_t a,
                                  int32_t digit);
// The id of the arc marker in the text of the item at the slot, 0 when none.
int32_t ArcIdInItemText(int32_t column, int32_t slot, int32_t line);

}  // namespace notarion
