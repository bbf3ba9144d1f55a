#pragma once
// The user-interface poster on Qt: posted work runs in the application object's event loop.
#include "platform/ui_thread.h"

namespace notarion {

class QtUiPoster : public UiThreadPoster {
public:
    void Post(std::function<void()> work) override;
};

// Installs the Qt poster for the rest of the program (needs a QCoreApplication).
void InstallQtUiPoster();

}  // namespace notarion
