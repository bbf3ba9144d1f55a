#pragma once
#include "platform/msgbox.h"

namespace notarion {

// Message boxes as Qt dialogs; installed as the default by the application at start-up.
class QtMessageBoxes : public MessageBoxes {
public:
    int Show(std::u16string_view text, std::u16string_view title, MsgButtons buttons,
             MsgIcon icon) override;
};

}  // namespace notarion
