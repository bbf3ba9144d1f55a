#pragma once
// Reading one staff arc marker ("~圆滑头~0012~U~+5.95~0.38~+0.33~0.38") out of an item text.
// STAND-IN: the arc-marker module replaces this with its own full marker reader and writer.
#include <cstdint>
#include <string>
#include <string_view>

namespace notarion {

struct ArcMarkerFields {
    int32_t id = 0;
    std::u16string direction;
    double a1 = 0, r1 = 0, a2 = 0, r2 = 0;
};

// Whether the kind text ("~圆滑头", "~延音尾" …) occurs in the text. The fields of the marker
// that starts there are filled only when its id is not zero; otherwise they stay as they were.
bool ParseArcMarker(std::u16string_view text, std::u16string_view kind, ArcMarkerFields& fields);

}  // namespace notarion
