/*
 * Opens the MIDI output in two steps around the showing of the main window. The first tries a
 * saved port at once, or sets flags when the built-in synthesizer is to be used; the second reads
 * those flags and starts the synthesizer in the background. The first must run before the second,
 * which otherwise does nothing.
 */
#include "app/midi_startup.h"

#include "app/settings_store.h"
#include "platform/midi_out.h"
#include "platform/msgbox.h"
#include "playback/midi_messages.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr std::u16string_view kChoiceKey = u"Software\\Notarion\\MidiOut";
constexpr std::u16string_view kChoiceName = u"Output";

}  // namespace

std::u16string SettingsMidiOutChoice::Load() {
    // A missing setting reads as an empty name, which OpenMidiOutAtStartup takes as the built-in
    // synthesizer.
    return ReadSetting(SettingsRoot::CurrentUser, kChoiceKey, kChoiceName).value_or(u"");
}

void SettingsMidiOutChoice::Save(std::u16string_view name) {
    WriteSetting(SettingsRoot::CurrentUser, kChoiceKey, kChoiceName, name);
}

namespace {

// Left by OpenMidiOutAtStartup for the step after the window: open the built-in synthesizer,
// and whether it stands in for a chosen port.
bool gSynthAfterWindow = false;
bool gSynthStandsIn = false;

}  // namespace

bool OpenMidiOutAtStartup() {
    gSynthAfterWindow = false;
    gSynthStandsIn = false;
    const std::u16string chosen = CurrentMidiOutChoiceStore().Load();
    if (chosen.empty() || chosen == kFluidSynthOutputName) {
        gSynthAfterWindow = true;
        return true;
    }
    if (CurrentMidiOut().Open(chosen) == kMidiOutOk) {
        gMidiOutOpen = 1;
        return true;
    }
    gMidiOutOpen = 0;
    const int answer = CurrentMessageBoxes().Show(gMsgMidiDeviceBusy, u"系统检测信息",
                                                  MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
    if (answer == kAnswerYes) {
        gSynthAfterWindow = true;
        gSynthStandsIn = true;
        return true;
    }
    CloseMidiOut();
    return false;
}

void OpenMidiOutAfterWindowShown() {
    if (!gSynthAfterWindow) return;
    // Cleared before the open, so a second call does not start the synthesizer again.
    gSynthAfterWindow = false;
    OpenMidiOutInBackground(gSynthStandsIn);
}

}  // namespace notarion
