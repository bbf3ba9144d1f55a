/*
 * Routes every message box request to one current MessageBoxes object. The Ask and Show functions
 * only choose buttons and icon; the object set by SetMessageBoxes answers, or else the default
 * one, which falls back to a silent object. The pointers are borrowed, so whoever installs boxes
 * must keep them alive until they are replaced.
 */
#include "platform/msgbox.h"

namespace notarion {

namespace {

// Without a window system (a plain library user) boxes answer as if the user agreed.
class SilentMessageBoxes : public MessageBoxes {
public:
    // Looks at the button set alone, so YesNoDefaultNo is answered with Yes as well, despite its
    // default button.
    int Show(std::u16string_view, std::u16string_view, MsgButtons buttons, MsgIcon) override {
        return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? kAnswerOk
                                                                               : kAnswerYes;
    }
};

SilentMessageBoxes gSilentBoxes;
MessageBoxes* gDefaultBoxes = &gSilentBoxes;
MessageBoxes* gBoxes = nullptr;
std::u16string gApplicationTitle;

}  // namespace

void SetDefaultMessageBoxes(MessageBoxes* boxes) { gDefaultBoxes = boxes ? boxes : &gSilentBoxes; }

// Chosen anew on each call: a new default takes effect at once, unless boxes are set, which hide
// it until SetMessageBoxes(nullptr).
MessageBoxes& CurrentMessageBoxes() { return gBoxes ? *gBoxes : *gDefaultBoxes; }

MessageBoxes* SetMessageBoxes(MessageBoxes* boxes) {
    MessageBoxes* before = gBoxes;
    gBoxes = boxes;
    return before;
}

void SetApplicationTitle(std::u16string_view title) { gApplicationTitle = title; }
const std::u16string& ApplicationTitle() { return gApplicationTitle; }

int ShowMessage(std::u16string_view text, std::u16string_view title, MsgIcon icon) {
    return CurrentMessageBoxes().Show(text, title, MsgButtons::Ok, icon);
}

int AskYesNo(std::u16string_view text, std::u16string_view title) {
    return CurrentMessageBoxes().Show(text, title, MsgButtons::YesNo, MsgIcon::Question);
}

int AskYesNoCancel(std::u16string_view text, std::u16string_view title) {
    return CurrentMessageBoxes().Show(text, title, MsgButtons::YesNoCancel, MsgIcon::Warning);
}

int AskOkCancel(std::u16string_view text, std::u16string_view title) {
    return CurrentMessageBoxes().Show(text, title, MsgButtons::OkCancel, MsgIcon::Question);
}

// Records the box before answering, so shown also holds boxes answered by default. Queued answers
// are used in order and returned unchecked, even a 0 or one that the buttons do not offer.
int ScriptedMessageBoxes::Show(std::u16string_view text, std::u16string_view title,
                               MsgButtons buttons, MsgIcon icon) {
    shown.push_back({std::u16string(text), std::u16string(title), buttons, icon});
    if (!answers_.empty()) {
        int a = answers_.front();
        answers_.pop_front();
        return a;
    }
    if (defaultAnswer) return defaultAnswer;
    return (buttons == MsgButtons::Ok || buttons == MsgButtons::OkCancel) ? kAnswerOk : kAnswerYes;
}

}  // namespace notarion
