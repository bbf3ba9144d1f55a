// MIDI input common to every backend: the decoder, the scripted double, the input in use and
// the remembered choice.
#include "platform/midi_input.h"

#include <fstream>
#include <iterator>

#include "base/csv.h"
#include "platform/atomic_file.h"
#include "platform/paths.h"
#include "platform/regular_file.h"

namespace notarion {

// Each test relies on the ones above it having returned. Status 0x93 with data2 0 gets past the
// first two and counts as a release, with data2 64 as a press; 0xB0 falls through to the last
// line.
MidiInKind DecodeMidiIn(const MidiInMessage& message) {
    const uint8_t status = message.status;
    if (status < 0x80 || status >= 0xF0) return MidiInKind::kDropped;
    if (status < 0x90) return MidiInKind::kRelease;
    if (status < 0xA0) return message.data2 == 0 ? MidiInKind::kRelease : MidiInKind::kPress;
    return MidiInKind::kEchoOnly;
}

ScriptedMidiInput::~ScriptedMidiInput() { Close(); }

// Closes before any check, so a refused open also leaves the input closed. openResult is tested
// ahead of the name, and openCount counts successful opens only.
int32_t ScriptedMidiInput::Open(std::u16string_view name) {
    Close();
    if (openResult != kMidiInOk) return openResult;
    bool listed = false;
    for (const auto& n : inputs) listed = listed || n == name;
    if (!listed) return kMidiInNoSuchPort;
    openName_ = std::u16string(name);
    ++openCount;
    open_ = true;
    return kMidiInOk;
}

void ScriptedMidiInput::Close() {
    open_ = false;
    openName_.clear();
}

void ScriptedMidiInput::Play(std::vector<MidiInMessage> messages) {
    std::thread reader([this, list = std::move(messages)] {
        deliveryThread_ = std::this_thread::get_id();
        for (const auto& m : list) {
            // Tested again for each message, so a handler that closes the input loses the rest of
            // the list.
            if (open_) Deliver(m);
        }
    });
    // The join keeps the captured this valid for the whole run and makes deliveryThread_ visible
    // to the caller.
    reader.join();
}

namespace {
MidiInput* gInstalledMidiInput = nullptr;
}  // namespace

MidiInput& CurrentMidiInput() {
    if (gInstalledMidiInput) return *gInstalledMidiInput;
    // Built on the first call that finds nothing installed, then kept for later calls.
    static AlsaSeqMidiInput alsa;
    return alsa;
}

void SetMidiInput(MidiInput* input) { gInstalledMidiInput = input; }

std::filesystem::path MidiPortIniPath() { return UserDataFile("MidiPort.ini"); }

bool LoadMidiPortIni(MidiInChoice& choice) {
    // One number and one port name.
    constexpr uint64_t kMaxMidiPortIniBytes = 4096;
    std::string bytes;
    if (ReadRegularFile(MidiPortIniPath(), kMaxMidiPortIniBytes, bytes, FileOpen::NoLinks) !=
        FileReadProblem::None)
        return false;
    CsvReader reader = CsvReader::FromBytes(bytes);
    // Both fields are read into locals first, so a record with a good number but no name leaves
    // choice untouched.
    int32_t number = 0;
    std::u16string name;
    if (!reader.ReadInt(number) || !reader.ReadText(name)) return false;
    choice.number = number;
    choice.name = std::move(name);
    return true;
}

bool SaveMidiPortIni(const MidiInChoice& choice) {
    CsvWriter writer;
    writer.Number(choice.number).Text(choice.name).EndRecord();
    // With ec the call reports failure without throwing; the result returned depends on the write
    // alone.
    std::error_code ec;
    std::filesystem::create_directories(MidiPortIniPath().parent_path(), ec);
    return WriteFileAtomically(MidiPortIniPath(), writer.Bytes(), SaveLinks::Replace);
}

int32_t ResolveMidiInChoice(const MidiInChoice& choice, const std::vector<std::u16string>& ports) {
    // A kept name that is not listed gives -1 and never falls back to the number: with ports A and
    // B, {0, "C"} gives -1 and {1, ""} gives 1. Of two equal names the first is taken.
    if (!choice.name.empty()) {
        for (size_t i = 0; i < ports.size(); ++i) {
            if (ports[i] == choice.name) return static_cast<int32_t>(i);
        }
        return -1;
    }
    if (choice.number >= 0 && choice.number < static_cast<int32_t>(ports.size())) return choice.number;
    return -1;
}

}  // namespace notarion
