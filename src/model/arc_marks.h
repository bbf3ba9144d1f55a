#pragma once
// Arc and tuplet marks kept in the text of a numbered-notation note: three 7-character fields
// (slur, tie, tuplet), each a 3-character code ("~YT", "~AW", "~SS" …) and a 4-digit number.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

// 1 when one of the three mark fields of `marks` (starting at characters 1, 8 and 15) holds the
// head or tail form of `name` ("圆滑头", "圆滑尾", "延音头", "延音尾", "357头", "357尾"), else 0.
int32_t JianpuArcMarkNames(std::u16string_view marks, std::u16string_view name);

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
