#pragma once
// Recording devices as the page picture and the print target for the score model's drawing
// calls, at one twip per pixel so that the recorded coordinates read as twips, and a fixed
// width of text in the main window's font.
#include <string>
#include <string_view>
#include <vector>

#include "layout/view_state.h"
#include "model/edit_state.h"
#include "model/score_helpers.h"
#include "model/score_texts.h"
#include "model/score_window.h"
#include "model/voices.h"
#include "platform/device.h"
#include "render/key_draw.h"
#include "render/render_device.h"

namespace notarion {

class RecordingModelTarget {
public:
    RecordingModelTarget() : screen(1.0, 1.0, false), printer(1.0, 1.0, true) {
        savedPic0_ = gPic0;
        savedPrint_ = gPrintSurface;
        gPic0 = &screen;
        gPrintSurface = &printer;
        windowMeasured = false;
        measure_.measure.width = [](std::u16string_view) {
            windowMeasured = true;
            return windowDigitWidth;
        };
    }
    ~RecordingModelTarget() {
        gPic0 = savedPic0_;
        gPrintSurface = savedPrint_;
    }
    // The recorded calls of both devices that start with `prefix`.
    std::vector<std::string> Calls(std::string_view prefix) const {
        std::vector<std::string> out;
        for (const auto* d : {&screen, &printer})
            for (const auto& c : d->calls)
                if (c.starts_with(prefix)) out.push_back(c);
        return out;
    }
    bool Drew() const { return !Calls("text").empty(); }

    RecordingDevice screen;
    RecordingDevice printer;
    static inline bool windowMeasured = false;
    static inline float windowDigitWidth = 100;

private:
    OutputDevice* savedPic0_ = nullptr;
    OutputDevice* savedPrint_ = nullptr;
    ScopedWindowTextMeasure measure_;
};

}  // namespace notarion
