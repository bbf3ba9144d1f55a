/*
 * Finds a marker by its kind text and reads its fields at fixed offsets from there, without
 * checking the separators.
 */
#include "arcs/arc_marker_reader.h"

#include <cstdlib>
#include <string>

#include "base/text.h"

namespace notarion {

namespace {

// The leading number of up to `count` characters from 0-based position `at` (0 when none).
double NumberAt(std::u16string_view text, size_t at, size_t count) {
    // Beyond the end substr would throw, so a short text reads as 0.
    if (at >= text.size()) return 0;
    const std::string s = ToUtf8(text.substr(at, count));
    return std::strtod(s.c_str(), nullptr);
}

}  // namespace

bool ParseArcMarker(std::u16string_view text, std::u16string_view kind, ArcMarkerFields& fields) {
    const size_t found = kind.empty() ? std::u16string_view::npos : text.find(kind);
    // With an empty or absent kind, reading starts at 0, so fields may be filled although the
    // result is false.
    const size_t p = found == std::u16string_view::npos ? 0 : found;  // 0-based start
    // For "~圆滑头~0012~U~+5.95~0.38~+0.33~0.38", offset 5 gives id 12, 10 gives "U", 12 gives 5.95
    // and 29 gives 0.38.
    const auto id = static_cast<int32_t>(NumberAt(text, p + 5, 4));
    if (id != 0) {
        fields.id = id;
        fields.direction = p + 10 < text.size() ? std::u16string(1, text[p + 10]) : u"";
        fields.a1 = NumberAt(text, p + 12, 5);
        fields.r1 = NumberAt(text, p + 18, 4);
        fields.a2 = NumberAt(text, p + 23, 5);
        fields.r2 = NumberAt(text, p + 29, 4);
    }
    return found != std::u16string_view::npos;
}

}  // namespace notarion
