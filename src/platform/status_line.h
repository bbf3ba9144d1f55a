#pragma once
// The status line of the main window, as the lower layers see it: a note shown to the user
// without interrupting (the MIDI output fell back to the built-in synthesizer, for example).
#include <string>
#include <string_view>
#include <vector>

namespace notarion {

class StatusLine {
public:
    virtual ~StatusLine() = default;
    virtual void Show(std::u16string_view text) = 0;
};

// The line in use; without a window, notes are dropped.
StatusLine& CurrentStatusLine();
void SetStatusLine(StatusLine* line);  // nullptr restores the silent default
inline void ShowStatusNote(std::u16string_view text) { CurrentStatusLine().Show(text); }

// Test double: keeps every note.
class RecordingStatusLine : public StatusLine {
public:
    void Show(std::u16string_view text) override { notes.emplace_back(text); }
    std::vector<std::u16string> notes;
};

class ScopedStatusLine {
public:
    ScopedStatusLine() { SetStatusLine(&line); }
    ~ScopedStatusLine() { SetStatusLine(nullptr); }
    RecordingStatusLine line;
};

}  // namespace notarion
