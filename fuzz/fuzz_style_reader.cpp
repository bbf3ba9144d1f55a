// Feeds arbitrary bytes to the reader of percussion style files. Whatever it takes must stay
// inside the tables, and writing the styles it read and reading them back gives them again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "keyboard/style_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace notarion;
    const StyleReadResult read = ReadStyleText(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!read.ok) {
        if (!read.styles.empty()) std::abort();
        return 0;
    }
    if (read.styles.size() > static_cast<size_t>(kStyleTableSize)) std::abort();
    for (const PercussionStyle& style : read.styles) {
        if (style.lastColumn < 0 || style.lastColumn >= kStyleColumns) std::abort();
        const StyleReadResult again = ReadStyleText(StyleFileBytes(style));
        if (!again.ok || again.styles.size() != 1 || again.styles[0].lastColumn != style.lastColumn) std::abort();
    }
    return 0;
}
