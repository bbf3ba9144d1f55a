#pragma once
// Recording devices for the drawing tests: the screen, the preview and the printer, the switch
// to the preview or the printer, and the calls a device recorded that begin with a prefix.
#include <string>
#include <string_view>
#include <vector>

#include "layout/view_state.h"
#include "platform/device.h"
#include "render/render_device.h"

namespace notarion {

class RecordingTargets {
protected:
    RecordingDevice screen{15, 15, false};
    RecordingDevice preview{15, 15, false};
    RecordingDevice printer{2.4, 2.4, true};

    RecordingTargets() {
        screen.name = "screen";
        preview.name = "preview";
        printer.name = "printer";
    }

    void UsePreview() {
        gDrawingToPrint = 1;
        gTargetIsPrinter = 0;
        gPrintSurface = &preview;
    }
    void UsePrinter() {
        gDrawingToPrint = 1;
        gTargetIsPrinter = -1;
        gPrintSurface = &printer;
    }
    static std::vector<std::string> Matching(const RecordingDevice& d, std::string_view prefix) {
        std::vector<std::string> out;
        for (const auto& c : d.calls)
            if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
        return out;
    }
};

}  // namespace notarion
