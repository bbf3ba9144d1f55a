#pragma once
// Whether the page shows the hint letters of arc ends (t12, w12, t1 …): while an arc tool is in
// use, or while the option "不显示控制符" is off. The main window knows both; the drawing asks
// through this port. Hints are drawn on the screen picture only, never in print.
namespace notarion {

class ArcHintSource {
public:
    virtual ~ArcHintSource() = default;
    virtual bool ArcInputActive() const = 0;  // the arc tool (or the last button 9) is chosen
    virtual bool HideMarkHints() const = 0;   // the option "不显示控制符" is checked
};

// The source in use: the main window installs its tool and option state; without it no arc
// tool is active and hints are not hidden.
const ArcHintSource& CurrentArcHintSource();
void SetArcHintSource(const ArcHintSource* source);  // nullptr restores the default

// True when hint letters are drawn.
bool ArcHintsShown();

// Test double: fixed answers.
class FixedArcHintSource : public ArcHintSource {
public:
    bool ArcInputActive() const override { return inputActive; }
    bool HideMarkHints() const override { return hideHints; }
    bool inputActive = false;
    bool hideHints = false;
};

// Installs a fixed source for the lifetime of the object.
class ScopedArcHintSource {
public:
    ScopedArcHintSource() { SetArcHintSource(&source); }
    ~ScopedArcHintSource() { SetArcHintSource(nullptr); }
    FixedArcHintSource source;
};

}  // namespace notarion
