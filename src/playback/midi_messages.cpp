/*
 * Opens the MIDI output, at once or in the background, keeps gMidiOutOpen in step with the result,
 * and packs and sends short messages. A background open sets the flag to 0 first; its callback
 * posts the result to the user-interface thread, where FinishBackgroundOpen updates the flag and
 * the status text. SendMidiMessage passes messages on without consulting the flag.
 */
#include "playback/midi_messages.h"

#include "model/score_window.h"
#include "platform/midi_out.h"
#include "platform/ui_thread.h"
#include "texts/global_texts.h"

namespace notarion {

int32_t gMidiOutOpen = 0;

namespace {

constexpr int32_t kMidiNoteStatusPanel = 1;

}  // namespace

int32_t OpenMidiOut() {
    bool fellBack = false;
    const int32_t result = OpenChosenMidiOutput(CurrentMidiOut(), fellBack);
    gMidiOutOpen = result == kMidiOutOk ? 1 : 0;
    if (fellBack && result == kMidiOutOk)
        CurrentScoreWindow().SetStatusText(kMidiNoteStatusPanel, gMsgMidiOutputFellBack);
    return result;
}

namespace {

void FinishBackgroundOpen(int32_t result, bool fellBack) {
    gMidiOutOpen = result == kMidiOutOk ? 1 : 0;
    std::u16string note;
    // The first cause that applies wins: a failed open hides a silent output, which in turn hides
    // the fallback. With none of them, the empty note replaces the loading text.
    if (result != kMidiOutOk) note = gMsgMidiOutputNotOpened;
    else if (CurrentMidiOut().IsSilent()) note = gMsgNoAudioOutput;
    else if (fellBack) note = gMsgMidiOutputFellBack;
    CurrentScoreWindow().SetStatusText(kMidiNoteStatusPanel, note);
}

}  // namespace

void OpenMidiOutInBackground(bool fellBack) {
    gMidiOutOpen = 0;
    CurrentScoreWindow().SetStatusText(kMidiNoteStatusPanel, gMsgSoundfontLoading);
    CurrentMidiOut().OpenInBackground(std::u16string(kFluidSynthOutputName),
                                      [fellBack](int32_t result) {
        PostToUiThread([result, fellBack] { FinishBackgroundOpen(result, fellBack); });
    });
}

void OpenRememberedMidiOutInBackground() {
    const std::u16string chosen = CurrentMidiOutChoiceStore().Load();
    if (chosen.empty() || chosen == kFluidSynthOutputName) {
        OpenMidiOutInBackground(false);
        return;
    }
    // An outside port opens at once; only the synthesizer standing in for one that is gone
    // loads its soundfont, on the worker.
    const int32_t result = CurrentMidiOut().Open(chosen);
    // Just a missing port leads to the synthesizer; other failures end in the status text below.
    if (result == kMidiOutNoSuchPort) {
        OpenMidiOutInBackground(true);
        return;
    }
    gMidiOutOpen = result == kMidiOutOk ? 1 : 0;
    CurrentScoreWindow().SetStatusText(kMidiNoteStatusPanel,
                                       result == kMidiOutOk ? std::u16string() : gMsgMidiOutputNotOpened);
}

void CloseMidiOut() {
    CurrentMidiOut().Close();
    gMidiOutOpen = 0;
}

int32_t PackMidiMessage(int32_t status, int32_t data1, int32_t data2) {
    // Masking keeps each part in its own byte: data 200 becomes 72. Status 0x90, key 60 and
    // velocity 100 pack to 144 + 15360 + 6553600 = 6569104.
    return (status & 0xFF) + 256 * (data1 & 0x7F) + 65536 * (data2 & 0x7F);
}

int32_t SendMidiMessage(int32_t velocity, int32_t key, int32_t channel, int32_t kind,
                        int32_t raw) {
    int32_t message = raw;
    if (raw == 0) {
        const int32_t ch = channel & 0x0F;
        message = kind == kMidiKindNoteOff ? PackMidiMessage(0x80 + ch, key, 0x77)
                                           : PackMidiMessage(0x90 + ch, key, velocity);
    }
    CurrentMidiOut().SendPacked(static_cast<uint32_t>(message));
    return message;
}

}  // namespace notarion
