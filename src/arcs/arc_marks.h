#pragma once
// Arc and tuplet marks kept in the text of a numbered-notation note: three 7-character fields
// (slur, tie, tuplet), each a 3-character code ("~YT", "~AW", "~SS" …) and a 4-digit number.
#include <cstdint>
#include <string_view>

namespace notarion {

// 1 when one of the three mark fields of `marks` (starting at characters 1, 8 and 15) holds the
// head or tail form of `name` ("圆滑头", "圆滑尾", "延音头", "延音尾", "357头", "357尾"), else 0.
int32_t JianpuArcMarkNames(std::u16string_view marks, std::u16string_view name);

}  // namespace notarion
