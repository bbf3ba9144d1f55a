#include "app/midi_startup.h"

#include "app/settings_store.h"
#include "platform/msgbox.h"
#include "playback/midi_messages.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {

constexpr std::u16string_view kChoiceKey = u"Software\\Notarion\\MidiOut";
constexpr std::u16string_view kChoiceName = u"Output";

}  // namespace

std::u16string SettingsMidiOutChoice::Load() {
    return ReadSetting(SettingsRoot::CurrentUser, kChoiceKey, kChoiceName).value_or(u"");
}

void SettingsMidiOutChoice::Save(std::u16string_view name) {
    WriteSetting(SettingsRoot::CurrentUser, kChoiceKey, kChoiceName, name);
}

bool OpenMidiOutAtStartup() {
    if (OpenMidiOut() == 0) return true;
    const int answer = CurrentMessageBoxes().Show(gMsgMidiDeviceBusy, u"系统检测信息",
                                                  MsgButtons::YesNoDefaultNo, MsgIcon::Warning);
    if (answer == kAnswerYes) return true;
    CloseMidiOut();
    return false;
}

}  // namespace notarion
