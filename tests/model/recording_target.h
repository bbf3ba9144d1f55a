#pragma once
// Records the drawing calls the score model makes, one text line per call.
#include <string>
#include <vector>

#include "base/text.h"
#include "render/render_services.h"

namespace notarion {

class RecordingModelTarget : public ModelDrawingTarget {
public:
    RecordingModelTarget() { SetModelDrawingTarget(this); }
    ~RecordingModelTarget() override { SetModelDrawingTarget(nullptr); }

    void SetCurrentX(int32_t x) override { Log("x " + std::to_string(x)); }
    void SetCurrentY(int32_t y) override { Log("y " + std::to_string(y)); }
    void SetFontName(std::u16string_view face) override { Log("font " + ToUtf8(face)); }
    void SetFontSize(float size) override { Log("size " + Num(size)); }
    void Print(std::u16string_view text) override { Log("print '" + ToUtf8(text) + "'"); }
    float TextWidth(std::u16string_view) override {
        Log("target width");
        return targetDigitWidth;
    }
    float MainWindowTextWidth(std::u16string_view) override {
        Log("window width");
        return windowDigitWidth;
    }
    void DrawBox(float x1, float y1, float x2, float y2) override {
        Log("box " + Num(x1) + " " + Num(y1) + " " + Num(x2) + " " + Num(y2));
    }
    void SetTransparentBackground() override { Log("transparent"); }
    void Redraw(int32_t position) override { Log("redraw " + std::to_string(position)); }

    std::vector<std::string> calls;
    float windowDigitWidth = 100;
    float targetDigitWidth = 80;

private:
    static std::string Num(float v) { return ToUtf8(NumberText(v, 7)); }
    void Log(std::string s) { calls.push_back(std::move(s)); }
};

}  // namespace notarion
