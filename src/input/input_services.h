#pragma once
// What click entry needs from the layers beside and above it: the program changes and pitches
// of playback, the keyboard-performance mode, the height of the page picture and the modal
// dialogs a click opens. The main window installs the real services; tests install the scripted
// double.
#include <cstdint>
#include <functional>
#include <vector>

namespace notarion {

class InputServices {
public:
    virtual ~InputServices() = default;
    // Sends the program changes of the voices and returns the channel of the voice.
    virtual int32_t SendProgramChanges(int32_t voice) = 0;
    // MIDI key of a numbered degree flag and octave code on a line.
    virtual int32_t JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t line) = 0;
    // MIDI key of a staff-drum note at a staff position of a voice.
    virtual int32_t StaffDrumKey(int32_t voice, int32_t slot) = 0;
    // 1 while computer-keyboard entry owns the page.
    virtual bool KeyEntryMode() = 0;
    // 1 while a performance of the electronic keyboard waits for its place on the page.
    virtual bool KeyboardSessionBusy() = 0;
    // The click marked the place of the waiting performance: bring its window back.
    virtual void ShowKeyboardPerformance() = 0;
    // Height of the page picture in its own units (twips times the zoom).
    virtual int32_t PagePictureHeight() = 0;
    // The grace-note dialog Form9, modally, on the cell of settings #1146 and #1147.
    virtual void ShowGraceDialog() = 0;
    // The text dialog Form10, modally, with its top left corner at a point of the page picture.
    virtual void ShowTextDialog(int32_t left, int32_t top) = 0;
};

InputServices& CurrentInputServices();
void SetInputServices(InputServices* services);  // nullptr restores the plain services

// Without a window: no program changes (channel 0), the plain pitch of a degree, no keyboard
// modes, an endless page picture and no dialogs.
class PlainInputServices : public InputServices {
public:
    int32_t SendProgramChanges(int32_t voice) override;
    int32_t JianpuDegreeToMidiKey(int32_t degree, int32_t octaveCode, int32_t line) override;
    int32_t StaffDrumKey(int32_t voice, int32_t slot) override;
    bool KeyEntryMode() override { return false; }
    bool KeyboardSessionBusy() override { return false; }
    void ShowKeyboardPerformance() override {}
    int32_t PagePictureHeight() override;
    void ShowGraceDialog() override {}
    void ShowTextDialog(int32_t, int32_t) override {}
};

// Test double: records what was asked and answers from its fields; the dialogs run the given
// scripts (acting on the dialogs' models).
class ScriptedInputServices : public PlainInputServices {
public:
    int32_t SendProgramChanges(int32_t voice) override;
    bool KeyEntryMode() override { return keyEntryMode; }
    bool KeyboardSessionBusy() override { return keyboardSessionBusy; }
    void ShowKeyboardPerformance() override { ++keyboardPerformanceShown; }
    int32_t PagePictureHeight() override { return pageHeight; }
    void ShowGraceDialog() override;
    void ShowTextDialog(int32_t left, int32_t top) override;

    bool keyEntryMode = false;
    bool keyboardSessionBusy = false;
    int32_t pageHeight = 100000;
    int32_t channel = 0;
    std::vector<int32_t> programChangeVoices;
    int keyboardPerformanceShown = 0;
    int graceDialogsShown = 0;
    int textDialogsShown = 0;
    int32_t textDialogLeft = 0, textDialogTop = 0;
    std::function<void()> graceDialogScript;
    std::function<void()> textDialogScript;
};

class ScopedInputServices {
public:
    ScopedInputServices() { SetInputServices(&services); }
    ~ScopedInputServices() { SetInputServices(nullptr); }
    ScriptedInputServices services;
};

}  // namespace notarion
