/*
 * Carries key events from the input port to real-time entry, guarded by two atomics: whether entry
 * is on, and a run number. The handler stamps each posted call with the current number, and the
 * call compares it again on the user-interface thread. Start begins with a stop and both raise the
 * number, so a restart from run 4 becomes run 6 and calls stamped 4 are dropped.
 */
#include "midi/midi_input_entry.h"

#include <atomic>

#include "midi/realtime_entry.h"
#include "platform/midi_out.h"
#include "platform/msgbox.h"
#include "platform/ui_thread.h"
#include "texts/global_texts.h"

namespace notarion {

namespace {
// Raised by each start, so that events posted by an earlier run do nothing once it stopped.
std::atomic<uint32_t> gEntryRun{0};
std::atomic<bool> gEntryActive{false};
}  // namespace

void HandleMidiInMessage(const MidiInMessage& message) {
    const MidiInKind kind = DecodeMidiIn(message);
    if (kind == MidiInKind::kDropped) return;
    CurrentMidiOut().SendPacked(message.Packed());
    if (kind == MidiInKind::kEchoOnly) return;
    const int32_t onOff = kind == MidiInKind::kPress ? 1 : -1;
    const uint32_t run = gEntryRun.load();
    PostToUiThread([message, onOff, run] {
        if (!gEntryActive || run != gEntryRun.load()) return;
        RealtimeMidiNoteEvent(message.time, message.data1, message.data2, onOff);
    });
}

bool StartMidiKeyboardEntry() {
    StopMidiKeyboardEntry();
    MidiInput& input = CurrentMidiInput();
    const std::vector<std::u16string> ports = input.ListInputs();
    MidiInChoice choice;
    LoadMidiPortIni(choice);
    int32_t index = ResolveMidiInChoice(choice, ports);
    // The first port stands in only when no name was saved; an unresolved saved name leads to the
    // message instead.
    if (index < 0 && !ports.empty() && choice.name.empty()) index = 0;
    if (index < 0 || index >= static_cast<int32_t>(ports.size())) {
        ShowMessage(gMsgNoMidiInputDevice);
        return false;
    }
    ResetRealtimeEntry();
    ++gEntryRun;
    gEntryActive = true;
    // The handler and run state are set before opening, since messages may arrive at once.
    input.SetHandler(HandleMidiInMessage);
    if (input.Open(ports[static_cast<size_t>(index)]) != kMidiInOk) {
        gEntryActive = false;
        input.SetHandler({});
        ShowMessage(gMsgNoMidiInputDevice);
        return false;
    }
    return true;
}

void StopMidiKeyboardEntry() {
    // Cleared before the port closes, so calls still queued find entry off.
    gEntryActive = false;
    ++gEntryRun;
    MidiInput& input = CurrentMidiInput();
    if (input.IsOpen()) input.Close();
    input.SetHandler({});
}

bool MidiKeyboardEntryActive() { return gEntryActive; }

void ResetMidiInputEntry() { StopMidiKeyboardEntry(); }

}  // namespace notarion
