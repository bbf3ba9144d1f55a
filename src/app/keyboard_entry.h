#pragma once
// What the electronic keyboard plays in piano mode, written into the score at the input cursor
// through the given-time entry: the notes pressed within 150 x seconds-per-beat milliseconds of
// a chord's first note form one chord (at most five held); when every key is up, the chord's
// top note is written with the held time rounded to sixteenths, and the cursor moves on.
// STAND-IN: the real-time MIDI entry replaces this with its own chord writing.
#include <cstdint>
#include <vector>

namespace notarion {

class KeyboardEntryWriter {
public:
    // The pending chord dropped.
    void Reset();
    void Press(uint32_t time, int32_t note);
    // True when the release ended the chord and a note was written.
    bool Release(uint32_t time, int32_t note, bool staff);

private:
    std::vector<int32_t> held_;
    std::vector<int32_t> chord_;
    uint32_t start_ = 0;
};

KeyboardEntryWriter& CurrentKeyboardEntry();

// The length in 1/64 beats of a held time at the keyboard's tempo: rounded to sixteenths, at
// least a sixteenth, at most a whole note, and one that a duration code with dots writes.
int64_t HeldTicks(uint32_t heldMs, int32_t tempo);

}  // namespace notarion
