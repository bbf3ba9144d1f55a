// Feeds arbitrary bytes to the reader of performance files (.pan). Whatever it takes must be
// written back as a file that it takes again with the same records.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "keyboard/keyboard_files.h"

namespace {

notarion::KeyboardLog LogOf(const std::vector<notarion::KeyboardKeyEvent>& records) {
    notarion::KeyboardLog log;
    for (const auto& r : records) log.Append(r);
    return log;
}

bool Same(const std::vector<notarion::KeyboardKeyEvent>& a, const std::vector<notarion::KeyboardKeyEvent>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].note != b[i].note || a[i].time != b[i].time || a[i].keyCode != b[i].keyCode ||
            a[i].message != b[i].message)
            return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace notarion;
    PanContents first;
    std::u16string reason;
    if (!ParsePan(std::string_view(reinterpret_cast<const char*>(data), size), first, reason)) {
        if (reason.empty()) std::abort();  // a refusal always says why
        return 0;
    }
    KeyboardLog keys = LogOf(first.keys);
    const KeyboardLog messages = LogOf(first.messages);
    const std::string bytes = PanBytes(keys, messages, first.sliderRole);
    PanContents second;
    if (!ParsePan(bytes, second, reason)) std::abort();
    if (!Same(first.keys, second.keys) || !Same(first.messages, second.messages) ||
        first.sliderRole != second.sliderRole)
        std::abort();
    return 0;
}
