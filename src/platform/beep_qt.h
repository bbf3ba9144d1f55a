#pragma once
// The system beep of the window system.
#include "platform/beep.h"

namespace notarion {

class QtBeep : public BeepSink {
public:
    void Beep() override;
};

}  // namespace notarion
