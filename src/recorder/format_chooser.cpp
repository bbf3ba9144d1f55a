/*
 * Decides which chooser answers a request for an output format: one set explicitly, else the
 * default, else a built-in one that cancels.
 */
#include "recorder/format_chooser.h"

namespace notarion {

namespace {
// With no chooser installed (a program without windows) every choice is cancelled.
class CancellingChooser : public FormatChooser {
public:
    std::optional<size_t> Choose(const std::vector<WaveFormatChoice>&, std::u16string_view,
                                 size_t) override {
        return std::nullopt;
    }
};
CancellingChooser gCancelling;
// Neither pointer is owned; a chooser must stay alive until it is replaced or reset.
FormatChooser* gDefaultChooser = nullptr;
FormatChooser* gChooser = nullptr;
}  // namespace

// Looked up on each call, so a change takes effect with the next choice. There is always an object
// to return, and callers need no null check.
FormatChooser& CurrentFormatChooser() {
    if (gChooser) return *gChooser;
    if (gDefaultChooser) return *gDefaultChooser;
    return gCancelling;
}

void SetFormatChooser(FormatChooser* chooser) { gChooser = chooser; }
void SetDefaultFormatChooser(FormatChooser* chooser) { gDefaultChooser = chooser; }

std::optional<size_t> ScriptedFormatChooser::Choose(const std::vector<WaveFormatChoice>& choices,
                                                    std::u16string_view title, size_t) {
    ++shown;
    lastChoices = choices;
    lastTitle = std::u16string(title);
    // Answers are used up in order and passed on unchecked, even an index beyond the list.
    if (answers.empty()) return std::nullopt;
    auto answer = answers.front();
    answers.pop_front();
    return answer;
}

}  // namespace notarion
