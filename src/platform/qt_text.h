#pragma once
// Interface text (UTF-16 inside the program) to Qt's string, at the window boundary.
#include <QString>
#include <string_view>

namespace notarion {

inline QString Q(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace notarion
